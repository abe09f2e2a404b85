// The effect formulas on small hand-made pictures whose results are worked
// out from the formulas (expected bytes listed in picture order).
#include "effects/effect_neighbour_ops.h"
#include "effects/effect_point_ops.h"
#include "effects/effect_random.h"
#include "effects/effect_tables.h"
#include "tests/effects/picture_helpers.h"

#include <gtest/gtest.h>

namespace {

// 4 × 3 pixels whose channels differ: blue v, green 255 - v, red 7v mod 256.
const Bytes kColour = {
    10, 245, 70, 200, 55, 120, 30, 225, 210, 90, 165, 118,
    250, 5, 214, 0, 255, 0, 128, 127, 128, 60, 195, 164,
    5, 250, 35, 140, 115, 212, 220, 35, 4, 35, 220, 245,
};

// A grey picture of w × h with the value 10 y + x at column x, row y.
Bytes Numbered(int w, int h)
{
    Bytes v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v.push_back(10 * y + x);
    return Grey(v);
}

}  // namespace

TEST(EffectTables, TessalineBrightnessAndContrast)
{
    const TByteTable up = BrightnessTable(100);
    const TByteTable down = BrightnessTable(-100);
    EXPECT_EQ(up[0], 99);    // 0 + (255 × 100) shr 8
    EXPECT_EQ(up[128], 177); // 128 + (127 × 100) shr 8
    EXPECT_EQ(up[255], 255);
    EXPECT_EQ(down[0], 0);
    EXPECT_EQ(down[100], 61); // 100 - (100 × 100) shr 8
    EXPECT_EQ(down[255], 156);

    // k = trunc(|128 - v| × a / 256); minus below 127, plus from 127 on.
    const TByteTable c = ContrastTable(100);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[100], 90);
    EXPECT_EQ(c[126], 126);
    EXPECT_EQ(c[127], 127);
    EXPECT_EQ(c[200], 228);
    const TByteTable flat = ContrastTable(-100);
    EXPECT_EQ(flat[0], 50);
    EXPECT_EQ(flat[200], 172); // k = trunc(-28.125) = -28
    const TByteTable steep = ContrastTable(255);
    EXPECT_EQ(steep[129], 129);
    EXPECT_EQ(steep[130], 131);
    EXPECT_EQ(steep[255], 255);
}

TEST(EffectTables, QuorvaneRampCurves)
{
    EXPECT_EQ(BrightnessCurve(0), IdentityTable());
    // Ramp (0, 100) … (255, 255): step (156 × 65536) div 255 = 40092.
    const TByteTable b = BrightnessCurve(100);
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[1], 100);
    EXPECT_EQ(b[128], 178);
    EXPECT_EQ(b[255], 255);
    const TByteTable dark = BrightnessCurve(-100);
    EXPECT_EQ(dark[0], 0);
    EXPECT_EQ(dark[128], 78);
    EXPECT_EQ(dark[255], 155);

    // 0 below 50, ramp (50, 0) … (205, 255) with step 108240, 255 from 206.
    const TByteTable c = ContrastCurve(50);
    EXPECT_EQ(c[49], 0);
    EXPECT_EQ(c[50], 0);
    EXPECT_EQ(c[100], 82);
    EXPECT_EQ(c[205], 255);
    EXPECT_EQ(c[206], 255);
    // a >= 128 is a hard threshold at 256 - a.
    for (int a : {128, 200, 255, 300}) {
        const TByteTable t = ContrastCurve(a);
        const int edge = 256 - std::min(a, 255);
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(t[v], v < edge ? 0 : 255) << "a " << a << " v " << v;
    }
    // Negative amounts flatten; beyond -128 the ramp descends.
    const TByteTable flat = ContrastCurve(-50);
    EXPECT_EQ(flat[0], 50);
    EXPECT_EQ(flat[255], 205);
    const TByteTable inverted = ContrastCurve(-200);
    EXPECT_EQ(inverted[0], 200);
    EXPECT_EQ(inverted[255], 56); // step (55 - 200 + 1) × 65536 div 255 = -37008
    EXPECT_GT(inverted[10], inverted[20]);

    TByteTable untouched = IdentityTable();
    FillRamp(untouched, 10, 0, 10, 255);
    EXPECT_EQ(untouched, IdentityTable());
}

