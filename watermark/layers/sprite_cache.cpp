#include "watermark/layers/sprite_cache.h"

#include <QPainter>
#include <cmath>

namespace {

// Splits a coordinate into whole pixels and quarter-pixel phase.
void Split(double v, int& whole, int& phase)
{
    const double q = std::floor(v * 4.0 + 0.5); // nearest quarter
    whole = static_cast<int>(std::floor(q / 4.0));
    phase = static_cast<int>(q - whole * 4.0);
}

} // namespace

void TSpriteCache::BeginFrame()
{
    ++Frame;
    std::erase_if(Entries, [this](const TEntry& e) { return e.LastUse + 2 < Frame; });
}

const TSpriteCache::TEntry& TSpriteCache::Find(const TPaintList& items, int phaseX, int phaseY)
{
    for (TEntry& e : Entries)
        if (e.PhaseX == phaseX && e.PhaseY == phaseY && e.Items == items) {
            e.LastUse = Frame;
            return e;
        }
    TEntry e;
    e.LastUse = Frame;
    e.Items = items;
    e.PhaseX = phaseX;
    e.PhaseY = phaseY;
    const double dx = phaseX / 4.0, dy = phaseY / 4.0;
    TPaintList shifted = items;
    for (TPaintItem& item : shifted)
        item.Transform *= QTransform::fromTranslate(dx, dy);
    const QRect r = PaintBounds(shifted);
    if (!r.isEmpty()) {
        e.Picture = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        e.Picture.fill(Qt::transparent);
        QPainter sp(&e.Picture);
        PaintItems(sp, shifted, -r.x(), -r.y());
        e.Offset = r.topLeft();
    }
    Entries.push_back(std::move(e));
    return Entries.back();
}

void TSpriteCache::Paint(QPainter& p, const TPaintList& items, double x, double y)
{
    if (items.empty())
        return;
    int ix = 0, iy = 0, px = 0, py = 0;
    Split(x, ix, px);
    Split(y, iy, py);
    const TEntry& e = Find(items, px, py);
    if (!e.Picture.isNull())
        p.drawImage(QPoint(ix + e.Offset.x(), iy + e.Offset.y()), e.Picture);
}
