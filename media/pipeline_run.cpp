/*
 * Runs one encoding task as stages on several threads, joined by bounded queues. Open builds the
 * plan, decoders, filter chains and output, and must succeed before Run. The calling thread then
 * reads, decodes and filters; a hook thread applies the picture hook and takes previews; a writer
 * thread encodes pictures and writes copied packets, and starts a sound thread when sound is
 * encoded. An End item follows the last frame through the queues and makes the stages flush in
 * order. The first failure is stored and aborts all queues, which wakes the stages waiting on
 * them.
 */
#include "media/pipeline_run.h"

#include "media/av_util.h"
#include "media/filter_chain.h"
#include "media/pipeline_hook.h"
#include "media/pipeline_gate.h"
#include "media/pipeline_input.h"
#include "media/pipeline_output.h"
#include "media/pipeline_queue.h"
#include "services/log.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// What travels between the stages. A frame is set for Video and Audio, a packet for CopyVideo and
// CopyAudio, and neither for End.
struct Item {
    enum Kind { Video, Audio, CopyVideo, CopyAudio, End } kind = End;
    av::FramePtr frame;
    av::PacketPtr packet;
};

// Small queues: enough to keep every stage busy, little memory at 1080p.
constexpr size_t kQueueFrames = 6;
constexpr auto kProgressEvery = std::chrono::milliseconds(200);

}  // namespace

struct PipelineRun::State {
    std::vector<InputOptions> inputs;
    OutputOptions output;
    PipelineCallbacks callbacks;
    // Borrowed, not owned: it must outlive the run, and ReadAll uses it without a null check.
    PipelineGate* gate = nullptr;

    PipelineInput in;
    OptionPlan plan;
    // With a hook the reading stage feeds hookChain (decoded picture to the
    // hook) and the hook stage feeds videoChain (hooked picture to the
    // encoder); without one the reading stage feeds videoChain alone.
    bool hookSplit = false;
    FilterChain hookChain;
    FilterChain videoChain;
    FilterChain audioChain;
    PipelineOutput out;
    // Set at the very end of Open, so a setup that failed halfway cannot be run.
    bool opened = false;

    // Items of every kind pass through toHook and then toWriter, which keeps them in order. Only
    // sound frames and the End go on into toSound.
    PipelineQueue<Item> toHook{kQueueFrames};
    PipelineQueue<Item> toWriter{kQueueFrames};
    PipelineQueue<Item> toSound{kQueueFrames * 8};  // sound frames are small
    std::mutex errorMutex;
    MediaError error;
    // Lets the other stages notice a failure without taking errorMutex.
    std::atomic<bool> failed{false};
    std::atomic<bool> written{false};

    // The first failure of any stage ends the run; path is the file it
    // concerns (the output unless said), frame the frame it belongs to.
    void Fail(const QString& text, const QString& path = {}, int64_t frame = -1, const QString& ffmpegText = {})
    {
        Fail(MediaError{text, path, frame, ffmpegText});
    }
    // A filter chain refused a frame: the error names the input and, for a
    // picture, its number (-1 for sound).
    void FilterFailed(const QString& message, int ret, int64_t frame)
    {
        const QString why = av::ErrorText(ret);
        Fail(message + QStringLiteral(": ") + why, inputs[0].fileName, frame, why);
    }
    void Fail(MediaError e)
    {
        {
            std::lock_guard lock(errorMutex);
            // The first error wins; later ones are often just the result of the queues being
            // aborted.
            if (!error.IsError()) {
                error = std::move(e);
                if (error.path.isEmpty())
                    error.path = output.fileName;
            }
        }
        // Set after the error is stored and before the queues are aborted, so a stage woken by the
        // abort already finds it true.
        failed = true;
        toHook.Abort();
        toWriter.Abort();
        toSound.Abort();
    }

