/*
 * Plays one media file: packets read from it are queued per stream, decoded on a thread for each
 * stream, and sent to a picture slot and an audio output in time with one master clock. Each frame
 * comes out of its decoder with the serial it was read in, and comparing that with serial_ tells
 * whether a seek has made it stale. Seek() only notes the request; the read loop carries it out
 * and publishes the next serial. stateMutex_ guards the seek, step and end marks, while wake_ cuts
 * short the timed waits of the loops. Open() has to succeed before Start(), which launches decoder
 * threads just for the streams Open() could set up.
 */
#include "media/player_session.h"

#include "media/media_input_check.h"
#include "media/scaler_picture.h"
#include "services/log.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>

namespace {

// Counts both queues together and outranks the packet minimum: above 15,728,640 bytes reading
// pauses even if one stream has few packets waiting.
constexpr int64_t kMaxQueueBytes = 15 * 1024 * 1024;
// The test is "more than", so a stream needs at least 26 packets to count as filled.
constexpr int kMinQueuePackets = 25;
// Smallest gap between two time reports of a file played without video: at most ten a second.
constexpr int64_t kPositionTickUs = 100000;
// Frames shown in a row may be late by this much before one is dropped.
constexpr int64_t kLateLimitUs = 100000;
// After eight drops the ninth frame is shown however late it is, so the picture still moves on a
// machine that can't keep up.
constexpr int kMaxDropsInRow = 8;
// Frames kept to convert into; a shown picture stays with the widget while
// the next is drawn.
constexpr size_t kPoolSize = 4;

// FFmpeg polls this during blocking input; returning 1 makes the call give up, which lets Abort()
// end a read in progress. opaque must point to the session's aborted_, as set up in Open().
int InterruptCallback(void* opaque)
{
    return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

} // namespace

PlayerSession::PlayerSession(PlayerEvents events, std::shared_ptr<PlayerFrameSlot> slot,
                             std::shared_ptr<PlayerHookBox> hook)
    : events_(std::move(events)), slot_(std::move(slot)), hook_(std::move(hook))
{
}

// The order matters: Abort() releases the threads from their waits, the joins make sure none still
// uses a member, and only then may the members go.
PlayerSession::~PlayerSession()
{
    Abort();
    // A thread is joinable only if Start() launched it; a session never started, or one with a
    // single stream, leaves the others empty.
    for (std::thread* t : {&readThread_, &videoThread_, &audioThread_})
        if (t->joinable())
            t->join();
    // The SDL callback reads the output's queue: stop it before anything goes.
    audioOut_.Close();
}

// Returns an opened decoder, or an error and a null value. input_ must be open already, because
// the frame rate guess for video reads it.
MediaResult<av::CodecPtr> PlayerSession::OpenCodec(AVStream* stream)
{
    MediaResult<av::CodecPtr> result;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        result.error.message = QStringLiteral("no decoder for %1").arg(avcodec_get_name(stream->codecpar->codec_id));
        return result;
    }
    av::CodecPtr ctx = av::MakeCodec(codec);
    if (!ctx) {
        result.error.message = QStringLiteral("out of memory");
        return result;
    }
    // The stream's parameters and the settings below have to be in the context before
    // avcodec_open2. ret keeps the first failure of the two calls, so one check below serves both.
    int ret = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
    if (ret >= 0) {
        // Tells the decoder the unit of the packet timestamps, which it needs to work out frame
        // times.
        ctx->pkt_timebase = stream->time_base;
        ctx->thread_count = 0; // as many as the machine has
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            ctx->framerate = av_guess_frame_rate(input_.get(), stream, nullptr);
        ret = avcodec_open2(ctx.get(), codec, nullptr);
    }
    if (ret < 0) {
        result.error.message = av::ErrorText(ret);
        result.error.ffmpegText = result.error.message;
        return result;
    }
    result.value = std::move(ctx);
    return result;
}

