#include "watermark/ui/media_preview_player.h"

TMediaPreviewPlayer::TMediaPreviewPlayer(VideoWidget* display, std::shared_ptr<const TLayerStackSnapshotBox> snapshots,
                                         TEffectContext& effects, QObject* parent)
    : MediaPreviewPlayer(display, 240, parent)
{
    // One compositor per open file's video thread; it keeps its layer clones
    // between frames and only rebuilds them when a newer snapshot appears.
    auto compositor = std::make_shared<TSnapshotCompositor>(std::move(snapshots), effects, EffectWait::SkipWhenBusy,
                                                            QStringLiteral("Error occurs OnVideoHook: "));
    Engine().SetVideoHook([compositor](QImage& frame, int64_t time, bool& update) {
        compositor->Composite(frame, time);
        update = true;
    });
}