    // Reading stage.
    int64_t nextAudioPts = AV_NOPTS_VALUE;
    // In the picture stream's time base; FeedVideo uses it to continue when a picture has no time.
    int64_t lastVideoPts = AV_NOPTS_VALUE;
    // True until the first key frame of a copied picture stream has been let through.
    bool waitingVideoKey = true;
    bool copyVideoDone = false;
    bool copyAudioDone = false;
    // Frames read so far (pictures, or sound frames for a task without
    // pictures), for read error messages.
    int64_t framesRead = 0;
    // Pictures passed over as damaged, so the next one's number is known.
    int64_t picturesSkipped = 0;
    void PassOver(int ret, bool video);
    bool ReadAll(bool* stopped);
    // This and the functions below return false only when reading must end. A damaged packet, or a
    // frame that is no longer needed, still gives true.
    bool Decode(AVCodecContext* dec, AVPacket* pkt, bool video);
    bool FeedVideo(AVFrame* frame);
    bool FeedAudio(AVFrame* frame);
    bool DrainChain(FilterChain& chain, Item::Kind kind);
    // The chain that decoded pictures enter. The reading stage must go through this: with a hook,
    // videoChain belongs to the hook thread.
    FilterChain& ReadChain() { return hookSplit ? hookChain : videoChain; }
    bool CopyPacket(AVPacket* pkt, bool video);
    bool Done() const;

    // Hook stage.
    void HookLoop();
    bool PassOn(Item item, PipelineHook& hook);

    // Writing stage, with the sound encoder on a thread of its own so the
    // picture encoder is never kept waiting.
    void WriteLoop();
    void SoundLoop();
    bool finishedOk = false;
    int64_t Total() const;
};

PipelineRun::PipelineRun(std::vector<InputOptions> inputs, OutputOptions output, PipelineCallbacks callbacks,
                         PipelineGate* gate)
    : d(std::make_unique<State>())
{
    d->inputs = std::move(inputs);
    d->output = std::move(output);
    d->callbacks = std::move(callbacks);
    d->gate = gate;
}

PipelineRun::~PipelineRun() = default;

int64_t PipelineRun::TotalUs() const
{
    return d->Total();
}

int64_t PipelineRun::State::Total() const
{
    // A negative total means the length is unknown. With an input of 60 s and a start at 10 s, 50
    // s remain; a duration of 20 s in the plan then makes it 20 s. If the input's length is
    // unknown, the plan's duration is used alone.
    int64_t total = in.DurationUs();
    if (total >= 0 && output.startTime > 0)
        total = std::max<int64_t>(0, total - output.startTime);
    if (plan.durationUs >= 0)
        total = total >= 0 ? std::min(total, plan.durationUs) : plan.durationUs;
    return total;
}