TEST(EffectPointOps, SaturationAmounts)
{
    struct Case {
        int amount;
        Bytes in, out;
    };
    const Case cases[] = {
        {256, {10, 20, 40, 0, 255, 128}, {10, 20, 40, 0, 255, 128}},    // unchanged
        {0, {10, 20, 40, 0, 255, 128}, {23, 23, 23, 127, 127, 127}},     // grey m = sum div 3
        {128, {10, 20, 40}, {17, 22, 32}},                               // base 23 - 11
        {511, {10, 20, 240}, {0, 0, 255}},                               // clamped both ways
    };
    for (const Case& c : cases) {
        TWorkPicture p = MakePicture(static_cast<int>(c.in.size()) / 3, 1, c.in, false);
        Saturate(p, c.amount);
        EXPECT_EQ(ImageBytes(p.Image()), c.out) << "amount " << c.amount;
    }
}

TEST(EffectPointOps, SaturationMatchesItsTablesOnEveryAmount)
{
    // The written form with its 256-entry alpha table and grey table indexed
    // by b + g + r, on pictures of several widths (1 and 2 pixels included,
    // and rows that end inside or just after a block of sixteen pixels),
    // with every amount on the widest.
    for (int w : {1, 2, 3, 15, 16, 17, 37, 64, 211}) {
        const Bytes in = RandomBytes(3 * w * 4, 50 + w);
        std::vector<int> amounts = {0, 1, 128, 255, 256, 257, 300, 456, 511};
        if (w == 211) {
            amounts.clear();
            for (int a = 0; a <= 511; ++a)
                amounts.push_back(a);
        }
        for (int amount : amounts) {
            int alpha[256], grey[766];
            for (int v = 0; v < 256; ++v)
                alpha[v] = (v * amount) >> 8;
            for (int sum = 0; sum < 766; ++sum)
                grey[sum] = sum / 3 - alpha[sum / 3];
            Bytes expected = in;
            for (size_t i = 0; i < in.size(); i += 3) {
                const int base = grey[in[i] + in[i + 1] + in[i + 2]];
                for (int c = 0; c < 3; ++c)
                    expected[i + c] = std::clamp(base + alpha[in[i + c]], 0, 255);
            }
            TWorkPicture p = MakePicture(w, 4, in, amount % 2 == 0);
            Saturate(p, amount);
            ASSERT_EQ(ImageBytes(p.Image()), expected) << "width " << w << " amount " << amount;
        }
    }
}

TEST(EffectPointOps, CurvesReachTheirOwnChannelOnly)
{
    TWorkPicture p = MakePicture(4, 3, kColour, true);
    ApplyCurves(p, IdentityTable(), IdentityTable(), BrightnessCurve(-255));
    Bytes expected = kColour;
    for (size_t i = 2; i < expected.size(); i += 3)
        expected[i] = 0;
    EXPECT_EQ(ImageBytes(p.Image()), expected);

    // Wider rows go eight pixels at a time: each byte keeps its own curve.
    const TByteTable curves[3] = {BrightnessCurve(90), ContrastCurve(60), BrightnessCurve(-40)};
    for (int w : {8, 13, 29}) {
        const Bytes in = RandomBytes(3 * w * 2, 70 + w);
        TWorkPicture wide = MakePicture(w, 2, in, false);
        ApplyCurves(wide, curves[0], curves[1], curves[2]);
        Bytes want = in;
        for (size_t i = 0; i < want.size(); ++i)
            want[i] = curves[i % 3][in[i]];
        EXPECT_EQ(ImageBytes(wide.Image()), want) << "width " << w;
        TWorkPicture one = MakePicture(w, 2, in, true);
        ApplyTable(one, curves[1]);
        for (size_t i = 0; i < want.size(); ++i)
            want[i] = curves[1][in[i]];
        EXPECT_EQ(ImageBytes(one.Image()), want) << "width " << w;
    }
}

