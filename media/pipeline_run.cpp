#include "media/pipeline_run.h"

#include "media/av_util.h"
#include "media/filter_chain.h"
#include "media/pipeline_bands.h"
#include "media/pipeline_convert.h"
#include "media/pipeline_gate.h"
#include "media/pipeline_input.h"
#include "media/pipeline_output.h"
#include "media/pipeline_queue.h"
#include "services/log.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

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
    PipelineGate* gate = nullptr;

    PipelineInput in;
    OptionPlan plan;
    FilterChain videoChain;
    FilterChain audioChain;
    PipelineOutput out;
    bool opened = false;

    PipelineQueue<Item> toHook{kQueueFrames};
    PipelineQueue<Item> toWriter{kQueueFrames};
    PipelineQueue<Item> toSound{kQueueFrames * 8};  // sound frames are small
    std::mutex errorMutex;
    QString error;
    std::atomic<bool> failed{false};
    std::atomic<bool> written{false};

    void Fail(const QString& text)
    {
        {
            std::lock_guard lock(errorMutex);
            if (error.isEmpty())
                error = text;
        }
        failed = true;
        toHook.Abort();
        toWriter.Abort();
        toSound.Abort();
    }

    // Reading stage.
    int64_t nextAudioPts = AV_NOPTS_VALUE;
    int64_t lastVideoPts = AV_NOPTS_VALUE;
    bool waitingVideoKey = true;
    bool copyVideoDone = false;
    bool copyAudioDone = false;
    bool ReadAll(bool* stopped);
    bool Decode(AVCodecContext* dec, AVPacket* pkt, bool video);
    bool FeedVideo(AVFrame* frame);
    bool FeedAudio(AVFrame* frame);
    bool DrainChain(FilterChain& chain, Item::Kind kind);
    bool CopyPacket(AVPacket* pkt, bool video);
    bool Done() const;

    // Hook stage.
    void HookLoop();
    void HookFrame(AVFrame* frame, int number);
    void Preview(AVFrame* frame);
    QImage picture;
    std::unique_ptr<PipelineBands> bands;
    std::vector<av::SwsPtr> toPicture;  // one per band
    av::SwsPtr fromPicture;
    av::SwsPtr toPreview;
    AVBufferPool* framePool = nullptr;
    int framePoolSize = 0;
    ~State() { av_buffer_pool_uninit(&framePool); }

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
    int64_t total = in.DurationUs();
    if (total >= 0 && output.startTime > 0)
        total = std::max<int64_t>(0, total - output.startTime);
    if (plan.durationUs >= 0)
        total = total >= 0 ? std::min(total, plan.durationUs) : plan.durationUs;
    return total;
}

bool PipelineRun::Open(bool dryRun, QString* error)
{
    State& s = *d;
    if (!s.in.Open(s.inputs, error))
        return false;
    if (!BuildOptionPlan(s.output, s.inputs[0], s.in.Source(), &s.plan, error))
        return false;
    if (!s.in.OpenDecoders(s.plan.video == StreamMode::Encode, s.plan.audio == StreamMode::Encode, error))
        return false;
    if (s.plan.video == StreamMode::Encode) {
        AVCodecContext* dec = s.in.VideoDecoder();
        AVStream* st = s.in.VideoStream();
        const AVRational sar = av_guess_sample_aspect_ratio(s.in.Context(), st, nullptr);
        if (!s.videoChain.OpenVideo(dec->width, dec->height, dec->pix_fmt, st->time_base, sar,
                                    s.in.Source().frameRate, s.plan.videoFilter, error))
            return false;
    }
    if (s.plan.audio == StreamMode::Encode) {
        AVCodecContext* dec = s.in.AudioDecoder();
        if (dec->sample_fmt == AV_SAMPLE_FMT_NONE || dec->sample_rate <= 0) {
            *error = QStringLiteral("Cannot read the sound format of %1").arg(s.inputs[0].fileName);
            return false;
        }
        if (!s.audioChain.OpenAudio(dec->sample_rate, dec->sample_fmt, dec->ch_layout, s.plan.audioFilter, error))
            return false;
    }
    if (!s.out.Open(s.plan, s.output.fileName, s.in, &s.videoChain, &s.audioChain, dryRun, error))
        return false;
    s.opened = true;
    return true;
}

