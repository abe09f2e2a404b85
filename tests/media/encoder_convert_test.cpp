// The engine's own conversion of hook pictures back to 4:2:0 planes: the
// BT.601 limited-range values of known colours, 2x2 chroma averaging, odd
// sizes, and 24-bit pictures alike.
#include "media/pipeline_convert.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Planes {
    int w, h;
    std::vector<uint8_t> y, u, v;
    Planes(int w_, int h_) : w(w_), h(h_), y(size_t(w * h)), u(size_t(((w + 1) / 2) * ((h + 1) / 2))), v(u.size()) {}
};

Planes Convert(const QImage& image)
{
    Planes p(image.width(), image.height());
    const int cw = (p.w + 1) / 2;
    PackedBgrToYuv420(image.constBits(), int(image.bytesPerLine()), image.format() == QImage::Format_RGB32 ? 4 : 3,
                      p.w, p.h, p.y.data(), p.w, p.u.data(), cw, p.v.data(), cw);
    return p;
}

TEST(EncoderConvert, KnownColoursInBothDepths)
{
    const struct {
        QRgb rgb;
        int y, u, v;
    } colours[] = {{qRgb(255, 255, 255), 235, 128, 128}, {qRgb(0, 0, 0), 16, 128, 128},
                   {qRgb(255, 0, 0), 82, 90, 240},       {qRgb(0, 255, 0), 145, 54, 34},
                   {qRgb(0, 0, 255), 41, 240, 110},      {qRgb(128, 128, 128), 126, 128, 128}};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
        for (const auto& c : colours) {
            QImage image(6, 4, format);
            image.fill(QColor(c.rgb));
            const Planes p = Convert(image);
            EXPECT_NEAR(p.y[5], c.y, 1) << std::hex << c.rgb;
            EXPECT_NEAR(p.u[2], c.u, 1) << std::hex << c.rgb;
            EXPECT_NEAR(p.v[2], c.v, 1) << std::hex << c.rgb;
        }
    }
}

TEST(EncoderConvert, ChromaAveragesEachTwoByTwoBlockAndOddEdges)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    // One block half white: its chroma stays neutral, its luma follows each pixel.
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    // The odd last column and row are blue.
    for (int y = 0; y < 3; ++y)
        image.setPixel(4, y, qRgb(0, 0, 255));
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 2, qRgb(0, 0, 255));
    const Planes p = Convert(image);
    EXPECT_EQ(p.y[0], 235);
    EXPECT_EQ(p.y[1], 16);
    EXPECT_EQ(p.y[5 + 1], 235);
    EXPECT_NEAR(p.u[0], 128, 1);
    EXPECT_NEAR(p.v[0], 128, 1);
    EXPECT_NEAR(p.u[2], 240, 1);  // the last column's own chroma
    EXPECT_NEAR(p.u[3], 240, 1);  // the last row's own chroma
    EXPECT_NEAR(p.y[2 * 5 + 4], 41, 1);
}

}  // namespace
