/*
 * Feeds decoded pictures or sound through an FFmpeg filter graph. An open call, for video or
 * audio, creates the graph with a source and a sink, and Finish parses the filter text between
 * them and configures the links. After that, frames enter through Push, which first brings any
 * frame that doesn't match the opened format back to it with Convert, and leave through Pull. A
 * null frame given to Push ends the stream, after which Pull can drain what the filters still
 * hold. Pushing, pulling and reading the sink's time base need a successful open first.
 */
#include "media/filter_chain.h"

#include <algorithm>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace {

struct InOutDeleter {
    void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

// One end of the parsed filter text, tied to a filter of the graph.
InOutPtr MakeEnd(const char* name, AVFilterContext* filter)
{
    // A refused allocation looks like a failed one: the caller gets null, which Finish reports as
    // out of memory.
    InOutPtr io(av::AllocationAllowed() ? avfilter_inout_alloc() : nullptr);
    if (!io)
        return nullptr;
    // The name must be a heap copy, because avfilter_inout_free frees it along with the entry.
    io->name = av_strdup(name);
    if (!io->name)
        return nullptr;
    io->filter_ctx = filter;
    io->pad_idx = 0;
    io->next = nullptr;
    return io;
}

}  // namespace

FilterChain::FilterChain() = default;

FilterChain::~FilterChain() = default;

MediaError FilterChain::SetUpFailure(int ret, const QString& path)
{
    // The graph owns its filter contexts, so freeing it leaves both pointers dangling unless they
    // are cleared too.
    graph_.reset();
    src_ = sink_ = nullptr;
    const QString why = av::ErrorText(ret);
    return MediaError{QStringLiteral("Cannot set up the %1 filters: %2")
                          .arg(video_ ? QLatin1String("picture") : QLatin1String("sound"), why),
                      path, -1, why};
}

MediaError FilterChain::OpenVideo(int width, int height, AVPixelFormat format, AVRational timeBase, AVRational sar,
                                  AVRational frameRate, const std::string& filters, const QString& path)
{
    video_ = true;
    width_ = width;
    height_ = height;
    format_ = format;
    timeBase_ = timeBase;
    frameRate_ = frameRate;
    graph_ = av::MakeGraph();
    if (!graph_)
        return SetUpFailure(AVERROR(ENOMEM), path);
    // An unknown aspect such as 0/1 counts as square pixels.
    if (sar.num <= 0 || sar.den <= 0)
        sar = {1, 1};
    // The pixel format goes in as its number. A 1280x720 picture of format 0 with time base 1/25
    // gives "video_size=1280x720:pix_fmt=0:time_base=1/25:pixel_aspect=1/1".
    QString args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                       .arg(width).arg(height).arg(int(format)).arg(timeBase.num).arg(timeBase.den)
                       .arg(sar.num).arg(sar.den);
    // An unknown rate is left out rather than passed as zero.
    if (frameRate.num > 0 && frameRate.den > 0)
        args += QStringLiteral(":frame_rate=%1/%2").arg(frameRate.num).arg(frameRate.den);
    int ret = avfilter_graph_create_filter(&src_, avfilter_get_by_name("buffer"), "in",
                                           args.toLatin1().constData(), nullptr, graph_.get());
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                           graph_.get());
    if (ret < 0)
        return SetUpFailure(ret, path);
    // The scalers the graph inserts use the command line's default.
    graph_->scale_sws_opts = av_strdup("flags=bicubic");
    if (!graph_->scale_sws_opts)
        return SetUpFailure(AVERROR(ENOMEM), path);
    return Finish(filters, path);
}

