#pragma once
// TEffectPreviewPlayer: the playback behind an effect dialog's two views. A
// worker thread owns the decoder of one video; it decodes, runs the owner's
// effect function on each frame and hands both pictures (the untouched frame
// and the effected one, scaled to the views' size) to the interface thread.
// Playing keeps the clip's own rate: a frame the worker is too late for
// (more than one frame interval behind) is decoded but not shown, so a slow
// effect lowers the pictures per second, never the speed of the video. The
// video loops at its end. Stop, seeking and Refresh() (the effect again on
// the current frame, after a value changed) are done on the worker too, so
// the interface never waits for a decode or an effect pass.
//
// Pictures are handed over through a one-place mailbox: while the interface
// has not taken the last pair a newer pair replaces it, so the interface
// never falls behind a queue of old pictures.
//
// Shared by the effect dialogs of both programs: each gives its effect
// function (tessaline's values on the whole frame, quorvane's block in its
// region) and the frame format it works on.
//
// Ownership: owns the worker and its decoder. Threads: every method on the
// interface thread (the object's thread); the signals arrive there. The
// effect function is called on the worker thread, one frame at a time, and
// must not touch anything the interface thread changes without a lock.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TEffectPreviewPlayer : public QObject {
    Q_OBJECT
public:
    // Makes `result` from `frame` (frame's format and size); worker thread.
    using EffectFunction = std::function<void(const QImage& frame, QImage& result)>;

    // format: QImage::Format_RGB32 (tessaline) or Format_BGR888 (quorvane).
    TEffectPreviewPlayer(EffectFunction effect, QImage::Format format, QObject* parent = nullptr);
    ~TEffectPreviewPlayer() override;

    // Pictures are scaled to fit this size, keeping their aspect (an empty
    // size: the frame's own size). Applies from the next picture.
    void SetViewSize(QSize size);

    // Opens `path` on the worker (closing what was open) and shows its first
    // frame; opened() tells how it went. Paused afterwards.
    void Open(const QString& path);
    // Stops the worker and forgets the file; pictures still on their way are
    // not delivered.
    void Close();

    void Play();
    void Pause();
    bool Playing() const { return playing_; }
    // Pause, back to the first frame, which is shown.
    void Stop();
    // Shows the first frame at or after `us`. When none comes there (past
    // the end), the frames before `duration` are tried in 10 ms steps
    // backwards. Only the latest of several quick seeks is carried out.
    void SeekTo(int64_t us, int64_t duration);
    // Runs the effect again on the current frame (a value changed).
    void Refresh();

    // Counts since Open: pictures delivered and frames left out while playing.
    int64_t PicturesShown() const { return shown_.load(); }
    int64_t FramesDropped() const { return dropped_.load(); }

signals:
    // The file opened and its first frame decoded (frameSize: the frame's
    // own size), or not (error says why).
    void opened(bool ok, const QString& error, QSize frameSize);
    // The untouched frame, the effected one and the frame's time (µs).
    void pictures(const QImage& left, const QImage& right, qint64 timeUs);
    // Playing stopped on its own: the video gave no frame even from its start.
    void playbackFailed(const QString& error);

private:
    struct Requests {
        std::optional<QString> open;
        std::optional<std::pair<int64_t, int64_t>> seek; // time, duration
        bool rewind = false;
        bool refresh = false;
        bool playing = false;
        uint64_t playSerial = 0; // changes with each Play(): the clock starts again
        bool quit = false;
    };

    void Run(uint64_t generation);
    void Post(const QImage& left, const QImage& right, int64_t time, uint64_t generation);
    void PostOpened(bool ok, const QString& error, QSize size, uint64_t generation);
    void PostPlaybackFailed(const QString& error, uint64_t generation);
    void Wake(const std::function<void(Requests&)>& change);
    void EnsureWorker();

    EffectFunction effect_;
    QImage::Format format_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Requests requests_;          // under mutex_
    QSize viewSize_;             // under mutex_
    bool playing_ = false;       // interface thread's view of Play/Pause
    std::atomic<int64_t> shown_{0};
    std::atomic<int64_t> dropped_{0};
    std::atomic<uint64_t> generation_{0};

    // The mailbox: the latest pair not yet taken by the interface thread.
    std::mutex mailMutex_;
    bool mailPosted_ = false;    // a delivery is on its way to the interface thread
    QImage mailLeft_;
    QImage mailRight_;
    int64_t mailTime_ = -1;
};