bool PipelineRun::Run(QString* error, bool* stopped)
{
    State& s = *d;
    *stopped = false;
    if (!s.opened) {
        *error = QStringLiteral("The task was not set up");
        return false;
    }
    std::thread hook([&s] { s.HookLoop(); });
    std::thread writer([&s] { s.WriteLoop(); });
    bool wasStopped = false;
    const bool readOk = s.ReadAll(&wasStopped);
    if (!readOk || wasStopped) {
        s.toHook.Abort();
        s.toWriter.Abort();
        s.toSound.Abort();
    }
    hook.join();
    writer.join();
    if (!s.finishedOk && s.out.HeaderWritten()) {
        // Stopped or failed: close the file properly so the part written so far stays usable.
        QString ignored;
        s.out.Finish(false, &ignored);
    }
    if (s.failed) {
        *error = s.error;
        return false;
    }
    if (wasStopped) {
        *stopped = true;
        return true;
    }
    if (s.out.PacketsWritten() == 0) {
        *error = QStringLiteral("Nothing could be decoded from %1").arg(s.inputs[0].fileName);
        return false;
    }
    return true;
}

// ---- Reading stage -------------------------------------------------------

bool PipelineRun::State::Done() const
{
    const bool videoDone = plan.video == StreamMode::None ||
                           (plan.video == StreamMode::Encode ? videoChain.Ended() : copyVideoDone);
    const bool audioDone = plan.audio == StreamMode::None ||
                           (plan.audio == StreamMode::Encode ? audioChain.Ended() : copyAudioDone);
    return videoDone && audioDone;
}

bool PipelineRun::State::ReadAll(bool* stopped)
{
    in.SeekToStart();
    AVFormatContext* ctx = in.Context();
    av::PacketPtr pkt = av::MakePacket();
    const int vIdx = plan.video != StreamMode::None ? in.VideoIndex() : -1;
    const int aIdx = plan.audio != StreamMode::None ? in.AudioIndex() : -1;
    for (;;) {
        if (!gate->Pass()) {
            *stopped = true;
            return true;
        }
        if (failed)
            return false;
        const int ret = av_read_frame(ctx, pkt.get());
        if (ret == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (ret < 0) {
            // A damaged or truncated file ends where it can no longer be read, as with the command line.
            if (ret != AVERROR_EOF)
                LogMessage(QStringLiteral("Reading %1 stopped: %2").arg(inputs[0].fileName, av::ErrorText(ret)));
            break;
        }
        bool ok = true;
        if (pkt->stream_index == vIdx) {
            ok = plan.video == StreamMode::Copy ? CopyPacket(pkt.get(), true)
                                                : Decode(in.VideoDecoder(), pkt.get(), true);
        } else if (pkt->stream_index == aIdx) {
            ok = plan.audio == StreamMode::Copy ? CopyPacket(pkt.get(), false)
                                                : Decode(in.AudioDecoder(), pkt.get(), false);
        }
        av_packet_unref(pkt.get());
        if (!ok)
            return false;
        if (Done())
            break;
    }
    // Drain the decoders and the filter chains, then tell the next stages.
    if (plan.video == StreamMode::Encode && !videoChain.Ended()) {
        if (!Decode(in.VideoDecoder(), nullptr, true))
            return false;
        videoChain.Push(nullptr);
        if (!DrainChain(videoChain, Item::Video))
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
    end.kind = Item::End;
    return toHook.Push(std::move(end)) || !failed;
}

bool PipelineRun::State::Decode(AVCodecContext* dec, AVPacket* pkt, bool video)
{
    int ret = avcodec_send_packet(dec, pkt);
    if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        // A damaged packet is passed over, as the command line does.
        LogMessage(QStringLiteral("Decoding error in %1: %2").arg(inputs[0].fileName, av::ErrorText(ret)));
        return true;
    }
    av::FramePtr frame = av::MakeFrame();
    for (;;) {
        ret = avcodec_receive_frame(dec, frame.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0) {
            LogMessage(QStringLiteral("Decoding error in %1: %2").arg(inputs[0].fileName, av::ErrorText(ret)));
            return true;
        }
        if (!(video ? FeedVideo(frame.get()) : FeedAudio(frame.get())))
            return false;
        av_frame_unref(frame.get());
    }
}

bool PipelineRun::State::FeedVideo(AVFrame* frame)
{
    if (videoChain.Ended())
        return true;
    AVStream* st = in.VideoStream();
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = lastVideoPts == AV_NOPTS_VALUE ? 0 : lastVideoPts + std::max<int64_t>(1, frame->pkt_duration);
    else
        ts -= av_rescale_q(in.StartOffsetUs(), AV_TIME_BASE_Q, st->time_base);
    lastVideoPts = ts;
    frame->pts = ts;
    const int ret = videoChain.Push(frame);
    if (ret < 0) {
        Fail(QStringLiteral("Filtering the picture of %1 failed: %2").arg(inputs[0].fileName, av::ErrorText(ret)));
        return false;
    }
    return DrainChain(videoChain, Item::Video);
}

bool PipelineRun::State::FeedAudio(AVFrame* frame)
{
    if (audioChain.Ended())
        return true;
    AVStream* st = in.AudioStream();
    const AVRational sr{1, frame->sample_rate > 0 ? frame->sample_rate : 1};
    int64_t ts = frame->best_effort_timestamp;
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
        Fail(QStringLiteral("Filtering the sound of %1 failed: %2").arg(inputs[0].fileName, av::ErrorText(ret)));
        return false;
    }
    return DrainChain(audioChain, Item::Audio);
}

