/*
 * Plays a file for the effect dialog with two threads that share state under mutex_. Open puts the
 * first picture into current_ and only then starts them; from there on the decoding thread alone
 * uses decoder_ and the rendering thread alone uses current_. Decode fills ahead_, RenderLoop
 * takes pictures from it when they are due and calls Render, which stores the finished pair in
 * latest_ and queues a notice to the interface thread. The setters store a value and wake the
 * waiting threads. Close joins both threads before it touches the decoder or the current picture.
 */
#include "converter/effect_preview.h"

#include "effects/effect_context.h"
#include "effects/effect_pass.h"

#include <QMetaObject>

TEffectPreview::TEffectPreview(TEffectContext& context, QObject* parent) : QObject(parent), context_(context) {}

TEffectPreview::~TEffectPreview()
{
    Close();
}

MediaError TEffectPreview::Open(const QString& path)
{
    // The threads of an earlier file must have ended before decoder_ and current_ are used here;
    // without an earlier file there is nothing to join.
    Close();
    if (MediaError e = decoder_.Open(path); e.IsError())
        return e;
    MediaError none;
    none.message = QStringLiteral("No picture could be decoded from %1").arg(path);
    none.path = path;
    current_ = Decoded{};
    // The tests run in this order and stop at the first that fails, so a frame is fetched only
    // after one was decoded.
    if (decoder_.VideoStreamCount() == 0 || !decoder_.DecodeNextFrame() ||
        !decoder_.FrameInto(current_.Picture, QImage::Format_BGR888) || current_.Picture.isNull()) {
        decoder_.Close();
        return none;
    }
    current_.Time = decoder_.FrameTime();
    sourceSize_ = current_.Picture.size();
    const MediaVideoInfo info = decoder_.VideoInfo();
    // A rate the file does not tell (or an absurd one) plays at 25 per second.
    double rate = info.frameRateNum > 0 && info.frameRateDen > 0 ? double(info.frameRateNum) / info.frameRateDen : 25;
    if (rate < 1 || rate > 240)
        rate = 25;
    // 30000/1001 gives a rate of 29.97 and a period of about 33.4 ms; the fallback of 25 gives 40
    // ms.
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
        playing_ = false;
        dirty_ = false;
        rebuild_ = false;
        failed_ = false;
        ahead_.clear();
        block_ = TEffectBlock{};
        // Until Render has made its first pair, Latest() gives null images with the first
        // picture's time and Serial 0.
        latest_ = Pictures{};
        latest_.Time = current_.Time;
    }
    shownCount_ = 0;
    passedOver_ = 0;
    // Started last, because both threads read members that are set above.
    decoding_ = std::thread([this] { Decode(); });
    renderer_ = std::thread([this] { RenderLoop(); });
    return {};
}

void TEffectPreview::Close()
{
    if (renderer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex, so that a thread between testing stop_ and going to sleep
            // cannot miss the wake-up that follows.
            stop_ = true;
        }
        wake_.notify_all();
        room_.notify_all();
        decoding_.join();
        renderer_.join();
    }
    {
        std::lock_guard lock(mutex_);
        ahead_.clear();
    }
    decoder_.Close();
    current_ = Decoded{};
    sourceSize_ = QSize();
}

void TEffectPreview::SetShownSize(QSize size)
{
    {
        std::lock_guard lock(mutex_);
        shownSize_ = size;
        dirty_ = true;
    }
    wake_.notify_all();
}

void TEffectPreview::SetBlock(const TEffectBlock& block, bool rebuildLines)
{
    {
        std::lock_guard lock(mutex_);
        block_ = block;
        // A wish to rebuild stays until the renderer takes it: a block with true followed at once
        // by one with false still rebuilds the lines, once, for the later block.
        rebuild_ = rebuild_ || rebuildLines;
        dirty_ = true;
    }
    wake_.notify_all();
}

void TEffectPreview::SetPlaying(bool playing)
{
    {
        std::lock_guard lock(mutex_);
        playing_ = playing;
        if (playing)
            failed_ = false;  // try again
    }
    wake_.notify_all();
    // Both threads test playing_, each waiting on its own condition, so both are woken.
    room_.notify_all();
}

bool TEffectPreview::Playing() const
{
    std::lock_guard lock(mutex_);
    return playing_;
}

TEffectPreview::Pictures TEffectPreview::Latest() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

