/*
 * Fills a list of coloured outlines through a painter and computes the pixel box they can touch.
 * Both functions skip fully transparent or empty items, so the box matches what is painted.
 */
#include "watermark/layers/paint_list.h"

#include <QPainter>
#include <cmath>

void PaintItems(QPainter& p, const TPaintList& items, double dx, double dy)
{
    p.setRenderHint(QPainter::Antialiasing);
    for (const TPaintItem& item : items) {
        if (item.Color.alpha() == 0 || item.Path.isEmpty())
            continue;
        QTransform t = item.Transform;
        // Multiplied on the right, the shift applies after the item's own transform, in unscaled,
        // unrotated units.
        if (dx != 0.0 || dy != 0.0)
            t *= QTransform::fromTranslate(dx, dy);
        p.setTransform(t);
        p.fillPath(item.Path, item.Color);
    }
    p.resetTransform();
}

QRect PaintBounds(const TPaintList& items)
{
    QRectF box;
    for (const TPaintItem& item : items) {
        if (item.Color.alpha() == 0 || item.Path.isEmpty())
            continue;
        // The control points enclose the curve, so this box may be larger than the outline but
        // never smaller.
        box |= item.Transform.mapRect(item.Path.controlPointRect());
    }
    if (box.isEmpty())
        return {};
    return QRect(QPoint(static_cast<int>(std::floor(box.left())) - 1, static_cast<int>(std::floor(box.top())) - 1),
                 QPoint(static_cast<int>(std::ceil(box.right())) + 1, static_cast<int>(std::ceil(box.bottom())) + 1));
}