bool PipelineRun::State::DrainChain(FilterChain& chain, Item::Kind kind)
{
    for (;;) {
        av::FramePtr out = av::MakeFrame();
        const int ret = chain.Pull(out.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0) {
            Fail(QStringLiteral("Filtering %1 failed: %2").arg(inputs[0].fileName, av::ErrorText(ret)));
            return false;
        }
        Item item;
        item.kind = kind;
        item.frame = std::move(out);
        if (!toHook.Push(std::move(item)))
            return false;
    }
}

bool PipelineRun::State::CopyPacket(AVPacket* pkt, bool video)
{
    if (video ? copyVideoDone : copyAudioDone)
        return true;
    AVStream* st = video ? in.VideoStream() : in.AudioStream();
    const int64_t shift = av_rescale_q(in.StartOffsetUs() + plan.cutStartUs, AV_TIME_BASE_Q, st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts -= shift;
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts -= shift;
    const int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (plan.cutStartUs > 0 && t != AV_NOPTS_VALUE && t < 0)
        return true;
    if (video && waitingVideoKey) {
        // A copied picture stream starts at a key frame, or it cannot be decoded.
        if (!(pkt->flags & AV_PKT_FLAG_KEY))
            return true;
        waitingVideoKey = false;
    }
    if (plan.durationUs >= 0 && t != AV_NOPTS_VALUE &&
        av_rescale_q(t, st->time_base, AV_TIME_BASE_Q) >= plan.durationUs) {
        (video ? copyVideoDone : copyAudioDone) = true;
        return true;
    }
    Item item;
    item.kind = video ? Item::CopyVideo : Item::CopyAudio;
    item.packet = av::MakePacket();
    av_packet_move_ref(item.packet.get(), pkt);
    return toHook.Push(std::move(item));
}

// ---- Hook stage ----------------------------------------------------------

void PipelineRun::State::HookLoop()
{
    if (callbacks.threadStarted)
        callbacks.threadStarted();
    int number = 0;
    Item item;
    while (toHook.Pop(item)) {
        if (item.kind == Item::Video) {
            if (plan.hookBits && callbacks.hook)
                HookFrame(item.frame.get(), number);
            ++number;
            if (callbacks.wantPreview && callbacks.wantPreview())
                Preview(item.frame.get());
        }
        const bool end = item.kind == Item::End;
        if (!toWriter.Push(std::move(item)) || end)
            return;
    }
}

// Rows of band i of n: even starts, so 4:2:0 chroma rows split cleanly.
static void BandRows(int h, int i, int n, int* y0, int* y1)
{
    *y0 = int(int64_t(h) * i / n) & ~1;
    *y1 = i == n - 1 ? h : int(int64_t(h) * (i + 1) / n) & ~1;
}

void PipelineRun::State::HookFrame(AVFrame* frame, int number)
{
    const bool deep = plan.hookBits == 32;
    const AVPixelFormat rgb = deep ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    const QImage::Format qfmt = deep ? QImage::Format_RGB32 : QImage::Format_BGR888;
    const int w = frame->width, h = frame->height;
    const AVPixelFormat fmt = AVPixelFormat(frame->format);
    if (picture.width() != w || picture.height() != h || picture.format() != qfmt)
        picture = QImage(w, h, qfmt);
    if (picture.isNull()) {
        Fail(QStringLiteral("Out of memory for a %1x%2 picture").arg(w).arg(h));
        return;
    }
    if (!bands) {
        // Helpers for the colour conversions of large pictures.
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        const int helpers = h >= 64 ? std::clamp(cores / 2 - 1, 0, 3) : 0;
        bands = std::make_unique<PipelineBands>(helpers, callbacks.threadStarted);
        toPicture.resize(size_t(bands->Count()));
    }
    const int n = bands->Count();
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    const int pitch = int(picture.bytesPerLine());
    uchar* pixels = picture.bits();
    bool converted = true;
    bands->Run([&](int i) {
        int y0, y1;
        BandRows(h, i, n, &y0, &y1);
        if (y1 <= y0)
            return;
        av::SwsPtr& ctx = toPicture[size_t(i)];
        ctx.reset(sws_getCachedContext(ctx.release(), w, y1 - y0, fmt, w, y1 - y0, rgb, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr));
        if (!ctx) {
            converted = false;
            return;
        }
        const uint8_t* src[4] = {};
        for (int p = 0; p < 4 && frame->data[p]; ++p) {
            const int shift = (p == 1 || p == 2) ? desc->log2_chroma_h : 0;
            src[p] = frame->data[p] + int64_t(y0 >> shift) * frame->linesize[p];
        }
        uint8_t* dst[4] = {pixels + int64_t(y0) * pitch, nullptr, nullptr, nullptr};
        int dstLines[4] = {pitch, 0, 0, 0};
        sws_scale(ctx.get(), src, frame->linesize, 0, y1 - y0, dst, dstLines);
    });
    if (!converted) {
        Fail(QStringLiteral("Cannot convert %1 pictures for the frame hook").arg(QLatin1String(desc->name)));
        return;
    }

    const uchar* before = picture.constBits();
    const int64_t timeUs =
        av_rescale_q(frame->pts, videoChain.SinkTimeBase(), AV_TIME_BASE_Q) + plan.cutStartUs;
    if (!callbacks.hook(picture, number, timeUs)) {
        picture = QImage();  // the hook may have left it in any state
        return;
    }
    if (picture.constBits() != before || picture.width() != w || picture.height() != h ||
        picture.format() != qfmt) {
        // The hook replaced the picture instead of painting on it.
        if (picture.width() != w || picture.height() != h) {
            LogMessage(QStringLiteral("The frame hook changed the picture size to %1x%2; frame %3 passes unchanged")
                           .arg(picture.width()).arg(picture.height()).arg(number));
            picture = QImage();
            return;
        }
        if (picture.format() != qfmt)
            picture = picture.convertToFormat(qfmt);
    }
    // Every pixel is written anew, so a frame still shared (with the decoder's
    // reference pictures, or a repeated frame) gets fresh buffers from a pool,
    // not a copy.
    if (!av_frame_is_writable(frame)) {
        const int size = av_image_get_buffer_size(fmt, w, h, 64);
        if (!framePool || framePoolSize != size) {
            av_buffer_pool_uninit(&framePool);
            framePool = av_buffer_pool_init(size_t(size), nullptr);
            framePoolSize = size;
        }
        av::FramePtr fresh = av::MakeFrame();
        fresh->format = fmt;
        fresh->width = w;
        fresh->height = h;
        fresh->buf[0] = framePool ? av_buffer_pool_get(framePool) : nullptr;
        if (!fresh->buf[0] || av_frame_copy_props(fresh.get(), frame) < 0) {
            Fail(QStringLiteral("Out of memory for a %1x%2 picture").arg(w).arg(h));
            return;
        }
        av_image_fill_arrays(fresh->data, fresh->linesize, fresh->buf[0]->data, fmt, w, h, 64);
        av_frame_unref(frame);
        av_frame_move_ref(frame, fresh.get());
    }
    const uchar* image = picture.constBits();
    const int pitchOut = int(picture.bytesPerLine());
    if (frame->format == AV_PIX_FMT_YUV420P) {
        bands->Run([&](int i) {
            int y0, y1;
            BandRows(h, i, n, &y0, &y1);
            if (y1 <= y0)
                return;
            PackedBgrToYuv420(image + int64_t(y0) * pitchOut, pitchOut, deep ? 4 : 3, w, y1 - y0,
                              frame->data[0] + int64_t(y0) * frame->linesize[0], frame->linesize[0],
                              frame->data[1] + int64_t(y0 / 2) * frame->linesize[1], frame->linesize[1],
                              frame->data[2] + int64_t(y0 / 2) * frame->linesize[2], frame->linesize[2]);
        });
        return;
    }
    fromPicture.reset(sws_getCachedContext(fromPicture.release(), w, h, rgb, w, h, fmt, SWS_BICUBIC, nullptr,
                                           nullptr, nullptr));
    const uint8_t* src[4] = {image, nullptr, nullptr, nullptr};
    const int srcLines[4] = {pitchOut, 0, 0, 0};
    sws_scale(fromPicture.get(), src, srcLines, 0, h, frame->data, frame->linesize);
}

void PipelineRun::State::Preview(AVFrame* frame)
{
    // Small pictures: the interface shows them in a preview box.
    const int w = frame->width, h = frame->height;
    const double k = std::min({1.0, 320.0 / w, 240.0 / h});
    const int pw = std::max(2, int(w * k)), ph = std::max(2, int(h * k));
    QImage small(pw, ph, QImage::Format_RGB32);
    toPreview.reset(sws_getCachedContext(toPreview.release(), w, h, AVPixelFormat(frame->format), pw, ph,
                                         AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!toPreview || small.isNull())
        return;
    uint8_t* dst[4] = {small.bits(), nullptr, nullptr, nullptr};
    int dstLines[4] = {int(small.bytesPerLine()), 0, 0, 0};
    sws_scale(toPreview.get(), frame->data, frame->linesize, 0, h, dst, dstLines);
    callbacks.preview(small);
}

// ---- Writing stage -------------------------------------------------------

void PipelineRun::State::SoundLoop()
{
    if (callbacks.threadStarted)
        callbacks.threadStarted();
    Item item;
    while (toSound.Pop(item)) {
        QString err;
        const bool end = item.kind == Item::End;
        if (!out.SendAudio(end ? nullptr : item.frame.get(), audioChain.SinkTimeBase(), &err)) {
            Fail(err);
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
    if (plan.audio == StreamMode::Encode)
        sound = std::thread([this] { SoundLoop(); });
    Item item;
    while (toWriter.Pop(item)) {
        QString err;
        bool ok = true;
        switch (item.kind) {
        case Item::Video:
            ok = out.SendVideo(item.frame.get(), videoChain.SinkTimeBase(), &err);
            break;
        case Item::Audio:
            ok = toSound.Push(std::move(item));
            break;
        case Item::CopyVideo:
        case Item::CopyAudio:
            ok = out.WriteCopy(item.packet.get(), item.kind == Item::CopyVideo, &err);
            break;
        case Item::End:
            if (sound.joinable()) {
                Item end;
                end.kind = Item::End;
                toSound.Push(std::move(end));
                sound.join();
            }
            ok = !failed && out.Finish(true, &err);
            if (ok)
                finishedOk = true;
            break;
        }
        if (!ok) {
            if (!err.isEmpty())
                Fail(err);
            break;
        }
        if (item.kind == Item::End)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (callbacks.progress && now - last >= kProgressEvery) {
            last = now;
            int64_t pos = out.PositionUs();
            if (total >= 0)
                pos = std::min(pos, total);
            callbacks.progress(pos, total);
        }
    }
    if (sound.joinable()) {
        toSound.Abort();
        sound.join();
    }
}
