#include "effects/effect_steps.h"

#include "effects/effect_neighbour_ops.h"
#include "effects/effect_point_ops.h"
#include "effects/effect_random.h"
#include "effects/work_picture.h"

#include <algorithm>

void RunTessalineSteps(TWorkPicture& p, const TEffect_values& v, TEffectRandom& random)
{
    if (p.IsEmpty())
        return;
    if (v.Mirror != 0)
        MirrorRows(p);
    if (v.Flip != 0)
        FlipRows(p);
    // Brightness and contrast are consecutive lookups: one table that maps
    // through both gives the same bytes in one pass.
    if (v.Brightness != 0 && v.Contrast != 0) {
        const TByteTable b = BrightnessTable(v.Brightness);
        const TByteTable c = ContrastTable(v.Contrast);
        TByteTable both;
        for (int i = 0; i < 256; ++i)
            both[i] = c[b[i]];
        ApplyTable(p, both);
    } else if (v.Brightness != 0) {
        ApplyTable(p, BrightnessTable(v.Brightness));
    } else if (v.Contrast != 0) {
        ApplyTable(p, ContrastTable(v.Contrast));
    }
    if (v.Saturation != 0)
        Saturate(p, v.Saturation + 255);
    if (v.Mosaic != 0)
        Mosaic(p, v.Mosaic);
    if (v.Blur > 0)
        Blur(p, v.Blur, false);
    if (v.Sharpen != 0)
        SharpenNine(p, std::abs(v.Sharpen));
    if (v.Emboss != 0)
        EmbossDiagonal(p);
    if (v.Noise > 0)
        AddNoise(p, v.Noise, random);
    if (v.OldFilm != 0)
        Saturate(p, std::max(0, 255 - 25 * v.OldFilm));
}

void RunQuorvaneSteps(TWorkPicture& p, const TEffectBlock& b, TEffectRandom& random)
{
    if (p.IsEmpty())
        return;
    // Mosaic only copies pixels, so it commutes with the per-byte curves:
    // brightness and contrast then go through one table in one pass.
    if (b.Brightness != 0 && b.Contrast != 0) {
        const TByteTable bright = BrightnessCurve(b.Brightness);
        const TByteTable contrast = ContrastCurve(b.Contrast);
        TByteTable both;
        for (int i = 0; i < 256; ++i)
            both[i] = contrast[bright[i]];
        ApplyTable(p, both);
        if (b.Mosaic != 0)
            Mosaic(p, b.Mosaic);
    } else {
        if (b.Brightness != 0)
            ApplyTable(p, BrightnessCurve(b.Brightness));
        if (b.Mosaic != 0)
            Mosaic(p, b.Mosaic);
        if (b.Contrast != 0)
            ApplyTable(p, ContrastCurve(b.Contrast));
    }
    if (b.Saturation != 0 && b.OldFilm == 0)
        Saturate(p, b.Saturation + 256);
    if (b.Blur > 0)
        Blur(p, b.Blur, true);
    if (b.Sharpen != 0)
        SharpenFive(p, std::abs(b.Sharpen));
    if (b.Emboss != 0)
        EmbossFive(p, std::abs(b.Emboss));
    if (b.Noise > 0)
        AddNoise(p, b.Noise, random);
    if (b.OldFilm != 0)
        Saturate(p, std::max(0, 128 - 4 * b.OldFilm));
    // The three channel curves are independent of each other and come last,
    // so one pass with all three tables is the same as three passes.
    if (b.Red != 0 || b.Green != 0 || b.Blue != 0)
        ApplyCurves(p, BrightnessCurve(b.Blue), BrightnessCurve(b.Green), BrightnessCurve(b.Red));
}