MediaError PipelineRun::Open(bool dryRun)
{
    State& s = *d;
    // Errors of the inputs and decoders name the (first) input, those of the
    // filters and the output the output.
    const QString& output = s.output.fileName;
    if (MediaError e = s.in.Open(s.inputs); e.IsError())
        return e;
    // The plan comes before the decoders because it decides which streams are encoded; a copied
    // stream needs no decoder.
    if (MediaError e = BuildOptionPlan(s.output, s.inputs[0], s.in.Source(), &s.plan); e.IsError())
        return e;
    if (MediaError e = s.in.OpenDecoders(s.plan.video == StreamMode::Encode, s.plan.audio == StreamMode::Encode);
        e.IsError())
        return e;
    if (s.plan.video == StreamMode::Encode) {
        AVCodecContext* dec = s.in.VideoDecoder();
        AVStream* st = s.in.VideoStream();
        const AVRational sar = av_guess_sample_aspect_ratio(s.in.Context(), st, nullptr);
        s.hookSplit = s.plan.hookBits != 0;
        if (s.hookSplit) {
            // The hook writes its picture back in the frame's format, which the
            // colour converter cannot do for every format (palettes): those
            // reach the hook in the encoder's format instead.
            std::string hookFilter = s.plan.hookFilter;
            if (!sws_isSupportedOutput(dec->pix_fmt)) {
                const AVPixelFormat to = sws_isSupportedOutput(s.plan.pixFmt) ? s.plan.pixFmt : AV_PIX_FMT_BGRA;
                // The comma is added only when there is a filter before it: "yadif" becomes
                // "yadif,format=pix_fmts=bgra", an empty filter just "format=pix_fmts=bgra".
                hookFilter += (hookFilter.empty() ? "" : ",") + std::string("format=pix_fmts=") +
                              av_get_pix_fmt_name(to);
            }
            if (MediaError e = s.hookChain.OpenVideo(dec->width, dec->height, dec->pix_fmt, st->time_base, sar,
                                                     s.in.Source().frameRate, hookFilter, output);
                e.IsError())
                return e;
            // The hook paints the picture back in the format it was given.
            AVFilterContext* k = s.hookChain.Sink();
            // The second chain starts from what the first one's sink delivers, since the hook
            // filter may have changed size, format, time base or aspect.
            if (MediaError e = s.videoChain.OpenVideo(av_buffersink_get_w(k), av_buffersink_get_h(k),
                                                      AVPixelFormat(av_buffersink_get_format(k)),
                                                      av_buffersink_get_time_base(k),
                                                      av_buffersink_get_sample_aspect_ratio(k),
                                                      s.in.Source().frameRate, s.plan.videoFilter, output);
                e.IsError())
                return e;
        } else if (MediaError e = s.videoChain.OpenVideo(dec->width, dec->height, dec->pix_fmt, st->time_base, sar,
                                                         s.in.Source().frameRate, s.plan.videoFilter, output);
                   e.IsError()) {
            return e;
        }
    }
    if (s.plan.audio == StreamMode::Encode) {
        AVCodecContext* dec = s.in.AudioDecoder();
        if (dec->sample_fmt == AV_SAMPLE_FMT_NONE || dec->sample_rate <= 0) {
            const QString& input = s.inputs[0].fileName;
            return MediaError{QStringLiteral("Cannot read the sound format of %1").arg(input), input, -1, {}};
        }
        if (MediaError e = s.audioChain.OpenAudio(dec->sample_rate, dec->sample_fmt, dec->ch_layout,
                                                  s.plan.audioFilter, output);
            e.IsError())
            return e;
    }
    // Comes last because the encoders take their formats from the sinks of the chains opened
    // above.
    if (MediaError e = s.out.Open(s.plan, output, s.in, &s.videoChain, &s.audioChain, dryRun); e.IsError())
        return e;
    s.opened = true;
    return {};
}

MediaError PipelineRun::Run(bool* stopped)
{
    State& s = *d;
    *stopped = false;
    if (!s.opened) {
        return MediaError{QStringLiteral("The task was not set up"), s.output.fileName, -1, {}};
    }
    // The threads use the state by reference, so every way out below this point has to join them
    // first.
    std::thread hook([&s] { s.HookLoop(); });
    std::thread writer([&s] { s.WriteLoop(); });
    bool wasStopped = false;
    const bool readOk = s.ReadAll(&wasStopped);
    // Only a stop or a failure aborts the queues. After a normal end they must run empty, as Abort
    // would throw away the frames still in them.
    if (!readOk || wasStopped) {
        s.toHook.Abort();
        s.toWriter.Abort();
        s.toSound.Abort();
    }
    // The writer joins its sound thread before it returns, so after these two joins nothing else
    // uses the output and Finish may be called here.
    hook.join();
    writer.join();
    if (!s.finishedOk && s.out.HeaderWritten()) {
        // Stopped or failed: close the file properly so the part written so far stays usable.
        if (const MediaError e = s.out.Finish(false); e.IsError())
            LogMessage(e.Text());
    }
    // A failure is reported even if the task was stopped as well.
    if (s.failed) {
        std::lock_guard lock(s.errorMutex);
        return s.error;
    }
    if (wasStopped) {
        *stopped = true;
        return {};
    }
    // Damaged packets are passed over without an error, so a run can reach its end with nothing
    // written; that counts as a failure.
    if (s.out.PacketsWritten() == 0)
        return MediaError{QStringLiteral("Nothing could be decoded from %1").arg(s.inputs[0].fileName),
                          s.inputs[0].fileName, -1, {}};
    return {};
}

// ---- Reading stage -------------------------------------------------------

