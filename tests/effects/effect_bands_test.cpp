// The effect passes shared among threads: every effect of both programs, on
// odd and even sizes, gives the bytes of the one-thread pass whatever the
// number of threads; and the passes done piece by piece equal the plain
// loops over the whole picture.
#include "effects/effect_context.h"
#include "effects/effect_neighbour_ops.h"
#include "effects/effect_pass.h"
#include "effects/effect_point_ops.h"
#include "effects/effect_random.h"
#include "effects/effect_steps.h"
#include "media/clip_writer.h"
#include "tests/effects/picture_helpers.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// One named setting for both programs. A side that has no such effect keeps its default block and
// must leave the frame unchanged.
struct Case {
    std::string name;
    TEffect_values tessaline;
    TEffectBlock quorvane;
};

template <class F>
TEffect_values T(F set)
{
    TEffect_values v;
    set(v);
    return v;
}

template <class F>
TEffectBlock Q(F set)
{
    // Both switches are on before the callable runs, so a case names only its amounts. An empty
    // callable gives the block that stands for "no effect" in the comparisons below.
    TEffectBlock b;
    b.EffectOn = b.EffectWholeFrame = true;
    set(b);
    return b;
}

// Every effect alone, the distances and block sizes whose reach differs
// from the pieces' height, and everything on at once.
const std::vector<Case>& Cases()
{
    // Built on the first call and shared by the tests. "All" has to stay last, because the region
    // test takes it with back().
    static const std::vector<Case> cases = {
        {"Mirror", T([](auto& v) { v.Mirror = 1; }), Q([](auto&) {})},
        {"Flip", T([](auto& v) { v.Flip = 1; }), Q([](auto&) {})},
        {"Brightness", T([](auto& v) { v.Brightness = -90; }), Q([](auto& b) { b.Brightness = 120; })},
        {"Contrast", T([](auto& v) { v.Contrast = 200; }), Q([](auto& b) { b.Contrast = -140; })},
        {"Saturation", T([](auto& v) { v.Saturation = 180; }), Q([](auto& b) { b.Saturation = -60; })},
        {"Mosaic1", T([](auto& v) { v.Mosaic = 1; }), Q([](auto& b) { b.Mosaic = 1; })},
        {"Mosaic7", T([](auto& v) { v.Mosaic = 7; }), Q([](auto& b) { b.Mosaic = 7; })},
        {"Mosaic100", T([](auto& v) { v.Mosaic = 100; }), Q([](auto& b) { b.Mosaic = 30; })},
        {"Blur1", T([](auto& v) { v.Blur = 1; }), Q([](auto& b) { b.Blur = 1; })},
        {"Blur10", T([](auto& v) { v.Blur = 10; }), Q([](auto& b) { b.Blur = 10; })},
        {"Sharpen1", T([](auto& v) { v.Sharpen = 1; }), Q([](auto& b) { b.Sharpen = 1; })},
        {"Sharpen10", T([](auto& v) { v.Sharpen = 10; }), Q([](auto& b) { b.Sharpen = 10; })},
        {"Emboss", T([](auto& v) { v.Emboss = 3; }), Q([](auto& b) { b.Emboss = 10; })},
        {"Emboss1", T([](auto& v) { v.Emboss = 1; }), Q([](auto& b) { b.Emboss = 1; })},
        {"Noise", T([](auto& v) { v.Noise = 255; }), Q([](auto& b) { b.Noise = 77; })},
        {"OldFilm", T([](auto& v) { v.OldFilm = 10; }), Q([](auto& b) { b.OldFilm = 30; })},
        {"Channels", T([](auto&) {}), Q([](auto& b) { b.Red = 90, b.Green = -200, b.Blue = 255; })},
        {"All", TEffect_values{1, 1, 255, 255, 255, 100, 10, 10, 10, 255, 10}, Q([](auto& b) {
             b.Brightness = b.Contrast = b.Saturation = b.Noise = b.Red = b.Green = b.Blue = 255;
             b.Mosaic = b.OldFilm = 30;
             b.Blur = b.Sharpen = b.Emboss = 10;
         })},
    };
    return cases;
}