TEST(EffectPointOps, MosaicBlocksAndSamples)
{
    struct Case {
        int w, h, n;
        bool bottomUp;
        Bytes out;
    };
    const Case cases[] = {
        // Ragged edges: the last column and row blocks are narrower and take
        // their sample limited to the last column / row.
        {5, 3, 2, false, Grey({11, 11, 13, 13, 14, 11, 11, 13, 13, 14, 21, 21, 23, 23, 24})},
        // Bottom-up storage starts the grid at the bottom row.
        {5, 3, 2, true, Grey({1, 1, 3, 3, 4, 11, 11, 13, 13, 14, 11, 11, 13, 13, 14})},
        {5, 4, 3, false, Grey({22, 22, 22, 24, 24, 22, 22, 22, 24, 24, 22, 22, 22, 24, 24, 32, 32, 32, 34, 34})},
        // n = 1: the diagonal neighbour in storage order, limited.
        {3, 2, 1, false, Grey({11, 12, 12, 11, 12, 12})},
        {3, 2, 1, true, Grey({1, 2, 2, 1, 2, 2})},
        // A negative size is taken as its magnitude.
        {5, 3, -2, false, Grey({11, 11, 13, 13, 14, 11, 11, 13, 13, 14, 21, 21, 23, 23, 24})},
    };
    for (const Case& c : cases) {
        TWorkPicture p = MakePicture(c.w, c.h, Numbered(c.w, c.h), c.bottomUp);
        Mosaic(p, c.n);
        EXPECT_EQ(ImageBytes(p.Image()), c.out) << c.w << "x" << c.h << " n " << c.n << " up " << c.bottomUp;
    }
}

TEST(EffectPointOps, NoiseDrawsOneNumberPerChannel)
{
    // Two rows of two pixels, clamped at both ends; each row draws its
    // numbers blue, green, red, pixel after pixel.
    const Bytes in = {0, 128, 255, 250, 5, 100, 255, 0, 1, 2, 254, 127};
    for (int w : {1, 2, 10, 255}) {
        TWorkPicture p = MakePicture(2, 2, in, false);
        TEffectRandom random(42);
        // Both rows lie in one piece of rows, whose generator is seeded with
        // the first seed the pass's generator gives.
        TEffectRandom twin(TEffectRandom(42).NextSeed());
        AddNoise(p, w, random);
        Bytes expected;
        for (int row = 0; row < 2; ++row) {
            uint8_t draws[6];
            twin.FillBelow(draws, 6, w);
            for (int i = 0; i < 6; ++i) {
                ASSERT_LT(draws[i], w);
                expected.push_back(std::clamp(in[6 * row + i] + draws[i] - w / 2, 0, 255));
            }
        }
        EXPECT_EQ(ImageBytes(p.Image()), expected) << "width " << w;
    }
    // Width 1 always draws 0 and leaves the picture alone.
    TWorkPicture p = MakePicture(2, 2, in, false);
    TEffectRandom random(7);
    AddNoise(p, 1, random);
    EXPECT_EQ(ImageBytes(p.Image()), in);
    // The draws cover their range evenly.
    std::vector<uint8_t> many(60000);
    TEffectRandom spread(9);
    spread.FillBelow(many.data(), static_cast<int>(many.size()), 6);
    int counts[6] = {};
    for (uint8_t v : many)
        ++counts[v];
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 400);
}

TEST(EffectPointOps, MirrorAndFlip)
{
    TWorkPicture odd = MakePicture(3, 1, Grey({1, 2, 3}), false);
    MirrorRows(odd);
    EXPECT_EQ(ImageBytes(odd.Image()), Grey({3, 2, 1}));  // middle column stays
    TWorkPicture even = MakePicture(4, 2, Grey({1, 2, 3, 4, 5, 6, 7, 8}), false);
    MirrorRows(even);
    EXPECT_EQ(ImageBytes(even.Image()), Grey({4, 3, 2, 1, 8, 7, 6, 5}));
    TWorkPicture colour = MakePicture(2, 1, {1, 2, 3, 4, 5, 6}, false);
    MirrorRows(colour);
    EXPECT_EQ(ImageBytes(colour.Image()), Bytes({4, 5, 6, 1, 2, 3}));

    TWorkPicture rows = MakePicture(1, 3, Grey({1, 2, 3}), false);
    FlipRows(rows);
    EXPECT_EQ(ImageBytes(rows.Image()), Grey({3, 2, 1}));
    TWorkPicture single = MakePicture(2, 1, Grey({1, 2}), false);
    FlipRows(single);
    EXPECT_EQ(ImageBytes(single.Image()), Grey({1, 2}));
}

