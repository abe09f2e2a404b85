#pragma once
// Size rules, bilinear resize and the tile canvas of picture layers.
// Pictures here are 24-bit (QImage::Format_BGR888), colour and grey mask
// alike. Pure functions; callable from any thread.
#include <QImage>
#include <QSize>

// The drawn size of a PW x PH picture on a frame of frameWidth pixels.
// AutoSize: the width follows the frame (round(frameWidth x relWidth)) and
// the height keeps the picture's aspect. Otherwise each side is scaled by
// its percent, squared above 100 (150 gives 2.25), and 100/100 keeps the
// size. A side of 0 or less becomes 1.
QSize ScaledPictureSize(int pictureWidth, int pictureHeight, int frameWidth, bool autoSize,
                        double relWidth, int widthPct, int heightPct);

// Bilinear resize of a 24-bit picture to w x h (both at least 1). Pixel
// centres are aligned, so a picture resized to its own size comes back
// unchanged. The input is converted to Format_BGR888 when it is not.
QImage BilinearResize(const QImage& picture, int w, int h);

// A side x side canvas, black, with the picture repeated from its top-left
// corner at a period of (picture width + spacing, picture height + spacing);
// the gaps stay black (transparent when the canvas is a mask).
QImage TileCanvas(const QImage& picture, int side, int spacing);
