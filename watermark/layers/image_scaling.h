#pragma once
// Size rules and bilinear resize of picture layers. Pure functions;
// callable from any thread.
#include <QImage>
#include <QSize>

// The drawn size of a PW x PH picture on a frame of frameWidth pixels.
// AutoSize: the width follows the frame (round(frameWidth x relWidth)) and
// the height keeps the picture's aspect. Otherwise each side is scaled by
// its percent, squared above 100 (150 gives 2.25), and 100/100 keeps the
// size. A side of 0 or less becomes 1, and no side exceeds MaxScaledSide
// (absurd percentages from damaged settings must not overflow).
constexpr double MaxScaledSide = 1'000'000.0;
QSize ScaledPictureSize(int pictureWidth, int pictureHeight, int frameWidth, bool autoSize,
                        double relWidth, int widthPct, int heightPct);

// Bilinear resize to w x h (both at least 1). Pixel centres are aligned,
// so a picture resized to its own size comes back unchanged. A
// Format_Grayscale8 picture (a mask) stays one channel; anything else is
// resized as Format_BGR888. A null picture when the result cannot be held
// in memory.
QImage BilinearResize(const QImage& picture, int w, int h);
