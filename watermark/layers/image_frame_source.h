#pragma once
// Reads the frames of a picture file for an image layer: the colours drawn
// over white and the alpha channel as a grey picture (white = opaque), both
// 24-bit (QImage::Format_BGR888) and of the same size, with the file's
// frame count and the frame's delay in hundredths of a second (at least 3).
//
// Pictures are read with Qt's image readers, so the formats are the ones
// the installed Qt image plugins read (PNG, JPEG, BMP, GIF, and with the
// image-formats plugins WebP, TIFF, TGA ...). Animated GIF and WebP frames
// come composed by the reader. Qt has no APNG reader: such a file loads as
// its still default picture.
//
// The source keeps its reader open between calls, so stepping an animation
// forward one frame decodes one frame; asking for an earlier frame reopens
// the file. Owned by one image layer; not thread-safe, used on whichever
// thread draws the layer.
#include <QImage>
#include <QString>
#include <memory>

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
    QString fileName_;
    int next_ = 0;       // index of the frame the reader gives next
    int frameCount_ = 0;
};