// Runs before any thread exists, so it sets the fields without a lock. A stream that can't be
// decoded is logged and left out; only when neither video nor audio remains is that an error.
MediaError PlayerSession::Open(const QString& path)
{
    av::RouteLogToProject();
    // With err left at 0 the failure did not come from an FFmpeg call, and the FFmpeg text stays
    // empty.
    auto fail = [&](const QString& message, int err = 0) {
        return MediaError{message, path, -1, err ? av::ErrorText(err) : QString()};
    };
    // This runs on the interface thread: a named pipe would block it until a
    // writer came, so only regular files reach FFmpeg.
    if (const QString problem = MediaInputProblem(path); !problem.isEmpty())
        return fail(problem + QStringLiteral(": ") + path);
    // Handed over with the open call itself, so reads made while opening and probing check
    // aborted_ too.
    const AVIOInterruptCB interrupt{&InterruptCallback, &aborted_};
    // Kept in a variable because constData() points into it and must stay valid during the call.
    const QByteArray name = path.toUtf8();
    int ret = av::OpenInput(name.constData(), &input_, nullptr, nullptr, &interrupt);
    if (ret < 0)
        return fail(QStringLiteral("Can not open %1: %2").arg(path, av::ErrorText(ret)), ret);
    AVFormatContext* raw = input_.get();
    reader_.Reset(raw);
    reader_.WatchFiles({path});
    ret = avformat_find_stream_info(raw, nullptr);
    if (ret < 0)
        return fail(QStringLiteral("Can not read %1: %2").arg(path, av::ErrorText(ret)), ret);

    // A negative result means there is no such stream; -1 below stands for the same.
    int v = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A cover picture of a music file is not a video to play.
    if (v >= 0 && (raw->streams[v]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        v = -1;
    // Passing v makes FFmpeg prefer sound that belongs with the chosen video; with v at -1 there
    // is no such preference.
    const int a = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, v, nullptr, 0);
    if (v >= 0) {
        MediaResult<av::CodecPtr> opened = OpenCodec(raw->streams[v]);
        if (av::CodecPtr c = std::move(opened.value)) {
            videoIndex_ = v;
            videoStream_ = raw->streams[v];
            video_ = std::make_unique<PlayerDecoder>(std::move(c), videoQueue_);
            // 25 frames a second give 1000000 * 1 / 25 = 40000 µs, and 30000/1001 gives 33367. The
            // clamp keeps odd rates between 1 ms and 1 s; an unknown rate leaves the default of
            // 40000.
            const AVRational fr = av_guess_frame_rate(raw, videoStream_, nullptr);
            if (fr.num > 0 && fr.den > 0)
                frameDurUs_ = std::clamp<int64_t>(av_rescale(1000000, fr.den, fr.num), 1000, 1000000);
        } else {
            LogMessage(QStringLiteral("Player: video of %1 not playable: %2").arg(path, opened.error.message));
        }
    }
    if (a >= 0) {
        MediaResult<av::CodecPtr> opened = OpenCodec(raw->streams[a]);
        if (av::CodecPtr c = std::move(opened.value)) {
            audioIndex_ = a;
            audioStream_ = raw->streams[a];
            // The device is opened from the decoder's format before c is moved away below. Failure
            // is not fatal: audio_ is still created, and AudioLoop then paces its frames by
            // externalClock_.
            if (const MediaError sound = audioOut_.Open(c->sample_rate, c->ch_layout.nb_channels); sound.IsError())
                LogMessage(QStringLiteral("Player: no audio device (%1); timing by the system clock")
                               .arg(sound.message));
            audio_ = std::make_unique<PlayerDecoder>(std::move(c), audioQueue_);
        } else {
            LogMessage(QStringLiteral("Player: audio of %1 not playable: %2").arg(path, opened.error.message));
        }
    }
    if (!video_ && !audio_)
        return fail(QStringLiteral("Can not play %1: no video or audio that can be decoded").arg(path));
    // FrameTimeUs subtracts this, so positions count from 0: with a start of 1400000, a frame
    // stamped 1440000 is at 40000.
    startUs_ = raw->start_time != AV_NOPTS_VALUE ? raw->start_time : 0;
    if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0) {
        durationUs_ = raw->duration;
    } else {
        // Without a total in the container the longest stream counts: 480000 ticks of 1/48000 s
        // make 10000000 µs. The duration stays 0 if no stream states one.
        for (unsigned i = 0; i < raw->nb_streams; ++i) {
            const AVStream* s = raw->streams[i];
            if (s->duration != AV_NOPTS_VALUE)
                durationUs_ = std::max(durationUs_, av_rescale_q(s->duration, s->time_base, AV_TIME_BASE_Q));
        }
    }
    return {};
}

