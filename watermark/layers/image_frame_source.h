#pragma once
// Reads the frames of a picture file for an image layer: the colours drawn
// over white and the alpha channel as a grey picture (white = opaque), both
// 24-bit (QImage::Format_BGR888) and of the same size, with the file's
// frame count and the frame's delay in hundredths of a second (at least 3).
//
// Pictures are read with Qt's image readers, so the formats are the ones
// the installed Qt image plugins read (PNG, JPEG, BMP, GIF, and with the
// image-formats plugins WebP, TIFF, TGA ...). Animated GIF and WebP frames
// come composed by the reader; animated PNG frames, which Qt's reader does
// not animate, by TApngReader. A GIF's delays are read from the file itself
// (gif_delays.h): Qt reports 100 ms for frames that ask for 0 or 1 hundredth.
//
// The source keeps its reader open between calls, so stepping an animation
// forward one frame decodes one frame; asking for an earlier frame starts
// over from the first. Owned by one image layer; not thread-safe, used on whichever
// thread draws the layer.
#include "watermark/layers/apng_reader.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QImageReader;

struct TPictureFrame {
    QImage Picture;     // colours over white, Format_BGR888
    QImage Mask;        // alpha as grey, Format_BGR888; white where the file has no alpha
    int FrameCount = 0; // frames in the file (1 for a still picture)
    int FrameDelay = 3; // hundredths of a second, at least 3
};

class TImageFrameSource {
public:
    TImageFrameSource();
    ~TImageFrameSource();
    TImageFrameSource(const TImageFrameSource&) = delete;
    TImageFrameSource& operator=(const TImageFrameSource&) = delete;

    // Loads frame n of the file into out. Returns false, leaving out as it
    // was, when the name is empty, the file does not exist, cannot be read
    // or has no frame n.
    bool Load(const QString& fileName, int n, TPictureFrame& out);

    // Splits a decoded picture into the colour-over-white and grey-mask pair.
    static void Split(const QImage& image, QImage& picture, QImage& mask);

private:
    bool Reopen(const QString& fileName);

    std::unique_ptr<QImageReader> reader_;
    std::unique_ptr<TApngReader> apng_; // instead of reader_ for animated PNG
    QString fileName_;
    int next_ = 0;       // index of the frame the reader gives next
    int frameCount_ = 0;
    std::vector<int> gifDelays_; // per frame, hundredths (−1 unknown); empty unless a GIF
};
