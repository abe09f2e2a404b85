/*
 * Draws the timeline in layers, later ones covering earlier: margins, ruler, end lines, cursor,
 * then key marks. All positions come from TTimelineModel, so Paint changes nothing in it; the
 * ruler bitmap is kept between calls and redrawn when its first label or height changes.
 */
#include "watermark/job/timeline_painter.h"

#include <QPolygon>

namespace {

const QColor kDark(0, 70, 0);
const QColor kBright(0, 200, 0);
const QColor kMid(0, 100, 0);
const QColor kOutline(180, 180, 180);

} // namespace

void TTimelinePainter::DrawRuler(int scrollPos, int height)
{
    // Starts one label before the window once scrolled by 50 or more: scrollPos 130 gives 130 / 50
    // - 1 = 1.
    const int n0 = scrollPos / 50 - (scrollPos / 50 > 0 ? 1 : 0);
    // The scale need not be compared, since a label is 50 pixels in either scale and carries only
    // the number.
    if (n0 == rulerFirst_ && height == rulerHeight_ && !ruler_.isNull())
        return; // the same labels: the bitmap is still right
    rulerFirst_ = n0;
    rulerHeight_ = height;
    ruler_ = QImage(RulerWidth, height, QImage::Format_RGB32);
    ruler_.fill(Qt::black);
    QPainter p(&ruler_);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const QFontMetrics fm(font);
    // Cell 22 starts at 1100, just past the bitmap, and is there for the left half of its centred
    // label.
    for (int i = 0; i <= 22; ++i) {
        const int c = 50 * i;
        p.setPen(kDark);
        for (int k = 0; k < 50; k += 5)
            p.drawLine(c + k, 0, c + k, 13);
        p.drawLine(c, 13, c + 50, 13);
        p.setPen(kBright);
        p.drawLine(c, 14, c + 50, 14);
        p.setPen(kMid);
        p.drawLine(c, 15, c + 50, 15);
        p.drawLine(c, 46, c + 50, 46);
        p.drawLine(c, 31, c, 61);
        for (int k : {5, 10, 15, 20, 30, 35, 40, 45})
            p.drawLine(c + k, 41, c + k, 51);
        p.drawLine(c + 25, 36, c + 25, 56);
        const QString label = QString::number(n0 + i);
        const int w = fm.horizontalAdvance(label);
        // Label 0 is not centred, as its left half would fall outside the bitmap.
        const int x = (n0 + i == 0) ? c : c - w / 2;
        p.setPen(kBright);
        p.drawText(QRect(x, 18, w + 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
    }
}

void TTimelinePainter::Paint(QPainter& p, const TTimelineModel& model, int height)
{
    const TTimelineState& s = model.State();
    const int w = model.Width();
    const int pos = s.ScrollPos;
    DrawRuler(pos, height);

    p.fillRect(0, 0, 10, height, Qt::black);
    p.fillRect(w - 10, 0, 10, height, Qt::black);
    // The paint box's left is −pos: e = (−pos) mod 50 with the dividend's sign.
    int e = (-pos) % 50;
    // Matches the extra label DrawRuler steps back, so the bitmap lands at 50 * rulerFirst_ + 10.
    // For pos = 130, e = -30 - 50 = -80 and the left edge is 60, where label 1 belongs.
    if (pos > 49)
        e -= 50;
    p.drawImage(pos + e + 10, 0, ruler_);

    p.setPen(kMid);
    p.drawLine(10, 0, 10, height);
    p.drawLine(w - 11, 0, w - 11, height);

    // The time cursor.
    const int x = s.TimeCursorX, y = s.TimeCursorY;
    p.setPen(QColor(255, 0, 0));
    p.drawLine(x, y, x, height);
    p.setPen(kOutline);
    p.setBrush(QColor(100, 100, 100));
    p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x - 5, y - 3), QPoint(x, y + 10)}));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 5, y - 3), QPoint(x, y + 10)}));

    // The selected layer's keys.
    for (const TKeyMark& m : model.Marks()) {
        p.setBrush(m.Current ? QColor(255, 255, 255) : QColor(0, 255, 0));
        // These extents, 8 pixels each way from the centre, equal the box TTimelineModel::KeyAt
        // tests.
        p.drawPolygon(QPolygon({QPoint(m.X + 10, 38), QPoint(m.X + 18, 46), QPoint(m.X + 10, 54), QPoint(m.X + 2, 46)}));
    }
    p.setBrush(Qt::NoBrush);
}
