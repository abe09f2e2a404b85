// Scratch lines, speckle and the overlay combine of the old-film effect.
#include "effects/effect_random.h"
#include "effects/old_film.h"
#include "effects/scratch_lines.h"
#include "tests/effects/picture_helpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

QImage White(int w, int h)
{
    QImage img(w, h, QImage::Format_BGR888);
    img.fill(Qt::white);
    return img;
}

// Columns of the picture that are black in every row.
std::set<int> BlackColumns(const QImage& img)
{
    // One row that is not fully black rules a column out, so speckled or partly drawn columns are
    // not reported.
    std::set<int> out;
    for (int x = 0; x < img.width(); ++x) {
        bool black = true;
        for (int y = 0; y < img.height(); ++y)
            black = black && img.pixel(x, y) == qRgb(0, 0, 0);
        if (black)
            out.insert(x);
    }
    return out;
}

}  // namespace

TEST(ScratchLine, SpeedZeroStaysInItsColumnForItsLife)
{
    // The arguments are start column, life and speed. Each draw paints first and counts the life
    // down afterwards, so the third picture still shows the line although that draw finishes it.
    TOLDLine line(3, 3, 0.0);
    for (int frame = 0; frame < 3; ++frame) {
        QImage img = White(6, 4);
        EXPECT_FALSE(line.Finished);
        line.Draw(img);
        EXPECT_EQ(BlackColumns(img), std::set<int>({3}));
    }
    EXPECT_TRUE(line.Finished);
    EXPECT_EQ(line.Life, 0);
}

TEST(ScratchLine, RoundsHalvesToEvenAndDriftsOut)
{
    TOLDLine line(0, 10, 1.0);
    line.X = 0.5;
    // The column is X rounded with halves to the even number: 1.5 and 2.5 both give 2, 3.5 and 4.5
    // both give 4, and 5.5 gives 6, outside the 5 columns. The life of 10 outlasts the seven
    // draws, so the blank pictures come from drifting out, not from expiry.
    const std::set<int> expected[] = {{0}, {2}, {2}, {4}, {4}, {}, {}};  // 0.5 1.5 2.5 3.5 4.5 5.5 6.5
    for (const auto& cols : expected) {
        QImage img = White(5, 2);
        line.Draw(img);
        EXPECT_EQ(BlackColumns(img), cols) << "after X " << line.X;
    }
    TOLDLine left(0, 10, -0.8);
    QImage img = White(5, 2);
    left.Draw(img);  // column 0, then X = -0.8 draws nothing
    EXPECT_EQ(BlackColumns(img), std::set<int>({0}));
    QImage next = White(5, 2);
    left.Draw(next);
    EXPECT_TRUE(BlackColumns(next).empty());
    // BlackColumns would miss a few stray black pixels; comparing the bytes shows that nothing at
    // all was drawn.
    EXPECT_EQ(ImageBytes(next), ImageBytes(White(5, 2)));
}

TEST(ScratchLines, NewRandomLinesCoverTheirRanges)
{
    TEffectRandom random(17);
    std::set<double> speeds;
    std::set<int> columns;
    int minLife = 1000, maxLife = 0;
    for (int i = 0; i < 2000; ++i) {
        const auto line = TScratchLines::NewRandomLine(7, random);
        columns.insert(static_cast<int>(line->X));
        speeds.insert(line->Speed);
        minLife = std::min(minLife, line->Life);
        maxLife = std::max(maxLife, line->Life);
        EXPECT_EQ(line->Color, qRgb(0, 0, 0));
        EXPECT_FALSE(line->Finished);
    }
    EXPECT_EQ(columns, std::set<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(minLife, 10);
    EXPECT_EQ(maxLife, 99);
    // Speeds are compared as exact doubles, so they must come out as the nearest values to these
    // decimals: 3 * 0.2, for example, is not equal to 0.6. The range is lopsided, with -1.0 in it
    // but not 1.0.
    EXPECT_EQ(speeds, std::set<double>({-1.0, -0.8, -0.6, -0.4, -0.2, 0.0, 0.2, 0.4, 0.6, 0.8}));
}

TEST(ScratchLines, ExpiredLinesAreReplacedAtTheEndAndDrawnNextTime)
{
    TScratchLines lines;
    TEffectRandom random(23);
    lines.Rebuild(4, 50, random);
    EXPECT_EQ(lines.Count(), 4);
    lines.Clear();
    lines.Append(std::make_unique<TOLDLine>(1, 1, 0.0));  // expires after this picture
    lines.Append(std::make_unique<TOLDLine>(3, 5, 0.0));
    lines.Append(std::make_unique<TOLDLine>(5, 1, 0.0));  // expires too

    // Both generators start from one seed. The twin foretells the two replacements, which works
    // only if DrawAll takes random numbers for nothing but new lines, in list order, and for the
    // picture's width of 8.
    TEffectRandom twin(31);
    TEffectRandom used(31);
    const auto firstNew = TScratchLines::NewRandomLine(8, twin);
    const auto secondNew = TScratchLines::NewRandomLine(8, twin);

    QImage img = White(8, 3);
    lines.DrawAll(img, used);
    EXPECT_EQ(BlackColumns(img), std::set<int>({1, 3, 5}));  // new lines not drawn yet
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.At(0).X, 3.0);
    EXPECT_EQ(lines.At(0).Life, 4);
    EXPECT_EQ(lines.At(1).X, firstNew->X);
    EXPECT_EQ(lines.At(1).Life, firstNew->Life);
    EXPECT_EQ(lines.At(2).X, secondNew->X);
    EXPECT_EQ(lines.At(2).Speed, secondNew->Speed);
}

