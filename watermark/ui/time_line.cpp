/*
 * Passes mouse input to a timeline model and redraws from that model, keeping no timeline state of
 * its own. Each handler updates the model first and queues the repaint after, so paintEvent draws
 * the result. The handlers never resize the widget, so a changed width takes effect only through
 * Refresh.
 */
#include "watermark/ui/time_line.h"

#include <QMouseEvent>
#include <QPainter>

TTimeLine::TTimeLine(TTimelineModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("TimeLine"));
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to fill the exposed rectangle before
    // the painter draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Refresh();
}

void TTimeLine::Refresh()
{
    const QSize size(std::max(model_.Width(), 20), TTimelineModel::Height);
    if (this->size() != size)
        setFixedSize(size);
    update();
}

void TTimeLine::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setClipRect(e->rect());
    p.fillRect(e->rect(), Qt::black);
    painter_.Paint(p, model_, height());
}

void TTimeLine::ShowCursorShape()
{
    switch (model_.Cursor()) {
    case TTimelineCursor::Split:
        setCursor(Qt::SplitHCursor);
        break;
    case TTimelineCursor::Hand:
        setCursor(Qt::PointingHandCursor);
        break;
    case TTimelineCursor::Default:
        unsetCursor();
        break;
    }
}

void TTimeLine::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    model_.MouseDown(p.x(), p.y(), e->modifiers() & Qt::ShiftModifier);
    update();
}

void TTimeLine::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    model_.MouseMove(p.x(), p.y());
    ShowCursorShape();
    // A hover needs only the pointer shape; a left-button drag repaints too.
    if (e->buttons() & Qt::LeftButton)
        update();
}

void TTimeLine::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    model_.MouseUp();
    update();
}
