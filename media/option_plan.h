#pragma once
// OptionPlan: the translation of one task's OutputOptions (and the first
// input's InputOptions) into FFmpeg settings, the way the ffmpeg 5.1 command
// line applies the same options: the muxer, per stream copy / encode / none,
// the encoder and its settings, the filter chains (trim, frame rate, crop,
// scale, pad, -vf, volume, sample format/rate/layout) and the muxer options,
// including what -target vcd/svcd/dvd implies.
//
// Private to the engine (media/). Pure apart from FFmpeg's registries;
// BuildOptionPlan may be called from any thread.
#include "media/av_util.h"
#include "media/media_error.h"
#include "media/output_options.h"

#include <string>
#include <utility>
#include <vector>

// What the translation needs to know about the (first) input.
struct OptionSource {
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    AVPixelFormat pixFmt = AV_PIX_FMT_NONE;
    AVRational frameRate{0, 1};  // av_guess_frame_rate of the video stream
    int sampleRate = 0;
    int channels = 0;
    AVSampleFormat sampleFmt = AV_SAMPLE_FMT_NONE;
    AVCodecID videoCodec = AV_CODEC_ID_NONE;
    AVCodecID audioCodec = AV_CODEC_ID_NONE;
};

enum class StreamMode { None, Copy, Encode };

struct OptionPlan {
    const AVOutputFormat* muxer = nullptr;
    std::vector<std::pair<std::string, std::string>> muxerOptions;  // private muxer options
    int packetSize = 0;        // AVFormatContext.packet_size; 0: muxer default
    int64_t maxDelayUs = -1;   // AVFormatContext.max_delay; -1: default

    // Video.
    StreamMode video = StreamMode::None;
    const AVCodec* videoEncoder = nullptr;
    // With a hook the picture chain is cut in two: hookFilter takes the
    // decoded picture to the hook (only the cut of the timeline, so the hook
    // sees every decoded frame at the source's size, as the programs place
    // layers and effect regions in source pixels), and videoFilter takes the
    // hooked picture on to the encoder (rate, crop, scale, pad, -vf, format).
    // Without a hook videoFilter is the whole chain and hookFilter is empty.
    std::string hookFilter;
    std::string videoFilter;   // to the encoder's input
    AVPixelFormat pixFmt = AV_PIX_FMT_NONE;
    AVRational frameRate{25, 1};
    double aspect = 0;         // display aspect for the encoder (0: the picture's own)
    int64_t videoBitrate = -1;
    int64_t maxRate = -1;
    int64_t minRate = -1;
    int64_t bufSize = -1;
    int gop = -1;
    uint32_t codecTag = 0;
    std::vector<std::pair<std::string, std::string>> videoCodecOptions;
    int hookBits = 0;          // 0: no hook; 32 or 24

    // Audio.
    StreamMode audio = StreamMode::None;
    const AVCodec* audioEncoder = nullptr;
    std::string audioFilter;   // from the decoded sound to the encoder's input
    int sampleRate = 0;
    av::ChannelLayout channelLayout;
    AVSampleFormat sampleFmt = AV_SAMPLE_FMT_NONE;
    int64_t audioBitrate = -1;

    // Cut of the decoded timeline (input -ss plus output -ss, and -t), µs.
    int64_t cutStartUs = 0;
    int64_t durationUs = -1;

    int norm = 0;  // the norm a target was given: 1 PAL, 2 NTSC (0 without target)
};

// Fills *plan; a clear error naming the output file when an option is
// invalid or the container or an encoder refuses a codec, size or rate
// (*plan untouched then). Runs the parts below in this order: container,
// cut, video encoder and settings, audio encoder and settings.
MediaError BuildOptionPlan(const OutputOptions& out, const InputOptions& in, const OptionSource& src,
                           OptionPlan* plan);

// ---- The parts of the translation, each usable (and tested) on its own ----
// Each fills its share of *plan and returns an error naming the output file
// when an option is refused; *plan is then left partly filled.

// What -target sets for one disc kind (fftools/ffmpeg_opt.c, opt_target).
struct TargetSpec {
    const char* muxer;
    const char* videoCodec;
    const char* audioCodec;
    int palW, palH, ntscW, ntscH;
    bool yuv420p;
    int64_t bitrate, maxRate, minRate, bufSize;
    bool scanOffset;
    int64_t audioBitrate;
    int sampleRate;
    int channels;  // 0: not set by the target
    int packetSize;
    int64_t muxRate;
    int64_t preloadUs;
};

// The spec of OutputOptions::target (1 vcd, 2 svcd, 3 dvd); null for none.
const TargetSpec* TargetSpecOf(int target);

// The norm of a target: the one asked for, else the one the source's frame
// rate shows (25: PAL; 29.97 or 23.976: NTSC), else out.defaultNorm's.
// 0 without a target.
int TargetNorm(const OutputOptions& out, const TargetSpec* target, AVRational sourceRate);

// The muxer (forced by -f or the target, else from the file name) and the
// muxer settings of a target: plan->muxer, packetSize, maxDelayUs, muxerOptions.
MediaError PlanContainer(const OutputOptions& out, const TargetSpec* target, OptionPlan* plan);

// The cut of the decoded timeline: plan->cutStartUs and durationUs.
void PlanCut(const OutputOptions& out, const InputOptions& in, OptionPlan* plan);

// How one kind of stream (video or audio) is written.
struct EncoderChoice {
    StreamMode mode = StreamMode::None;
    const AVCodec* encoder = nullptr;  // with mode Encode
};
// requested is the -vcodec / -acodec text: "copy", an encoder name (old
// names replaced), or empty for the target's codec, else the container's
// default. Mode None when the container takes no stream of this kind.
MediaError ChooseEncoder(AVMediaType kind, const QString& requested, const TargetSpec* target,
                         const AVOutputFormat* muxer, const QString& fileName, EncoderChoice* choice);

// Settings of the video encoder (plan->videoEncoder, norm, cut and muxer set):
// frame rate, the filter chains, pixel format, aspect, rates, tag, preset, hook.
MediaError PlanVideo(const OutputOptions& out, const OptionSource& src, const TargetSpec* target,
                     OptionPlan* plan);

// Settings of the audio encoder (plan->audioEncoder and cut set): sample
// rate, channel layout, sample format, bit rate and the filter chain.
MediaError PlanAudio(const OutputOptions& out, const OptionSource& src, const TargetSpec* target,
                     OptionPlan* plan);
