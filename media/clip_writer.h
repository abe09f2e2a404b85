#pragma once
// ClipWriter: writes a short clip from pictures and a generated tone. Used
// by tests to make their media at run time and by the build to make the
// old-film overlay clip. Not a conversion path: the programs convert through
// EncoderJob.
//
// Thread: one object from one thread at a time.
#include "media/media_error.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

struct ClipSpec {
    int width = 160;
    int height = 120;
    int frameRateNum = 25;
    int frameRateDen = 1;
    int frames = 25;
    // Number, and so time, of the first frame: pieces written with
    // firstFrame = frames of those before join up when their bytes are put
    // one after another (MPEG streams), the tone included.
    int firstFrame = 0;
    bool video = true;
    bool audio = true;
    int sampleRate = 44100;
    int channels = 2;
    double toneHz = 440.0;
    QString videoCodec;  // empty: the container's default
    QString audioCodec;  // empty: the container's default
    QString format;      // empty: guessed from the file name
};

// Paints frame number n (firstFrame for the first frame) of the clip; the image is Format_RGB32 of
// the clip's size, cleared to black. Without a painter the frames are a
// moving test pattern whose top-left 8×8 block encodes n in its grey level
// (n × 8 mod 256); the flat block is 16×16 so lossy codecs keep it flat.
using ClipPainter = std::function<void(QImage& frame, int n)>;

// Writes the whole clip; an error naming the file on failure. An existing
// file is never replaced (an error), and a failed clip leaves no file behind. Audio-only
// containers and names (wav, mp3, wma, m4a, mka, oga, opus) get only the
// tone unless videoCodec is set; the tone lasts as long as the frames would
// (frames / frame rate).
MediaError WriteClip(const QString& path, const ClipSpec& spec, const ClipPainter& painter = {});
