#pragma once
// PipelineOutput: the output side of one encoder task: the muxer, the video
// and audio encoders set up from an OptionPlan and the filter chains' output,
// stream copy with monotonic timestamps, and the audio re-chunking to the
// encoder's frame size. Write errors (a full disk) are reported, never
// ignored.
//
// Owned by one task. After Open the picture side (SendVideo, WriteCopy,
// Finish) is used from the task's writing thread and the sound side
// (SendAudio) from its sound thread; the muxer is shared under a lock.
#include "media/av_util.h"
#include "media/media_error.h"
#include "media/option_plan.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class FilterChain;
struct PipelineNullSink;
class PipelineInput;

class PipelineOutput {
public:
    PipelineOutput();
    ~PipelineOutput();
    PipelineOutput(const PipelineOutput&) = delete;
    PipelineOutput& operator=(const PipelineOutput&) = delete;

    // Every operation that can fail returns the error (empty: done), naming
    // the output file, with FFmpeg's reason and, for an error while a
    // picture is encoded, the number of that picture (counted from 0).

    // Sets up encoders and muxer and writes the header. dryRun writes into
    // nothing (to check that the container and encoders accept the settings).
    MediaError Open(const OptionPlan& plan, const QString& fileName, PipelineInput& input, FilterChain* video,
                    FilterChain* audio, bool dryRun);

    // Encodes one filtered frame (the time base of its filter chain's sink);
    // nullptr drains the encoder.
    MediaError SendVideo(AVFrame* frame, AVRational timeBase);
    MediaError SendAudio(AVFrame* frame, AVRational timeBase);
    // Writes one copied packet (the input stream's time base; times already
    // counted from the cut start).
    MediaError WriteCopy(AVPacket* pkt, bool video);
    // Drains the encoders (when flush; the sound encoder only when SendAudio
    // has not drained it already) and writes the trailer.
    MediaError Finish(bool flush);

    bool HeaderWritten() const { return headerWritten_; }
    // Output time reached, µs.
    int64_t PositionUs() const { return positionUs_.load(); }
    int64_t PacketsWritten() const { return packets_; }
    int64_t VideoFramesEncoded() const { return videoFrames_; }

private:
    MediaError OpenVideoEncoder(const OptionPlan& plan, FilterChain* chain);
    MediaError OpenAudioEncoder(const OptionPlan& plan, FilterChain* chain);
    MediaError AddCopyStream(AVStream* in, bool video);
    MediaError Drain(AVCodecContext* enc, AVStream* st, AVPacket* pkt);
    MediaError Write(AVPacket* pkt);
    MediaError EncodeAudio(AVFrame* frame);
    // An error of this output: "<what>: <why>", why (FFmpeg's reason) kept
    // apart too.
    MediaError Failure(const QString& what, const QString& why, int64_t frame = -1) const;
    MediaError WriteError(int ret) const;
    MediaError OutOfMemory() const;
    void RaisePosition(int64_t us);

    QString fileName_;
    // The dry run's sink goes after the output context that writes into it.
    std::unique_ptr<PipelineNullSink> nullSink_;
    av::IoContextPtr nullIo_;
    av::OutputPtr oc_;
    av::CodecPtr videoEnc_;
    av::CodecPtr audioEnc_;
    AVStream* videoSt_ = nullptr;
    AVStream* audioSt_ = nullptr;
    AVRational copyVideoTb_{1, 1};
    AVRational copyAudioTb_{1, 1};
    int64_t lastDts_[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};
    av::FifoPtr fifo_;
    int64_t audioNextPts_ = AV_NOPTS_VALUE;
    av::FramePtr audioChunk_;
    av::PacketPtr pkt_;       // picture side
    av::PacketPtr audioPkt_;  // sound side
    bool headerWritten_ = false;
    bool dryRun_ = false;
    std::atomic<int64_t> positionUs_{0};
    std::mutex muxMutex_;
    std::atomic<int64_t> packets_{0};
    std::atomic<bool> audioDrained_{false};
    int64_t videoFrames_ = 0;
};
