#pragma once
// MediaPlayer: plays one media file into a VideoWidget with its sound, for
// the programs' previews and the clip dialog. Open, close, pause, resume,
// seek, volume and mute; the current picture; a per-frame video hook that may
// draw on every frame before it is shown.
//
// The player object lives on the interface thread and every method is called
// there. Each open file is played by its own threads (see PlayerSession);
// the hook is called on the video thread, one frame at a time, under the hook
// lock. Signals are delivered on the interface thread. Open and Close raise
// theirs (FileOpened, then the play state; the stop state) before they
// return; every other signal is queued, so it never arrives inside the call
// that caused it, and none of a file arrives after its stop.
//
// Owns the open file's session; does not own the widget (it may be destroyed
// before the player: the player then just stops drawing into it).
#include "media/media_error.h"
#include "media/player_hook_box.h"
#include "media/player_stats.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class PlayerSession;
class PlayerFrameSlot;
class VideoWidget;

enum class PlayerState { Play, Pause, Resume, Step, Stop, Ended };

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    // volumeMaximum: the top of the volume scale of the program (240 in
    // tessaline, 128 in quorvane); the top plays the sound unchanged.
    explicit MediaPlayer(int volumeMaximum = 240, QObject* parent = nullptr);
    ~MediaPlayer() override;

    // Closes what is open, then opens path into widget (may be null: nothing
    // is drawn, the current picture still works). Plays at once unless
    // paused; paused shows the first picture. Raises FileOpened (the
    // duration) and, unless paused, the play state before it returns. An
    // error naming the file when it can not be played; nothing is open then.
    MediaError Open(const QString& path, VideoWidget* widget, bool paused = false);
    // Stops playback and forgets the file; raises the stop state, before it
    // returns, when a file was open. wait = false returns at once and lets
    // the threads end behind.
    void Close(bool wait = true);
    void Pause();
    // Resuming after the end (with no seek since) starts again from 0.
    void Resume();
    // The next shown frame is the one on screen at us (µs from the start).
    // No frame or time from before the call arrives after it.
    void Seek(int64_t us);

    bool IsOpen() const { return session_ != nullptr; }
    // True when paused or nothing is open.
    bool IsPaused() const { return !session_ || paused_; }
    // Stream indices in the open file; -1 when none (or nothing open).
    int VideoStream() const;
    int AudioStream() const;
    QString FileName() const { return fileName_; }
    int64_t Duration() const;
    // Whether a position is known yet, and the time last shown or heard.
    bool HasPosition() const;
    int64_t Position() const;
    // The picture on screen with the hook's drawing; null when none.
    QImage CurrentPicture() const;

    // 32 (Format_RGB32) or 24 (Format_BGR888); applies from the next frame.
    void SetHookBitsPerPixel(int bits);
    int HookBitsPerPixel() const;
    // Replaces the per-frame hook (empty: none). Waits for a running call.
    // The hook runs on the video thread and must not wait for the interface
    // thread: Close() waits for the video thread.
    void SetVideoHook(PlayerVideoHook hook);

    int VolumeMaximum() const { return volumeMax_; }
    // 0 … VolumeMaximum(); kept across files.
    void SetVolume(int volume);
    int Volume() const { return volume_; }
    void SetMute(bool mute);
    bool Mute() const { return mute_; }

    // Measurements of the open file's video thread.
    PlayerStats Statistics() const;

signals:
    void FileOpened(qint64 durationUs);
    // The time of each frame shown (µs from the file's start); every 100 ms
    // of sound for a file without video.
    void PositionChanged(qint64 timeUs);
    // Play, Pause, Resume and Stop follow the calls; Step when a seek made
    // while paused has shown its frame (dropped if resumed meanwhile); Ended
    // when everything was played (dropped if a seek came meanwhile).
    void StateChanged(PlayerState state);

private:
    void Post(PlayerState state);
    int MixVolume() const;
    void ReapClosers(bool all);

    const int volumeMax_;
    int volume_;
    bool mute_ = false;
    bool paused_ = false;
    QString fileName_;
    int64_t durationUs_ = 0;
    uint64_t generation_ = 0; // events of closed files carry an older one
    int seekRequest_ = 0;     // the open file's last seek (PlayerSession::Seek)

    std::unique_ptr<PlayerSession> session_;
    std::shared_ptr<PlayerFrameSlot> slot_;
    std::shared_ptr<PlayerHookBox> hook_ = std::make_shared<PlayerHookBox>();
    QPointer<VideoWidget> widget_;
    std::vector<std::thread> closers_;
};

Q_DECLARE_METATYPE(PlayerState)