bool PipelineRun::State::Done() const
{
    // With a hook, the chain in front of it decides, since it is the one the reading stage feeds.
    // Once both streams are done, the rest of the input need not be read.
    const bool videoDone = plan.video == StreamMode::None ||
                           (plan.video == StreamMode::Encode ? hookSplit ? hookChain.Ended() : videoChain.Ended()
                                                             : copyVideoDone);
    const bool audioDone = plan.audio == StreamMode::None ||
                           (plan.audio == StreamMode::Encode ? audioChain.Ended() : copyAudioDone);
    return videoDone && audioDone;
}

bool PipelineRun::State::ReadAll(bool* stopped)
{
    in.SeekToStart();
    av::PacketPtr pkt = av::MakePacket();
    // An index of -1 matches no packet, so the packets of an unused stream are just released.
    const int vIdx = plan.video != StreamMode::None ? in.VideoIndex() : -1;
    const int aIdx = plan.audio != StreamMode::None ? in.AudioIndex() : -1;
    for (;;) {
        // Asked before every read, so a stop takes effect between two packets.
        if (!gate->Pass()) {
            *stopped = true;
            return true;
        }
        if (failed)
            return false;
        const MediaResult<ReadOutcome> got = in.Read(pkt.get(), framesRead);
        if (got.value == ReadOutcome::Again) {
            // Nothing to read yet. The short sleep avoids a busy loop, and the gate is asked again
            // before the next try.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (got.value == ReadOutcome::End)
            break;  // also a file that ends early or damaged: what was read is kept
        if (!got.Ok()) {
            // An input that went away, was cut short or cannot be read is no
            // end: the task fails rather than finish with part of its frames.
            Fail(got.error);
            return false;
        }
        bool ok = true;
        if (pkt->stream_index == vIdx) {
            ok = plan.video == StreamMode::Copy ? CopyPacket(pkt.get(), true)
                                                : Decode(in.VideoDecoder(), pkt.get(), true);
        } else if (pkt->stream_index == aIdx) {
            ok = plan.audio == StreamMode::Copy ? CopyPacket(pkt.get(), false)
                                                : Decode(in.AudioDecoder(), pkt.get(), false);
        }
        // A copied packet may have been moved into an item by now; releasing the empty one does no
        // harm.
        av_packet_unref(pkt.get());
        if (!ok)
            return false;
        if (Done())
            break;
    }
    // Drain the decoders and the filter chains, then tell the next stages.
    if (plan.video == StreamMode::Encode && !ReadChain().Ended()) {
        // The order matters: the decoder gives up its last frames, the chain receives them, and
        // only then is the chain told that no more will come.
        if (!Decode(in.VideoDecoder(), nullptr, true))
            return false;
        ReadChain().Push(nullptr);
        if (!DrainChain(ReadChain(), Item::Video))
            return false;
    }
    if (plan.audio == StreamMode::Encode && !audioChain.Ended()) {
        if (!Decode(in.AudioDecoder(), nullptr, false))
            return false;
        audioChain.Push(nullptr);
        if (!DrainChain(audioChain, Item::Audio))
            return false;
    }
    Item end;
    // With a hook, videoChain has not been flushed yet; the hook stage does that when this item
    // reaches it.
    end.kind = Item::End;
    return toHook.Push(std::move(end)) || !failed;
}

// A damaged packet or frame is passed over, as the command line does; the
// log names the picture (counted from the task's first, in decoding order:
// the decoder's threads hand errors back in that order too).
void PipelineRun::State::PassOver(int ret, bool video)
{
    // Pictures read plus pictures skipped gives the number, counted from 0: after 10 read and 2
    // skipped, the next damaged one is 12. Sound and copied streams get -1.
    const int64_t frame = video && plan.video == StreamMode::Encode ? framesRead + picturesSkipped++ : -1;
    const MediaError e{QStringLiteral("Decoding error in %1").arg(inputs[0].fileName), inputs[0].fileName, frame,
                       av::ErrorText(ret)};
    if (e.frame >= 0)
        LogMessage(QStringLiteral("%1, frame %2 passed over: %3").arg(e.message).arg(e.frame).arg(e.ffmpegText));
    else
        LogMessage(QStringLiteral("%1: %2").arg(e.message, e.ffmpegText));
}

bool PipelineRun::State::Decode(AVCodecContext* dec, AVPacket* pkt, bool video)
{
    // A null packet starts draining, and the loop below then receives the frames the decoder was
    // holding back. For a normal packet the loop runs until EAGAIN, so the decoder is ready to
    // take the next one.
    int ret = avcodec_send_packet(dec, pkt);
    if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        PassOver(ret, video);
        return true;
    }
    av::FramePtr frame = av::MakeFrame();
    for (;;) {
        ret = avcodec_receive_frame(dec, frame.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0) {
            PassOver(ret, video);
            return true;
        }
        if (!(video ? FeedVideo(frame.get()) : FeedAudio(frame.get())))
            return false;
        av_frame_unref(frame.get());
    }
}

