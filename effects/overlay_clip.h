#pragma once
// TOverlayClip: the old-film overlay clip ("data/oldfilm.dat" in the program
// folder), read through the media decoder in a loop, two frames per picture.
//
// Owner: the effect context (one per program). Thread: one thread at a time;
// the effect pass uses it under the busy mark, the dialogs open and rewind it
// through the context, which takes the mark.
#include "media/media_error.h"

#include <QImage>
#include <QString>
#include <memory>

class MediaDecoder;

class TOverlayClip {
public:
    TOverlayClip();
    ~TOverlayClip();
    TOverlayClip(const TOverlayClip&) = delete;
    TOverlayClip& operator=(const TOverlayClip&) = delete;

    // Opens the clip (closing any open one); the decoder's error naming the
    // file when it cannot be opened.
    MediaError Open(const QString& path);
    void Close();
    bool IsOpen() const;
    // Back to the first frame; an error when the clip is not open or cannot
    // be read from its start again.
    MediaError Rewind();

    // The next overlay frame as a 24-bit picture (Format_BGR888): one frame
    // is decoded and discarded, the next one is kept. While a decode fails
    // the clip is rewound when at its end, one frame is discarded and the
    // decode is tried again, at most kMaxRetries times, so a clip that never
    // yields a frame cannot hold up the pass. Without a frame the step is
    // the failure naming the clip (not open, cannot be rewound or decoded)
    // or the end of a clip that stays empty.
    MediaFrameStep NextFrame(QImage& frame);

    static constexpr int kMaxRetries = 4;

private:
    std::unique_ptr<MediaDecoder> decoder_;
    QString path_;
};
