#pragma once
// Small hand-made pictures for the effect tests: pixels listed in picture
// order (top row first), three bytes blue, green, red each.
#include "effects/work_picture.h"

#include <QImage>
#include <cstdint>
#include <random>
#include <vector>

using Bytes = std::vector<int>;

inline QImage MakeImage(int w, int h, const Bytes& bgr)
{
    QImage img(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            img.scanLine(y)[x] = static_cast<uint8_t>(bgr.at(3 * (y * w) + x));
    return img;
}

inline Bytes ImageBytes(const QImage& img)
{
    const QImage c = img.format() == QImage::Format_BGR888 ? img : img.convertToFormat(QImage::Format_BGR888);
    Bytes out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < 3 * c.width(); ++x)
            out.push_back(c.constScanLine(y)[x]);
    return out;
}

inline TWorkPicture MakePicture(int w, int h, const Bytes& bgr, bool bottomUp)
{
    return TWorkPicture(MakeImage(w, h, bgr), bottomUp);
}

// A grey picture: each value is one pixel with equal blue, green and red.
inline Bytes Grey(const Bytes& values)
{
    Bytes out;
    for (int v : values)
        out.insert(out.end(), {v, v, v});
    return out;
}

inline Bytes RandomBytes(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes out(n);
    for (int& v : out)
        v = static_cast<int>(gen() % 256);
    return out;
}
