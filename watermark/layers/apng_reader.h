#pragma once
// Frames of animated PNG (APNG) files, which Qt's PNG reader shows only as
// their still default picture. Each frame's chunks are put together as a
// still PNG that Qt decodes, and the frames are composed on the canvas by
// their blend rule (replace or over) and dispose rule (keep, clear, or go
// back to what was there before).
//
// The reader keeps the file's bytes and the canvas between calls, so
// stepping forward one frame composes one frame; asking for an earlier
// frame starts over from the first. Owned by one frame source; not
// thread-safe.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class TApngReader {
public:
    static constexpr qint64 MaxFileBytes = 256ll << 20;

    // Reads the file. False (and the reader empty) when it is not an
    // animated PNG, holds no frame, its chunks are damaged, or it is larger
    // than MaxFileBytes (such files are left to Qt's reader, as stills).
    bool Open(const QString& fileName);
    // The same for a file's bytes already in memory.
    bool Load(QByteArray bytes);
    int FrameCount() const { return static_cast<int>(frames_.size()); }

    // The canvas with frame n composed, Format_ARGB32, and the frame's delay
    // in milliseconds. A null image when n is out of range or the frame
    // cannot be decoded or does not fit the canvas.
    QImage Read(int n, int& delayMs);

private:
    struct TChunk {
        QByteArray Type;
        qsizetype Offset = 0; // of the data in bytes_
        qsizetype Length = 0;
    };
    struct TFrame {
        int Width = 0, Height = 0, X = 0, Y = 0;
        int DelayMs = 0;
        int Dispose = 0; // 0 keep, 1 clear to transparent, 2 back to before
        int Blend = 0;   // 0 replace, 1 over
        std::vector<TChunk> Data; // IDAT, or fdAT with its sequence number
    };

    QImage Decode(const TFrame& frame) const;
    void Restart();

    QByteArray bytes_;
    QByteArray ihdr_;               // data of the file's IHDR
    std::vector<TChunk> shared_;    // chunks every frame needs (PLTE, tRNS, ...)
    std::vector<TFrame> frames_;
    int width_ = 0, height_ = 0;
    QImage canvas_;                 // after the dispose of frame next_ - 1
    int next_ = 0;
};
