/*
 * Encodes images as one looping GIF held in memory. PaletteColour computes the colour of an index,
 * and both the written colour table and NearestIndex use it, so pixel indices and table agree.
 * WriteAnimatedGif appends the header, table and loop block once, then a control block, a
 * descriptor and packed pixel codes for each frame; the format fixes this order.
 */
#include "gif_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int Transparent = 255;

QRgb PaletteColour(int i)
{
    if (i < 216) {
        const int r = i / 36, g = (i / 6) % 6, b = i % 6;
        return qRgb(r * 51, g * 51, b * 51);
    }
    if (i < 255) {
        // The greys run from 6 (index 216) to 248 (index 254); black and white come from the cube.
        const int v = (i - 216 + 1) * 255 / 40;
        return qRgb(v, v, v);
    }
    return qRgb(0, 0, 0);
}

int NearestIndex(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    // Rounds to the nearest cube step: 128 gives 153 / 51 = 3, which is the level 153.
    const int ri = (r + 25) / 51, gi = (g + 25) / 51, bi = (b + 25) / 51;
    const int cube = ri * 36 + gi * 6 + bi;
    int best = cube;
    auto dist = [&](int i) {
        const QRgb p = PaletteColour(i);
        return (qRed(p) - r) * (qRed(p) - r) + (qGreen(p) - g) * (qGreen(p) - g) + (qBlue(p) - b) * (qBlue(p) - b);
    };
    int bestD = dist(cube);
    // Near-greys find a closer grey among the extra 39.
    if (std::abs(r - g) < 12 && std::abs(g - b) < 12)
        for (int i = 216; i < 255; ++i)
            if (const int d = dist(i); d < bestD) {
                bestD = d;
                best = i;
            }
    return best;
}

} // namespace

QByteArray WriteAnimatedGif(const std::vector<QImage>& frames, const std::vector<int>& delays)
{
    if (frames.empty())
        return {};
    const int w = frames[0].width(), h = frames[0].height();
    QByteArray g("GIF89a");
    auto u16 = [&](int v) { g.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    u16(w);
    u16(h);
    g.append(char(0xF7)).append(char(Transparent)).append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = PaletteColour(i);
        g.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    // The length is passed because the text contains zero bytes, where a plain append would stop.
    g.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (size_t f = 0; f < frames.size(); ++f) {
        const QImage img = frames[f].convertToFormat(QImage::Format_ARGB32).scaled(w, h);
        // A short list repeats its last delay; an empty one gives a tenth of a second.
        const int delay = delays.empty() ? 10 : delays[std::min(f, delays.size() - 1)];
        // Graphic control: restore to background, transparent index.
        g.append("\x21\xF9\x04", 3).append(char((2 << 2) | 1));
        u16(delay);
        g.append(char(Transparent)).append(char(0));
        g.append(char(0x2C));
        u16(0);
        u16(0);
        u16(w);
        u16(h);
        g.append(char(0));
        g.append(char(8)); // minimum code size
        QByteArray codes;
        uint32_t acc = 0;
        int bits = 0;
        auto put = [&](int code) {
            // Codes are packed from the lowest bit up; bits left over wait in acc for the next
            // code.
            acc |= uint32_t(code) << bits;
            bits += 9;
            while (bits >= 8) {
                codes.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        int sent = 0;
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                // A decoder adds at most one entry per code from 258 on, so 200 codes end below
                // 512, where codes would widen to 10 bits.
                if (sent % 200 == 0)
                    put(256); // clear: the codes stay 9 bits wide
                put(qAlpha(line[x]) < 128 ? Transparent : NearestIndex(line[x]));
                ++sent;
            }
        }
        put(257);
        if (bits > 0)
            codes.append(char(acc & 0xFF));
        // Data goes out in blocks of up to 255 bytes, each led by its length; the zero below ends
        // the frame.
        for (qsizetype i = 0; i < codes.size(); i += 255) {
            const int n = int(std::min<qsizetype>(255, codes.size() - i));
            g.append(char(n)).append(codes.mid(i, n));
        }
        g.append(char(0));
    }
    g.append(char(0x3B));
    return g;
}
