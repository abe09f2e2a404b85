/*
 * Setting a picture schedules a repaint, and painting takes its place from PictureRect, so
 * subclasses see the same rectangle.
 */
#include "effects/ui/effect_view.h"

#include <QPainter>

TEffectView::TEffectView(QWidget* parent) : QWidget(parent)
{
    // Qt then skips clearing the background, so paintEvent must cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEffectView::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

QRect TEffectView::PictureRect() const
{
    if (picture_.isNull())
        return {};
    QSize size = picture_.size();
    // An 800 × 600 picture in a 400 × 400 view becomes 400 × 300 at (0, 50).
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TEffectView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (picture_.isNull())
        return;
    const QRect target = PictureRect();
    if (target.size() == picture_.size()) {
        p.drawImage(target.topLeft(), picture_);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture_);
    }
}
