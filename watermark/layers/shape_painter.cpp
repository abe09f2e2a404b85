#include "watermark/layers/shape_painter.h"

#include "services/rounding.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Segments per piece; neighbouring pieces share one segment, so every inner
// point is a join inside some piece.
constexpr int PieceSegments = 8;

void StrokePieces(QPainter& p, const QPolygonF& line)
{
    if (line.size() <= PieceSegments + 2) {
        p.drawPolyline(line);
        return;
    }
    for (qsizetype i = 0; i + 1 < line.size(); i += PieceSegments)
        p.drawPolyline(line.mid(i, PieceSegments + 2));
}

// A cleared, transparent view of size over the scratch buffer (grown when
// too small), so no buffer is allocated per frame.
QImage ScratchArea(QImage& scratch, const QSize& size)
{
    if (scratch.width() < size.width() || scratch.height() < size.height() ||
        scratch.format() != QImage::Format_ARGB32_Premultiplied)
        scratch = QImage(size.expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
    QImage area(scratch.bits(), size.width(), size.height(), scratch.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
    area.fill(Qt::transparent);
    return area;
}

} // namespace

void StrokeShape(QPainter& p, const QPolygonF& path, bool closed, double width, const QColor& c,
                 QImage& scratch)
{
    if (path.size() < 2 || width <= 0 || c.alpha() == 0)
        return;
    QPolygonF line = path;
    if (closed) {
        // Round again to the second point, so the first point gets its join.
        if (line.front() == line.back())
            line.removeLast();
        if (line.size() < 2)
            return;
        line << line[0] << line[1];
    }
    p.setBrush(Qt::NoBrush);
    if (width <= 1.0) {
        // Thin pens have the raster engine's fast path: one stroke, no pieces.
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        if (closed)
            p.drawPolygon(path);
        else
            p.drawPolyline(path);
        return;
    }
    const QPen pen(QColor(c.red(), c.green(), c.blue()), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    if (c.alpha() == 255) {
        p.setPen(pen);
        StrokePieces(p, line);
        return;
    }
    const int grow = int(std::ceil(width / 2.0)) + 2;
    const QRect device(0, 0, p.device()->width(), p.device()->height());
    const QRect box = line.boundingRect().toAlignedRect().adjusted(-grow, -grow, grow, grow).intersected(device);
    if (box.isEmpty())
        return;
    QImage area = ScratchArea(scratch, box.size());
    {
        QPainter q(&area);
        q.setRenderHint(QPainter::Antialiasing, p.testRenderHint(QPainter::Antialiasing));
        q.translate(-box.topLeft());
        q.setPen(pen);
        StrokePieces(q, line);
    }
    p.save();
    p.setOpacity(c.alphaF());
    p.drawImage(box.topLeft(), area);
    p.restore();
}

void FillShape(QPainter& p, const QPolygonF& polygon, const QColor& fill, const QColor& outline,
               QImage& scratch)
{
    if (polygon.size() < 3)
        return;
    p.setPen(Qt::NoPen);
    if (fill.alpha() == 255) {
        p.setBrush(fill);
        p.drawPolygon(polygon, Qt::WindingFill);
    } else if (fill.alpha() > 0) {
        // Opaque into the scratch buffer, then laid over at the alpha: the
        // raster engine fills opaque spans far faster than translucent ones.
        const QRect device(0, 0, p.device()->width(), p.device()->height());
        const QRect box = polygon.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).intersected(device);
        if (!box.isEmpty()) {
            QImage area = ScratchArea(scratch, box.size());
            {
                QPainter q(&area);
                q.setRenderHint(QPainter::Antialiasing, p.testRenderHint(QPainter::Antialiasing));
                q.translate(-box.topLeft());
                q.setPen(Qt::NoPen);
                q.setBrush(QColor(fill.red(), fill.green(), fill.blue()));
                q.drawPolygon(polygon, Qt::WindingFill);
            }
            p.save();
            p.setOpacity(fill.alphaF());
            p.drawImage(box.topLeft(), area);
            p.restore();
        }
    }
    StrokeShape(p, polygon, true, 1.0, outline, scratch);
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
