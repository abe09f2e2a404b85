/*
 * Edits one entry's effect values and the region they apply to, and sends each change to the
 * preview as a block. Activate opens a session, and SetValue and SetFrame work only while it is
 * active. Both end in Refresh, which converts the frame to source pixels and emits viewChanged and
 * then blockChanged. Refresh already writes the rounded frame and the whole-frame flag to the
 * record, whereas the values, region and scales wait for Accept. Cancel puts back the effect block
 * copied at Activate.
 */
#include "converter/effect_presenter.h"

#include "services/rounding.h"

#include <algorithm>

const std::array<TEffectTab, TEffectPresenter::kTabs>& TEffectPresenter::Tabs()
{
    // A tab's place here is also its index in values_ and the number SetValue takes, and
    // kOldFilmTab relies on it, so reordering rows means changing that constant too. Every range
    // contains 0, the value the restore methods set.
    static const std::array<TEffectTab, kTabs> tabs{{
        {"Brightness", "bsSkinSlider1", "Edit1", -255, 255, &TEffectBlock::Brightness},
        {"Contrast", "bsSkinSlider3", "Edit3", -255, 255, &TEffectBlock::Contrast},
        {"Saturation", "bsSkinSlider4", "Edit4", -255, 255, &TEffectBlock::Saturation},
        {"Mosaic", "bsSkinSlider2", "Edit2", 0, 30, &TEffectBlock::Mosaic},
        {"Blur", "bsSkinSlider5", "Edit5", 0, 10, &TEffectBlock::Blur},
        {"Sharpen", "bsSkinSlider6", "edit6", 0, 10, &TEffectBlock::Sharpen},
        {"Emboss", "bsSkinSlider7", "edit7", 0, 10, &TEffectBlock::Emboss},
        {"Noise", "bsSkinSlider8", "edit8", 0, 255, &TEffectBlock::Noise},
        {"Old Film", "bsSkinSlider9", "edit9", 0, 30, &TEffectBlock::OldFilm},
        {"Red", "bsSkinSlider10", "edit10", -255, 255, &TEffectBlock::Red},
        {"Green", "bsSkinSlider11", "edit11", -255, 255, &TEffectBlock::Green},
        {"Blue", "bsSkinSlider12", "edit12", -255, 255, &TEffectBlock::Blue},
    }};
    return tabs;
}

namespace {
// The tab that writes OldFilm: its changes make the scratch lines anew.
constexpr int kOldFilmTab = 8;
}  // namespace

TEffectPresenter::TEffectPresenter(QuorvaneDocument& doc, QSize viewSize, QObject* parent)
    : QObject(parent), doc_(doc), viewSize_(viewSize)
{
}

