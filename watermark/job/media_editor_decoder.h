#pragma once
// TMediaEditorDecoder: the editors' decoder on the media engine's
// MediaDecoder. Owns its decoder. Thread: one thread at a time.
#include "media/media_decoder.h"
#include "watermark/job/editor_decoder.h"

class TMediaEditorDecoder : public TEditorDecoder {
public:
    bool Open(const QString& path) override { return d_.Open(path).Ok(); }
    QString FileName() const override { return d_.FileName(); }
    bool Seek(int64_t us) override { return d_.Seek(us).Ok(); }
    bool DecodeNextFrame() override { return static_cast<bool>(d_.DecodeNextFrame()); }
    int64_t FrameTime() const override { return d_.FrameTime(); }
    bool AtEnd() const override { return d_.AtEnd(); }
    bool FrameInto(QImage& target) const override { return d_.FrameInto(target, QImage::Format_RGB32); }

private:
    MediaDecoder d_;
};