MediaError FilterChain::OpenAudio(int sampleRate, AVSampleFormat format, const AVChannelLayout& layout,
                                  const std::string& filters, const QString& path)
{
    video_ = false;
    sampleRate_ = sampleRate;
    format_ = format;
    // One tick per sample, so a second of sound at 48000 Hz is 48000 ticks.
    timeBase_ = {1, sampleRate};
    // An unspecified layout has only a channel count, and the source needs a named one; the
    // default for that count stands in, for example stereo for two channels.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        layout_ = av::ChannelLayout::Default(layout.nb_channels);
    else
        layout_.Assign(layout);
    graph_ = av::MakeGraph();
    if (!graph_)
        return SetUpFailure(AVERROR(ENOMEM), path);
    const QString args = QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=%2:channel_layout=%3")
                             .arg(sampleRate)
                             .arg(QLatin1String(av_get_sample_fmt_name(format)))
                             .arg(layout_.Name());
    int ret = avfilter_graph_create_filter(&src_, avfilter_get_by_name("abuffer"), "in",
                                           args.toLatin1().constData(), nullptr, graph_.get());
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                           graph_.get());
    if (ret < 0)
        return SetUpFailure(ret, path);
    return Finish(filters, path);
}

MediaError FilterChain::Finish(const std::string& filters, const QString& path)
{
    // Without filter text a pass-through filter joins source and sink, as the graph needs at least
    // one filter to parse.
    const std::string text = filters.empty() ? std::string(video_ ? "null" : "anull") : filters;
    // The names are seen from the filter text: its input "in" is fed by the source's output, and
    // its "out" runs into the sink. Hence the source is in the outputs list and the sink in the
    // inputs list.
    InOutPtr outputs = MakeEnd("in", src_);
    InOutPtr inputs = MakeEnd("out", sink_);
    int ret = AVERROR(ENOMEM);
    if (outputs && inputs) {
        // The parser takes both lists and hands back what it left unlinked.
        AVFilterInOut* in = inputs.release();
        // Ownership is given up before the call because the parser changes or frees the lists; the
        // resets afterwards take back whatever remains, on failure as well.
        AVFilterInOut* out = outputs.release();
        ret = avfilter_graph_parse_ptr(graph_.get(), text.c_str(), &in, &out, nullptr);
        inputs.reset(in);
        outputs.reset(out);
    }
    if (ret >= 0)
        ret = avfilter_graph_config(graph_.get(), nullptr);
    if (ret < 0) {
        // The logged message is preferred, as it can name the faulty filter or option where the
        // code gives only a general reason.
        const QString logged = av::TakeLastLogError();
        const QString why = logged.isEmpty() ? av::ErrorText(ret) : logged;
        graph_.reset();
        return MediaError{QStringLiteral("Cannot set up the %1 filters \"%2\": %3")
                              .arg(video_ ? QLatin1String("picture") : QLatin1String("sound"),
                                   QString::fromStdString(text), why),
                          path, -1, why};
    }
    return {};
}

AVRational FilterChain::SinkTimeBase() const
{
    return av_buffersink_get_time_base(sink_);
}

// Fills the empty frame out with the content of frame in the opened format; returns 0 or a
// negative AVERROR.
int FilterChain::Convert(AVFrame* frame, AVFrame* out)
{
    if (video_) {
        // The cached call returns the same context while sizes and formats stay equal, and
        // otherwise frees it and makes another. The pointer is released first so that it isn't
        // freed twice.
        sws_.reset(sws_getCachedContext(sws_.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                                        width_, height_, AVPixelFormat(format_), SWS_BICUBIC, nullptr, nullptr,
                                        nullptr));
        if (!sws_)
            return AVERROR(EINVAL);
        out->width = width_;
        out->height = height_;
        out->format = format_;
        int ret = av_frame_get_buffer(out, 0);
        if (ret < 0)
            return ret;
        // Carries over the timestamp and other properties, which scaling the pixels alone would
        // lose.
        av_frame_copy_props(out, frame);
        sws_scale(sws_.get(), frame->data, frame->linesize, 0, frame->height, out->data, out->linesize);
        return 0;
    }
    // The resampler is kept between calls, since it can hold back samples of one frame for the
    // next.
    if (!swr_) {
        int ret = 0;
        swr_ = av::MakeResampler(layout_, AVSampleFormat(format_), sampleRate_, frame->ch_layout,
                                 AVSampleFormat(frame->format), frame->sample_rate, &ret);
        if (!swr_)
            return ret;
    }
    if (const int ret = av_channel_layout_copy(&out->ch_layout, &layout_); ret < 0)
        return ret;
    out->format = format_;
    out->sample_rate = sampleRate_;
    const int ret = swr_convert_frame(swr_.get(), out, frame);
    if (ret < 0)
        return ret;
    // Timestamps count samples, so they scale with the rate: 44100 at 44100 Hz becomes 48000 at
    // 48000 Hz.
    out->pts = frame->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                            : av_rescale_q(frame->pts, {1, frame->sample_rate}, {1, sampleRate_});
    return 0;
}

