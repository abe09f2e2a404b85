#pragma once
// PipelineInput: the input side of one encoder task. Opens one file, or
// several read one after another through FFmpeg's concat demuxer (each next
// file offset by the duration of those before, as a join needs), picks the
// best video and audio streams, opens their decoders on demand and seeks to
// the input start time.
//
// Owned by the task that reads it. Thread: one thread at a time.
#include "media/av_util.h"
#include "media/input_reader.h"
#include "media/media_error.h"
#include "media/option_plan.h"
#include "media/output_options.h"

#include <QTemporaryFile>
#include <memory>
#include <vector>

class PipelineInput {
public:
    PipelineInput();
    ~PipelineInput();
    PipelineInput(const PipelineInput&) = delete;
    PipelineInput& operator=(const PipelineInput&) = delete;

    // Opens and probes the inputs (the first one's options apply to all).
    // A clear error naming the file for a missing, empty, garbage or
    // unreadable one.
    MediaError Open(const std::vector<InputOptions>& inputs);
    // Opens the decoders a plan needs.
    MediaError OpenDecoders(bool video, bool audio);
    // Seeks to the first input's start time (when set): the packets that
    // follow start at a key frame at or before it.
    void SeekToStart();
    // The next packet, nothing yet, the clean end of the last input, or a
    // read error (an input that went away, was cut short, or failed to
    // read) naming the input it concerns and frame, the caller's count of
    // frames read so far (see InputReader::Read).
    MediaResult<ReadOutcome> Read(AVPacket* packet, int64_t frame) { return reader_.Read(packet, frame); }

    AVFormatContext* Context() const { return ctx_.get(); }
    int VideoIndex() const { return videoIndex_; }
    int AudioIndex() const { return audioIndex_; }
    AVStream* VideoStream() const { return videoIndex_ >= 0 ? ctx_->streams[videoIndex_] : nullptr; }
    AVStream* AudioStream() const { return audioIndex_ >= 0 ? ctx_->streams[audioIndex_] : nullptr; }
    AVCodecContext* VideoDecoder() const { return videoDec_.get(); }
    AVCodecContext* AudioDecoder() const { return audioDec_.get(); }
    // What the option translation needs to know.
    OptionSource Source() const { return source_; }
    // Length of all inputs together, µs; -1 when unknown.
    int64_t DurationUs() const { return durationUs_; }
    // The container's start time, µs; decoded times are counted from it.
    int64_t StartOffsetUs() const { return startOffsetUs_; }

    // Probes one file alone (for AddTask / AddInputFile): its length and streams.
    static MediaError Probe(const InputOptions& input, OptionSource* source, int64_t* durationUs);

private:
    static MediaError OpenOne(const InputOptions& input, av::InputPtr* ctx);
    void Describe();

    av::InputPtr ctx_;
    InputReader reader_;
    // The inputs, and the time each starts at in a join (µs; -1 when unknown).
    QStringList pieces_;
    std::vector<int64_t> pieceStartsUs_;
    std::unique_ptr<QTemporaryFile> script_;
    av::CodecPtr videoDec_;
    av::CodecPtr audioDec_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    OptionSource source_;
    int64_t durationUs_ = -1;
    int64_t startOffsetUs_ = 0;
    int64_t seekUs_ = -1;
};
