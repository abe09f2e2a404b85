#pragma once
// PipelineRun: one encoder task from its inputs to its output file, as a
// pipeline of three threads joined by small bounded queues:
//   reading  (the calling thread): demux, decode, filter chains (with a
//              hook, only the cut of the timeline: the hook gets the
//              decoded picture at the source's size);
//   hook     : the per-frame hook on a 32- or 24-bit picture over the run's
//              own buffer, then the rest of the picture chain (rate, crop,
//              scale, pad, -vf), and the preview pictures;
//   writing  : encode and mux (stream copy too).
// The codecs run their own threads on top of these.
//
// Owned by EncoderJob's control thread; Open and Run are called there.
#include "media/media_error.h"
#include "media/option_plan.h"
#include "media/output_options.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class PipelineGate;

struct PipelineCallbacks {
    // The per-frame hook. Returns false when the hook failed, so the frame
    // passes as decoded. frameNumber counts the task's hooked frames from 0;
    // timeUs is the frame's time in the source.
    std::function<bool(QImage& frame, int frameNumber, int64_t timeUs)> hook;
    // True when a preview picture is wanted now; then preview receives one.
    std::function<bool()> wantPreview;
    std::function<void(const QImage&)> preview;
    // Position and total of the task, µs; called now and then from the writing thread.
    std::function<void(int64_t position, int64_t total)> progress;
    // Called first on each worker thread (thread priority).
    std::function<void()> threadStarted;
};

class PipelineRun {
public:
    PipelineRun(std::vector<InputOptions> inputs, OutputOptions output, PipelineCallbacks callbacks,
                PipelineGate* gate);
    ~PipelineRun();
    PipelineRun(const PipelineRun&) = delete;
    PipelineRun& operator=(const PipelineRun&) = delete;

    // Opens inputs, decoders, filters, encoders and the muxer. With dryRun
    // nothing is written: the call only checks that every part accepts the
    // settings. An error naming the file it concerns (an input, or the
    // output for its filters and encoders).
    MediaError Open(bool dryRun);
    // Runs the task to its end, a stop at the gate, or an error: the first
    // error of any stage, naming its file and, where it belongs to one, the
    // frame. *stopped tells a stop apart.
    MediaError Run(bool* stopped);
    // Length of the task's output, µs (-1 unknown).
    int64_t TotalUs() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
