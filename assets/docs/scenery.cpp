/*
 * Paints a video frame from its number alone. ScenicPainter returns a closure that redraws the
 * full picture from back to front, and Hills supplies the outlines of the two ridges. Nothing is
 * remembered between frames, so the same number gives the same picture in any order of calls. The
 * drawing order matters, because later shapes cover the lower parts of earlier ones.
 */
#include "assets/docs/scenery.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

QPainterPath Hills(int w, int h, double base, double height, double wave, double shift)
{
    QPainterPath path;
    path.moveTo(0, h);
    for (int x = 0; x <= w; x += 8) {
        const double t = (x + shift) / double(w);
        // The two sines move the ridge between 0.1 and 1.0 of height above base: for base 0.62 and
        // height 0.28, y lies between 0.34 and 0.592 of h.
        const double y =
            base - height * (0.55 + 0.3 * std::sin(t * wave * 6.283) + 0.15 * std::sin(t * wave * 17.1));
        path.lineTo(x, y * h);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

} // namespace

ClipPainter ScenicPainter(const ClipSpec& clip, bool dusk)
{
    // Size and colours are captured by value, so the closure does not depend on clip staying
    // alive.
    return [w = clip.width, h = clip.height, dusk](QImage& frame, int n) {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, h * 0.62);
        sky.setColorAt(0, dusk ? QColor(44, 52, 110) : QColor(70, 140, 220));
        sky.setColorAt(1, dusk ? QColor(240, 150, 90) : QColor(200, 228, 250));
        p.fillRect(0, 0, w, h, sky);
        const double t = n / 25.0;
        p.setPen(Qt::NoPen);
        p.setBrush(dusk ? QColor(255, 200, 120) : QColor(255, 236, 150));
        const double sunR = h * 0.08;
        p.drawEllipse(QPointF(w * (0.7 - 0.01 * t), h * (dusk ? 0.45 : 0.2) + t * 0.6), sunR, sunR);
        p.setBrush(dusk ? QColor(70, 60, 90) : QColor(110, 160, 110));
        p.drawPath(Hills(w, h, 0.62, 0.28, 1.3, t * 4));
        p.setBrush(dusk ? QColor(40, 40, 60) : QColor(60, 120, 70));
        // The near ridge shifts 12 pixels a second against 4 for the far one, which gives depth.
        p.drawPath(Hills(w, h, 0.72, 0.2, 2.1, t * 12));
        QLinearGradient water(0, h * 0.72, 0, h);
        water.setColorAt(0, dusk ? QColor(90, 80, 120) : QColor(60, 130, 190));
        water.setColorAt(1, dusk ? QColor(30, 30, 60) : QColor(30, 80, 140));
        p.fillRect(QRectF(0, h * 0.72, w, h * 0.28), water);
        // A small sail boat crossing the water.
        const double bx = std::fmod(w * 0.1 + t * w * 0.05, double(w));
        const double by = h * 0.84;
        p.setBrush(QColor(250, 250, 245));
        p.drawPolygon(QPolygonF{QPointF(bx, by - h * 0.12), QPointF(bx, by - h * 0.01),
                                QPointF(bx + h * 0.07, by - h * 0.01)});
        p.setBrush(QColor(120, 70, 40));
        p.drawPolygon(QPolygonF{QPointF(bx - h * 0.05, by), QPointF(bx + h * 0.1, by),
                                QPointF(bx + h * 0.08, by + h * 0.025),
                                QPointF(bx - h * 0.03, by + h * 0.025)});
    };
}
