#include "effects/effect_pass.h"

#include "effects/effect_context.h"
#include "effects/effect_steps.h"
#include "effects/old_film.h"
#include "effects/overlay_combine.h"
#include "effects/row_stages.h"
#include "services/worker_pool.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

bool AllZero(const TEffect_values& v)
{
    return v == TEffect_values{};
}

bool AllZero(const TEffectBlock& b)
{
    return b.Brightness == 0 && b.Mosaic == 0 && b.Contrast == 0 && b.Saturation == 0 && b.Blur == 0
        && b.Sharpen == 0 && b.Emboss == 0 && b.Noise == 0 && b.OldFilm == 0 && b.Red == 0 && b.Green == 0
        && b.Blue == 0;
}

// Frames whose rows are copied in and out band by band; others go through a
// conversion of the whole frame on one thread.
bool BandFormat(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied
        || f == QImage::Format_BGR888;
}

// One pass: the region of `source` loaded into the context's working picture,
// the old-film composite, the steps, and the result stored into `target` at
// the region's place, as stages over the picture's storage rows.
class Pass {
public:
    Pass(TEffectContext& context, const QImage& source, QImage& target, const QRect& region, bool bottomUp)
        : context_(context), source_(source), target_(target), region_(region), bottomUp_(bottomUp),
          stages_(region.height())
    {
        TWorkPicture& picture = context.WorkPicture();
        picture.Reset(region.width(), region.height(), bottomUp);
        px_ = picture.SharePixels();
    }

    // A picture that could not be allocated: the frame stays as it came.
    bool Empty() const { return px_.bits == nullptr; }

    void Load()
    {
        if (BandFormat(source_.format())) {
            stages_.Add({TRowStage::Parallel, 16, 0, 0, [this](int first, int end) {
                             TWorkPicture rows = TWorkPicture::View(px_, first, end - first);
                             rows.LoadFrom(source_, FrameRows(first, end), bottomUp_);
                         }});
        } else {
            stages_.Add({TRowStage::Whole, 0, 0, 0, [this](int, int) {
                             TWorkPicture all = TWorkPicture::View(px_, 0, px_.height);
                             all.LoadFrom(source_, region_, bottomUp_);
                         }});
        }
    }

    // The old-film composite on the loaded picture. The overlay frame is
    // fetched first, so a clip without frames leaves the picture and the
    // lines as they were.
    void OldFilm(EffectProgram program)
    {
        QImage& overlay = context_.OverlayFrame();
        if (!context_.OverlayClip().NextFrame(overlay) || overlay.isNull())
            return;
        stages_.Add({TRowStage::Whole, 0, 0, 0, [this](int, int) {
                         TWorkPicture all = TWorkPicture::View(px_, 0, px_.height);
                         DrawScratches(all.Image(), context_.ScratchLines(), context_.Random());
                     }});
        combine_ = std::make_unique<TOverlayCombine>(overlay, px_.width, px_.height, program);
        stages_.Add({TRowStage::Parallel, 16, 0, 0, [this](int first, int end) {
                         TWorkPicture rows = TWorkPicture::View(px_, first, end - first);
                         combine_->Rows(rows.Image(), ImageRows(first, end).first);
                     }});
    }

    TRowStages& Stages() { return stages_; }

    void StoreAndRun(int threads)
    {
        if (BandFormat(target_.format())) {
            uchar* const bits = target_.bits();
            stages_.Add({TRowStage::Parallel, 16, 0, 0, [this, bits](int first, int end) {
                             const TWorkPicture rows = TWorkPicture::View(px_, first, end - first);
                             const QRect r = FrameRows(first, end);
                             QImage frameRows(bits + r.top() * target_.bytesPerLine(), target_.width(), r.height(),
                                              target_.bytesPerLine(), target_.format());
                             rows.StoreTo(frameRows, QPoint(r.left(), 0));
                         }});
        } else {
            stages_.Add({TRowStage::Whole, 0, 0, 0, [this](int, int) {
                             const TWorkPicture all = TWorkPicture::View(px_, 0, px_.height);
                             all.StoreTo(target_, region_.topLeft());
                         }});
        }
        stages_.Run(threads, FramePool());
    }

private:
    // The picture rows (top first) of storage rows first … end-1.
    std::pair<int, int> ImageRows(int first, int end) const
    {
        return bottomUp_ ? std::pair(px_.height - end, px_.height - first) : std::pair(first, end);
    }

