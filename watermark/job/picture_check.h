#pragma once
// Whether a file can be used as a watermark picture: it exists, is not
// empty, is a picture of a type this program reads, is not so large that
// drawing it would exhaust memory, and its first frame decodes. The editor
// and the library test a file this way before they change anything.
//
// Any thread (reads the file only).
#include <QString>

// The largest picture accepted, in pixels per side and in all.
inline constexpr int MaxPictureSide = 16384;
inline constexpr qint64 MaxPicturePixels = 64ll * 1024 * 1024;

// Empty when the picture loads; otherwise a sentence for the user naming
// the file and what is wrong with it.
QString PictureProblem(const QString& path);
