#pragma once
// ApplyEffects: the effect pass of tessaline (on the whole frame, after the
// watermark layers) and of quorvane (on one queued file's effect region).
//
// Called on the render or conversion worker thread, the preview player's
// thread, or the interface thread (the dialogs). The pass holds the context's
// busy mark for its whole duration: with EffectWait::SkipWhenBusy (the
// preview player's hook) a frame that finds the mark held is left without
// effects; with EffectWait::Wait (the render and conversion hooks, the
// dialogs) the call waits for it. The effect values are only read; the frame
// is changed in place (or left alone when tessaline's result goes to a
// preview picture).
//
// The pass's work is shared among `threads` threads, the calling thread and
// helpers of the program's frame pool (services/worker_pool.h); 0 means as
// many as the thread-priority setting gives (FrameThreads()). The result is
// the same byte for byte whatever the number.
#include "effects/effect_block.h"
#include "effects/effect_values.h"

#include <QImage>
#include <functional>

class TEffectContext;

enum class EffectWait { Wait, SkipWhenBusy };

// tessaline: the frame (Format_RGB32, or any format) with the values. With
// `preview` the result goes there (in the frame's format) and the frame is
// untouched; otherwise it is copied back onto the frame at 0, 0. Returns
// false only when the pass was skipped because the mark was held.
bool ApplyEffects(QImage& frame, const TEffect_values& values, TEffectContext& context,
                  EffectWait wait = EffectWait::Wait, QImage* preview = nullptr, int threads = 0);

// The pass as tessaline's frame hooks hand it to the compositor, run after
// the watermark layers on the frame in place: the render hook waits for the
// busy mark (EffectWait::Wait), the preview player's hook leaves the frame
// without effects while it is held (EffectWait::SkipWhenBusy). The values
// and the context are referenced, not copied, and must outlive the pass.
std::function<void(QImage&)> TessalineFramePass(const TEffect_values& values, TEffectContext& context, EffectWait wait);

// quorvane: the frame (Format_BGR888, or any format) with a queued file's
// effect block. With EffectWholeFrame the region becomes the whole frame
// (written into EffectRect); the region is limited to the frame, so a region
// chosen on a frame of another size never reaches outside it. Returns false
// only when the pass was skipped because the mark was held.
bool ApplyEffects(QImage& frame, TEffectBlock& item, TEffectContext& context,
                  EffectWait wait = EffectWait::Wait, int threads = 0);
