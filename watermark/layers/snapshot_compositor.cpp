#include "watermark/layers/snapshot_compositor.h"

TSnapshotCompositor::TSnapshotCompositor(std::shared_ptr<const TLayerStackSnapshotBox> box,
                                         TEffectContext& context, EffectWait wait, QString errorPrefix)
    : box_(std::move(box)), context_(context), wait_(wait), errorPrefix_(std::move(errorPrefix))
{
}

bool TSnapshotCompositor::Composite(QImage& frame, int64_t time)
{
    TLayerStackSnapshotPtr current = box_->Current();
    if (current != built_) {
        layers_ = current ? CloneLayers(*current) : TLayerList{};
        effects_ = current ? current->EffectValues : TEffect_values{};
        built_ = std::move(current);
    }
    TEffectPass pass;
    if (!(effects_ == TEffect_values{}))
        pass = TessalineFramePass(effects_, context_, wait_);
    return CompositeFrameGuarded(layers_, frame, time, pass, errorPrefix_, backup_);
}
