#pragma once
// PipelineHook: the hook stage's work on one frame: the picture converted
// into a 32-bit (Format_RGB32) or 24-bit (Format_BGR888) QImage over the
// stage's own buffer, reused from frame to frame; the hook called on it; and
// the painted picture written back into the frame for the encoder (fresh
// pooled buffers when the frame is shared). A failed hook leaves the frame
// as decoded. Also makes the small preview pictures.
//
// Owned by the hook thread of one task and used from it only (its helper
// threads convert bands of the picture while Run waits).
#include "media/av_util.h"
#include "media/media_error.h"

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

class PipelineBands;

class PipelineHook {
public:
    // Returns false when the hook failed (the frame then passes unchanged).
    using HookFunction = std::function<bool(QImage& frame, int frameNumber, int64_t timeUs)>;

    PipelineHook(int bits, HookFunction hook, std::function<void()> threadStarted);
    ~PipelineHook();
    PipelineHook(const PipelineHook&) = delete;
    PipelineHook& operator=(const PipelineHook&) = delete;

    // Runs the hook on the frame in place. An error (its message; the caller
    // adds the file) only when the engine itself fails (out of memory, an
    // unconvertible picture); frame is then number.
    MediaError Run(AVFrame* frame, int number, int64_t timeUs);
    // A picture of the frame that fits 320x240; null on failure.
    QImage Preview(AVFrame* frame);

private:
    const int bits_;
    HookFunction hook_;
    std::function<void()> threadStarted_;
    QImage picture_;
    std::unique_ptr<PipelineBands> bands_;
    std::vector<av::SwsPtr> toPicture_;  // one per band
    av::SwsPtr fromPicture_;
    av::SwsPtr toPreview_;
    av::BufferPoolPtr framePool_;
    int framePoolSize_ = 0;
};