struct NeighbourCase {
    const char* name;
    void (*op)(TWorkPicture&, int, bool);
    int d;
    bool bottomUp;
    Bytes out;
};

// Worked out with the in-place rule: rows in storage order, neighbours
// already visited count with their new values, coordinates clamped.
TEST(EffectNeighbourOps, InPlaceResultsOnHandMadePicture)
{
    const NeighbourCase cases[] = {
        {"blur 1", BlurPass, 1, false,
         {115, 140, 101, 130, 124, 163, 70, 184, 111, 87, 167, 130, 97, 157, 127, 102, 152, 62,
          98, 156, 187, 103, 151, 122, 86, 168, 109, 125, 129, 106, 91, 163, 133, 81, 172, 171}},
        {"blur 1 bottom-up", BlurPass, 1, true,
         {95, 159, 106, 94, 159, 137, 74, 179, 135, 90, 163, 134, 120, 134, 105, 51, 203, 131,
          134, 120, 130, 64, 189, 156, 98, 156, 115, 174, 80, 115, 67, 187, 131, 72, 182, 167}},
        {"blur 2", BlurPass, 2, false,
         {66, 188, 79, 49, 205, 119, 49, 205, 119, 78, 176, 173, 85, 169, 59, 46, 208, 133,
          46, 208, 133, 75, 179, 187, 85, 169, 59, 66, 188, 139, 66, 188, 139, 57, 197, 169}},
        {"blur 2 bottom-up", BlurPass, 2, true,
         {39, 215, 121, 72, 182, 117, 72, 182, 117, 76, 178, 128, 39, 215, 121, 64, 189, 104,
          64, 189, 104, 108, 146, 129, 66, 188, 79, 50, 204, 128, 50, 204, 128, 93, 161, 152}},
        {"sharpen nine 1", SharpenNine, 1, false,
         {0, 255, 30, 255, 0, 122, 0, 255, 255, 115, 139, 71, 255, 0, 255, 0, 255, 0,
          152, 102, 121, 28, 226, 181, 0, 255, 0, 156, 98, 255, 255, 0, 0, 0, 255, 255}},
        {"sharpen nine 2", SharpenNine, 2, false,
         {0, 255, 52, 255, 0, 121, 1, 253, 255, 56, 198, 73, 255, 0, 255, 0, 255, 0,
          177, 78, 120, 40, 214, 186, 0, 255, 11, 214, 40, 255, 255, 0, 0, 0, 255, 255}},
        {"sharpen five 1", SharpenFive, 1, false,
         {0, 255, 49, 255, 0, 99, 0, 255, 255, 103, 151, 85, 255, 0, 255, 0, 255, 0,
          124, 130, 106, 40, 214, 175, 0, 255, 0, 133, 121, 255, 255, 0, 0, 0, 255, 255}},
        {"sharpen five 1 bottom-up", SharpenFive, 1, true,
         {0, 255, 42, 255, 0, 100, 0, 255, 255, 105, 150, 90, 255, 0, 255, 0, 255, 0,
          142, 112, 88, 37, 217, 176, 0, 255, 0, 133, 121, 255, 255, 0, 0, 0, 255, 255}},
        {"emboss five 1", EmbossFive, 1, false,
         {0, 255, 60, 60, 194, 91, 66, 188, 228, 77, 177, 139, 216, 38, 175, 0, 255, 99,
          112, 141, 37, 15, 239, 211, 33, 221, 45, 170, 84, 255, 144, 111, 0, 14, 239, 246}},
        {"emboss five 1 bottom-up", EmbossFive, 1, true,
         {36, 217, 72, 255, 0, 154, 0, 255, 166, 136, 117, 139, 196, 58, 195, 80, 174, 0,
          70, 183, 173, 135, 118, 164, 0, 255, 48, 76, 178, 96, 240, 14, 74, 69, 184, 255}},
        {"emboss five 2 bottom-up", EmbossFive, 2, true,
         {115, 139, 0, 149, 105, 174, 0, 255, 255, 52, 202, 196, 255, 0, 112, 0, 255, 26,
          119, 135, 154, 2, 252, 255, 79, 176, 0, 145, 109, 234, 225, 29, 26, 0, 255, 255}},
    };
    for (const NeighbourCase& c : cases) {
        TWorkPicture p = MakePicture(4, 3, kColour, c.bottomUp);
        c.op(p, c.d, false);
        EXPECT_EQ(ImageBytes(p.Image()), c.out) << c.name;
    }
}

