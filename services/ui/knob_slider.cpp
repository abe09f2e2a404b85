#include "services/ui/knob_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

KnobSlider::KnobSlider(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(kKnob + 4);
}

void KnobSlider::setRange(int minX, int maxX)
{
    min_ = std::min(minX, maxX);
    max_ = std::max(minX, maxX);
    pos_ = std::clamp(pos_, min_, max_);
    update();
}

void KnobSlider::setPosition(int x)
{
    pos_ = std::clamp(x, min_, max_);
    update();
}

QSize KnobSlider::sizeHint() const
{
    return {max_ - min_ + kKnob, kKnob + 4};
}

// The knob's centre in widget pixels: the range is laid out from the
// widget's left edge, one pixel of range per pixel of widget.
int KnobSlider::KnobCentre() const
{
    return kKnob / 2 + (pos_ - min_);
}

void KnobSlider::MoveTo(int widgetX)
{
    const int x = std::clamp(widgetX - grab_ - kKnob / 2 + min_, min_, max_);
    if (x != pos_) {
        pos_ = x;
        update();
        emit positionChanged(pos_);
    }
}

void KnobSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int cy = height() / 2;
    p.setPen(QPen(QColor(150, 160, 172), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(kKnob / 2, cy, kKnob / 2 + max_ - min_, cy);
    p.setPen(QPen(QColor(40, 118, 212), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(kKnob / 2, cy, KnobCentre(), cy);
    p.setPen(QPen(QColor(40, 61, 81), 1));
    p.setBrush(isEnabled() ? QColor(240, 244, 250) : QColor(200, 200, 200));
    p.drawEllipse(QPointF(KnobCentre(), cy), kKnob / 2.0, kKnob / 2.0);
}

void KnobSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    // Grabbing the knob keeps it where it is and drags it by the pointer's
    // movement; a press on the track beside it brings the knob there.
    const int x = int(e->position().x());
    grab_ = std::abs(x - KnobCentre()) <= kKnob / 2 ? x - KnobCentre() : 0;
    MoveTo(x);
}

void KnobSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_)
        return;
    MoveTo(int(e->position().x()));
    emit dragged(pos_);
}

void KnobSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (!dragging_ || e->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    grab_ = 0;
    emit released(pos_);
}