int FilterChain::Push(AVFrame* frame)
{
    if (!frame) {
        // With no timestamp seen there is no end time to give, so a plain end of stream is sent.
        if (endPts_ == AV_NOPTS_VALUE)
            return av_buffersrc_add_frame_flags(src_, nullptr, 0);
        return av_buffersrc_close(src_, endPts_, AV_BUFFERSRC_FLAG_PUSH);
    }
    // Tracks the latest end of any frame, so that closing the source tells the filters how long
    // the last one lasts. At 25 fps and time base 1/90000 a frame without a duration lasts 3600
    // ticks; with pts 7200 the end is 10800. The minimum of 1 covers time bases coarser than the
    // frame rate.
    if (frame->pts != AV_NOPTS_VALUE) {
        int64_t length = 0;
        if (!video_)
            length = av_rescale_q(frame->nb_samples, {1, frame->sample_rate > 0 ? frame->sample_rate : 1}, timeBase_);
        else if (frame->pkt_duration > 0)
            length = frame->pkt_duration;
        else if (frameRate_.num > 0 && frameRate_.den > 0)
            length = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(frameRate_), timeBase_));
        endPts_ = std::max(endPts_ == AV_NOPTS_VALUE ? INT64_MIN : endPts_, frame->pts + length);
    }
    const bool differs = video_ ? (frame->width != width_ || frame->height != height_ || frame->format != format_)
                                : (frame->sample_rate != sampleRate_ || frame->format != format_ ||
                                   av_channel_layout_compare(&frame->ch_layout, &layout_) != 0);
    // Sound that differs only in having an unspecified layout with the right channel count needs
    // no resampling; it is just labelled with the opened layout further down.
    if (differs && !(!video_ && frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC &&
                     frame->ch_layout.nb_channels == layout_.nb_channels && frame->sample_rate == sampleRate_ &&
                     frame->format == format_)) {
        av::FramePtr converted = av::MakeFrame();
        const int ret = converted ? Convert(frame, converted.get()) : AVERROR(ENOMEM);
        // The caller's frame is emptied even when the conversion failed, so it can't be pushed
        // again.
        av_frame_unref(frame);
        if (ret < 0)
            return ret;
        return av_buffersrc_add_frame_flags(src_, converted.get(), 0);
    }
    if (!video_ && frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_uninit(&frame->ch_layout);
        if (const int ret = av_channel_layout_copy(&frame->ch_layout, &layout_); ret < 0)
            return ret;
    }
    // Without a keep-reference flag the source takes over the frame's buffers and leaves the
    // caller an empty frame.
    return av_buffersrc_add_frame_flags(src_, frame, 0);
}

int FilterChain::Pull(AVFrame* out)
{
    // AVERROR(EAGAIN) means that the graph needs more input first; only the end of the stream sets
    // the flag.
    const int ret = av_buffersink_get_frame(sink_, out);
    if (ret == AVERROR_EOF)
        ended_ = true;
    return ret;
}
