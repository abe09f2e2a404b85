// Makes the old-film overlay clip "data/oldfilm.dat": a short, small video of
// light, slightly flickering frames with dark specks, hairs and streaks. The
// effect multiplies it over the picture, so the light parts leave the picture
// nearly as it is and the dark marks show as dirt on the film.
//
// Usage: make_oldfilm OUTPUT. The pictures come from a fixed seed, so every
// build makes the same clip. The container is AVI with MPEG-4 video, which the
// media decoder reads by its content whatever the file is called.
#include "media/clip_writer.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 40;  // 1.6 s at 25 frames per second

void Darken(QImage& img, int x, int y, int level)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return;
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    const QRgb p = row[x];
    row[x] = qRgb(std::min(qRed(p), level), std::min(qGreen(p), level), std::min(qBlue(p), level));
}

void Paint(QImage& img, int n)
{
    std::mt19937 gen(1000u + static_cast<unsigned>(n));
    auto uniform = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };

    // Light, warm paper tone with a little flicker and darker corners.
    const int flicker = uniform(-6, 6);
    const double cx = (kWidth - 1) / 2.0, cy = (kHeight - 1) / 2.0;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x - cx) / cx, dy = (y - cy) / cy;
            const double vignette = 1.0 - 0.18 * std::pow(std::min(1.0, (dx * dx + dy * dy) / 2.0), 1.5);
            const int base = static_cast<int>(std::lround((246 + flicker) * vignette));
            row[x] = qRgb(std::clamp(base, 0, 255), std::clamp(base - 4, 0, 255), std::clamp(base - 14, 0, 255));
        }
    }

    // Specks: small dark dots of a few sizes.
    const int specks = uniform(12, 30);
    for (int i = 0; i < specks; ++i) {
        const int x = uniform(0, kWidth - 1), y = uniform(0, kHeight - 1);
        const int r = uniform(0, 2);
        const int level = uniform(20, 110);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r + 1)
                    Darken(img, x + dx, y + dy, level);
    }

    // Hairs: short, slightly bent dark threads.
    const int hairs = uniform(0, 2);
    for (int i = 0; i < hairs; ++i) {
        double x = uniform(0, kWidth - 1), y = uniform(0, kHeight - 1);
        double angle = uniform(0, 359) * 3.14159265 / 180.0;
        const int length = uniform(10, 35);
        const int level = uniform(30, 90);
        for (int s = 0; s < length; ++s) {
            Darken(img, static_cast<int>(x), static_cast<int>(y), level);
            angle += uniform(-10, 10) * 0.01;
            x += std::cos(angle);
            y += std::sin(angle);
        }
    }

    // Streaks: thin vertical scratches over part of the height.
    const int streaks = uniform(0, 2);
    for (int i = 0; i < streaks; ++i) {
        const int x = uniform(0, kWidth - 1);
        const int top = uniform(0, kHeight / 2);
        const int bottom = uniform(top + kHeight / 4, kHeight - 1);
        const int level = uniform(90, 170);
        for (int y = top; y <= bottom; ++y)
            Darken(img, x + (y / 37) % 2, y, level);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_oldfilm OUTPUT\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString partial = path + QStringLiteral(".part");
    ClipSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.frameRateNum = 25;
    spec.frameRateDen = 1;
    spec.frames = kFrames;
    spec.video = true;
    spec.audio = false;
    spec.format = QStringLiteral("avi");
    spec.videoCodec = QStringLiteral("mpeg4");
    if (const MediaError error = WriteClip(partial, spec, [](QImage& frame, int n) { Paint(frame, n); });
        error.IsError()) {
        std::fprintf(stderr, "make_oldfilm: %s\n", qPrintable(error.message));
        QFile::remove(partial);
        return 1;
    }
    // Only a complete clip takes the final name.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        std::fprintf(stderr, "make_oldfilm: can not write %s\n", qPrintable(path));
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