QRect TEffectPresenter::FitPicture(QSize sourceSize, QSize viewSize)
{
    // Very flat or narrow sources would scale to a zero side: 4000 x 2 in a 280 x 209 view gives
    // height 0. One pixel is the least, since Activate divides by both sides.
    const QSize fitted = sourceSize.scaled(viewSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QRect(QPoint((viewSize.width() - fitted.width()) / 2, (viewSize.height() - fitted.height()) / 2), fitted);
}

TTree& TEffectPresenter::Entry()
{
    return doc_.Queue.Row(entry_);
}

bool TEffectPresenter::Activate(const QModelIndex& entry, QSize sourceSize)
{
    // Cleared first, so a refused activation also ends any earlier session.
    active_ = false;
    if (sourceSize.isEmpty() || !entry.isValid())
        return false;
    entry_ = entry;
    source_ = sourceSize;
    p_ = FitPicture(sourceSize, viewSize_);
    sx_ = double(sourceSize.width()) / p_.width();
    sy_ = double(sourceSize.height()) / p_.height();
    const TTree& e = Entry();
    // Must be copied before the Refresh below, which already writes to the record.
    saved_ = static_cast<const TEffectBlock&>(e);
    const bool hasRegion = !(e.EffectRect.left == e.EffectRect.right || e.EffectRect.top == e.EffectRect.bottom);
    frame_ = hasRegion ? QRectF(QPointF(e.EffectBand.left, e.EffectBand.top),
                                QPointF(e.EffectBand.right, e.EffectBand.bottom))
                       : QRectF(p_);
    ClampFrame();
    for (int k = 0; k < kTabs; ++k) {
        const TEffectTab& tab = Tabs()[k];
        // Stored values outside a tab's range are limited here, but the record gets the limited
        // ones only on Accept.
        values_[k] = std::clamp<int>(e.*tab.Field, tab.Minimum, tab.Maximum);
    }
    // Refresh does nothing while this is false, so it has to be set before the call.
    active_ = true;
    // The lines are made for this entry's region when it has old film.
    Refresh(values_[kOldFilmTab] != 0);
    return true;
}

void TEffectPresenter::ClampFrame()
{
    // A stored frame from a picture of another size, or one dragged off the
    // picture, is kept on it; one that would vanish becomes the whole picture.
    const QRectF p(p_);
    QRectF f = frame_.normalized().intersected(p);
    if (f.width() < 1 || f.height() < 1)
        f = p;
    frame_ = f;
}

void TEffectPresenter::Refresh(bool rebuildLines)
{
    if (!active_ || !entry_.isValid())
        return;
    TTree& e = Entry();
    // The frame, rounded, is stored at once.
    const int left = RoundHalfEvenInt(frame_.left());
    const int top = RoundHalfEvenInt(frame_.top());
    const int right = RoundHalfEvenInt(frame_.right());
    const int bottom = RoundHalfEvenInt(frame_.bottom());
    e.EffectBand = {left, top, right, bottom};
    // The region in source pixels.
    const int pl = p_.left(), pt = p_.top(), pr = p_.left() + p_.width(), pb = p_.top() + p_.height();
    // The edges are made relative to the picture before scaling, since p_ is centred and seldom
    // starts at the view's corner.
    int l = std::max(0, left - pl);
    int t = std::max(0, top - pt);
    int r = std::min(pr, std::min(right, pr) - pl);
    int b = std::min(pb, std::min(bottom, pb) - pt);
    l = RoundHalfEvenInt(l * sx_);
    r = RoundHalfEvenInt(sx_ * r);
    t = RoundHalfEvenInt(t * sy_);
    b = RoundHalfEvenInt(sy_ * b);
    // The region keeps at least one source pixel each way. For a 28 pixel wide source shown 280
    // wide, a frame from 101 to 104 scales to 10 and 10, and the right edge becomes 11.
    region_ = {l, t, std::max(r, l + 1), std::max(b, t + 1)};
    // Uses the edges before that widening. A frame equal to p_ scales back to exactly 0 and the
    // source's size, so it counts as whole.
    e.EffectWholeFrame = l <= 0 && t <= 0 && r >= source_.width() && b >= source_.height();
    emit viewChanged();
    emit blockChanged(PreviewBlock(), rebuildLines);
}

TEffectBlock TEffectPresenter::PreviewBlock() const
{
    TEffectBlock block;
    for (int k = 0; k < kTabs; ++k)
        block.*Tabs()[k].Field = values_[k];
    // Switched on whatever the entry's own setting is, so the preview shows the effects; Accept
    // does not copy this switch to the record.
    block.EffectOn = true;
    block.EffectRect = region_;
    block.EffectScaleX = sx_;
    block.EffectScaleY = sy_;
    return block;
}

void TEffectPresenter::SetValue(int tab, int value)
{
    if (!active_ || tab < 0 || tab >= kTabs)
        return;
    const TEffectTab& t = Tabs()[tab];
    value = std::clamp(value, t.Minimum, t.Maximum);
    if (values_[tab] == value) {
        emit viewChanged();  // a box that was typed past the range shows the value again
        return;
    }
    values_[tab] = value;
    // Only the old film tab asks for new scratch lines; other values keep the present ones.
    Refresh(tab == kOldFilmTab);
}

void TEffectPresenter::RestoreValue(int tab)
{
    SetValue(tab, 0);
}

void TEffectPresenter::Default()
{
    // Tabs already at 0 emit just viewChanged, each other one a full refresh. The frame is not
    // touched.
    for (int k = 0; k < kTabs; ++k)
        SetValue(k, 0);
}

void TEffectPresenter::SetFrame(const QRectF& frame)
{
    if (!active_)
        return;
    frame_ = frame;
    ClampFrame();
    Refresh();
}

void TEffectPresenter::RestoreFrame()
{
    SetFrame(QRectF(p_));
}

void TEffectPresenter::Accept()
{
    if (!active_ || !entry_.isValid())
        return;
    TTree& e = Entry();
    e.EffectScaleX = sx_;
    e.EffectScaleY = sy_;
    e.EffectRect = region_;
    for (int k = 0; k < kTabs; ++k)
        e.*Tabs()[k].Field = values_[k];
    // Ends the session, so a Cancel that follows returns early and cannot undo what was accepted.
    active_ = false;
}

void TEffectPresenter::Cancel()
{
    if (!active_)
        return;
    if (entry_.isValid())
        static_cast<TEffectBlock&>(Entry()) = saved_;
    active_ = false;
}
