#pragma once
// TRenderHook: the render's per-frame hook (FFEncoderVideoInputHook): the
// watermark layers drawn onto every decoded frame at its time, then the
// effect pass, in place.
//
// The hook draws its own copy of the layer stack, made by the factory before
// each task's first frame, so the render never reads the stack the interface
// thread edits, and every source starts with fresh evaluated values. The
// effect values are copied when the hook is made. An error raised while
// drawing leaves the hook: the encoder job logs it with "Error occurs
// VideoHook event: " and the frame goes on as it was decoded.
//
// Threads: made on the interface thread; called on the encoder's worker
// thread, one frame at a time. The effect pass waits for the busy mark.
#include "effects/effect_values.h"
#include "media/encoder_job.h"
#include "watermark/layers/layer_list.h"
#include "watermark/layers/layer_stack_snapshot.h"

#include <QImage>
#include <functional>

class TEffectContext;

class TRenderHook {
public:
    using LayerFactory = std::function<TLayerList()>;

    TRenderHook(LayerFactory layers, const TEffect_values& values, TEffectContext& context);

    void Frame(int task, QImage& frame, int frameNumber, int64_t timeUs);

    // The hook as the encoder job takes it (sharing this object).
    static EncoderJob::FrameHook Make(LayerFactory layers, const TEffect_values& values, TEffectContext& context);
    // The render's hook for the document's snapshot taken when the run
    // starts: its layers cloned for each task, its effect values.
    static EncoderJob::FrameHook FromSnapshot(TLayerStackSnapshotPtr snapshot, TEffectContext& context);

private:
    LayerFactory factory_;
    TEffect_values values_;
    TEffectContext& context_;
    bool effectsOn_;
    int task_ = -1;
    TLayerList layers_;
};
