/*
 * Paints the badge on a transparent canvas, first the shaded disc, then a thin inner ring and the
 * sign, and has the result split into picture and mask.
 */
#include "watermark/job/default_badge.h"

#include "watermark/layers/image_frame_source.h"

#include <QPainter>
#include <QRadialGradient>

void DefaultBadge(QImage& picture, QImage& mask)
{
    QImage badge(159, 158, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(2, 2, 155, 154);
    // The bright centre sits up and left of the middle, at (59.5, 55) instead of (79.5, 79).
    QRadialGradient fill(disc.center() - QPointF(20, 24), 110);
    fill.setColorAt(0, QColor(90, 160, 240));
    fill.setColorAt(1, QColor(24, 80, 170));
    p.setPen(QPen(QColor(255, 255, 255, 230), 5));
    p.setBrush(fill);
    p.drawEllipse(disc);
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(12, 12, -12, -12));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(96);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter, QStringLiteral("\u00A9"));
    // Painting must be over before the image is read below.
    p.end();
    TImageFrameSource::Split(badge, picture, mask);
}
