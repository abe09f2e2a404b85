/*
 * Maps viewport points to fixed-height rows and turns mouse events into signals and wheel turns
 * into scrolling. RowAt is the common base: presses, the hand cursor and link clicks are all
 * decided from its result. The view changes no current row itself; it only emits what was hit.
 */
#include "watermark/ui/source_list_view.h"

#include "watermark/ui/source_list_delegate.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

TSourceListView::TSourceListView(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    verticalScrollBar()->setObjectName(QStringLiteral("ScrollBar1"));
    // The bar was polished when the scroll area made it, before it had its
    // name: polish it again so the window's style for `ScrollBar1` applies.
    verticalScrollBar()->style()->unpolish(verticalScrollBar());
    verticalScrollBar()->style()->polish(verticalScrollBar());
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    verticalScrollBar()->setSingleStep(10);
}

// Adds the scroll offset, then divides by the row height. With 81-pixel rows, a point at y 100
// scrolled by 50 gives 150: row 1, 69 pixels below its top. A model must be set.
int TSourceListView::RowAt(const QPoint& pos, QPoint* inRow) const
{
    const int y = pos.y() + verticalOffset();
    const int row = y / TSourceListDelegate::RowHeight;
    // Division truncates towards zero, so a y of -5 would pass as row 0 without the sign test.
    if (y < 0 || row >= model()->rowCount())
        return -1;
    if (inRow)
        *inRow = QPoint(pos.x(), y % TSourceListDelegate::RowHeight);
    return row;
}

bool TSourceListView::OverLink(const QPoint& pos) const
{
    QPoint in;
    return RowAt(pos, &in) >= 0 && TSourceListDelegate::OnMoreLink(in.x(), in.y());
}

// The scroll bar clamps the value, so callers need not check the ends.
void TSourceListView::ScrollBy(int pixels)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() + pixels);
    viewport()->update();
}

void TSourceListView::mousePressEvent(QMouseEvent* e)
{
    const int row = RowAt(e->position().toPoint());
    if (row >= 0) {
        // Focus on the bar lets the keyboard scroll the list.
        if (verticalScrollBar()->isVisible())
            verticalScrollBar()->setFocus();
        emit rowPressed(row);
    }
}

void TSourceListView::mouseMoveEvent(QMouseEvent* e)
{
    viewport()->setCursor(OverLink(e->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TSourceListView::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const int row = RowAt(pos);
    if (e->button() == Qt::LeftButton && row >= 0 && OverLink(pos))
        emit moreClicked(row);
}

// Qt sends this event in place of the second press, so it is handled as one.
void TSourceListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
}

void TSourceListView::Wheel(int angleDelta)
{
    // Three turns of 50 add up to 150: one notch scrolls by -30 and 30 is kept. Truncation makes
    // negative turns behave the same way in the other direction.
    wheelRest_ += angleDelta;
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0)
        ScrollBy(-30 * notches);
}

void TSourceListView::wheelEvent(QWheelEvent* e)
{
    Wheel(e->angleDelta().y());
    e->accept();
}
