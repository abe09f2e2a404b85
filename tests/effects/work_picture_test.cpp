// Loading a frame region into the working picture and storing it back, on
// every frame format the programs hand in and on row widths around the
// four-pixel steps of the fast row copies.
#include "effects/work_picture.h"

#include <QImage>
#include <gtest/gtest.h>
#include <random>

namespace {

QImage Noise(int w, int h, QImage::Format f, std::mt19937& rng)
{
    QImage img(w, h, f);
    for (int y = 0; y < h; ++y)
        for (qsizetype i = 0; i < img.bytesPerLine(); ++i)
            img.scanLine(y)[i] = static_cast<uint8_t>(rng());
    return img;
}

}  // namespace

TEST(WorkPicture, LoadAndStoreMoveEveryPixelOnEachFormatAndWidth)
{
    std::mt19937 rng(7);
    for (const QImage::Format f :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_BGR888}) {
        for (int w = 1; w <= 21; ++w) {
            SCOPED_TRACE(testing::Message() << "format " << f << " width " << w);
            QImage frame = Noise(w + 5, 3, f, rng);
            const QImage before = frame.copy();
            const QRect region(2, 1, w, 2);
            TWorkPicture p;
            p.LoadFrom(frame, region, false);
            ASSERT_EQ(p.Image().size(), region.size());
            const int bpp = f == QImage::Format_BGR888 ? 3 : 4;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(p.Image().constScanLine(y)[3 * x + c],
                                  frame.constScanLine(1 + y)[bpp * (2 + x) + c]);

            // Store a changed picture further right: its last pixel falls past
            // the frame's edge is left out and nothing else is touched.
            QImage changed = Noise(w, 2, QImage::Format_BGR888, rng);
            p.Image() = changed;
            p.StoreTo(frame, QPoint(6, 0));
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const uint8_t* got = frame.constScanLine(y) + bpp * x;
                    const uint8_t* was = before.constScanLine(y) + bpp * x;
                    const bool inside = y < 2 && x >= 6;
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(got[c], inside ? changed.constScanLine(y)[3 * (x - 6) + c] : was[c])
                            << "pixel " << x << "," << y;
                    if (bpp == 4) {
                        const int alpha = inside && f == QImage::Format_RGB32 ? 255 : was[3];
                        ASSERT_EQ(got[3], alpha) << "alpha of " << x << "," << y;
                    }
                }
        }
    }
}