// To be called once, after Open() succeeded: assigning to a thread that is still running would end
// the process.
void PlayerSession::Start(bool paused, int mixVolume, bool mute)
{
    audioOut_.SetVolume(mixVolume);
    audioOut_.SetMute(mute);
    {
        std::lock_guard lock(stateMutex_);
        if (paused) {
            // Serial 0 is the one playback begins with, so its first frame passes the pause checks
            // in WaitUntilDue and Present. With stepIsSeek_ false, Present does not report it as a
            // finished seek.
            stepSerial_ = 0; // show the first picture, quietly
            stepIsSeek_ = false;
        }
    }
    // Set before the threads start, so they find the right pause state from their first frame on.
    SetPaused(paused);
    readThread_ = std::thread([this] { ReadLoop(); });
    if (video_)
        videoThread_ = std::thread([this] { VideoLoop(); });
    if (audio_)
        audioThread_ = std::thread([this] { AudioLoop(); });
}

void PlayerSession::Abort()
{
    // Set first, so that a thread released by one of the calls below already sees it and leaves
    // its loop.
    aborted_ = true;
    videoQueue_.Abort();
    audioQueue_.Abort();
    audioOut_.Abort();
    {
        std::lock_guard lock(stateMutex_);
    }
    wake_.notify_all();
}

// The flag and both clocks change under the lock that Present holds while it shows a frame, so no
// frame is shown between the one change and the other.
void PlayerSession::SetPaused(bool paused)
{
    {
        std::lock_guard lock(stateMutex_);
        paused_ = paused;
        externalClock_.SetPaused(paused);
        audioOut_.SetPaused(paused);
    }
    wake_.notify_all();
}

// Only the newest target is kept: two calls before the read loop looks lead to one seek, to the
// second target, with the second number. seekPending_ makes the frames on their way stale at once,
// before anything is read.
int PlayerSession::Seek(int64_t us)
{
    int request;
    {
        std::lock_guard lock(stateMutex_);
        seekPending_ = true;
        seekTargetUs_ = std::max<int64_t>(0, us);
        request = ++seekRequests_;
    }
    wake_.notify_all();
    return request;
}

// Both flags are needed: a seek is pending, then in flight, before serial_ changes, and meanwhile
// endedSerial_ still equals serial_. Before anything has ended, -1 never matches a serial.
bool PlayerSession::AtEnd() const
{
    std::lock_guard lock(stateMutex_);
    return !seekPending_ && !seekInFlight_ && endedSerial_ == serial_;
}

// Copies under the lock because the video thread adds to the measurements and trims them
// meanwhile.
PlayerStats PlayerSession::Stats() const
{
    std::lock_guard lock(statsMutex_);
    return stats_;
}

// Waits without a condition, so it may return early; callers sit in loops that check their state
// again. Their waits are 10 ms at most, which bounds the delay if a notification falls just before
// the wait. Calling this with stateMutex_ held would deadlock.
void PlayerSession::WaitFor(int64_t us)
{
    std::unique_lock lock(stateMutex_);
    wake_.wait_for(lock, std::chrono::microseconds(std::max<int64_t>(us, 0)));
}

// Empty while the clock has no time for this serial, as right after a seek; callers must handle
// that case.
std::optional<int64_t> PlayerSession::Master(int serial) const
{
    return audioOut_.IsOpen() ? audioOut_.Clock().Get(serial) : externalClock_.Get(serial);
}

// Microseconds from the start of the file. Both callers take a negative result as "no timestamp"
// and carry on from the frame before.
int64_t PlayerSession::FrameTimeUs(const AVFrame* frame, const AVStream* stream) const
{
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = frame->pts;
    if (ts == AV_NOPTS_VALUE)
        return -1;
    return av_rescale_q(ts, stream->time_base, AV_TIME_BASE_Q) - startUs_;
}