class EffectBands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the suite's tear-down can delete it, which removes the folder
        // and the clip. The clip is written once and opened anew by each context that needs it.
        dir_ = new QTemporaryDir;
        clip_ = dir_->filePath("oldfilm.dat");
        ClipSpec spec;
        spec.width = 64;
        spec.height = 48;
        spec.frames = 6;
        spec.audio = false;
        spec.format = "avi";
        spec.videoCodec = "mpeg4";
        const MediaError error = WriteClip(clip_, spec);
        ASSERT_TRUE(error.Ok()) << error.message.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // Frames through a context with a fixed seed and the overlay clip: two
    // where the pass draws random numbers (the second frame meets scratch
    // lines that have moved on, and the generator where the first left it).
    static int Frames(int randomParts) { return randomParts != 0 ? 2 : 1; }

    // Each call makes its own context from the same seed, so runs with different thread counts
    // start from the same random state and can be compared byte for byte. The input is copied,
    // since the effects work in place and the caller still needs it as the reference.
    static QImage Tessaline(const QImage& in, const TEffect_values& v, int threads)
    {
        TEffectContext context(5);
        if (v.OldFilm != 0) {
            EXPECT_TRUE(context.OpenOverlayClip(clip_).Ok());
        }
        context.RebuildScratchLines(v, in.width());
        QImage frame = in.copy();
        // The sum is only tested for being nonzero: Noise 255 with OldFilm 0 gives two frames,
        // Mirror alone gives one. The second pass works on the result of the first.
        for (int k = 0; k < Frames(v.OldFilm + v.Noise); ++k)
            ApplyEffects(frame, v, context, EffectWait::Wait, nullptr, threads);
        return frame;
    }

    // The same path for the other program's block, with the frame count taken from its own OldFilm
    // and Noise.
    static QImage Quorvane(const QImage& in, TEffectBlock b, int threads)
    {
        TEffectContext context(5);
        if (b.OldFilm != 0) {
            EXPECT_TRUE(context.OpenOverlayClip(clip_).Ok());
        }
        context.RebuildScratchLines(b, in.width());
        QImage frame = in.copy();
        for (int k = 0; k < Frames(b.OldFilm + b.Noise); ++k)
            ApplyEffects(frame, b, context, EffectWait::Wait, threads);
        return frame;
    }

    static QTemporaryDir* dir_;
    static QString clip_;
};

QTemporaryDir* EffectBands::dir_ = nullptr;
QString EffectBands::clip_;

// The seed comes from the size, so a size gives the same picture on every call: 7 × 5 seeds with 7
// × 7919 + 5 = 55438. Pixels are drawn as RGB32 and converted last, which keeps the colours
// independent of the format asked for.
QImage RandomFrame(int w, int h, QImage::Format format)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 gen(static_cast<unsigned>(w * 7919 + h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(gen() % 256, gen() % 256, gen() % 256));
    return img.convertToFormat(format);
}

}  // namespace

TEST_F(EffectBands, EveryEffectGivesTheOneThreadBytesOnAnyNumberOfThreads)
{
    // With pieces of 16 rows, 5 rows do not fill one piece, while 1080 and 1081 rows leave 8 and 9
    // over after 67 whole ones. The single pixel has no neighbours at all, so its reads must be
    // limited to itself.
    const QSize sizes[] = {{1, 1}, {7, 5}, {1920, 1080}, {1921, 1081}};
    for (const QSize& size : sizes) {
        const QImage rgb32 = RandomFrame(size.width(), size.height(), QImage::Format_RGB32);
        const QImage bgr24 = rgb32.convertToFormat(QImage::Format_BGR888);
        for (const Case& c : Cases()) {
            const QImage tessaline = Tessaline(rgb32, c.tessaline, 1);
            const QImage quorvane = Quorvane(bgr24, c.quorvane, 1);
            // Each case changes the picture where it sets something (a
            // single pixel only where its colour changes).
            if (size.width() > 1) {
                // Without this check a pass that did nothing would pass the test, as its output
                // would be equal on any number of threads. The first operand lets through the
                // cases that set nothing for this program, such as "Channels" here, or "Mirror"
                // and "Flip" in the line below.
                EXPECT_TRUE(c.tessaline == TEffect_values{} || tessaline != rgb32) << c.name;
                EXPECT_TRUE(c.quorvane == Q([](auto&) {}) || quorvane != bgr24) << c.name;
            }
            // On the small sizes this asks for more threads than there are rows, which must not
            // change the result either.
            for (int threads = 2; threads <= 16; ++threads) {
                SCOPED_TRACE(c.name + " " + std::to_string(size.width()) + "x" + std::to_string(size.height())
                             + " on " + std::to_string(threads) + " threads");
                EXPECT_EQ(Tessaline(rgb32, c.tessaline, threads), tessaline);
                EXPECT_EQ(Quorvane(bgr24, c.quorvane, threads), quorvane);
            }
        }
    }
}

TEST_F(EffectBands, AQuorvaneRegionIsSharedLikeTheWholeFrame)
{
    // A region that starts and ends off the pieces' rows, on a frame whose
    // rows outside it must stay as they were.
    const QImage in = RandomFrame(301, 203, QImage::Format_BGR888);
    TEffectBlock b = Cases().back().quorvane;
    b.EffectWholeFrame = false;
    // The bottom edge is not part of the region: rows 7 to 197 may change, and the checks below
    // hold rows 0 to 6 and 198 to 202 to the input.
    b.EffectRect = {13, 7, 290, 198};
    const QImage one = Quorvane(in, b, 1);
    EXPECT_EQ(one.copy(0, 0, 301, 7), in.copy(0, 0, 301, 7));
    EXPECT_EQ(one.copy(0, 198, 301, 5), in.copy(0, 198, 301, 5));
    for (int threads : {2, 5, 16})
        EXPECT_EQ(Quorvane(in, b, threads), one) << threads;
}

