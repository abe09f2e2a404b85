#pragma once
// The polyline along which arc text is set: an arc of the ellipse with
// centre (cx, cy) and radii (rx, ry), running counter-clockwise on screen
// from the polar angle arcEnd to arcStart (degrees; equal angles give the
// whole ellipse). The point at parametric angle θ is (cx + rx cos θ,
// cy − ry sin θ); the polar angles are first turned into parametric ones.
// Built from cubic Bézier segments of at most a quarter turn and flattened.
//
// Pure function; any thread.
#include <QPolygonF>

QPolygonF ArcPolyline(double cx, double cy, double rx, double ry, int arcStart, int arcEnd);

// The parametric angle (radians) of the ellipse point in polar direction phi
// (radians): atan(rx × tan phi / ry) in phi's quadrant.
double ParametricAngle(double phi, double rx, double ry);
