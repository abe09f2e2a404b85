#include "watermark/layers/shape_painter.h"

#include "services/rounding.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

void StrokeShape(QPainter& p, const QPolygonF& path, bool closed, double width, const QColor& c)
{
    if (path.size() < 2 || width <= 0)
        return;
    QPen pen(c, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (closed)
        p.drawPolygon(path);
    else
        p.drawPolyline(path);
}

void FillShape(QPainter& p, const QPolygonF& polygon, const QColor& fill, const QColor& outline)
{
    if (polygon.size() < 3)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(polygon, Qt::WindingFill);
    StrokeShape(p, polygon, true, 1.0, outline);
}

QPolygonF TrimPathEnd(const QPolygonF& path, double length)
{
    QPolygonF out = path;
    while (out.size() >= 2 && length > 0) {
        const QPointF a = out[out.size() - 2], b = out.back();
        const double seg = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (seg > length) {
            out.back() = b + (a - b) * (length / seg);
            return out;
        }
        length -= seg;
        out.removeLast();
    }
    return out;
}

int EditMarkSize(int frameWidth)
{
    return RoundHalfEvenInt(frameWidth / 320.0) + 7;
}

void PaintDrawingFrame(QPainter& p, int w, int h)
{
    const int k = EditMarkSize(w);
    const QPolygonF frame{QPointF(0, 0), QPointF(w - 2, 0), QPointF(w - 2, h - 2), QPointF(0, h - 2)};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    // Black underneath, red dashes on top: the pattern repeats 4 red, 3 black.
    p.setPen(QPen(QColor(0, 0, 0), k, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolygon(frame);
    QPen red(QColor(255, 0, 0), k, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    red.setDashPattern({4.0 / k, 3.0 / k});
    p.setPen(red);
    p.drawPolygon(frame);
    p.restore();
}

void PaintPointHandles(QPainter& p, const QPolygonF& points, int selected, int frameWidth)
{
    const int k = EditMarkSize(frameWidth);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    for (qsizetype i = 0; i < points.size(); ++i) {
        const int x = RoundHalfEvenInt(points[i].x()), y = RoundHalfEvenInt(points[i].y());
        p.setBrush(i == selected ? QColor(255, 0, 0) : QColor(255, 255, 255));
        p.drawRect(QRect(x - k, y - k, 2 * k, 2 * k));
    }
    p.restore();
}
