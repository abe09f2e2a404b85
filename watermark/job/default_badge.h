#pragma once
// The built-in default picture of new picture layers: a round badge of
// 159 × 158 pixels bearing the © sign, with its round mask. Drawn here, so
// the program needs no file for it.
//
// Pure drawing on QImage; any thread.
#include <QImage>

// picture: the badge over white; mask: its alpha as grey (white opaque).
// Both Format_BGR888.
void DefaultBadge(QImage& picture, QImage& mask);
