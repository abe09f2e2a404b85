#pragma once
// FilterChain: one libavfilter graph from decoded frames to the encoder's
// input, built from a filter text of OptionPlan (trim, fps, crop, scale, pad,
// -vf, format / atrim, volume, aformat). Frames whose size, pixel format or
// sample layout differ from those the graph was built for (a later piece of
// a join, a stream that changes) are converted first, since the graph's
// filters take no changes on the fly.
//
// Owned by one task; used from one thread at a time.
#include "media/av_util.h"
#include "media/media_error.h"

#include <QString>
#include <string>

class FilterChain {
public:
    FilterChain();
    ~FilterChain();
    FilterChain(const FilterChain&) = delete;
    FilterChain& operator=(const FilterChain&) = delete;

    // Builds the graph for frames of this kind. An error (FFmpeg's reason
    // included) names path, the file whose settings the filters serve.
    MediaError OpenVideo(int width, int height, AVPixelFormat format, AVRational timeBase, AVRational sar,
                         AVRational frameRate, const std::string& filters, const QString& path);
    MediaError OpenAudio(int sampleRate, AVSampleFormat format, const AVChannelLayout& layout,
                         const std::string& filters, const QString& path);
    bool IsOpen() const { return graph_ != nullptr; }

    // Feeds one frame (the chain takes its data); nullptr ends the stream
    // where the last frame ends, so a rate filter keeps the last frame.
    // Negative FFmpeg error on failure.
    int Push(AVFrame* frame);
    // Next filtered frame into out: 0, AVERROR(EAGAIN) when more input is
    // needed, AVERROR_EOF after the end.
    int Pull(AVFrame* out);

    AVFilterContext* Sink() const { return sink_; }
    AVRational SinkTimeBase() const;
    // True once the sink reported the end (a trim has passed its end).
    bool Ended() const { return ended_; }

private:
    MediaError Finish(const std::string& filters, const QString& path);
    // The error of a graph that cannot be set up: "Cannot set up the picture
    // filters: <reason>" (or sound); the half-built graph goes.
    MediaError SetUpFailure(int ret, const QString& path);
    int Convert(AVFrame* frame, AVFrame* out);

    av::GraphPtr graph_;
    AVFilterContext* src_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    bool video_ = true;
    bool ended_ = false;
    int width_ = 0;
    int height_ = 0;
    int format_ = -1;
    int sampleRate_ = 0;
    AVRational timeBase_{1, 1};
    AVRational frameRate_{0, 1};
    int64_t endPts_ = AV_NOPTS_VALUE;  // where the last frame fed ends
    av::ChannelLayout layout_;
    av::SwsPtr sws_;
    av::SwrPtr swr_;
};
