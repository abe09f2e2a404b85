#pragma once
// Turning points counter-clockwise on screen (y grows downwards). Pure.
#include <QPointF>
#include <QPolygonF>
#include <cmath>

// p turned about c by deg degrees counter-clockwise on screen.
inline QPointF TurnCcw(QPointF p, QPointF c, double deg)
{
    const double r = deg * M_PI / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    const double dx = p.x() - c.x(), dy = p.y() - c.y();
    return {c.x() + dx * cs + dy * sn, c.y() - dx * sn + dy * cs};
}

inline void TurnCcw(QPolygonF& poly, QPointF c, double deg)
{
    for (QPointF& p : poly)
        p = TurnCcw(p, c, deg);
}