// With a target of 1000000 and frames of 40000, the one at 960000 ends exactly at the target and
// is dropped, while the one at 980000 covers it and stays. The serial must match, since the target
// belongs to a single generation; until the first seek discardSerial_ is -1 and nothing is
// dropped.
bool PlayerSession::BeforeTarget(int serial, int64_t ptsUs, int64_t durUs) const
{
    std::lock_guard lock(stateMutex_);
    // Keep the frame that is on screen at the target time.
    return serial == discardSerial_ && ptsUs + durUs <= discardBeforeUs_;
}

// The caller must hold stateMutex_. Current() takes the lock itself and so can't be used where it
// is already held.
bool PlayerSession::CurrentLocked(int serial) const
{
    // A seek asked for but not yet out makes the frames of the serial before
    // it stale already: they belong to the position the user left.
    return serial == serial_ && !seekPending_ && !seekInFlight_;
}

bool PlayerSession::Current(int serial) const
{
    std::lock_guard lock(stateMutex_);
    return CurrentLocked(serial);
}

// Serials start at 0, so the idle value -1 matches no frame.
bool PlayerSession::StepWanted(int serial) const
{
    std::lock_guard lock(stateMutex_);
    return stepSerial_ == serial;
}

// ---------------------------------------------------------------- reading

bool PlayerSession::QueuesFull() const
{
    if (videoQueue_.Bytes() + audioQueue_.Bytes() > kMaxQueueBytes)
        return true;
    // A stream that is absent or not decodable counts as filled, or it would keep the reader going
    // up to the byte limit.
    auto enough = [](const PlayerPacketQueue& q, const AVStream* s) {
        if (!s)
            return true;
        // More than one second must be queued as well: 26 packets of 3600 ticks at 1/90000 s are
        // 93600 ticks, or 1.04 s, which is enough. Where packets carry no duration the sum is 0
        // and the count decides alone.
        const int64_t dur = q.Duration();
        return q.Count() > kMinQueuePackets && (dur == 0 || av_q2d(s->time_base) * double(dur) > 1.0);
    };
    return enough(videoQueue_, video_ ? videoStream_ : nullptr) &&
           enough(audioQueue_, audio_ ? audioStream_ : nullptr);
}

// Runs on the read thread. A failed seek is only logged and the new serial goes out all the same;
// otherwise seekInFlight_ would stay set and every later frame would count as stale.
void PlayerSession::DoSeek(int64_t targetUs, int request)
{
    if (events_.seeking)
        events_.seeking();
    // The packets that follow start at a key frame at or before the target;
    // the frames before it are decoded and dropped below.
    if (const MediaError e = reader_.Seek(targetUs, video_ ? videoIndex_ : audioIndex_); e.IsError())
        LogMessage(QStringLiteral("Player: ") + e.Text());
    // Read without the lock because this thread is the only one that changes serial_.
    const int serial = serial_ + 1;
    {
        std::lock_guard lock(stateMutex_);
        discardSerial_ = serial;
        discardBeforeUs_ = targetUs;
        // Lets one frame of the new serial through the pause, and has Present announce it.
        if (paused_) {
            stepSerial_ = serial;
            stepIsSeek_ = true;
        }
        // The serial, both queues and the audio output move on within one locked block, so whoever
        // finds a serial current under the lock never meets queues of the generation before. The
        // packets for the new position are read only after this.
        serial_ = serial;
        seekInFlight_ = false;
        videoQueue_.Flush(serial);
        audioQueue_.Flush(serial);
        audioOut_.Flush(serial);
        // Without video no frame will report the new position. During playback the next tick in
        // ReadLoop does so, but while paused it has to be told here.
        if (!video_) {
            positionUs_ = targetUs;
            hasPosition_ = true;
            if (paused_)
                events_.position(targetUs, request);
        }
    }
    wake_.notify_all();
}

