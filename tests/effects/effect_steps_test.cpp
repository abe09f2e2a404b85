// The step sequences of both programs: order, skips and amounts.
#include "effects/effect_point_ops.h"
#include "effects/effect_random.h"
#include "effects/effect_steps.h"
#include "tests/effects/picture_helpers.h"

#include <gtest/gtest.h>

namespace {

Bytes RunTessaline(const Bytes& in, int w, int h, const TEffect_values& v)
{
    TWorkPicture p = MakePicture(w, h, in, false);
    TEffectRandom random(5);
    RunTessalineSteps(p, v, random);
    return ImageBytes(p.Image());
}

Bytes RunQuorvane(const Bytes& in, int w, int h, const TEffectBlock& b)
{
    TWorkPicture p = MakePicture(w, h, in, true);
    TEffectRandom random(5);
    RunQuorvaneSteps(p, b, random);
    return ImageBytes(p.Image());
}

}  // namespace

TEST(EffectSteps, ZeroValuesLeaveThePictureAlone)
{
    const Bytes in = RandomBytes(3 * 9 * 7, 3);
    EXPECT_EQ(RunTessaline(in, 9, 7, TEffect_values{}), in);
    TEffectBlock block;
    block.EffectOn = true;
    block.EffectWholeFrame = true;
    EXPECT_EQ(RunQuorvane(in, 9, 7, block), in);
}

TEST(EffectSteps, TessalineSaturationIsOffsetBy255)
{
    const Bytes in = {10, 20, 40, 0, 255, 128};
    TEffect_values v;
    v.Saturation = 1;  // amount 256: unchanged
    EXPECT_EQ(RunTessaline(in, 2, 1, v), in);
    v.Saturation = -255;  // amount 0: grey
    EXPECT_EQ(RunTessaline(in, 2, 1, v), Bytes({23, 23, 23, 127, 127, 127}));
}

TEST(EffectSteps, TessalineOrderBrightnessBeforeContrast)
{
    TEffect_values v;
    v.Brightness = 100;  // 100 → 160
    v.Contrast = 100;    // 160 → 160 + trunc(32 × 100 / 256) = 172
    EXPECT_EQ(RunTessaline(Grey({100}), 1, 1, v), Grey({172}));
    // Mirror comes before Mosaic: the grid then samples the mirrored picture.
    TEffect_values m;
    m.Mirror = 1;
    m.Mosaic = 2;
    EXPECT_EQ(RunTessaline(Grey({1, 2, 3, 4, 5, 6}), 3, 2, m), Grey({5, 5, 4, 5, 5, 4}));
}

TEST(EffectSteps, TessalineOldFilmDesaturates)
{
    const Bytes in = RandomBytes(3 * 6 * 4, 8);
    for (int oldFilm : {1, 4, 10, 11}) {
        TEffect_values v;
        v.OldFilm = oldFilm;
        TWorkPicture expected = MakePicture(6, 4, in, false);
        Saturate(expected, std::max(0, 255 - 25 * oldFilm));
        EXPECT_EQ(RunTessaline(in, 6, 4, v), ImageBytes(expected.Image())) << oldFilm;
    }
}

TEST(EffectSteps, QuorvaneOldFilmIgnoresSaturation)
{
    const Bytes in = RandomBytes(3 * 6 * 4, 9);
    TEffectBlock oldFilm;
    oldFilm.OldFilm = 6;
    TEffectBlock both = oldFilm;
    both.Saturation = 200;
    EXPECT_EQ(RunQuorvane(in, 6, 4, both), RunQuorvane(in, 6, 4, oldFilm));
    // The old-film desaturation amount is max(0, 128 - 4 × OldFilm).
    TWorkPicture expected = MakePicture(6, 4, in, true);
    Saturate(expected, 128 - 24);
    EXPECT_EQ(RunQuorvane(in, 6, 4, oldFilm), ImageBytes(expected.Image()));
    // Without old film the saturation step runs with amount Saturation + 256.
    TEffectBlock saturation;
    saturation.Saturation = 200;
    TWorkPicture saturated = MakePicture(6, 4, in, true);
    Saturate(saturated, 456);
    EXPECT_EQ(RunQuorvane(in, 6, 4, saturation), ImageBytes(saturated.Image()));
}

TEST(EffectSteps, QuorvaneChannelCurvesComeLast)
{
    // Old film 30 makes the picture nearly grey; the red curve for 255 then
    // lifts every red byte to 255, which it could not if it ran earlier.
    TEffectBlock b;
    b.OldFilm = 30;
    b.Red = 255;
    b.Blue = -255;
    const Bytes out = RunQuorvane(RandomBytes(3 * 5 * 3, 11), 5, 3, b);
    for (size_t i = 0; i < out.size(); i += 3) {
        EXPECT_EQ(out[i], 0);
        EXPECT_EQ(out[i + 2], 255);
    }
    // Brightness (curve) runs before Mosaic, Mosaic before Contrast.
    TEffectBlock c;
    c.Brightness = -100;  // 100 → (100 × 40092) shr 16 = 61
    c.Contrast = 128;     // threshold: 61 → 0, 200 → … ≥ 128 → 255
    EXPECT_EQ(RunQuorvane(Grey({100, 255}), 2, 1, c), Grey({0, 255}));
}

TEST(EffectSteps, QuorvaneCurvesAroundMosaicAsSeparateSteps)
{
    const Bytes in = RandomBytes(3 * 11 * 7, 12);
    TEffectBlock b;
    b.Brightness = 70;
    b.Mosaic = 3;
    b.Contrast = -150;
    TWorkPicture manual = MakePicture(11, 7, in, true);
    ApplyTable(manual, BrightnessCurve(70));
    Mosaic(manual, 3);
    ApplyTable(manual, ContrastCurve(-150));
    EXPECT_EQ(RunQuorvane(in, 11, 7, b), ImageBytes(manual.Image()));
}

TEST(EffectSteps, StorageOrderDiffersBetweenPrograms)
{
    // The same 5 × 3 picture with mosaic 2: tessaline's grid starts at the
    // top row, quorvane's at the bottom row.
    Bytes numbered;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            numbered.push_back(10 * y + x);
    TEffect_values v;
    v.Mosaic = 2;
    TEffectBlock b;
    b.Mosaic = 2;
    EXPECT_EQ(RunTessaline(Grey(numbered), 5, 3, v),
              Grey({11, 11, 13, 13, 14, 11, 11, 13, 13, 14, 21, 21, 23, 23, 24}));
    EXPECT_EQ(RunQuorvane(Grey(numbered), 5, 3, b),
              Grey({1, 1, 3, 3, 4, 11, 11, 13, 13, 14, 11, 11, 13, 13, 14}));
}
