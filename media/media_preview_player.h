#pragma once
// MediaPreviewPlayer: a TPreviewPlayer on the media engine's MediaPlayer,
// playing into a VideoWidget. The display can be changed between files
// (quorvane lends its preview's player to the clip dialog, which shows it in
// its own display); a program that draws on the frames installs its hook on
// Engine().
//
// Owns the MediaPlayer; not the widgets (they may go first: the player then
// draws nowhere). Thread: interface thread.
#include "media/preview_player.h"
#include "media/video_widget.h"

#include <QPointer>

class MediaPreviewPlayer : public TPreviewPlayer {
    Q_OBJECT
public:
    // volumeMaximum: the program's volume scale (MediaPlayer).
    MediaPreviewPlayer(VideoWidget* display, int volumeMaximum, QObject* parent = nullptr);
    ~MediaPreviewPlayer() override;

    // Where the next opened file is drawn (the open one keeps its display).
    void SetDisplay(VideoWidget* display) { display_ = display; }
    VideoWidget* Display() const { return display_.data(); }

    MediaError Open(const QString& path) override;
    MediaError OpenPaused(const QString& path) override;
    // Also clears the display, so no old picture stays on it.
    void Close() override;
    void Pause() override { player_.Pause(); }
    void Resume() override { player_.Resume(); }
    void Seek(int64_t us) override { player_.Seek(us); }
    bool IsOpen() const override { return player_.IsOpen(); }
    bool IsPaused() const override { return player_.IsPaused(); }
    int VideoStream() const override { return player_.VideoStream(); }
    int AudioStream() const override { return player_.AudioStream(); }
    QString FileName() const override { return player_.FileName(); }
    bool HasPosition() const override { return player_.HasPosition(); }
    int64_t Position() const override { return player_.Position(); }
    void SetVolume(int volume) override { player_.SetVolume(volume); }
    int Volume() const override { return player_.Volume(); }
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
