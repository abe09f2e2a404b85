#pragma once
// Geometry of shape layers in frame pixels (floating point): the quadratic
// spline through points, the ellipse of four cubic Bezier quarters,
// rectangle corners, arrow heads and the hit test of outlines (turning is
// turn.h's). Pure functions; callable from any thread.
#include <QPointF>
#include <QPolygonF>

// A smooth curve through the points: it starts at point 0, every inner point
// is the control point of a quadratic Bezier segment ending halfway to the
// next point, and the last segment ends at the last point. Flattened into a
// polyline. Fewer than 3 points give an empty polyline.
QPolygonF QuadraticSpline(const QPolygonF& points);

// The ellipse inscribed in the box of corners a and b, four cubic Bezier
// quarters flattened; the last point repeats the first, so consecutive
// points give the whole outline.
QPolygonF EllipseOutline(const QPointF& a, const QPointF& b);

// The corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) of opposite corners a, b.
QPolygonF RectangleCorners(const QPointF& a, const QPointF& b);

// Centre of the box of corners a and b.
QPointF BoxCentre(const QPointF& a, const QPointF& b);

// A filled arrow head with its tip at tip, pointing away from from:
// length size along the direction, width size across it. Empty when the two
// points coincide or size is not positive.
QPolygonF ArrowHead(const QPointF& from, const QPointF& tip, double size);

// Tolerance of the editor's hit test, in pixels.
constexpr double HitTolerance = 5.0;

// A segment is hit when p lies strictly inside its box grown by the
// tolerance and no farther than the tolerance from the straight line through
// its ends. A segment of zero length is never hit.
bool SegmentHit(const QPointF& a, const QPointF& b, const QPointF& p,
                double tolerance = HitTolerance);

// Any segment between consecutive points hit (no closing segment).
bool PolylineHit(const QPolygonF& points, const QPointF& p, double tolerance = HitTolerance);