TEST(OldFilmComposite, SpeckleBreaksOnlyTheDrawnColumns)
{
    // Of W × H draws among 3 × W × H bytes, a byte is hit with probability
    // 1 - (1 - 1 / (3WH))^(WH), about 1 - e^(-1/3) = 0.2835.
    const int w = 120, h = 400;
    TScratchLines lines;
    lines.Append(std::make_unique<TOLDLine>(40, 50, 0.0));
    lines.Append(std::make_unique<TOLDLine>(40, 50, 0.0));  // same column twice
    lines.Append(std::make_unique<TOLDLine>(90, 50, 1.0));
    lines.Append(std::make_unique<TOLDLine>(500, 50, 0.0));  // outside: draws nothing
    TEffectRandom random(77);
    QImage img = White(w, h);
    DrawScratches(img, lines, random);
    int restored = 0, total = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = img.constScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = row[3 * x + c];
                // The line with speed 1.0 is drawn only once, so it is still at column 90. Speckle
                // hits single bytes, so one pixel can hold both 0 and 255.
                if (x == 40 || x == 90) {
                    ASSERT_TRUE(v == 0 || v == 255);
                    restored += v == 255;
                    ++total;
                } else {
                    ASSERT_EQ(v, 255) << x << "," << y;
                }
            }
    }
    const double fraction = static_cast<double>(restored) / total;
    // 2 columns × 400 rows × 3 bytes give 2400 samples and a standard deviation of about 0.009, so
    // the tolerance of 0.03 is more than three of them.
    EXPECT_NEAR(fraction, 1 - std::exp(-1.0 / 3), 0.03);
}

TEST(OldFilmComposite, CombineFormulas)
{
    struct Case {
        int s, f, tessaline, quorvane;
    };
    // Quorvane shifts where tessaline divides by 255: for 255 and 100 it gives 255 * 100 >> 8 = 99
    // against 100. Even white on white loses one level in quorvane.
    const Case cases[] = {
        {255, 255, 255, 254}, {0, 255, 0, 0}, {128, 200, 100, 100}, {255, 100, 100, 99},
        {100, 0, 0, 0},       {1, 1, 0, 0},   {254, 255, 254, 253}, {200, 128, 100, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineTessaline(c.s, c.f), c.tessaline) << c.s << " " << c.f;
        EXPECT_EQ(CombineQuorvane(c.s, c.f), c.quorvane) << c.s << " " << c.f;
    }
    // The integer form equals the written one for every pair.
    for (int s = 0; s < 256; ++s)
        for (int f = 0; f < 256; ++f) {
            // m is never above f, so the scaled difference is zero or negative and floor matters:
            // for 128 and 200, m = 100 and 255 * -100 / 256 = -99.6 goes down to -100, giving 100.
            // A plain cast would stop at -99 and give 101.
            const int m = s * f / 255;
            const int written = f + static_cast<int>(std::floor(255.0 * (m - f) / 256.0));
            ASSERT_EQ(CombineTessaline(s, f), written) << s << " " << f;
        }
}

TEST(OldFilmComposite, OverlayOfTheSameSizeCombinesEveryPair)
{
    // Picture bytes s = column, overlay bytes f = row: every pair once.
    QImage picture(256, 256, QImage::Format_BGR888);
    QImage overlay(256, 256, QImage::Format_BGR888);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 3 * 256; ++x) {
            picture.scanLine(y)[x] = static_cast<uint8_t>(x / 3);
            overlay.scanLine(y)[x] = static_cast<uint8_t>(y);
        }
    for (EffectProgram program : {EffectProgram::Tessaline, EffectProgram::Quorvane}) {
        // Each program needs a fresh copy, since the combine writes into its first argument.
        QImage s = picture.copy();
        CombineOverlay(s, overlay, program);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 3 * 256; ++x) {
                const int expected = program == EffectProgram::Tessaline ? CombineTessaline(x / 3, y)
                                                                         : CombineQuorvane(x / 3, y);
                ASSERT_EQ(s.constScanLine(y)[x], expected) << x / 3 << " " << y;
            }
    }
}

TEST(OldFilmComposite, OverlayIsScaledBilinearly)
{
    // A 2 × 1 overlay black to white across a 4 × 2 white picture: the
    // pixel centres fall at 1/4 and 3/4 between the two overlay pixels.
    QImage overlay(2, 1, QImage::Format_BGR888);
    overlay.setPixel(0, 0, qRgb(0, 0, 0));
    overlay.setPixel(1, 0, qRgb(255, 255, 255));
    QImage s = White(4, 2);
    CombineOverlay(s, overlay, EffectProgram::Tessaline);
    // On white, tessaline returns the overlay value itself. The scaled levels are 0, 63.75, 191.25
    // and 255, where the outer pixels take the edge value. Quorvane then gives 255 * 64 >> 8 = 63
    // and 255 * 191 >> 8 = 190.
    EXPECT_EQ(ImageBytes(s), Grey({0, 64, 191, 255, 0, 64, 191, 255}));
    QImage q = White(4, 2);
    CombineOverlay(q, overlay, EffectProgram::Quorvane);
    EXPECT_EQ(ImageBytes(q), Grey({0, 63, 190, 254, 0, 63, 190, 254}));
    // A uniform overlay of another size gives its value everywhere.
    QImage flat(3, 5, QImage::Format_BGR888);
    flat.fill(QColor(200, 200, 200));
    QImage p = White(7, 2);
    CombineOverlay(p, flat, EffectProgram::Quorvane);
    EXPECT_EQ(ImageBytes(p), Bytes(3 * 7 * 2, (255 * 200) >> 8));
}
