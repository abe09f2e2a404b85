#pragma once
// The pictures of tessaline's picture buttons, drawn with QPainter: for each
// button one strip of four states side by side (normal, hover, pressed,
// disabled) as TYCLButton takes them, in the main window's dark look: a
// rounded face, a white glyph and an optional caption under it.
//
// Thread: interface thread (QPainter on QImage works anywhere, but fonts are
// the application's).
#include <QImage>
#include <QSize>
#include <QString>

enum class TButtonGlyph {
    Add, Remove, Text, Image, Shape, Effect, Option, Run, Play, Pause, Stop,
    Camera, Menu, Sound, Mute, Folder, Update
};

// A strip of 4 × size.width() by size.height().
QImage ButtonPicture(TButtonGlyph glyph, QSize size, const QString& caption = QString(), bool accent = false);

// A strip of four caption-only faces for a choice among buttons: the
// disabled state, which marks the chosen button, is drawn in the accent
// colour rather than greyed.
QImage ChoiceButtonPicture(QSize size, const QString& caption);
