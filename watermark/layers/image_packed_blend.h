#pragma once
// A fast path of the masked blend for the commonest case of picture layers:
// Normal mode onto a 32-bit frame (the hooks' Format_RGB32). The picture and
// its grey mask are packed once per drawn size into one 32-bit picture
// (bytes B, G, R, mask), so a pixel is one word, and four pixels go through
// SSE2 lanes at a time:
//   a = max(0, mask + opacity - 255);  d += (a * (s - d)) >> 8.
// The plain placement is the shared masked blend's arithmetic exactly (its
// table holds the same values); the fourth byte of a frame pixel is left
// alone.
//
// Pure functions; any thread (the caller owns the images).
#include <QImage>
#include <QPointF>
#include <QRect>
#include <vector>

struct TPackedPicture {
    QImage Combined; // Format_ARGB32 bytes B, G, R, m
    bool isNull() const { return Combined.isNull(); }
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

// The same turned canvas sampled once onto a clear packed picture of
// frameSize: PackedBlend of it at (0, 0) gives exactly what
// PackedRotatedBlend gives, at any opacity. A still turned tile pattern is
// sampled once and then costs one plain blend a frame. Null when the
// picture cannot be held in memory.
TPackedPicture PackedTurnedPicture(const TPackedPicture& picture, const TPackedCanvas& canvas,
                                   double angleCcwDeg, QPointF destPivot, QPointF canvasPivot, QSize frameSize);

// The part `source` of the packed picture with its top-left corner at
// (x, y) of the frame; rows and columns outside the frame are skipped.
void PackedBlend(QImage& frame, int x, int y, const TPackedPicture& picture, const QRect& source,
                 int opacity);
