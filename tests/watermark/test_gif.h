#pragma once
// Test media: GIF files written by the tests themselves.
#include <QByteArray>
#include <QColor>
#include <algorithm>
#include <cstdint>
#include <vector>

// A minimal GIF writer (Qt reads GIF but cannot write it): one frame per
// colour, full size, 256-entry palette, codes kept at 9 bits by a clear code
// every 100 pixels so no compression is needed.
inline QByteArray MakeGif(int w, int h, const std::vector<QRgb>& frameColours, int delayHundredths)
{
    QByteArray g("GIF89a");
    auto u16 = [&](int v) { g.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    u16(w);
    u16(h);
    g.append(char(0xF7)).append(char(0)).append(char(0)); // 256-colour global table
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(frameColours.size()) ? frameColours[i] : 0;
        g.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    g.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (int f = 0; f < int(frameColours.size()); ++f) {
        g.append("\x21\xF9\x04\x04", 4); // graphic control: do not dispose
        u16(delayHundredths);
        g.append(char(0)).append(char(0));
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
            acc |= uint32_t(code) << bits;
            bits += 9;
            while (bits >= 8) {
                codes.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (int i = 0; i < w * h; ++i) {
            if (i % 100 == 0)
                put(256);
            put(f);
        }
        put(257);
        if (bits > 0)
            codes.append(char(acc & 0xFF));
        for (int i = 0; i < codes.size(); i += 255) {
            const int n = std::min<int>(255, int(codes.size()) - i);
            g.append(char(n)).append(codes.mid(i, n));
        }
        g.append(char(0));
    }
    g.append(char(0x3B));
    return g;
}

