/*
 * Turns a range of polar angles on an ellipse into a polyline. The angles are made parametric,
 * their difference is brought into one turn, and the arc is cut into Bézier segments sampled at
 * even parameter steps.
 */
#include "watermark/layers/arc_path.h"

#include <algorithm>
#include <cmath>

double ParametricAngle(double phi, double rx, double ry)
{
    return std::atan2(rx * std::sin(phi), ry * std::cos(phi));
}

QPolygonF ArcPolyline(double cx, double cy, double rx, double ry, int arcStart, int arcEnd)
{
    const double toRad = M_PI / 180.0;
    const double tStart = ParametricAngle(arcStart * toRad, rx, ry);
    const double tEnd = ParametricAngle(arcEnd * toRad, rx, ry);
    double sweep = tStart - tEnd;
    // Equal directions need their own test, as rounding can hide them: for 0 and 360 the sine of a
    // full turn is a tiny negative number, which would leave a minute sweep instead of a whole
    // ellipse.
    if (((arcStart - arcEnd) % 360) == 0)
        sweep = 2 * M_PI;
    while (sweep <= 0)
        sweep += 2 * M_PI;
    while (sweep > 2 * M_PI)
        sweep -= 2 * M_PI;

    // The 1e-9 keeps rounding from adding a segment: a half turn gives 2.
    const int segments = std::max(1, static_cast<int>(std::ceil(sweep / (M_PI / 2) - 1e-9)));
    const double delta = sweep / segments;
    // Control distance of a Bézier arc: 4/3 tan(Δ/4), 0.5522847 for a quarter.
    const double k = 4.0 / 3.0 * std::tan(delta / 4.0);
    const double radius = std::max(std::fabs(rx), std::fabs(ry));
    const int steps = std::clamp(static_cast<int>(std::ceil(radius * delta / 2.0)), 4, 256);

    auto point = [&](double t) { return QPointF(cx + rx * std::cos(t), cy - ry * std::sin(t)); };
    auto tangent = [&](double t) { return QPointF(-rx * std::sin(t), -ry * std::cos(t)); };

    QPolygonF poly;
    poly.reserve(segments * steps + 1);
    poly << point(tEnd);
    for (int s = 0; s < segments; ++s) {
        const double t0 = tEnd + s * delta, t1 = t0 + delta;
        const QPointF p0 = point(t0), p3 = point(t1);
        const QPointF p1 = p0 + k * tangent(t0), p2 = p3 - k * tangent(t1);
        // Starts at 1 because the segment's first point is already in the list.
        for (int i = 1; i <= steps; ++i) {
            const double u = static_cast<double>(i) / steps, v = 1.0 - u;
            poly << v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
        }
    }
    return poly;
}
