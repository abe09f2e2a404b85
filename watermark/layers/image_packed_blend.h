#pragma once
// A fast path of the masked blend for the commonest case of picture layers:
// Normal mode onto a 32-bit frame (the hooks' Format_RGB32). The picture is
// kept as 32-bit colour (B, G, R, x) and its mask widened to the same
// layout (m, m, m, 0), built once per drawn size; then every byte of a row
// takes the same steps
//   a = max(0, mask + opacity - 255);  d += (a * (s - d)) >> 8,
// so the compiler turns the row into vector code. The arithmetic is the
// shared masked blend's exactly (its table holds the same values); the
// fourth byte of each frame pixel is left alone (its a is 0).
//
// Pure functions; any thread (the caller owns the images).
#include <QImage>
#include <QPointF>
#include <QRect>
#include <vector>

struct TPackedPicture {
    QImage Colour;   // Format_RGB32
    QImage Alpha;    // Format_RGB32 bytes m, m, m, 0
    QImage Combined; // Format_ARGB32 bytes B, G, R, m: the turned walk reads one word a pixel
    bool isNull() const { return Colour.isNull(); }
};

// From a 24-bit colour picture and a one-channel (Grayscale8) mask of the
// same size.
TPackedPicture PackPicture(const QImage& colour, const QImage& greyMask);

// True when PackedBlend can draw onto this frame.
bool PackedBlendSupports(const QImage& frame);

// How canvas columns (rows) map to picture columns (rows): the picture
// itself (identity) or the picture repeated with a period, -1 in the gaps
// (black and transparent).
struct TPackedCanvas {
    std::vector<int> X;
    std::vector<int> Y;
    bool Identity = false; // the picture itself: the walk skips the maps
    static TPackedCanvas Plain(int w, int h);
    static TPackedCanvas Tiled(int w, int h, int periodX, int periodY, int canvasW, int canvasH);
};

// The canvas shown turned counter-clockwise on screen by angleCcwDeg about
// canvasPivot (canvas pixels), which lands on destPivot (frame pixels).
// Every frame pixel is mapped back by the inverse turn, and colour and mask
// are sampled bilinearly between the four neighbours (8-bit weights, so a
// channel may differ by a step or two from the shared rotated blend);
// pixels that map outside the canvas stay as they are. Normal mode.
void PackedRotatedBlend(QImage& frame, const TPackedPicture& picture, const TPackedCanvas& canvas,
                        int opacity, double angleCcwDeg, QPointF destPivot, QPointF canvasPivot);

// The part `source` of the packed picture with its top-left corner at
// (x, y) of the frame; rows and columns outside the frame are skipped.
void PackedBlend(QImage& frame, int x, int y, const TPackedPicture& picture, const QRect& source,
                 int opacity);
