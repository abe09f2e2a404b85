/*
 * Turns a frame dragged on a scaled picture, or edges typed in source pixels, into one crop.
 * Activate must come first, as it sets the picture rectangle and the scales the rest works with.
 * After SetFrame, Refresh computes the edges from the frame; the typing methods go the other way
 * through SetFrameFromEdges, and edgesTyped_ tells Refresh which side leads. The entry's record is
 * written only in Accept, so a session dropped before it leaves the record as it was.
 */
#include "converter/crop_presenter.h"

#include "services/rounding.h"

#include <algorithm>

TCropPresenter::TCropPresenter(QuorvaneDocument& doc, QSize viewSize, QObject* parent)
    : QObject(parent), doc_(doc), viewSize_(viewSize)
{
}

TTree& TCropPresenter::Entry()
{
    return doc_.Queue.Row(entry_);
}

bool TCropPresenter::Activate(const QModelIndex& entry, const QImage& first)
{
    // Nothing has been changed yet, so a null picture leaves an earlier session as it stood.
    if (first.isNull())
        return false;
    entry_ = entry;
    picture_ = first;
    // The picture fitted into the view with its aspect kept, centred.
    const QSize fitted = first.size().scaled(viewSize_, Qt::KeepAspectRatio);
    p_ = QRect(QPoint((viewSize_.width() - fitted.width()) / 2, (viewSize_.height() - fitted.height()) / 2), fitted);
    // A 1920 x 1080 source in a 280 x 209 view gives a 280 x 157 rectangle at (0, 26), so sx_ is
    // about 6.857 and sy_ about 6.879.
    sx_ = double(first.width()) / p_.width();
    sy_ = double(first.height()) / p_.height();
    const TTree& e = Entry();
    // A CropRect without width or height stands for an entry that has no crop.
    const bool cropped = !(e.CropRect.left == e.CropRect.right || e.CropRect.top == e.CropRect.bottom);
    if (cropped)
        view_.Frame = QRectF(QPointF(e.CropBand.left, e.CropBand.top), QPointF(e.CropBand.right, e.CropBand.bottom));
    else
        view_.Frame = QRectF(p_);
    view_.MaxWidth = first.width();
    view_.MaxHeight = first.height();
    ClampFrame();
    // A stored crop opens with the edges it was stored with, also typed ones
    // that the frame shows only to the nearest shown pixel.
    edgesTyped_ = cropped;
    if (cropped) {
        // ClampFrame limited only the frame; the stored edges need their own limit, as this
        // picture may be smaller than the one they were stored for.
        view_.Left = std::clamp(e.CropEdges.left, 0, view_.MaxWidth);
        view_.Right = std::clamp(e.CropEdges.right, 0, view_.MaxWidth);
        view_.Top = std::clamp(e.CropEdges.top, 0, view_.MaxHeight);
        view_.Bottom = std::clamp(e.CropEdges.bottom, 0, view_.MaxHeight);
    }
    Refresh();
    return true;
}

void TCropPresenter::ClampFrame()
{
    QRectF& f = view_.Frame;
    const double left = std::max<double>(f.left(), p_.left());
    const double top = std::max<double>(f.top(), p_.top());
    // Left plus width is the exclusive edge; QRect::right() would be one pixel less.
    const double right = std::min<double>(f.right(), p_.left() + p_.width());
    const double bottom = std::min<double>(f.bottom(), p_.top() + p_.height());
    f = QRectF(QPointF(left, top), QPointF(right, bottom));
}

