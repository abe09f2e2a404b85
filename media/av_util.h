#pragma once
// Small shared pieces of the media engine: owners of FFmpeg objects (every
// object the engine allocates is held by one of these from the moment it
// exists), the allocation helpers with their test seam, error texts, and the
// route of av_log into the project's log.
// Only files in media/ include this header (it pulls in libav* headers).
// Owners are plain values: use each from one thread at a time.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>
#include <memory>

namespace av {

struct FormatInputDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct FormatOutputDeleter {
    void operator()(AVFormatContext* c) const
    {
        if (!c)
            return;
        // A custom I/O context (AVFMT_FLAG_CUSTOM_IO) belongs to whoever made it.
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE) && !(c->flags & AVFMT_FLAG_CUSTOM_IO))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct GraphDeleter {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
// An I/O context made with avio_alloc_context, with its buffer (the opaque
// pointer is not owned).
struct IoContextDeleter {
    void operator()(AVIOContext* io) const
    {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

using InputPtr = std::unique_ptr<AVFormatContext, FormatInputDeleter>;
using OutputPtr = std::unique_ptr<AVFormatContext, FormatOutputDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;

// A channel layout as a value: a copy copies the layout (a custom order's
// map too), the destructor frees it, a move hands it over. It is an
// AVChannelLayout, so it passes where FFmpeg takes one (&layout) and reads
// like one (layout.nb_channels); write into it through FFmpeg only after
// Reset().
class ChannelLayout : public AVChannelLayout {
public:
    ChannelLayout() : AVChannelLayout{} {}
    explicit ChannelLayout(const AVChannelLayout& other) : AVChannelLayout{} { Assign(other); }
    ChannelLayout(const ChannelLayout& other) : AVChannelLayout{} { Assign(other); }
    ChannelLayout(ChannelLayout&& other) noexcept : AVChannelLayout(other) { other.Release(); }
    ChannelLayout& operator=(const ChannelLayout& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ChannelLayout& operator=(ChannelLayout&& other) noexcept
    {
        if (this != &other) {
            Reset();
            static_cast<AVChannelLayout&>(*this) = other;
            other.Release();
        }
        return *this;
    }
    ~ChannelLayout() { Reset(); }

    // The usual layout of a channel count (stereo for 2, 5.1 for 6, ...).
    static ChannelLayout Default(int channels)
    {
        ChannelLayout l;
        av_channel_layout_default(&l, channels);
        return l;
    }
    // Takes a copy of other. A copy that cannot be allocated (only a custom
    // order allocates) becomes the default layout of other's channel count;
    // false then.
    bool Assign(const AVChannelLayout& other)
    {
        Reset();
        if (av_channel_layout_copy(this, &other) >= 0)
            return true;
        Reset();
        av_channel_layout_default(this, other.nb_channels);
        return false;
    }
    void Reset() { av_channel_layout_uninit(this); }
    bool SameAs(const AVChannelLayout& other) const { return av_channel_layout_compare(this, &other) == 0; }
    // FFmpeg's name of the layout ("stereo", "5.1"); empty when it has none.
    QString Name() const
    {
        char name[128] = {};
        return av_channel_layout_describe(this, name, sizeof name) > 0 ? QString::fromLatin1(name) : QString();
    }

private:
    // Forgets what it holds without freeing it (after a move).
    void Release() { static_cast<AVChannelLayout&>(*this) = AVChannelLayout{}; }
};

// An AVDictionary of options, freed when it goes. Pass Address() where
// FFmpeg takes an AVDictionary** (it may replace or empty the dictionary).
class Dictionary {
public:
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary() { av_dict_free(&dict_); }

    // 0, or a negative FFmpeg error (out of memory).
    int Set(const char* key, const char* value);
    AVDictionary** Address() { return &dict_; }
    AVDictionary* Get() const { return dict_; }

private:
    AVDictionary* dict_ = nullptr;
};

// ---- Allocation. Every FFmpeg object the engine allocates comes from one of
// these helpers, which check the result and pass a test seam that can make
// any of them fail as if memory ran out (see FailAllocationForTest).

// False when the seam makes this allocation fail; counts one allocation.
bool AllocationAllowed();
// Test seam: on the calling thread, the allocation number n from now on
// (0: the next) fails; n < 0 turns the seam off. AllocationFailedForTest()
// tells whether it has struck since.
void FailAllocationForTest(int n);
bool AllocationFailedForTest();

FramePtr MakeFrame();
PacketPtr MakePacket();
CodecPtr MakeCodec(const AVCodec* codec);
GraphPtr MakeGraph();
FifoPtr MakeFifo(AVSampleFormat format, int channels, int samples);
// A resampler from one sound format to another, set up and ready; null on
// failure, with the FFmpeg error in *error when given.
SwrPtr MakeResampler(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
                     const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate, int* error = nullptr);
// An output context for muxer (file name for the muxer's guesses); a
// negative FFmpeg error on failure.
int MakeOutput(const AVOutputFormat* muxer, const char* fileName, OutputPtr* out);
// Opens fileName for reading into *out (left empty on failure): 0 or a
// negative FFmpeg error. demuxer and options may be null; interrupt, when
// given, is in place before the first byte is read.
int OpenInput(const char* fileName, InputPtr* out, const AVInputFormat* demuxer = nullptr,
              AVDictionary** options = nullptr, const AVIOInterruptCB* interrupt = nullptr);
// An I/O context with a buffer of size bytes over the given callbacks.
IoContextPtr MakeIoContext(int size, bool writable, void* opaque, int (*read)(void*, uint8_t*, int),
                           int (*write)(void*, uint8_t*, int), int64_t (*seek)(void*, int64_t, int));
// Opens fileName for writing into *io (avio_open2); a negative FFmpeg error on failure.
int OpenWrite(const char* fileName, AVIOContext** io);
// A new stream of ctx (owned by ctx); null when out of memory.
AVStream* NewStream(AVFormatContext* ctx);
// avcodec_parameters_copy / avcodec_parameters_from_context, through the seam.
int CopyParameters(AVCodecParameters* to, const AVCodecParameters* from);
int ParametersFromCodec(AVCodecParameters* to, const AVCodecContext* from);
// Side data of a stream (owned by the stream); null when out of memory.
uint8_t* NewSideData(AVStream* st, AVPacketSideDataType type, size_t size);

// The text FFmpeg gives for an error code.
QString ErrorText(int err);

// Sends FFmpeg's own messages (warnings and worse) to the project's log.
// Safe to call more than once.
void RouteLogToProject();

// The last error line FFmpeg logged on the calling thread since the last
// call (empty when none); lets the engine add FFmpeg's reason to an error.
QString TakeLastLogError();

}  // namespace av
