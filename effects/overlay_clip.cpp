/*
 * Plays the clip as a loop over one decoder that lives as long as the object. Open records the
 * path, which later names the clip in error messages and lets Rewind reopen it, and NextFrame
 * calls Rewind itself on reaching the end.
 */
#include "effects/overlay_clip.h"

#include "media/media_decoder.h"

TOverlayClip::TOverlayClip() : decoder_(std::make_unique<MediaDecoder>()) {}

TOverlayClip::~TOverlayClip() = default;

MediaError TOverlayClip::Open(const QString& path)
{
    path_ = path;
    MediaError e = decoder_->Open(path);
    if (e.IsError())
        decoder_->Close();
    return e;
}

void TOverlayClip::Close()
{
    decoder_->Close();
}

bool TOverlayClip::IsOpen() const
{
    return decoder_->IsOpen();
}

MediaError TOverlayClip::Rewind()
{
    if (!decoder_->IsOpen())
        return MediaError{QStringLiteral("The overlay clip is not open"), path_, -1, {}};
    if (decoder_->Seek(0).Ok())
        return {};
    // A clip that cannot seek starts over by opening it again.
    return decoder_->Open(path_);
}

MediaFrameStep TOverlayClip::NextFrame(QImage& frame)
{
    if (!decoder_->IsOpen())
        return MediaFrameStep::Failure(MediaError{QStringLiteral("The overlay clip is not open"), path_, -1, {}});
    decoder_->DecodeNextFrame();  // discarded: the clip moves two frames per picture
    for (int attempt = 0;; ++attempt) {
        const MediaFrameStep step = decoder_->DecodeNextFrame();
        if (step) {
            if (decoder_->FrameInto(frame, QImage::Format_BGR888))
                return step;
            return MediaFrameStep::Failure(
                MediaError{QStringLiteral("The overlay clip's picture could not be converted"), path_, -1, {}});
        }
        // Attempts count from 0, so the fifth failed decode is returned as it stands.
        if (attempt >= kMaxRetries)
            return step;
        if (step.AtEnd()) {
            if (MediaError e = Rewind(); e.IsError())
                return MediaFrameStep::Failure(std::move(e));
        }
        // After a rewind this drops the first frame, so the retry delivers the second, just as the
        // first call on a freshly opened clip does.
        decoder_->DecodeNextFrame();
    }
}