void TCropPresenter::Refresh()
{
    int l = view_.Left, r = view_.Right, t = view_.Top, b = view_.Bottom;
    // Typed edges stand as typed: read back from the frame's whole shown
    // pixels they would move by up to sx source pixels (600 became 599).
    if (!edgesTyped_) {
        const int pl = p_.left(), pt = p_.top(), pr = p_.left() + p_.width(), pb = p_.top() + p_.height();
        const QRectF& f = view_.Frame;
        l = std::max(0, RoundHalfEvenInt(f.left()) - pl);
        t = std::max(0, RoundHalfEvenInt(f.top()) - pt);
        r = std::min(std::min(RoundHalfEvenInt(f.right()), pr) - pl, pr);
        b = std::min(std::min(RoundHalfEvenInt(f.bottom()), pb) - pt, pb);
        l = RoundHalfEvenInt(l * sx_);
        r = RoundHalfEvenInt(sx_ * r);
        t = RoundHalfEvenInt(t * sy_);
        b = RoundHalfEvenInt(sy_ * b);
    }
    last_ = TCropEdges{l, r, t, b};
    view_.Left = l;
    view_.Right = r;
    view_.Top = t;
    view_.Bottom = b;
    view_.Width = r - l;
    view_.Height = b - t;
    // At least one pixel each way: with both sizes 0 the rectangle would be null, which
    // QImage::copy takes as the whole picture.
    view_.Kept = picture_.copy(l, t, std::max(1, r - l), std::max(1, b - t));
    emit viewChanged();
}

void TCropPresenter::SetPicture(const QImage& picture)
{
    if (picture.isNull())
        return;
    // The rectangle and scales stay those of Activate, which is why the new picture must have the
    // same size.
    picture_ = picture;
    Refresh();
}

void TCropPresenter::SetFrame(const QRectF& frame)
{
    view_.Frame = frame.normalized();
    edgesTyped_ = false;
    Refresh();
}

void TCropPresenter::SetFrameFromEdges()
{
    // Set before Refresh, which would otherwise replace the typed value. With sx_ 6.857 and
    // p_.left() 0, a Left of 620 puts the frame at 90.42; read back as pixel 90 it would become
    // 617.
    edgesTyped_ = true;
    view_.Frame = QRectF(QPointF(view_.Left / sx_ + p_.left(), view_.Top / sy_ + p_.top()),
                         QPointF(view_.Right / sx_ + p_.left(), view_.Bottom / sy_ + p_.top()));
    Refresh();
}

void TCropPresenter::TypeLeft(int value)
{
    view_.Left = std::clamp(value, 0, view_.MaxWidth);
    // With Right at 100, a typed 95 becomes 80. Near the border the 0 limit wins, so the gap can
    // be smaller than 20.
    if (view_.Left >= view_.Right - 10)
        view_.Left = std::max(0, view_.Right - 20);
    SetFrameFromEdges();
}

void TCropPresenter::TypeRight(int value)
{
    view_.Right = std::clamp(value, 0, view_.MaxWidth);
    if (view_.Left + 10 >= view_.Right)
        view_.Right = std::min(view_.MaxWidth, view_.Left + 20);
    SetFrameFromEdges();
}

void TCropPresenter::TypeTop(int value)
{
    view_.Top = std::clamp(value, 0, view_.MaxHeight);
    if (view_.Top >= view_.Bottom - 10)
        view_.Top = std::max(0, view_.Bottom - 20);
    SetFrameFromEdges();
}

void TCropPresenter::TypeBottom(int value)
{
    view_.Bottom = std::clamp(value, 0, view_.MaxHeight);
    if (view_.Top + 10 >= view_.Bottom)
        view_.Bottom = std::min(view_.MaxHeight, view_.Top + 20);
    SetFrameFromEdges();
}

void TCropPresenter::Default()
{
    view_.Frame = QRectF(p_);
    // The edges must come from the frame again, or Refresh would keep the typed ones beside a full
    // frame.
    edgesTyped_ = false;
    ClampFrame();
    Refresh();
}

void TCropPresenter::Accept()
{
    TTree& e = Entry();
    e.CropScaleX = sx_;
    e.CropScaleY = sy_;
    e.CropRect = last_;
    e.CropEdges = TCropEdges{view_.Left, view_.Right, view_.Top, view_.Bottom};
    const QRectF& f = view_.Frame;
    e.CropBand = TCropEdges{RoundHalfEvenInt(f.left()), RoundHalfEvenInt(f.right()), RoundHalfEvenInt(f.top()),
                            RoundHalfEvenInt(f.bottom())};
}
