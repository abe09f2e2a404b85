/*
 * Plays a video for an effect preview: a worker thread decodes frames, runs the effect on those it
 * shows, and passes the plain and the changed picture, both fitted to the view, to the object's
 * thread as one signal. Open starts the worker on demand; the playback calls leave requests under
 * mutex_ and wake it. Run takes those requests in batches, so several made during one frame's work
 * are handled together. Results return as queued calls tagged with the worker's generation number,
 * which Close raises so that late ones are dropped.
 */
#include "effects/effect_preview_player.h"

#include "media/media_decoder.h"

#include <QMetaObject>
#include <QPointer>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// How far back from the end a seek past the last frame looks for one.
constexpr int64_t kBackStep = 10000;
// With steps of 10000 µs the search reaches at most 3 seconds back from the end.
constexpr int kBackSteps = 300;

QImage Fit(const QImage& picture, QSize view)
{
    if (picture.isNull() || !view.isValid() || view.isEmpty())
        return picture.copy();
    return picture.scaled(view, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TEffectPreviewPlayer::TEffectPreviewPlayer(EffectFunction effect, QImage::Format format, QObject* parent)
    : QObject(parent), effect_(std::move(effect)), format_(format)
{
}

TEffectPreviewPlayer::~TEffectPreviewPlayer()
{
    // A std::thread must not be destroyed while joinable, so the worker is ended and joined here.
    Close();
}

// The worker is not woken: the new size counts from the next posted pair on, so a paused picture
// keeps its old size until then.
void TEffectPreviewPlayer::SetViewSize(QSize size)
{
    std::lock_guard lock(mutex_);
    viewSize_ = size;
}

void TEffectPreviewPlayer::EnsureWorker()
{
    if (worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        // Close leaves quit set in the requests; without this reset a new worker would end at
        // once.
        requests_ = {};
    }
    const uint64_t generation = ++generation_;
    worker_ = std::thread([this, generation] { Run(generation); });
}

void TEffectPreviewPlayer::Wake(const std::function<void(Requests&)>& change)
{
    {
        std::lock_guard lock(mutex_);
        change(requests_);
    }
    wake_.notify_all();
}

void TEffectPreviewPlayer::Open(const QString& path)
{
    EnsureWorker();
    shown_.store(0);
    dropped_.store(0);
    playing_ = false;
    // An open discards the seek, rewind and refresh still waiting, since they were meant for the
    // previous file.
    Wake([&path](Requests& r) {
        r.open = path;
        r.seek.reset();
        r.rewind = false;
        r.refresh = false;
        r.playing = false;
    });
}

void TEffectPreviewPlayer::Close()
{
    playing_ = false;
    if (!worker_.joinable())
        return;
    Wake([](Requests& r) { r.quit = true; });
    // The worker first finishes the decode or effect it is in. It never waits for this thread's
    // event loop, because its results are queued, so the join cannot deadlock on a delivery.
    worker_.join();
    ++generation_; // pictures already on their way are dropped on arrival
    std::lock_guard lock(mailMutex_);
    mailLeft_ = mailRight_ = QImage();
}

void TEffectPreviewPlayer::Play()
{
    if (!worker_.joinable())
        return;
    playing_ = true;
    Wake([](Requests& r) {
        r.playing = true;
        // A pause and play in quick succession may reach the worker as one batch with playing
        // still true; the changed serial tells it to restart its clock all the same.
        ++r.playSerial;
    });
}

void TEffectPreviewPlayer::Pause()
{
    playing_ = false;
    Wake([](Requests& r) { r.playing = false; });
}

void TEffectPreviewPlayer::Stop()
{
    playing_ = false;
    // Stop and SeekTo each cancel the other's pending request, so the later call wins.
    Wake([](Requests& r) {
        r.playing = false;
        r.seek.reset();
        r.rewind = true;
    });
}

void TEffectPreviewPlayer::SeekTo(int64_t us, int64_t duration)
{
    Wake([us, duration](Requests& r) {
        r.rewind = false;
        r.seek = std::make_pair(us, duration);
    });
}

void TEffectPreviewPlayer::Refresh()
{
    Wake([](Requests& r) { r.refresh = true; });
}

// Runs on the worker and keeps a mailbox of one pair with at most one delivery queued. If three
// pairs are posted before the object's thread gets to run, it emits once, with the third.
void TEffectPreviewPlayer::Post(const QImage& left, const QImage& right, int64_t time, uint64_t generation)
{
    ++shown_;
    std::lock_guard lock(mailMutex_);
    mailLeft_ = left;
    mailRight_ = right;
    mailTime_ = time;
    if (mailPosted_)
        return; // the delivery on its way takes this newer pair
    mailPosted_ = true;
    QPointer<TEffectPreviewPlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, generation] {
            if (!self)
                return;
            QImage left, right;
            int64_t time = -1;
            {
                std::lock_guard lock(self->mailMutex_);
                self->mailPosted_ = false;
                std::swap(left, self->mailLeft_);
                std::swap(right, self->mailRight_);
                time = self->mailTime_;
            }
            // The left picture is null when Close emptied the mailbox before this delivery ran.
            if (generation == self->generation_.load() && !left.isNull())
                emit self->pictures(left, right, time);
        },
        Qt::QueuedConnection);
}

