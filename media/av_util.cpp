/*
 * Wraps the FFmpeg calls that create, open or copy objects, and sends FFmpeg's log to the
 * project's log. Each wrapper asks AllocationAllowed() before its FFmpeg call and, when refused,
 * reports failure as a null result or AVERROR(ENOMEM), so tests can walk through every
 * out-of-memory path. The failure counter and the last logged error are kept per thread: arming or
 * reading them affects only the calling thread.
 */
#include "media/av_util.h"

#include "services/log.h"

#include <cstdio>
#include <mutex>

namespace av {

QString ErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

namespace {

// Holds the newest error only. A message FFmpeg logs on one of its own worker threads lands in
// that thread's copy, not in the caller's.
thread_local QString lastLogError;
// Allocations left before the seam strikes; negative: off.
thread_local int allocationsBeforeFailure = -1;
thread_local bool allocationFailed = false;

// A custom callback has to filter by level itself; higher numbers are less severe. Lines longer
// than the buffer are cut, and blank ones are dropped.
void LogCallback(void* avcl, int level, const char* fmt, va_list vl)
{
    if (level > av_log_get_level())
        return;
    char line[1024];
    int prefix = 1;
    va_list copy;
    va_copy(copy, vl);
    av_log_format_line(avcl, level, fmt, copy, line, sizeof line, &prefix);
    va_end(copy);
    QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return;
    if (level <= AV_LOG_ERROR)
        lastLogError = text;
    LogMessage(QStringLiteral("FFmpeg: ") + text);
}

}  // namespace

// Level and callback are global to the process, so they are set once, however many threads call
// this.
void RouteLogToProject()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(LogCallback);
    });
}

// The swap also clears the stored text, so a second call without a new error returns an empty
// string.
QString TakeLastLogError()
{
    QString text;
    text.swap(lastLogError);
    return text;
}

// Strikes once: after FailAllocationForTest(2) two calls pass, the third fails and leaves the
// counter at -1, which switches the seam off again.
bool AllocationAllowed()
{
    if (allocationsBeforeFailure < 0)
        return true;
    if (allocationsBeforeFailure-- > 0)
        return true;
    allocationFailed = true;
    return false;
}

void FailAllocationForTest(int n)
{
    allocationsBeforeFailure = n;
    allocationFailed = false;
}

bool AllocationFailedForTest()
{
    return allocationFailed;
}

// With flags 0 an existing key is replaced; FFmpeg copies both strings, so the caller keeps its
// own.
int Dictionary::Set(const char* key, const char* value)
{
    if (!AllocationAllowed())
        return AVERROR(ENOMEM);
    return av_dict_set(&dict_, key, value, 0);
}

FramePtr MakeFrame()
{
    return FramePtr(AllocationAllowed() ? av_frame_alloc() : nullptr);
}

PacketPtr MakePacket()
{
    return PacketPtr(AllocationAllowed() ? av_packet_alloc() : nullptr);
}

CodecPtr MakeCodec(const AVCodec* codec)
{
    return CodecPtr(AllocationAllowed() ? avcodec_alloc_context3(codec) : nullptr);
}

GraphPtr MakeGraph()
{
    return GraphPtr(AllocationAllowed() ? avfilter_graph_alloc() : nullptr);
}

FifoPtr MakeFifo(AVSampleFormat format, int channels, int samples)
{
    return FifoPtr(AllocationAllowed() ? av_audio_fifo_alloc(format, channels, samples) : nullptr);
}

SwrPtr MakeResampler(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
                     const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate, int* error)
{
    // Preset so that a refused allocation reports out of memory without a further branch.
    int ret = AVERROR(ENOMEM);
    SwrContext* raw = nullptr;
    if (AllocationAllowed())
        // FFmpeg 5.1 takes the layouts by non-const pointer but only reads them.
        ret = swr_alloc_set_opts2(&raw, const_cast<AVChannelLayout*>(&outLayout), outFormat, outRate,
                                  const_cast<AVChannelLayout*>(&inLayout), inFormat, inRate, 0, nullptr);
    // Owned before swr_init runs, so a failing init cannot leak the context. The caller gets
    // either an initialised resampler or null.
    SwrPtr swr(raw);
    if (ret >= 0)
        ret = swr_init(swr.get());
    if (error)
        *error = ret < 0 ? ret : 0;
    if (ret < 0)
        swr.reset();
    return swr;
}

int MakeOutput(const AVOutputFormat* muxer, const char* fileName, OutputPtr* out)
{
    if (!AllocationAllowed())
        return AVERROR(ENOMEM);
    AVFormatContext* raw = nullptr;
    const int ret = avformat_alloc_output_context2(&raw, muxer, nullptr, fileName);
    // Frees whatever *out held, even when the call failed and raw is null. A refusal by the seam
    // returns earlier and leaves *out alone.
    out->reset(raw);
    if (ret < 0)
        return ret;
    return raw ? 0 : AVERROR(ENOMEM);
}

int OpenInput(const char* fileName, InputPtr* out, const AVInputFormat* demuxer, AVDictionary** options,
              const AVIOInterruptCB* interrupt)
{
    out->reset();
    if (!AllocationAllowed())
        return AVERROR(ENOMEM);
    // Allocated here rather than by avformat_open_input, because the interrupt callback must be
    // set before the open to be able to stop it.
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return AVERROR(ENOMEM);
    if (interrupt)
        raw->interrupt_callback = *interrupt;
    // A failed open frees the context itself.
    const int ret = avformat_open_input(&raw, fileName, demuxer, options);
    if (ret < 0)
        return ret;
    out->reset(raw);
    return 0;
}

IoContextPtr MakeIoContext(int size, bool writable, void* opaque, int (*read)(void*, uint8_t*, int),
                           int (*write)(void*, uint8_t*, int), int64_t (*seek)(void*, int64_t, int))
{
    if (!AllocationAllowed())
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(av_malloc(size_t(size)));
    // Second seam check, for the context: a count of 0 fails the buffer, a count of 1 fails here
    // with the buffer already allocated and to be freed. av_free accepts null.
    if (!buffer || !AllocationAllowed()) {
        av_free(buffer);
        return nullptr;
    }
    AVIOContext* io = avio_alloc_context(buffer, size, writable ? 1 : 0, opaque, read, write, seek);
    // The context takes over the buffer only when it was created; until then it must be freed
    // here.
    if (!io)
        av_free(buffer);
    return IoContextPtr(io);
}

int OpenWrite(const char* fileName, AVIOContext** io)
{
    if (!AllocationAllowed())
        return AVERROR(ENOMEM);
    return avio_open2(io, fileName, AVIO_FLAG_WRITE, nullptr, nullptr);
}

// The stream belongs to ctx and is freed with it, so the caller must not free the pointer.
AVStream* NewStream(AVFormatContext* ctx)
{
    return AllocationAllowed() ? avformat_new_stream(ctx, nullptr) : nullptr;
}

int CopyParameters(AVCodecParameters* to, const AVCodecParameters* from)
{
    return AllocationAllowed() ? avcodec_parameters_copy(to, from) : AVERROR(ENOMEM);
}

int ParametersFromCodec(AVCodecParameters* to, const AVCodecContext* from)
{
    return AllocationAllowed() ? avcodec_parameters_from_context(to, from) : AVERROR(ENOMEM);
}

// The returned memory belongs to the stream; the caller only fills it in.
uint8_t* NewSideData(AVStream* st, AVPacketSideDataType type, size_t size)
{
    return AllocationAllowed() ? av_stream_new_side_data(st, type, size) : nullptr;
}

}  // namespace av