// Each round first carries out a waiting seek, then reports the time for sound-only files, and
// then reads one packet or waits.
void PlayerSession::ReadLoop()
{
    av::PacketPtr packet = av::MakePacket();
    bool atEnd = false;
    int64_t lastTick = 0;
    while (!aborted_) {
        bool seek = false;
        int64_t target = 0;
        int request = 0;
        {
            // Going from pending to in flight under one lock leaves no moment in which the old
            // serial looks current again.
            std::lock_guard lock(stateMutex_);
            if (seekPending_) {
                seek = true;
                target = seekTargetUs_;
                request = seekRequests_;
                seekPending_ = false;
                seekInFlight_ = true;
            }
        }
        if (seek) {
            DoSeek(target, request);
            atEnd = false;
        }
        // Audio-only files report the time from the clock.
        if (!video_ && !paused_) {
            // The clock is read outside the lock, so pause, end and seek are checked again inside
            // it before the time is told.
            const int serial = serial_;
            const int64_t now = PlayerClock::Now();
            const auto t = Master(serial);
            // Told under the lock, as the frames of a video are (see Present).
            std::lock_guard lock(stateMutex_);
            const bool playing = !paused_ && endedSerial_ != serial && CurrentLocked(serial);
            if (t && playing && now - lastTick >= kPositionTickUs) {
                lastTick = now;
                const int64_t pos = std::clamp<int64_t>(*t, 0, durationUs_ > 0 ? durationUs_ : *t);
                positionUs_ = pos;
                hasPosition_ = true;
                events_.position(pos, seekRequests_);
            }
        }
        // After the end nothing is read until a seek clears atEnd, so the end markers go in once.
        // Decoders taking packets out do not signal wake_; the short wait is what notices new room
        // in the queues.
        if (atEnd || QueuesFull()) {
            WaitFor(10000);
            continue;
        }
        const MediaResult<ReadOutcome> got = reader_.Read(packet.get());
        if (got.value == ReadOutcome::Again) {
            WaitFor(10000);
            continue;
        }
        if (got.value != ReadOutcome::Packet) {
            // An abort breaks off the read and looks like a failure here; leave without logging it
            // or queuing end markers.
            if (aborted_)
                break;
            // The end, or a read error: play out what came. An error is no
            // end of the file; a seek reads again.
            if (!got.Ok())
                LogMessage(QStringLiteral("Player: ") + got.error.Text());
            if (video_)
                videoQueue_.PutEnd();
            if (audio_)
                audioQueue_.PutEnd();
            atEnd = true;
            continue;
        }
        if (video_ && packet->stream_index == videoIndex_)
            videoQueue_.Put(packet.get());
        else if (audio_ && packet->stream_index == audioIndex_)
            audioQueue_.Put(packet.get());
        // Put() has emptied the packets it took; this frees those of streams that are not played.
        av_packet_unref(packet.get());
    }
}

// ---------------------------------------------------------------- video

