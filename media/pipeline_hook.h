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

    // Runs the hook on the frame in place. False with *error only when the
    // engine itself fails (out of memory, an unconvertible picture).
    bool Run(AVFrame* frame, int number, int64_t timeUs, QString* error);
    // A picture of the frame that fits 320x240; null on failure.
    QImage Preview(AVFrame* frame);

private:
    const int bits_;
    HookFunction hook_;
    std::function<void()> threadStarted_;
    QImage picture;
    std::unique_ptr<PipelineBands> bands;
    std::vector<av::SwsPtr> toPicture;  // one per band
    av::SwsPtr fromPicture;
    av::SwsPtr toPreview;
    AVBufferPool* framePool = nullptr;
    int framePoolSize = 0;
};
