/*
 * Paints the slot's current picture scaled and centred. Clear empties the slot and schedules a
 * repaint, which then finds no picture.
 */
#include "media/video_widget.h"

#include <QPainter>

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent)
{
    // Qt erases nothing before a paint, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(false);
}

void VideoWidget::Clear()
{
    slot_->Clear();
    update();
}

QRect VideoWidget::FitRect(const QSize& picture, const QSize& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    // A 1920 × 1080 picture in an 800 × 600 area becomes 800 × 450, placed at (0, 75).
    const QSize fitted = picture.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
}

void VideoWidget::paintEvent(QPaintEvent*)
{
    slot_->RepaintTaken();
    // One copy serves both size and drawing, so they match even if the slot changes meanwhile.
    const QImage picture = slot_->Picture();
    QPainter painter(this);
    const QRect target = FitRect(picture.size(), size());
    if (target.isEmpty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Black only around the picture, so the picture area is painted once.
    const QRegion around = QRegion(rect()).subtracted(target);
    for (const QRect& r : around)
        painter.fillRect(r, Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, picture);
}