    QRect FrameRows(int first, int end) const
    {
        const auto [top, bottom] = ImageRows(first, end);
        return QRect(region_.left(), region_.top() + top, region_.width(), bottom - top);
    }

    TEffectContext& context_;
    const QImage& source_;
    QImage& target_;
    const QRect region_;
    const bool bottomUp_;
    TRowStages stages_;
    TWorkPicture::Pixels px_;
    std::unique_ptr<TOverlayCombine> combine_;
};

int Threads(int threads)
{
    return threads > 0 ? threads : FrameThreads();
}

}  // namespace

bool ApplyEffects(QImage& frame, const TEffect_values& values, TEffectContext& context, EffectWait wait,
                  QImage* preview, int threads)
{
    TBusyMark::Scope hold(context.BusyMark(), wait == EffectWait::Wait);
    if (!hold.Held())
        return false;
    if (AllZero(values) || frame.isNull()) {
        // No step runs: the picture comes out as it went in.
        if (preview)
            *preview = frame.copy();
        return true;
    }
    // A frame with an alpha channel keeps its own alpha in the preview, as
    // it does when the result goes back onto the frame.
    QImage result;
    if (preview)
        result = frame.hasAlphaChannel() ? frame.copy() : QImage(frame.size(), frame.format());
    QImage& target = preview ? result : frame;
    Pass pass(context, frame, target, frame.rect(), false);
    if (pass.Empty() || (preview && result.isNull())) {
        if (preview)
            *preview = frame.copy();
        return true;
    }
    pass.Load();
    if (values.OldFilm != 0)
        pass.OldFilm(EffectProgram::Tessaline);
    AddTessalineSteps(pass.Stages(), context.WorkPicture(), values, context.Random());
    pass.StoreAndRun(Threads(threads));
    if (preview)
        *preview = result;
    return true;
}

std::function<void(QImage&)> TessalineFramePass(const TEffect_values& values, TEffectContext& context, EffectWait wait)
{
    return [&values, &context, wait](QImage& frame) { ApplyEffects(frame, values, context, wait); };
}

bool ApplyEffects(QImage& frame, TEffectBlock& item, TEffectContext& context, EffectWait wait, int threads)
{
    TBusyMark::Scope hold(context.BusyMark(), wait == EffectWait::Wait);
    if (!hold.Held())
        return false;
    if (frame.isNull())
        return true;
    if (item.EffectWholeFrame)
        item.EffectRect = {0, 0, frame.width(), frame.height()};
    if (AllZero(item))
        return true;
    // The region is limited to the frame: one chosen on a frame of another
    // size never reaches outside this one.
    const TEffectRect& r = item.EffectRect;
    const int left = std::clamp(r.left, 0, frame.width());
    const int right = std::clamp(r.right, 0, frame.width());
    const int top = std::clamp(r.top, 0, frame.height());
    const int bottom = std::clamp(r.bottom, 0, frame.height());
    if (right <= left || bottom <= top)
        return true;
    Pass pass(context, frame, frame, QRect(left, top, right - left, bottom - top), true);
    if (pass.Empty())
        return true;
    pass.Load();
    if (item.OldFilm != 0)
        pass.OldFilm(EffectProgram::Quorvane);
    AddQuorvaneSteps(pass.Stages(), context.WorkPicture(), item, context.Random());
    pass.StoreAndRun(Threads(threads));
    return true;
}
