#include "effects/effect_pass.h"

#include "effects/effect_context.h"
#include "effects/effect_steps.h"
#include "effects/old_film_composite.h"

#include <algorithm>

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

}  // namespace

bool ApplyEffects(QImage& frame, const TEffect_values& values, TEffectContext& context, EffectWait wait,
                  QImage* preview)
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
    TWorkPicture& picture = context.WorkPicture();
    picture.LoadFrom(frame, frame.rect(), false);
    if (values.OldFilm != 0)
        OldFilmComposite(picture.Image(), context.ScratchLines(), context.OverlayClip(), context.Random(),
                         EffectProgram::Tessaline, context.OverlayFrame());
    RunTessalineSteps(picture, values, context.Random());
    if (preview) {
        // A frame with an alpha channel keeps its own alpha in the preview,
        // as it does when the result goes back onto the frame.
        QImage result = frame.hasAlphaChannel() ? frame.copy() : QImage(frame.size(), frame.format());
        picture.StoreTo(result, QPoint(0, 0));
        *preview = result;
    } else {
        picture.StoreTo(frame, QPoint(0, 0));
    }
    return true;
}

std::function<void(QImage&)> TessalineFramePass(const TEffect_values& values, TEffectContext& context, EffectWait wait)
{
    return [&values, &context, wait](QImage& frame) { ApplyEffects(frame, values, context, wait); };
}

bool ApplyEffects(QImage& frame, TEffectBlock& item, TEffectContext& context, EffectWait wait)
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
    const QRect region(left, top, right - left, bottom - top);
    TWorkPicture& picture = context.WorkPicture();
    picture.LoadFrom(frame, region, true);
    if (item.OldFilm != 0)
        OldFilmComposite(picture.Image(), context.ScratchLines(), context.OverlayClip(), context.Random(),
                         EffectProgram::Quorvane, context.OverlayFrame());
    RunQuorvaneSteps(picture, item, context.Random());
    picture.StoreTo(frame, region.topLeft());
    return true;
}