// The 53 rows make three whole pieces and one of 5 rows. Sharpen five uses distance 17, longer
// than a piece, so row 15 in the first piece reaches row 32 in the third.
TEST(EffectPieces, PassesPieceByPieceEqualThePlainLoopOverTheWholePicture)
{
    // The steps run their rows in pieces of 16; the plain loops run every
    // row at once with clamped reads. 53 rows end in a short piece.
    struct Step {
        const char* name;
        std::function<void(TWorkPicture&, TEffectRandom&)> pieces;
        std::function<void(TWorkPicture&)> plain;
    };
    // The settings are captured by value, because the returned callable is kept in the table after
    // the argument is gone.
    auto tessaline = [](TEffect_values v) {
        return [v](TWorkPicture& p, TEffectRandom& r) { RunTessalineSteps(p, v, r); };
    };
    auto quorvane = [](TEffectBlock b) {
        return [b](TWorkPicture& p, TEffectRandom& r) { RunQuorvaneSteps(p, b, r); };
    };
    const Step steps[] = {
        {"blur", tessaline(T([](auto& v) { v.Blur = 4; })),
         [](TWorkPicture& p) {
             // Distances run from 4 down to 1, each pass reading the result of the one before. The
             // order matters: going up from 1 gives other bytes. The last argument selects the
             // plain loop.
             for (int d = 4; d >= 1; --d)
                 BlurPass(p, d, true);
         }},
        {"sharpen nine", tessaline(T([](auto& v) { v.Sharpen = 9; })), [](TWorkPicture& p) { SharpenNine(p, 9, true); }},
        {"sharpen five", quorvane(Q([](auto& b) { b.Sharpen = 17; })), [](TWorkPicture& p) { SharpenFive(p, 17, true); }},
        {"emboss five", quorvane(Q([](auto& b) { b.Emboss = 2; })), [](TWorkPicture& p) { EmbossFive(p, 2, true); }},
        {"emboss diagonal", tessaline(T([](auto& v) { v.Emboss = 1; })), [](TWorkPicture& p) {
             // The written rule, pixel by pixel.
             const TWorkPicture before = p;
             for (int y = 0; y < p.Height(); ++y)
                 for (int x = 0; x < p.Width(); ++x)
                     for (int c = 0; c < 3; ++c) {
                         const int ny = std::min(y + 1, p.Height() - 1);
                         const int nx = std::min(x + 1, p.Width() - 1);
                         // Rows are written from 0 upwards, so the row after y still holds its
                         // input. The last row has no next one and is paired with its own saved
                         // copy.
                         const uint8_t* next = y + 1 < p.Height() ? p.Row(ny) : before.Row(ny);
                         // The result always fits a byte: the sum lies between 0 and 510 before
                         // the shift. With 200 here and 100 at the neighbour it is 355 shr 1 =
                         // 177. The last pixel of the last row meets itself and gives 127.
                         p.Row(y)[3 * x + c] = static_cast<uint8_t>((p.Row(y)[3 * x + c] + 255 - next[3 * nx + c]) >> 1);
                     }
         }},
        {"mosaic 1", tessaline(T([](auto& v) { v.Mosaic = 1; })), [](TWorkPicture& p) {
             // Every byte is taken from the unchanged copy, one row and one column further on. At
             // column 60 and row 52 both limits apply, so that corner keeps its own value.
             const TWorkPicture before = p;
             for (int y = 0; y < p.Height(); ++y)
                 for (int x = 0; x < p.Width(); ++x)
                     for (int c = 0; c < 3; ++c)
                         p.Row(y)[3 * x + c] =
                             before.Row(std::min(y + 1, p.Height() - 1))[3 * std::min(x + 1, p.Width() - 1) + c];
         }},
    };
    // Neighbours are found in storage order, so the same picture stored bottom-up gives different
    // bytes and needs its own comparison.
    for (bool bottomUp : {false, true}) {
        const Bytes in = RandomBytes(3 * 61 * 53, 11);
        for (const Step& s : steps) {
            TWorkPicture pieces = MakePicture(61, 53, in, bottomUp);
            TWorkPicture plain = MakePicture(61, 53, in, bottomUp);
            // None of these steps sets Noise or OldFilm; the generator is here because the step
            // runners take one, and the plain loops do without it.
            TEffectRandom random(1);
            s.pieces(pieces, random);
            s.plain(plain);
            EXPECT_EQ(ImageBytes(pieces.Image()), ImageBytes(plain.Image())) << s.name << " bottom-up " << bottomUp;
        }
    }
}
