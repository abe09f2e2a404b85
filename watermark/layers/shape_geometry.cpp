/*
 * Turns splines, ellipses, rectangles and arrow heads into polygons, and tests whether a point
 * lies near a line. Curves are split into Bezier pieces, each flattened into as many chords as its
 * bend requires. PolylineHit works on plain point lists, so it can test the flattened curves too.
 */
#include "watermark/layers/shape_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Chords stay within this distance of the curve (pixels).
constexpr double Flatness = 0.2;

// Wang's bound: a Bezier piece whose control points have second differences
// of length at most dd needs ceil(sqrt(k * dd / Flatness)) chords, k = 1/4
// for quadratics and 3/4 for cubics.
int Steps(double k, double dd)
{
    // For k = 1/4 and dd = 80 this is sqrt(100), so 10 chords. A straight piece has dd = 0 and
    // still gets one chord, so its end point is emitted.
    return std::clamp(int(std::ceil(std::sqrt(k * dd / Flatness))), 1, 256);
}

double Norm(const QPointF& p)
{
    return std::hypot(p.x(), p.y());
}

void AppendQuadratic(QPolygonF& out, const QPointF& p0, const QPointF& c, const QPointF& p1)
{
    const int n = Steps(0.25, Norm(p0 - 2.0 * c + p1));
    // Starts at 1 because the caller has already added p0; joined pieces therefore don't repeat
    // their shared point.
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1.0 - t;
        out << u * u * p0 + 2.0 * u * t * c + t * t * p1;
    }
}

void AppendCubic(QPolygonF& out, const QPointF& p0, const QPointF& c0, const QPointF& c1,
                 const QPointF& p1)
{
    const int n = Steps(0.75, std::max(Norm(p0 - 2.0 * c0 + c1), Norm(c0 - 2.0 * c1 + p1)));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1.0 - t;
        out << u * u * u * p0 + 3.0 * u * u * t * c0 + 3.0 * u * t * t * c1 + t * t * t * p1;
    }
}

} // namespace

QPolygonF QuadraticSpline(const QPolygonF& pts)
{
    QPolygonF out;
    const qsizetype n = pts.size();
    if (n < 3)
        return out;
    QPointF start = pts[0];
    out << start;
    for (qsizetype i = 1; i + 1 < n; ++i) {
        // Inner points are control points only; pieces meet halfway between them, where both share
        // a tangent, so the joint is smooth. Four points P0 to P3 give two pieces: P0 to the
        // middle of P1 and P2, then on to P3.
        const QPointF end = (i + 2 == n) ? pts[i + 1] : (pts[i] + pts[i + 1]) / 2.0;
        AppendQuadratic(out, start, pts[i], end);
        start = end;
    }
    return out;
}

QPolygonF EllipseOutline(const QPointF& a, const QPointF& b)
{
    const double left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const double top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    // Control points 0.2761424 x the box side (0.5522847 x the radius) away
    // from the quadrant points.
    const double kx = 0.2761424 * (right - left), ky = 0.2761424 * (bottom - top);
    const QPointF r(right, cy), t(cx, top), l(left, cy), bt(cx, bottom);
    QPolygonF out;
    // The last cubic ends on this same point, so the outline is closed explicitly.
    out << r;
    AppendCubic(out, r, QPointF(right, cy - ky), QPointF(cx + kx, top), t);
    AppendCubic(out, t, QPointF(cx - kx, top), QPointF(left, cy - ky), l);
    AppendCubic(out, l, QPointF(left, cy + ky), QPointF(cx - kx, bottom), bt);
    AppendCubic(out, bt, QPointF(cx + kx, bottom), QPointF(right, cy + ky), r);
    return out;
}

QPolygonF RectangleCorners(const QPointF& a, const QPointF& b)
{
    return QPolygonF{QPointF(a.x(), a.y()), QPointF(b.x(), a.y()), QPointF(b.x(), b.y()),
                     QPointF(a.x(), b.y())};
}

QPointF BoxCentre(const QPointF& a, const QPointF& b)
{
    return (a + b) / 2.0;
}

QPolygonF ArrowHead(const QPointF& from, const QPointF& tip, double size)
{
    const double len = Distance(from, tip);
    // A zero length has no direction and would divide by zero below.
    if (len <= 0.0 || size <= 0.0)
        return QPolygonF();
    const QPointF dir = (tip - from) / len;
    const QPointF across(-dir.y(), dir.x());
    // From (0, 0) to a tip at (10, 0) with size 4, the base is (6, 0) and the back corners are (6,
    // 2) and (6, -2).
    const QPointF base = tip - dir * size;
    return QPolygonF{tip, base + across * (size / 2.0), base - across * (size / 2.0)};
}

bool SegmentHit(const QPointF& a, const QPointF& b, const QPointF& p, double tol)
{
    const double len = Distance(a, b);
    if (len == 0.0)
        return false;
    // The distance test below measures to the endless line, so these box checks reject points well
    // beyond the segment's ends.
    if (!(std::min(a.x(), b.x()) - tol < p.x() && p.x() < std::max(a.x(), b.x()) + tol))
        return false;
    if (!(std::min(a.y(), b.y()) - tol < p.y() && p.y() < std::max(a.y(), b.y()) + tol))
        return false;
    // The cross product over the length is the perpendicular distance: for (0, 0) to (10, 0) and p
    // = (5, 2), 20 / 10 = 2.
    const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    return std::abs(cross) / len <= tol;
}

bool PolylineHit(const QPolygonF& pts, const QPointF& p, double tol)
{
    // No segment joins the last point to the first, so a closed shape must repeat its first point
    // for that edge to be hit.
    for (qsizetype i = 0; i + 1 < pts.size(); ++i)
        if (SegmentHit(pts[i], pts[i + 1], p, tol))
            return true;
    return false;
}