void TEffectPreviewPlayer::PostOpened(bool ok, const QString& error, QSize size, uint64_t generation)
{
    QPointer<TEffectPreviewPlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, ok, error, size, generation] {
            if (self && generation == self->generation_.load())
                emit self->opened(ok, error, size);
        },
        Qt::QueuedConnection);
}

void TEffectPreviewPlayer::PostPlaybackFailed(const QString& error, uint64_t generation)
{
    QPointer<TEffectPreviewPlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, error, generation] {
            if (!self || generation != self->generation_.load())
                return;
            self->playing_ = false;
            emit self->playbackFailed(error);
        },
        Qt::QueuedConnection);
}

// The decoder, the current frame and the clock are locals of this thread and need no lock; only
// the requests, the view size and the mailbox are shared.
void TEffectPreviewPlayer::Run(uint64_t generation)
{
    MediaDecoder decoder;
    QImage frame;
    int64_t frameTime = -1;
    int64_t interval = 40000; // µs per frame, from the video's rate once open
    bool open = false;
    MediaError lastError; // why the last decode failed (not set at the end)
    uint64_t playSerial = 0;
    Clock::time_point wallBase;
    int64_t mediaBase = -1; // the frame time the playing clock started from; -1: start again

    // The next frame into `frame`; one more decode when a frame cannot be
    // converted.
    auto decode = [&]() -> bool {
        for (int tries = 0; tries < 2; ++tries) {
            const MediaFrameStep step = decoder.DecodeNextFrame();
            if (step.Failed())
                lastError = step.error;
            if (!step)
                return false;
            if (decoder.FrameInto(frame, format_)) {
                frameTime = decoder.FrameTime();
                return true;
            }
        }
        return false;
    };
    auto effected = [&]() {
        QImage result;
        if (effect_)
            effect_(frame, result);
        // Without an effect, or when it leaves no result (a skipped pass, say), the right side
        // shows the plain frame.
        if (result.isNull())
            result = frame.copy();
        return result;
    };
    auto post = [&](const QImage& right) {
        QSize view;
        {
            // The size is copied out so that the slow scaling runs without holding the mutex.
            std::lock_guard lock(mutex_);
            view = viewSize_;
        }
        Post(Fit(frame, view), Fit(right, view), frameTime, generation);
    };
    // A seek, with the backward search from the end when no frame comes.
    auto seek = [&](int64_t us, int64_t duration) -> bool {
        if (decoder.Seek(us).Ok() && decode())
            return true;
        // For a duration of 5000000 this tries 4990000, 4980000 and so on down to 2000000, then
        // falls back to the first frame.
        for (int k = 1; k <= kBackSteps; ++k) {
            const int64_t t = duration - k * kBackStep;
            if (t < 0)
                break;
            if (decoder.Seek(t).Ok() && decode() && frameTime >= 0)
                return true;
        }
        return decoder.Seek(0).Ok() && decode();
    };

    for (;;) {
        Requests r;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] {
                const Requests& q = requests_;
                // Playing counts only with an open video; otherwise the loop would spin without
                // anything to decode.
                return q.quit || q.open || q.seek || q.rewind || q.refresh || (q.playing && open);
            });
            r = requests_;
            // One-time requests are consumed here, while playing and playSerial persist, so
            // playback comes round again for each frame.
            requests_.open.reset();
            requests_.seek.reset();
            requests_.rewind = requests_.refresh = false;
        }
        if (r.quit)
            return;

        if (r.open) {
            open = false;
            frame = QImage();
            frameTime = -1;
            if (const MediaError e = decoder.Open(*r.open); e.IsError()) {
                PostOpened(false, e.Text(), {}, generation);
                continue;
            }
            lastError = {};
            if (!decode()) {
                decoder.Close();
                PostOpened(false, lastError.IsError() ? lastError.Text() : QStringLiteral("No picture can be read from ") + *r.open, {},
                           generation);
                continue;
            }
            const MediaVideoInfo info = decoder.VideoInfo();
            // A rate of 30000/1001 gives 33366 µs; the limits keep odd rates between 1 ms and 1 s.
            interval = info.frameRateNum > 0 ? std::clamp<int64_t>(int64_t(1000000) * info.frameRateDen / info.frameRateNum, 1000, 1000000)
                                             : 40000;
            open = true;
            PostOpened(true, {}, frame.size(), generation);
            post(effected());
        }
        if (!open)
            continue;

        if (r.rewind) {
            mediaBase = -1;
            if (decoder.Seek(0).Ok() && decode())
                post(effected());
        } else if (r.seek) {
            mediaBase = -1;
            if (seek(r.seek->first, r.seek->second))
                post(effected());
        } else if (r.refresh && !r.playing && !frame.isNull()) {
            post(effected()); // while playing the next frame brings the change
        }

        if (!r.playing)
            continue;
        if (r.playSerial != playSerial) {
            playSerial = r.playSerial;
            mediaBase = -1;
        }
        if (!decode()) {
            // At the end (or on a frame that will not come): loop to the start.
            mediaBase = -1;
            if (!decoder.Seek(0).Ok() || !decode()) {
                {
                    std::lock_guard lock(mutex_);
                    // Clearing the flag lets the worker sleep instead of retrying an unreadable
                    // video endlessly.
                    requests_.playing = false;
                }
                PostPlaybackFailed(lastError.IsError() ? lastError.Text()
                                                       : QStringLiteral("No picture can be read from ") + decoder.FileName(),
                                   generation);
                continue;
            }
        }
        const Clock::time_point now = Clock::now();
        // The clock is anchored to this frame after a start, seek or loop, or when frame times
        // jump backwards.
        if (mediaBase < 0 || frameTime < mediaBase) {
            mediaBase = frameTime;
            wallBase = now;
        }
        const Clock::time_point due = wallBase + std::chrono::microseconds(frameTime - mediaBase);
        // With an interval of 40 ms, a frame due at 80 ms and ready at 125 ms is dropped before
        // the costly effect runs.
        if (now > due + std::chrono::microseconds(interval)) {
            ++dropped_; // too late for this one: keep the video's pace
            continue;
        }
        const QImage right = effected();
        {
            // Wait for the frame's time; a request (pause, seek, quit) ends
            // the wait early and the frame is shown at once.
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, due, [&] {
                const Requests& q = requests_;
                // A refresh does not end the wait; it stays pending, and the next frame uses the
                // new values anyway.
                return q.quit || q.open || q.seek || q.rewind || !q.playing;
            });
            if (requests_.quit)
                return;
        }
        post(right);
    }
}
