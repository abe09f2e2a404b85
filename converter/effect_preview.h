#pragma once
// TEffectPreview: the pictures of the effect dialog, made on worker threads
// so the dialog stays responsive whatever the effects cost. One thread
// decodes the file a few frames ahead, in a loop, while playing; the other
// takes each frame when it is due at the file's frame rate, or the current
// one again whenever the block to apply changes, and runs the effect pass on
// a copy of it at the source's size. The untouched and the
// effected picture are then scaled to the shown size and handed to the
// interface thread: picturesReady() is queued there, at most one at a time,
// and Latest() gives the newest pair, so a busy interface skips pictures but
// always ends on the newest one. When the pass takes longer than a frame,
// frames are decoded and passed over so the file keeps its pace.
//
// Owns its decoder and threads; the effect context (scratch lines, overlay
// clip, busy mark) is the program's and outlives it. Thread: every method on
// the owner's (interface) thread; the worker only decodes and runs the pass.
#include "effects/effect_block.h"
#include "media/media_decoder.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

class TEffectContext;

class TEffectPreview : public QObject {
    Q_OBJECT
public:
    explicit TEffectPreview(TEffectContext& context, QObject* parent = nullptr);
    ~TEffectPreview() override;

    // Opens path and decodes its first picture, then starts the worker
    // (not playing, no effects until SetBlock). The error naming the file
    // when it cannot be opened, has no video or gives no picture.
    MediaError Open(const QString& path);
    // Stops the worker and closes the file.
    void Close();
    bool IsOpen() const { return renderer_.joinable(); }
    // The size of the file's pictures (empty when none is open).
    QSize SourceSize() const { return sourceSize_; }

    // The size the pictures are handed over at (nearest-neighbour); empty:
    // the source's size.
    void SetShownSize(QSize size);
    // The block applied from now on; rebuildLines: the scratch lines are
    // made anew for the region's width first. While playing it shows on the
    // next frame; otherwise the current picture is drawn again at once.
    void SetBlock(const TEffectBlock& block, bool rebuildLines);
    void SetPlaying(bool playing);
    bool Playing() const;

    struct Pictures {
        QImage Source;    // untouched
        QImage Effected;  // with the block's effects in its region
        int64_t Time = -1;  // of the picture in the file, µs
        uint64_t Serial = 0;  // counts the pairs made since Open
    };
    Pictures Latest() const;

    // Pictures made and frames passed over to keep the pace since Open.
    struct Counts {
        uint64_t Shown = 0;
        uint64_t PassedOver = 0;
    };
    Counts Tally() const { return {shownCount_.load(), passedOver_.load()}; }

signals:
    // A new pair is ready (Latest()).
    void picturesReady();
    // While playing, the file stopped giving pictures; playing stopped and
    // the last pair stays.
    void playingFailed(const QString& message);

private:
    using Clock = std::chrono::steady_clock;
    struct Decoded {
        QImage Picture;  // source size, Format_BGR888
        int64_t Time = -1;
    };
    void Decode();
    void RenderLoop();
    bool Advance(Decoded& next, QString* error);
    void Render(const Decoded& frame, const TEffectBlock& block, bool rebuildLines, QSize shown);

    static constexpr size_t kAhead = 3;  // frames decoded ahead

    TEffectContext& context_;
    MediaDecoder decoder_;  // the decoding thread's while it runs
    Decoded current_;       // the rendering thread's while it runs
    QSize sourceSize_;
    Clock::duration period_{};
    std::thread decoding_;
    std::thread renderer_;

    mutable std::mutex mutex_;  // guards what follows
    std::condition_variable wake_;  // the renderer: a frame, a change or the end
    std::condition_variable room_;  // the decoder: room ahead, playing or the end
    std::deque<Decoded> ahead_;
    bool failed_ = false;
    QString failure_;
    TEffectBlock block_;
    QSize shownSize_;
    bool dirty_ = false;
    bool rebuild_ = false;
    bool playing_ = false;
    bool stop_ = false;
    Pictures latest_;

    std::atomic<bool> posted_{false};
    std::atomic<uint64_t> shownCount_{0};
    std::atomic<uint64_t> passedOver_{0};
};
