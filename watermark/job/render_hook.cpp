#include "watermark/job/render_hook.h"

#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "watermark/layers/compositor.h"

#include <memory>

TRenderHook::TRenderHook(LayerFactory layers, const TEffect_values& values, TEffectContext& context)
    : factory_(std::move(layers)), values_(values), context_(context), effectsOn_(!(values == TEffect_values{}))
{
}

void TRenderHook::Frame(int task, QImage& frame, int, int64_t timeUs)
{
    if (task != task_) {
        task_ = task;
        layers_ = factory_ ? factory_() : TLayerList{};
    }
    // All values 0 leave the picture as it is, so the pass is skipped.
    TEffectPass pass;
    if (effectsOn_)
        pass = TessalineFramePass(values_, context_, EffectWait::Wait);
    // No copy of the frame is kept against a failing layer: the job logs the
    // error and encodes the frame as decoded, since the painted picture only
    // reaches the frame once the hook has returned.
    CompositeFrame(layers_, frame, timeUs, pass);
}

EncoderJob::FrameHook TRenderHook::Make(LayerFactory layers, const TEffect_values& values, TEffectContext& context)
{
    auto hook = std::make_shared<TRenderHook>(std::move(layers), values, context);
    return [hook](int task, QImage& frame, int number, int64_t timeUs) { hook->Frame(task, frame, number, timeUs); };
}

EncoderJob::FrameHook TRenderHook::FromSnapshot(TLayerStackSnapshotPtr snapshot, TEffectContext& context)
{
    if (!snapshot)
        return Make({}, TEffect_values{}, context);
    const TEffect_values values = snapshot->EffectValues;
    return Make([snapshot = std::move(snapshot)] { return CloneLayers(*snapshot); }, values, context);
}
