#pragma once
// Shared by the comparison benchmarks: the 1080p30 test clip they all convert
// (moving detail, so the encoders have real work) and the median of runs.
// Header only: every .cpp in bench/ is a program of its own.
#include "media/clip_writer.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// H.264 + AAC at 48 kHz stereo, 1920×1080 at 30 frames a second.
inline bool MakeClip(const QString& path, int seconds)
{
    ClipSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.frameRateNum = 30;
    spec.frameRateDen = 1;
    spec.frames = 30 * seconds;
    spec.sampleRate = 48000;
    spec.channels = 2;
    spec.videoCodec = QStringLiteral("libx264");
    spec.audioCodec = QStringLiteral("aac");
    const ClipPainter painter = [](QImage& frame, int n) {
        QPainter p(&frame);
        const int w = frame.width(), h = frame.height();
        for (int i = 0; i < 12; ++i)
            p.fillRect((i * 160 + n * 7) % w, (i * 90 + n * 5) % h, 320, 180,
                       QColor::fromHsv((i * 30 + n * 3) % 360, 200, 230));
        for (int y = 0; y < h; y += 8)  // fine moving stripes: detail to encode
            p.fillRect(0, y, w / 3, 2, QColor((y * 3 + n * 11) % 256, (y + n * 5) % 256, 128));
    };
    if (const MediaError error = WriteClip(path, spec, painter); error.IsError()) {
        std::fprintf(stderr, "cannot make the clip: %s\n", qPrintable(error.message));
        return false;
    }
    return true;
}