bool PipelineRun::State::FeedVideo(AVFrame* frame)
{
    ++framesRead;
    // Hides the member of the same name on purpose of the split: with a hook this is hookChain.
    FilterChain& videoChain = ReadChain();
    if (videoChain.Ended())
        return true;
    AVStream* st = in.VideoStream();
    int64_t ts = frame->best_effort_timestamp;
    // A picture without a time follows the last one by its duration, at least one tick so that
    // times keep rising. The very first one starts at 0.
    if (ts == AV_NOPTS_VALUE)
        ts = lastVideoPts == AV_NOPTS_VALUE ? 0 : lastVideoPts + std::max<int64_t>(1, frame->pkt_duration);
    else
        ts -= av_rescale_q(in.StartOffsetUs(), AV_TIME_BASE_Q, st->time_base);
    // Stored without the start offset, so a later picture that continues from it must not have the
    // offset taken off again.
    lastVideoPts = ts;
    frame->pts = ts;
    const int ret = videoChain.Push(frame);
    if (ret < 0) {
        FilterFailed(QStringLiteral("Filtering the picture of %1 failed").arg(inputs[0].fileName), ret, framesRead - 1);
        return false;
    }
    return DrainChain(videoChain, Item::Video);
}

bool PipelineRun::State::FeedAudio(AVFrame* frame)
{
    if (plan.video == StreamMode::None)
        ++framesRead;
    if (audioChain.Ended())
        return true;
    AVStream* st = in.AudioStream();
    const AVRational sr{1, frame->sample_rate > 0 ? frame->sample_rate : 1};
    int64_t ts = frame->best_effort_timestamp;
    // Counted in samples from here on, after the input's start offset is taken off.
    if (ts != AV_NOPTS_VALUE)
        ts = av_rescale_q(ts - av_rescale_q(in.StartOffsetUs(), AV_TIME_BASE_Q, st->time_base), st->time_base, sr);
    // Sound continues where the last frame ended unless its time jumps clearly.
    if (ts == AV_NOPTS_VALUE ||
        (nextAudioPts != AV_NOPTS_VALUE && std::llabs(ts - nextAudioPts) < frame->sample_rate / 20))
        ts = nextAudioPts == AV_NOPTS_VALUE ? 0 : nextAudioPts;
    frame->pts = ts;
    nextAudioPts = ts + frame->nb_samples;
    const int ret = audioChain.Push(frame);
    if (ret < 0) {
        FilterFailed(QStringLiteral("Filtering the sound of %1 failed").arg(inputs[0].fileName), ret, -1);
        return false;
    }
    return DrainChain(audioChain, Item::Audio);
}

// Pulls until the chain wants more input or has ended, as one frame pushed in may give none or
// several back. A new frame is made for each pull because its ownership moves on with the item.
bool PipelineRun::State::DrainChain(FilterChain& chain, Item::Kind kind)
{
    for (;;) {
        av::FramePtr out = av::MakeFrame();
        const int ret = chain.Pull(out.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0) {
            FilterFailed(QStringLiteral("Filtering %1 failed").arg(inputs[0].fileName), ret,
                         kind == Item::Video ? framesRead - 1 : -1);
            return false;
        }
        Item item;
        item.kind = kind;
        item.frame = std::move(out);
        // Blocks while the queue is full, which holds back reading; false means that the run was
        // aborted.
        if (!toHook.Push(std::move(item)))
            return false;
    }
}