bool PlayerSession::ConvertInto(QImage& image, const AVFrame* frame)
{
    // Read for each frame, so a change of depth takes effect with the next conversion. Both pairs
    // of formats must agree in byte order: an RGB32 pixel lies in memory as B, G, R, A on a
    // little-endian machine.
    const bool deep = hook_->bitsPerPixel.load() == 24;
    const QImage::Format format = deep ? QImage::Format_BGR888 : QImage::Format_RGB32;
    const AVPixelFormat target = deep ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    // Also when a hook replaced the picture with one of its own: swscale
    // needs rows with room for its blocks of pixels.
    EnsureScalerPicture(image, frame->width, frame->height, format);
    if (image.isNull())
        return false;
    // sws_getCachedContext either returns the context it is given or frees it and makes another.
    // Ownership is therefore released to it first; keeping it in sws_ as well would free it twice.
    SwsContext* ctx =
        sws_getCachedContext(sws_.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                             frame->width, frame->height, target, SWS_BILINEAR, nullptr, nullptr, nullptr);
    sws_.reset(ctx);
    if (!ctx)
        return false;
    // Both target formats are packed, so one plane is enough. The stride comes from the image
    // because its rows can be padded.
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(ctx, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return true;
}

// Returns an index into pool_, or -1 when the conversion fails. The index holds only until the
// next call, which may remove the first picture and shift the rest.
int PlayerSession::ConvertToPool(const AVFrame* frame)
{
    // A picture nobody else holds can be written without a copy.
    size_t slot = pool_.size();
    for (size_t i = 0; i < pool_.size(); ++i) {
        if (pool_[i].isDetached()) {
            slot = i;
            break;
        }
    }
    // With four pictures all held elsewhere, the first leaves the pool, the others move down and
    // the new one gets index 3. The pixels of the removed one live on with whoever still shares
    // them.
    if (slot == pool_.size()) {
        if (pool_.size() >= kPoolSize)
            pool_.erase(pool_.begin()); // let the widget keep it; start a new one
        pool_.emplace_back();
        slot = pool_.size() - 1;
    }
    return ConvertInto(pool_[slot], frame) ? int(slot) : -1;
}

// Returns whether the frame is to be shown. The lock is held during the whole hook call, so code
// that takes it to change the hook waits until the call is over.
bool PlayerSession::RunHook(QImage& picture, int64_t ptsUs, const AVFrame* frame)
{
    std::lock_guard lock(hook_->lock);
    if (!hook_->hook)
        return true;
    // Starts as true, so a hook that doesn't touch it has its picture shown.
    bool update = true;
    QString error;
    // An exception leaving here would escape the thread function and end the process.
    try {
        hook_->hook(picture, ptsUs, update);
        return update;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    LogMessage(QStringLiteral("Error occurs OnVideoHook: ") + error);
    // Show the frame as it was decoded.
    ConvertInto(picture, frame);
    return true;
}

// True when the frame should be shown now, false when the session stops or a seek has made it
// stale. The step check has to come before the pause check, or a step could never get through a
// pause.
bool PlayerSession::WaitUntilDue(int64_t ptsUs, int64_t durUs, int serial)
{
    for (;;) {
        if (aborted_ || !Current(serial))
            return false;
        if (StepWanted(serial))
            return true;
        if (paused_) {
            WaitFor(10000);
            continue;
        }
        int64_t remaining = 0;
        if (const auto clock = Master(serial)) {
            // For a frame at 2000000 with the clock at 1985000, 15000 µs remain: it waits 10000,
            // looks again and waits the rest. The short waits let a clock that jumps or starts
            // late be noticed.
            remaining = ptsUs - *clock;
        } else {
            // Until the clock runs for this generation, pace by frame rate.
            const int64_t last = lastShownAt_;
            // If the last frame was shown 30000 µs ago and frames last 40000, then 10000 remain.
            // Zero in lastShownAt_ means nothing was shown yet, so the first frame is due at once.
            remaining = last ? last + durUs - PlayerClock::Now() : 0;
        }
        if (remaining <= 0)
            return true;
        WaitFor(std::min<int64_t>(remaining, 10000));
    }
}

PlayerSession::Shown PlayerSession::Present(const QImage& picture, int64_t ptsUs, int serial)
{
    {
        // Checked, shown and told under the lock that Seek() and SetPaused()
        // take: once they return, no frame from before a seek reaches the
        // screen, none is shown while paused but the one a step asks for,
        // and every time told before them is queued before their own events.
        std::lock_guard lock(stateMutex_);
        if (!CurrentLocked(serial))
            return Shown::Stale;
        const bool stepping = stepSerial_ == serial;
        if (paused_ && !stepping)
            return Shown::Paused;
        const bool announce = stepping && stepIsSeek_;
        // A step is good for one frame; the next one of this serial is held by the pause again.
        if (stepping)
            stepSerial_ = -1;
        if (slot_->Put(picture, ptsUs) && events_.repaint)
            events_.repaint();
        // Without a device the first frame shown of a serial sets the clock to its time. Later
        // frames leave it alone and are timed by it.
        if (!audioOut_.IsOpen() && !externalClock_.Get(serial))
            externalClock_.Set(ptsUs, serial);
        lastShownAt_ = PlayerClock::Now();
        positionUs_ = ptsUs;
        hasPosition_ = true;
        // CurrentLocked passed under this same lock, so no seek is outstanding and seekRequests_
        // is the number this frame belongs to.
        events_.position(ptsUs, seekRequests_);
        if (announce)
            events_.stepped();
    }
    std::lock_guard lock(statsMutex_);
    ++stats_.framesShown;
    return Shown::Yes;
}

void PlayerSession::VideoLoop()
{
    av::FramePtr frame = av::MakeFrame();
    int64_t lastPts = -1;
    int lastSerial = -1;
    int shownInSerial = 0;
    int dropsInRow = 0;
    while (!aborted_) {
        const int64_t start = PlayerClock::Now();
        int64_t waited = 0;
        int serial = 0;
        const PlayerDecoder::Result r = video_->Next(frame.get(), &serial, &waited);
        if (r == PlayerDecoder::Aborted)
            break;
        if (r == PlayerDecoder::EndOfStream) {
            {
                // The loop goes on after the end, since a seek can bring frames of a new serial.
                // CheckEnded takes stateMutex_ itself and is therefore called after this block.
                std::lock_guard lock(stateMutex_);
                videoDoneSerial_ = serial;
                // Nothing at or after a seek target: there is no frame to step to.
                if (stepSerial_ == serial)
                    stepSerial_ = -1;
            }
            CheckEnded(serial);
            continue;
        }
        // Times from before a seek can't be continued after it, and the first frame of the new
        // serial must not be dropped as late.
        if (serial != lastSerial) {
            lastSerial = serial;
            lastPts = -1;
            shownInSerial = 0;
        }
        int64_t pts = FrameTimeUs(frame.get(), videoStream_);
        // A frame without a time follows the one before: 80000 + 40000 = 120000.
        if (pts < 0)
            pts = lastPts >= 0 ? lastPts + frameDurUs_ : 0;
        // Updated before frames ahead of the target are dropped, so that untimed frames are
        // counted up to it correctly.
        lastPts = pts;
        if (BeforeTarget(serial, pts, frameDurUs_) || !Current(serial)) {
            av_frame_unref(frame.get());
            continue;
        }
        const bool step = StepWanted(serial);
        // Late frames are dropped before conversion and hook, which saves that work. The limit is
        // 100 ms, or one frame if that is longer: 200 ms at 5 frames a second. Step frames and the
        // first of a serial are exempt.
        if (!step && shownInSerial > 0 && dropsInRow < kMaxDropsInRow) {
            const auto clock = Master(serial);
            if (clock && *clock - pts > std::max(kLateLimitUs, frameDurUs_)) {
                ++dropsInRow;
                std::lock_guard lock(statsMutex_);
                ++stats_.framesDropped;
                av_frame_unref(frame.get());
                continue;
            }
        }
        dropsInRow = 0;
        const int index = ConvertToPool(frame.get());
        if (index < 0) {
            av_frame_unref(frame.get());
            continue;
        }
        const bool show = RunHook(pool_[size_t(index)], pts, frame.get());
        // Released only after the hook, because RunHook converts from it again if the hook throws.
        av_frame_unref(frame.get());
        {
            std::lock_guard lock(statsMutex_);
            // Bounded for long previews: the newest measurements are kept.
            if (stats_.frameWorkUs.size() >= 65536)
                stats_.frameWorkUs.erase(stats_.frameWorkUs.begin(), stats_.frameWorkUs.begin() + 32768);
            // Work alone is measured: 30000 µs since start with 22000 spent waiting for packets
            // count as 8000. Waiting until the frame is due comes later and is not included.
            stats_.frameWorkUs.push_back(PlayerClock::Now() - start - waited);
        }
        // A pause that came between due and shown holds the frame back.
        Shown shown = Shown::Stale;
        while (show && WaitUntilDue(pts, frameDurUs_, serial)) {
            shown = Present(pool_[size_t(index)], pts, serial);
            if (shown != Shown::Paused)
                break;
        }
        // Frames the hook refused or a seek made stale don't count, so the next one is still
        // exempt from the late check.
        if (shown == Shown::Yes)
            ++shownInSerial;
    }
}

// ---------------------------------------------------------------- audio

void PlayerSession::AudioLoop()
{
    av::FramePtr frame = av::MakeFrame();
    av::SwrPtr swr;
    int swrSerial = -1;
    int inRate = 0;
    int inFormat = -1;
    av::ChannelLayout inLayout;
    int64_t nextPts = 0;
    while (!aborted_) {
        int serial = 0;
        const PlayerDecoder::Result r = audio_->Next(frame.get(), &serial, nullptr);
        if (r == PlayerDecoder::Aborted)
            break;
        if (r == PlayerDecoder::EndOfStream) {
            // The decoder is done before the sound is: wait until the output has played what it
            // holds, or the end would be told too early. A seek changes serial_ and breaks off the
            // wait.
            while (!aborted_ && serial_ == serial && audioOut_.IsOpen() && !audioOut_.Drained(serial))
                WaitFor(10000);
            if (!aborted_ && serial_ == serial) {
                {
                    std::lock_guard lock(stateMutex_);
                    audioDoneSerial_ = serial;
                }
                CheckEnded(serial);
            }
            continue;
        }
        // The fallback rate also keeps the division below from dividing by zero. 1024 samples at
        // 48000 Hz last 21333 µs.
        const int rate = frame->sample_rate > 0 ? frame->sample_rate : 44100;
        const int64_t durUs = int64_t(frame->nb_samples) * 1000000 / rate;
        int64_t pts = FrameTimeUs(frame.get(), audioStream_);
        if (pts < 0)
            pts = nextPts;
        nextPts = pts + durUs;
        if (BeforeTarget(serial, pts, durUs)) {
            av_frame_unref(frame.get());
            continue;
        }
        if (!audioOut_.IsOpen()) {
            // No device: keep time by the system clock so the file still plays
            // and ends at its time.
            if (!video_ && !externalClock_.Get(serial))
                externalClock_.Set(pts, serial);
            av_frame_unref(frame.get());
            // Holds each frame until the clock reaches its time, so the stream is used up at
            // playing speed. With video the clock is set by Present, so this also waits for the
            // first picture.
            while (!aborted_ && serial_ == serial) {
                const auto clock = externalClock_.Get(serial);
                if (clock && *clock >= pts)
                    break;
                WaitFor(10000);
            }
            continue;
        }
        // A layout without an order gets the usual one of its channel count.
        const av::ChannelLayout layout = frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
                                             ? av::ChannelLayout::Default(frame->ch_layout.nb_channels)
                                             : av::ChannelLayout(frame->ch_layout);
        // A seek leaves samples in the resampler: start a fresh one.
        if (!swr || serial != swrSerial || rate != inRate || frame->format != inFormat || !layout.SameAs(inLayout)) {
            const av::ChannelLayout outLayout = av::ChannelLayout::Default(audioOut_.Channels());
            swr = av::MakeResampler(outLayout, AV_SAMPLE_FMT_S16, audioOut_.SampleRate(), layout,
                                    AVSampleFormat(frame->format), rate);
            if (!swr)
                LogMessage(QStringLiteral("Player: can not convert the sound"));
            swrSerial = serial;
            inRate = rate;
            inFormat = frame->format;
            inLayout = layout;
        }
        // The frame is lost, and the next one tries to make a resampler again.
        if (!swr) {
            av_frame_unref(frame.get());
            continue;
        }
        // An upper bound that includes samples the resampler still holds, so the output always
        // fits the buffer.
        const int maxOut = swr_get_out_samples(swr.get(), frame->nb_samples);
        const int bytesPerSample = 2 * audioOut_.Channels();
        std::vector<uint8_t> data(size_t(std::max(maxOut, 0)) * size_t(bytesPerSample));
        uint8_t* out[1] = {data.data()};
        // extended_data reaches every channel of planar sound, while data has room for only eight
        // pointers.
        const int got = swr_convert(swr.get(), out, maxOut, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        av_frame_unref(frame.get());
        // Zero means the resampler kept the samples for later; a negative value is an error.
        if (got <= 0)
            continue;
        // Cut to what was written; the zeros left at the end would be played as silence.
        data.resize(size_t(got) * size_t(bytesPerSample));
        audioOut_.Push(std::move(data), pts, serial);
    }
}

// Both decoder loops call this and the later one gets through: if video finishes serial 3 first,
// audioDoneSerial_ still differs and it returns; the audio loop's call then sets endedSerial_ to
// 3. That mark also stops a second report for the same serial.
void PlayerSession::CheckEnded(int serial)
{
    {
        std::lock_guard lock(stateMutex_);
        if (serial != serial_ || endedSerial_ == serial)
            return;
        if (video_ && videoDoneSerial_ != serial)
            return;
        if (audio_ && audioDoneSerial_ != serial)
            return;
        endedSerial_ = serial;
    }
    // Called without the lock and after endedSerial_ is set, so AtEnd() is already true by then
    // unless a new seek has come.
    events_.ended();
}
