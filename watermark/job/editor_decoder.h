#pragma once
// TEditorDecoder: what a layer editor asks of its single-file decoder (open,
// seek, decode the next frame, the frame's time and picture, end of file),
// so the editor model runs on the media engine (TMediaEditorDecoder) or on
// a test's stand-in. The meaning of each call is MediaDecoder's
// (media/media_decoder.h). Thread: one thread at a time (the interface
// thread of the editor).
#include <QImage>
#include <QString>
#include <cstdint>

class TEditorDecoder {
public:
    virtual ~TEditorDecoder() = default;
    virtual bool Open(const QString& path) = 0;
    virtual QString FileName() const = 0;
    virtual bool Seek(int64_t us) = 0;
    virtual bool DecodeNextFrame() = 0;
    // Negative when there is no valid frame.
    virtual int64_t FrameTime() const = 0;
    virtual bool AtEnd() const = 0;
    // The current frame as Format_RGB32 into target; false when none.
    virtual bool FrameInto(QImage& target) const = 0;
};
