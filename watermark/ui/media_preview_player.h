#pragma once
// TMediaPreviewPlayer: the preview's player on the media engine. It plays
// into the main window's Display and installs the compositor as the
// player's per-frame hook: the layers and effect values of the document's
// latest published snapshot, drawn from the hook's own clones, then the
// effect pass unless another pass (a run) holds the busy mark.
//
// Owns the MediaPlayer and the hook's compositor (shared with the hook);
// not the widget. Thread: interface thread; the hook runs on the player's
// video thread and reads only the snapshot box.
#include "effects/effect_context.h"
#include "watermark/job/preview_player.h"
#include "watermark/layers/snapshot_compositor.h"

#include <QPointer>
#include <memory>

class VideoWidget;

class TMediaPreviewPlayer : public TPreviewPlayer {
    Q_OBJECT
public:
    TMediaPreviewPlayer(VideoWidget* display, std::shared_ptr<const TLayerStackSnapshotBox> snapshots,
                        TEffectContext& effects, QObject* parent = nullptr);
    ~TMediaPreviewPlayer() override;

    MediaError Open(const QString& path) override;
    void Close() override;
    void Pause() override { player_.Pause(); }
    void Resume() override { player_.Resume(); }
    void Seek(int64_t us) override { player_.Seek(us); }
    bool IsOpen() const override { return player_.IsOpen(); }
    bool IsPaused() const override { return player_.IsPaused(); }
    int VideoStream() const override { return player_.VideoStream(); }
    int AudioStream() const override { return player_.AudioStream(); }
    QString FileName() const override { return player_.FileName(); }
    void SetVolume(int volume) override { player_.SetVolume(volume); }
    void SetMute(bool mute) override { player_.SetMute(mute); }
    void SetHookBitsPerPixel(int bits) override { player_.SetHookBitsPerPixel(bits); }
    QImage CurrentPicture() const override { return player_.CurrentPicture(); }

    // Stops delivering the player's events (shut-down).
    void Detach();
    MediaPlayer& Engine() { return player_; }

private:
    MediaPlayer player_;
    QPointer<VideoWidget> display_;
};
