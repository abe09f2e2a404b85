#pragma once
// Bilinear sampling of a picture and its mask turned about a pivot, for the
// rotated placement of picture layers (and the blend modes, which need the
// sampled source before it is mixed with the video).
//
// The picture point `pivot` is placed on the frame point `anchor` and the
// picture is shown turned counter-clockwise on screen by `degrees`. Every
// pixel of `area` (frame coordinates) is mapped back into the picture by
// the inverse turn; colour and mask are interpolated between the four
// neighbours. Pixels that map outside the picture get mask 0, so the masked
// blend leaves the video there; neighbours outside the picture count as
// transparent, which softens the edges of the turned picture.
//
// Pure function over its arguments; the outputs are reused when their size
// already fits (no allocation per frame). Any thread.
#include <QImage>
#include <QPoint>
#include <QRect>

// Both inputs Format_BGR888 of the same size; the outputs become
// Format_BGR888 of area's size.
void SampleTurned(const QImage& picture, const QImage& mask, const QPoint& pivot,
                  const QPoint& anchor, double degrees, const QRect& area, QImage& outPicture,
                  QImage& outMask);

// The frame rectangle covered by a w x h picture with `pivot` on `anchor`,
// turned by degrees (grown by one pixel for the soft edge).
QRect TurnedBounds(int w, int h, const QPoint& pivot, const QPoint& anchor, double degrees);
