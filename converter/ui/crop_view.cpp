/*
 * Paints a picture with an optional selection frame and turns mouse drags into new frames. A press
 * records the grabbed edges, the pointer and the frame; each move works out the new frame from
 * that record, keeps it on the picture and emits frameChanged, until a release ends the drag.
 * SetFrame only repaints and emits nothing, so an owner can write an adjusted frame back from its
 * handler without a loop.
 */
#include "converter/ui/crop_view.h"

#include "media/video_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kGrip = 5;  // how near an edge a press grabs it
// The width or height a dragged edge leaves at least, before the frame is cut to the picture.
constexpr double kSmallest = 4;
}  // namespace

CropView::CropView(bool withFrame, QWidget* parent) : QWidget(parent), withFrame_(withFrame)
{
    setFixedSize(280, 209);
    // Moves without a pressed button are needed only to change the cursor over the frame.
    setMouseTracking(withFrame);
}

void CropView::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void CropView::SetPictureRect(const QRect& rect)
{
    pictureRect_ = rect;
    update();
}

void CropView::SetFrame(const QRectF& frame)
{
    frame_ = frame;
    update();
}

void CropView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        const QRect target = pictureRect_.isEmpty() ? VideoWidget::FitRect(picture_.size(), size()) : pictureRect_;
        p.drawImage(target, picture_);  // nearest neighbour: the pixels as they are
    }
    if (!withFrame_ || frame_.isEmpty())
        return;
    // Shade what is cut away, then the frame with its grips.
    if (shadeOutside_) {
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath inside;
        inside.addRect(frame_);
        p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    }
    p.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
    // A one-pixel pen draws the right and bottom lines just past the rectangle, so it is made one
    // pixel smaller.
    p.drawRect(frame_.adjusted(0, 0, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 118, 212));
    // Squares of 5 x 5 centred on the four corners and the four edge middles, so they reach 2.5
    // beyond the frame.
    for (const QPointF& c : {frame_.topLeft(), frame_.topRight(), frame_.bottomLeft(), frame_.bottomRight(),
                             QPointF(frame_.center().x(), frame_.top()), QPointF(frame_.center().x(), frame_.bottom()),
                             QPointF(frame_.left(), frame_.center().y()), QPointF(frame_.right(), frame_.center().y())})
        p.drawRect(QRectF(c - QPointF(2.5, 2.5), QSizeF(5, 5)));
}

// With a frame starting at (100, 50), a press at (98, 52) is near left and top and gives 1 + 4 =
// 5. Left is tested before right and top before bottom, so in a very narrow frame those win and
// opposite edges are never grabbed together.
int CropView::GrabAt(const QPointF& pos) const
{
    const QRectF& f = frame_;
    if (!f.adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(pos))
        return 0;
    int edges = 0;
    if (std::abs(pos.x() - f.left()) <= kGrip)
        edges |= 1;
    else if (std::abs(pos.x() - f.right()) <= kGrip)
        edges |= 2;
    if (std::abs(pos.y() - f.top()) <= kGrip)
        edges |= 4;
    else if (std::abs(pos.y() - f.bottom()) <= kGrip)
        edges |= 8;
    // The position is within the widened frame but near no edge, so it lies inside.
    return edges ? edges : 15;
}

void CropView::mousePressEvent(QMouseEvent* event)
{
    if (!withFrame_ || event->button() != Qt::LeftButton)
        return;
    grab_ = GrabAt(event->position());
    pressPos_ = event->position();
    pressFrame_ = frame_;
}

void CropView::mouseMoveEvent(QMouseEvent* event)
{
    if (!withFrame_)
        return;
    if (!grab_) {
        const int over = GrabAt(event->position());
        const bool horizontal = over & 3, vertical = over & 12;
        // 5 (left, top) and 10 (right, bottom) lie on one diagonal, 6 (right, top) and 9 (left,
        // bottom) on the other.
        setCursor(over == 15            ? Qt::SizeAllCursor
                  : over == 5 || over == 10 ? Qt::SizeFDiagCursor
                  : over == 6 || over == 9  ? Qt::SizeBDiagCursor
                  : horizontal          ? Qt::SizeHorCursor
                  : vertical            ? Qt::SizeVerCursor
                                        : Qt::ArrowCursor);
        return;
    }
    // Measured from the press, not from the last move: a frame held at the border follows again
    // only when the pointer comes back, and rounding does not add up.
    const QPointF d = event->position() - pressPos_;
    QRectF f = pressFrame_;
    if (grab_ == 15) {
        f.translate(d);
    } else {
        // An edge stops short of the opposite one instead of crossing it: with left 100 and right
        // 200, a drag of 120 gives min(220, 196) = 196.
        if (grab_ & 1)
            f.setLeft(std::min(f.left() + d.x(), f.right() - kSmallest));
        if (grab_ & 2)
            f.setRight(std::max(f.right() + d.x(), f.left() + kSmallest));
        if (grab_ & 4)
            f.setTop(std::min(f.top() + d.y(), f.bottom() - kSmallest));
        if (grab_ & 8)
            f.setBottom(std::max(f.bottom() + d.y(), f.top() + kSmallest));
    }
    // The frame stays on the picture: a move slides along its border, a
    // resize stops there.
    if (!pictureRect_.isEmpty()) {
        const QRectF b(pictureRect_);
        // A frame larger than the picture would put the upper limit below the lower one, which
        // std::clamp does not allow; the inner max makes both equal, and the frame then sits at
        // the left or top border.
        if (grab_ == 15) {
            f.moveLeft(std::clamp(f.left(), b.left(), std::max(b.left(), b.right() - f.width())));
            f.moveTop(std::clamp(f.top(), b.top(), std::max(b.top(), b.bottom() - f.height())));
        } else {
            f = f.intersected(b);
        }
    }
    frame_ = f;
    update();
    emit frameChanged(frame_);
}

// The last move has already sent the final frame, so nothing is emitted here.
void CropView::mouseReleaseEvent(QMouseEvent*)
{
    grab_ = 0;
}