bool TEffectPreview::Advance(Decoded& next, QString* error)
{
    // The file plays in a loop: at its end it starts again.
    if (!decoder_.DecodeNextFrame()) {
        // A failure before the end is a real one and is not looped over. At the end, one seek to
        // the start and one more decode must succeed.
        if (!decoder_.AtEnd() || decoder_.Seek(0).IsError() || !decoder_.DecodeNextFrame()) {
            *error = QStringLiteral("The preview of %1 stopped: no further picture could be decoded.")
                         .arg(decoder_.FileName());
            return false;
        }
    }
    next.Time = decoder_.FrameTime();
    return decoder_.FrameInto(next.Picture, QImage::Format_BGR888);
}

void TEffectPreview::Decode()
{
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // A pause leaves the pictures in ahead_, and playing goes on from them.
        if (!playing_ || failed_ || ahead_.size() >= kAhead) {
            room_.wait(lock);
            continue;
        }
        // Decoding runs without the mutex, otherwise the setters and the renderer would wait for
        // it.
        lock.unlock();
        Decoded next;
        QString error;
        const bool ok = Advance(next, &error);
        lock.lock();
        if (ok) {
            ahead_.push_back(std::move(next));
        } else {
            failed_ = true;
            failure_ = error;
        }
        wake_.notify_all();
    }
}

void TEffectPreview::Render(const Decoded& frame, const TEffectBlock& block, bool rebuildLines, QSize shown)
{
    if (rebuildLines)
        context_.RebuildScratchLines(block, block.EffectRect.right - block.EffectRect.left);
    // A deep copy, since the pass draws into it and current_ must stay untouched to be drawn again
    // with another block.
    QImage effected = frame.Picture.copy();
    TEffectBlock item = block;  // the pass may write the region of its own copy
    ApplyEffects(effected, item, context_, EffectWait::Wait);
    Pictures made;
    if (shown.isEmpty() || shown == frame.Picture.size()) {
        made.Source = frame.Picture;
        made.Effected = std::move(effected);
    } else {
        made.Source = frame.Picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        made.Effected = effected.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    made.Time = frame.Time;
    {
        std::lock_guard lock(mutex_);
        made.Serial = latest_.Serial + 1;
        latest_ = std::move(made);
    }
    ++shownCount_;
    // One notice at a time: the interface reads the newest pair when it
    // gets to it.
    if (!posted_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the signal, so a pair finished while the slots run queues a
                // notice of its own.
                posted_ = false;
                emit picturesReady();
            },
            Qt::QueuedConnection);
    }
}

void TEffectPreview::RenderLoop()
{
    std::unique_lock lock(mutex_);
    Clock::time_point due = Clock::now();
    bool wasPlaying = false;
    while (!stop_) {
        if (playing_ && !wasPlaying)
            due = Clock::now() + period_;  // the shown picture stays for one frame
        wasPlaying = playing_;
        // The pictures decoded before the failure are still played; playing stops only once ahead_
        // is empty.
        if (playing_ && failed_ && ahead_.empty()) {
            playing_ = wasPlaying = false;
            QMetaObject::invokeMethod(this, [this, error = failure_] { emit playingFailed(error); },
                                      Qt::QueuedConnection);
            continue;
        }
        const bool frameDue = playing_ && !ahead_.empty() && Clock::now() >= due;
        // While playing, a change shows on the next frame; otherwise the
        // current one is drawn again at once.
        if (!frameDue && !(dirty_ && !playing_)) {
            // With a picture at hand the wait ends at its due time, otherwise only at a notice. An
            // early wake-up does no harm, as the loop tests everything again.
            if (playing_ && !ahead_.empty())
                wake_.wait_until(lock, due);
            else
                wake_.wait(lock);
            continue;
        }
        if (frameDue) {
            current_ = std::move(ahead_.front());
            ahead_.pop_front();
            // Counted from the old due time, not from now, so small delays do not add up. With a
            // 40 ms period, due at 1000 and now 1095, this picture moves due to 1040; the loop
            // below replaces it with the next one, as 1095 is past 1080, and stops with due at
            // 1080.
            due += period_;
            // Behind (the pass is slower than the file's rate): the frames
            // whose time has gone are passed over so the file keeps its pace.
            while (!ahead_.empty() && Clock::now() >= due + period_) {
                current_ = std::move(ahead_.front());
                ahead_.pop_front();
                due += period_;
                ++passedOver_;
            }
            // Far behind (decoding itself is slower): the pace starts again.
            if (Clock::now() >= due + period_)
                due = Clock::now() + period_;
            room_.notify_all();
        }
        const TEffectBlock block = block_;
        const bool rebuild = rebuild_;
        const QSize shown = shownSize_;
        // Cleared under the same lock that copied the values, so a change arriving during Render
        // sets dirty_ again and is drawn next.
        dirty_ = rebuild_ = false;
        lock.unlock();
        Render(current_, block, rebuild, shown);
        lock.lock();
    }
}
