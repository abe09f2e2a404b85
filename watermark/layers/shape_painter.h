#pragma once
// Painting of shape outlines, fills, arrow heads and the editor's
// decorations with an antialiased QPainter. Colours carry the layer's
// opacity in their alpha. Free functions on a painter the caller opened on
// the frame; the caller's thread.
#include <QColor>
#include <QImage>
#include <QPolygonF>

class QPainter;

// Strokes the polyline with the pen width, ends joined when closed. Long
// polylines are stroked in short overlapping pieces (the raster engine
// handles many small outlines far faster than one long one); a colour with
// alpha goes through `scratch`, where the pieces are drawn opaque, and is
// then laid over the picture at the colour's alpha, so the overlaps of the
// pieces never show. `scratch` is the caller's buffer, reused between calls.
void StrokeShape(QPainter& p, const QPolygonF& path, bool closed, double width, const QColor& c,
                 QImage& scratch);

// Fills the polygon (non-zero winding) and outlines it one pixel wide.
void FillShape(QPainter& p, const QPolygonF& polygon, const QColor& fill, const QColor& outline,
               QImage& scratch);

// Cuts length pixels off the end of a polyline, measured along it; the
// last point of the result lies on the original path. A polyline shorter
// than that keeps only its first point.
QPolygonF TrimPathEnd(const QPolygonF& path, double length);

// The dashed frame along the edge of a W x H picture that tells the user a
// shape is still being placed: 4 pixels red, 3 black, width round(W/320)+7.
void PaintDrawingFrame(QPainter& p, int width, int height);

// Square handles of half-side round(W/320)+7 around the points, white, or
// red for the selected one, with a black one-pixel outline.
void PaintPointHandles(QPainter& p, const QPolygonF& points, int selected, int frameWidth);

// Half-side of handles and width of the drawing frame on a frame W wide.
int EditMarkSize(int frameWidth);
