#pragma once
// TSnapshotCompositor: the compositor as a frame hook uses it. It draws the
// layers of the latest snapshot (see layer_stack_snapshot.h) from its own
// clones, rebuilt only when a newer snapshot appears, so the layers' caches
// live across frames; then the effect pass with the snapshot's values.
//
// Ownership: owns its drawing layers and the copy of the effect values; the
// box and the effect context are shared with the program and must outlive
// it (the box is held by shared_ptr). Thread: one hook thread at a time
// (the hook lock of the player or the job); constructed anywhere.
#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "watermark/layers/compositor.h"
#include "watermark/layers/layer_stack_snapshot.h"

#include <QImage>
#include <QString>
#include <memory>

class TSnapshotCompositor {
public:
    // wait: the preview leaves a frame without effects while a pass runs
    // elsewhere (SkipWhenBusy); the render waits (Wait). errorPrefix: the
    // log prefix of the hook ("Error occurs OnVideoHook: " for the preview).
    TSnapshotCompositor(std::shared_ptr<const TLayerStackSnapshotBox> box, TEffectContext& context,
                        EffectWait wait, QString errorPrefix);

    // Composites `frame` in place at `time` (µs). On an error from a layer
    // or the pass the frame comes back as it came in and the error is
    // logged. Returns false then.
    bool Composite(QImage& frame, int64_t time);

    // The serial of the snapshot the drawing layers were built from.
    uint64_t BuiltSerial() const { return built_ ? built_->Serial : 0; }

private:
    std::shared_ptr<const TLayerStackSnapshotBox> box_;
    TEffectContext& context_;
    EffectWait wait_;
    QString errorPrefix_;
    TLayerStackSnapshotPtr built_;
    TLayerList layers_;
    TEffect_values effects_;
    QImage backup_;
};