TEST(EffectNeighbourOps, DiagonalEmbossReadsTheNextRowAndTheSavedLastRow)
{
    TWorkPicture p = MakePicture(4, 3, kColour, false);
    EmbossDiagonal(p);
    EXPECT_EQ(ImageBytes(p.Image()),
              Bytes({132, 122, 162, 163, 91, 123, 112, 142, 150, 142, 112, 104, 182, 72, 128, 17, 237, 125,
                     174, 81, 69, 140, 115, 87, 60, 195, 39, 87, 167, 231, 220, 35, 7, 127, 127, 127}));
    // A flat picture embosses to the middle grey (C + 255 - C) shr 1 = 127.
    TWorkPicture flat = MakePicture(3, 2, Grey({90, 90, 90, 90, 90, 90}), true);
    EmbossDiagonal(flat);
    EXPECT_EQ(ImageBytes(flat.Image()), Grey({127, 127, 127, 127, 127, 127}));
}

// The row-wise inner path gives the same bytes as the plain in-place loop on
// every size, including pictures narrower or lower than the distance.
TEST(EffectNeighbourOps, InnerRowsMatchThePlainLoop)
{
    using Op = void (*)(TWorkPicture&, int, bool);
    const std::pair<const char*, Op> ops[] = {
        {"blur", BlurPass}, {"sharpen nine", SharpenNine}, {"sharpen five", SharpenFive}, {"emboss five", EmbossFive}};
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {5, 5}, {23, 17}, {64, 9}, {3, 40}, {101, 24}, {29, 13}};
    unsigned seed = 1;
    for (auto [name, op] : ops)
        for (auto [w, h] : sizes)
            for (int d : {1, 2, 3, 6, 10})
                for (bool up : {false, true}) {
                    const Bytes in = RandomBytes(3 * w * h, seed++);
                    TWorkPicture fast = MakePicture(w, h, in, up);
                    TWorkPicture plain = MakePicture(w, h, in, up);
                    op(fast, d, false);
                    op(plain, d, true);
                    ASSERT_EQ(ImageBytes(fast.Image()), ImageBytes(plain.Image()))
                        << name << " " << w << "x" << h << " d " << d << " up " << up;
                }
}

TEST(EffectNeighbourOps, BlurPassesInTurnWithEachProgramsDistances)
{
    // Blur is its passes one after another (each checked against the plain
    // loop), distances n … 1 (tessaline) or 1 … n (quorvane).
    const std::pair<int, int> sizes[] = {{12, 9}, {40, 60}, {7, 3}, {1, 30}, {33, 1}};
    for (auto [w, h] : sizes)
        for (int n : {1, 2, 3, 10})
            for (bool up : {false, true}) {
                const Bytes in = RandomBytes(3 * w * h, 99 + n + w);
                TWorkPicture descending = MakePicture(w, h, in, up);
                TWorkPicture ascending = MakePicture(w, h, in, up);
                TWorkPicture manualDown = MakePicture(w, h, in, up);
                TWorkPicture manualUp = MakePicture(w, h, in, up);
                Blur(descending, n, false);
                Blur(ascending, n, true);
                for (int k = 0; k < n; ++k) {
                    BlurPass(manualDown, n - k, true);
                    BlurPass(manualUp, k + 1, true);
                }
                ASSERT_EQ(ImageBytes(descending.Image()), ImageBytes(manualDown.Image()))
                    << w << "x" << h << " n " << n << " up " << up;
                ASSERT_EQ(ImageBytes(ascending.Image()), ImageBytes(manualUp.Image()))
                    << w << "x" << h << " n " << n << " up " << up;
                if (n > 1 && w > 4 && h > 4) {
                    EXPECT_NE(ImageBytes(descending.Image()), ImageBytes(ascending.Image()));
                }
            }
}
