#include "watermark/ui/media_preview_player.h"

#include "media/video_widget.h"

TMediaPreviewPlayer::TMediaPreviewPlayer(VideoWidget* display, std::shared_ptr<const TLayerStackSnapshotBox> snapshots,
                                         TEffectContext& effects, QObject* parent)
    : TPreviewPlayer(parent), player_(240), display_(display)
{
    connect(&player_, &MediaPlayer::FileOpened, this, &TPreviewPlayer::FileOpened);
    connect(&player_, &MediaPlayer::PositionChanged, this, &TPreviewPlayer::PositionChanged);
    connect(&player_, &MediaPlayer::StateChanged, this, &TPreviewPlayer::StateChanged);
    // One compositor per open file's video thread; it keeps its layer clones
    // between frames and only rebuilds them when a newer snapshot appears.
    auto compositor = std::make_shared<TSnapshotCompositor>(std::move(snapshots), effects, EffectWait::SkipWhenBusy,
                                                            QStringLiteral("Error occurs OnVideoHook: "));
    player_.SetVideoHook([compositor](QImage& frame, int64_t time, bool& update) {
        compositor->Composite(frame, time);
        update = true;
    });
}

TMediaPreviewPlayer::~TMediaPreviewPlayer()
{
    Detach();
    player_.Close();
}

MediaError TMediaPreviewPlayer::Open(const QString& path)
{
    return player_.Open(path, display_.data());
}

void TMediaPreviewPlayer::Close()
{
    player_.Close();
    if (display_)
        display_->Clear();
}

void TMediaPreviewPlayer::Detach()
{
    disconnect(&player_, nullptr, this, nullptr);
}