bool PipelineRun::State::CopyPacket(AVPacket* pkt, bool video)
{
    if (video || plan.video == StreamMode::None)
        ++framesRead;
    if (video ? copyVideoDone : copyAudioDone)
        return true;
    AVStream* st = video ? in.VideoStream() : in.AudioStream();
    // Makes times count from the cut: an offset of 1 s and a cut at 2 s give 270000 ticks at
    // 1/90000.
    const int64_t shift = av_rescale_q(in.StartOffsetUs() + plan.cutStartUs, AV_TIME_BASE_Q, st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts -= shift;
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts -= shift;
    const int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    // Packets before the cut are dropped. Without a cut, negative times are kept, as they can
    // belong to the start of the stream.
    if (plan.cutStartUs > 0 && t != AV_NOPTS_VALUE && t < 0)
        return true;
    if (video && waitingVideoKey) {
        // A copied picture stream starts at a key frame, or it cannot be decoded.
        if (!(pkt->flags & AV_PKT_FLAG_KEY))
            return true;
        waitingVideoKey = false;
    }
    // The limit is compared with the time after the cut. The first packet at or past it marks this
    // stream as done, and its later packets are ignored.
    if (plan.durationUs >= 0 && t != AV_NOPTS_VALUE &&
        av_rescale_q(t, st->time_base, AV_TIME_BASE_Q) >= plan.durationUs) {
        (video ? copyVideoDone : copyAudioDone) = true;
        return true;
    }
    Item item;
    item.kind = video ? Item::CopyVideo : Item::CopyAudio;
    item.packet = av::MakePacket();
    // Moves the reference instead of copying it and leaves the reader's packet blank for the next
    // read.
    av_packet_move_ref(item.packet.get(), pkt);
    return toHook.Push(std::move(item));
}

// ---- Hook stage ----------------------------------------------------------

void PipelineRun::State::HookLoop()
{
    if (callbacks.threadStarted)
        callbacks.threadStarted();
    PipelineHook hook(plan.hookBits, callbacks.hook, callbacks.threadStarted);
    const bool hooked = plan.hookBits && callbacks.hook;
    // Pictures handed to the hook stage so far; before it is raised, it is the number of the
    // current picture, counted from 0.
    int number = 0;
    Item item;
    while (toHook.Pop(item)) {
        const bool end = item.kind == Item::End;
        // Pictures go through the hook and then the rest of their chain. Sound, copied packets and
        // pictures of a run without a split go straight on to the writer.
        if (item.kind == Item::Video && hookSplit) {
            AVFrame* frame = item.frame.get();
            if (hooked) {
                // The cut start is added back so the hook sees the time in the input: 1 s after a
                // cut at 10 s is 11 s.
                const int64_t timeUs =
                    av_rescale_q(frame->pts, hookChain.SinkTimeBase(), AV_TIME_BASE_Q) + plan.cutStartUs;
                if (MediaError e = hook.Run(frame, number, timeUs); e.IsError()) {
                    // Set here because Fail would otherwise fill in the output's name.
                    e.path = inputs[0].fileName;
                    Fail(std::move(e));
                    return;
                }
            }
            ++number;
            // On through the rest of the picture chain.
            const int ret = videoChain.Push(frame);
            if (ret < 0) {
                FilterFailed(QStringLiteral("Filtering the picture of %1 failed").arg(inputs[0].fileName), ret, number - 1);
                return;
            }
        } else if (end && hookSplit) {
            // Flushes the chain; the loop below then passes on the pictures it still held.
            videoChain.Push(nullptr);
        } else {
            if (!PassOn(std::move(item), hook))
                return;
            continue;
        }
        for (;;) {
            av::FramePtr out = av::MakeFrame();
            const int ret = videoChain.Pull(out.get());
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                break;
            if (ret < 0) {
                FilterFailed(QStringLiteral("Filtering %1 failed").arg(inputs[0].fileName), ret, number - 1);
                return;
            }
            Item filtered;
            filtered.kind = Item::Video;
            filtered.frame = std::move(out);
            if (!PassOn(std::move(filtered), hook))
                return;
        }
        if (end) {
            // The End goes on only after the last pictures, because the writer finishes the file
            // as soon as it sees it.
            PassOn(std::move(item), hook);
            return;
        }
    }
}

// Hands an item to the writing stage, taking a preview picture of a frame on
// its way; false when the stage is gone or the item ended the stream.
bool PipelineRun::State::PassOn(Item item, PipelineHook& hook)
{
    // The preview is taken from the filtered picture about to be encoded, and only when asked for,
    // so that no picture is scaled for nothing.
    if (item.kind == Item::Video && callbacks.wantPreview && callbacks.wantPreview()) {
        const QImage small = hook.Preview(item.frame.get());
        if (!small.isNull())
            callbacks.preview(small);
    }
    const bool end = item.kind == Item::End;
    return toWriter.Push(std::move(item)) && !end;
}

// ---- Writing stage -------------------------------------------------------

void PipelineRun::State::SoundLoop()
{
    if (callbacks.threadStarted)
        callbacks.threadStarted();
    Item item;
    while (toSound.Pop(item)) {
        const bool end = item.kind == Item::End;
        // The End becomes a null frame, which drains the FIFO and the encoder on this thread.
        if (MediaError e = out.SendAudio(end ? nullptr : item.frame.get(), audioChain.SinkTimeBase()); e.IsError()) {
            Fail(std::move(e));
            return;
        }
        if (end)
            return;
    }
}

void PipelineRun::State::WriteLoop()
{
    if (callbacks.threadStarted)
        callbacks.threadStarted();
    const int64_t total = Total();
    auto last = std::chrono::steady_clock::now();
    std::thread sound;
    // Copied sound needs no thread of its own; WriteCopy handles it on this one.
    if (plan.audio == StreamMode::Encode)
        sound = std::thread([this] { SoundLoop(); });
    Item item;
    while (toWriter.Pop(item)) {
        MediaError err;
        bool ok = true;
        switch (item.kind) {
        case Item::Video:
            err = out.SendVideo(item.frame.get(), videoChain.SinkTimeBase());
            ok = err.Ok();
            break;
        case Item::Audio:
            // Waits when the sound encoder is a full queue behind, 48 frames; false means that the
            // run was aborted.
            ok = toSound.Push(std::move(item));
            break;
        case Item::CopyVideo:
        case Item::CopyAudio:
            err = out.WriteCopy(item.packet.get(), item.kind == Item::CopyVideo);
            ok = err.Ok();
            break;
        case Item::End:
            // The sound thread must have written its last packets before Finish writes the
            // trailer, and Finish uses the sound encoder too.
            if (sound.joinable()) {
                Item end;
                end.kind = Item::End;
                toSound.Push(std::move(end));
                sound.join();
            }
            // After a failure the file is left to Run, which closes it without draining the
            // encoders.
            if (!failed)
                err = out.Finish(true);
            ok = !failed && err.Ok();
            if (ok)
                finishedOk = true;
            break;
        }
        if (!ok) {
            // An encoding error names the picture it belongs to.
            if (err.IsError())
                Fail(std::move(err));
            break;
        }
        if (item.kind == Item::End)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (callbacks.progress && now - last >= kProgressEvery) {
            last = now;
            int64_t pos = out.PositionUs();
            // The end of the last packet can lie past the planned length, so the position is
            // capped. An unknown total is handed on as a negative number.
            if (total >= 0)
                pos = std::min(pos, total);
            callbacks.progress(pos, total);
        }
    }
    // Reached with the thread still running when the loop ended without an End. It has to be woken
    // before the join, and destroying a joinable std::thread would end the program.
    if (sound.joinable()) {
        toSound.Abort();
        sound.join();
    }
}
