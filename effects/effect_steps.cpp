#include "effects/effect_steps.h"

#include "effects/effect_neighbour_ops.h"
#include "effects/effect_point_ops.h"
#include "effects/effect_random.h"
#include "effects/row_stages.h"
#include "effects/work_picture.h"
#include "services/worker_pool.h"

#include <algorithm>
#include <memory>

namespace {

using Pixels = TWorkPicture::Pixels;

// A step that changes each row on its own, done on views of its rows.
template <class F>
TRowStage RowsStep(const Pixels& px, F f, int pieceRows = 16)
{
    return {TRowStage::Parallel, pieceRows, 0, 0, [px, f](int first, int end) {
                TWorkPicture rows = TWorkPicture::View(px, first, end - first);
                f(rows);
            }};
}

// An in-place pass that reads `back` rows behind (its own new values) and
// `ahead` rows in front; done row range by row range on a view of the
// whole picture.
template <class F>
TRowStage PassStep(const Pixels& px, int back, int ahead, F f)
{
    return {TRowStage::Ordered, 16, back, ahead, [px, f](int first, int end) {
                TWorkPicture all = TWorkPicture::View(px, 0, px.height);
                f(all, first, end);
            }};
}

TRowStage TableStep(const Pixels& px, const TByteTable& table)
{
    return RowsStep(px, [table](TWorkPicture& p) { ApplyTable(p, table); });
}

TRowStage SaturateStep(const Pixels& px, int amount)
{
    return RowsStep(px, [amount](TWorkPicture& p) { Saturate(p, amount); });
}

TRowStage MosaicStep(const Pixels& px, int n)
{
    n = std::max(std::abs(n), 1);
    auto mosaic = [px, n](int first, int end) {
        TWorkPicture all = TWorkPicture::View(px, 0, px.height);
        MosaicRows(all, n, first, end);
    };
    // Pieces of whole block rows: a block row reads only its own rows, but
    // blocks of one row take their samples from the next row, which must
    // still be unchanged.
    if (n == 1)
        return {TRowStage::Ordered, 16, 0, 1, mosaic};
    return {TRowStage::Parallel, n * ((16 + n - 1) / n), 0, 0, mosaic};
}

void AddNoiseStep(TRowStages& stages, const Pixels& px, int width, TEffectRandom& random)
{
    auto seeds = std::make_shared<const std::vector<uint64_t>>(NoiseSeeds(px.height, random));
    stages.Add({TRowStage::Parallel, kNoiseRows, 0, 0, [px, width, seeds](int first, int end) {
                    TWorkPicture rows = TWorkPicture::View(px, first, end - first);
                    AddNoiseRows(rows, width, (*seeds)[static_cast<size_t>(first / kNoiseRows)], 0, end - first);
                }});
}

void AddBlurSteps(TRowStages& stages, const Pixels& px, int n, bool ascendingDistances)
{
    for (int k = 0; k < n; ++k) {
        const int d = ascendingDistances ? k + 1 : n - k;
        stages.Add(PassStep(px, d, d, [d](TWorkPicture& p, int first, int end) { BlurRows(p, d, first, end); }));
    }
}

}  // namespace

void AddTessalineSteps(TRowStages& stages, TWorkPicture& picture, const TEffect_values& v, TEffectRandom& random)
{
    if (picture.IsEmpty())
        return;
    const Pixels px = picture.SharePixels();
    if (v.Mirror != 0)
        stages.Add(RowsStep(px, [](TWorkPicture& p) { MirrorRows(p); }));
    if (v.Flip != 0)
        stages.Add({TRowStage::Whole, 0, 0, 0, [px](int, int) {
                        TWorkPicture all = TWorkPicture::View(px, 0, px.height);
                        FlipRows(all);
                    }});
    // Brightness and contrast are consecutive lookups: one table that maps
    // through both gives the same bytes in one pass.
    if (v.Brightness != 0 && v.Contrast != 0) {
        const TByteTable b = BrightnessTable(v.Brightness);
        const TByteTable c = ContrastTable(v.Contrast);
        TByteTable both;
        for (int i = 0; i < 256; ++i)
            both[i] = c[b[i]];
        stages.Add(TableStep(px, both));
    } else if (v.Brightness != 0) {
        stages.Add(TableStep(px, BrightnessTable(v.Brightness)));
    } else if (v.Contrast != 0) {
        stages.Add(TableStep(px, ContrastTable(v.Contrast)));
    }
    if (v.Saturation != 0)
        stages.Add(SaturateStep(px, v.Saturation + 255));
    if (v.Mosaic != 0)
        stages.Add(MosaicStep(px, v.Mosaic));
    if (v.Blur > 0)
        AddBlurSteps(stages, px, v.Blur, false);
    if (v.Sharpen != 0) {
        const int d = std::abs(v.Sharpen);
        stages.Add(PassStep(px, d, d, [d](TWorkPicture& p, int first, int end) { SharpenNineRows(p, d, first, end); }));
    }
    if (v.Emboss != 0)
        stages.Add(PassStep(px, 0, 1, [](TWorkPicture& p, int first, int end) { EmbossDiagonalRows(p, first, end); }));
    if (v.Noise > 0)
        AddNoiseStep(stages, px, v.Noise, random);
    if (v.OldFilm != 0)
        stages.Add(SaturateStep(px, std::max(0, 255 - 25 * v.OldFilm)));
}

void AddQuorvaneSteps(TRowStages& stages, TWorkPicture& picture, const TEffectBlock& b, TEffectRandom& random)
{
    if (picture.IsEmpty())
        return;
    const Pixels px = picture.SharePixels();
    // Mosaic only copies pixels, so it commutes with the per-byte curves:
    // brightness and contrast then go through one table in one pass.
    if (b.Brightness != 0 && b.Contrast != 0) {
        const TByteTable bright = BrightnessCurve(b.Brightness);
        const TByteTable contrast = ContrastCurve(b.Contrast);
        TByteTable both;
        for (int i = 0; i < 256; ++i)
            both[i] = contrast[bright[i]];
        stages.Add(TableStep(px, both));
        if (b.Mosaic != 0)
            stages.Add(MosaicStep(px, b.Mosaic));
    } else {
        if (b.Brightness != 0)
            stages.Add(TableStep(px, BrightnessCurve(b.Brightness)));
        if (b.Mosaic != 0)
            stages.Add(MosaicStep(px, b.Mosaic));
        if (b.Contrast != 0)
            stages.Add(TableStep(px, ContrastCurve(b.Contrast)));
    }
    if (b.Saturation != 0 && b.OldFilm == 0)
        stages.Add(SaturateStep(px, b.Saturation + 256));
    if (b.Blur > 0)
        AddBlurSteps(stages, px, b.Blur, true);
    if (b.Sharpen != 0) {
        const int d = std::abs(b.Sharpen);
        stages.Add(PassStep(px, d, d, [d](TWorkPicture& p, int first, int end) { SharpenFiveRows(p, d, first, end); }));
    }
    if (b.Emboss != 0) {
        const int d = std::abs(b.Emboss);
        stages.Add(PassStep(px, d, d, [d](TWorkPicture& p, int first, int end) { EmbossFiveRows(p, d, first, end); }));
    }
    if (b.Noise > 0)
        AddNoiseStep(stages, px, b.Noise, random);
    if (b.OldFilm != 0)
        stages.Add(SaturateStep(px, std::max(0, 128 - 4 * b.OldFilm)));
    // The three channel curves are independent of each other and come last,
    // so one pass with all three tables is the same as three passes.
    if (b.Red != 0 || b.Green != 0 || b.Blue != 0) {
        const TByteTable blue = BrightnessCurve(b.Blue);
        const TByteTable green = BrightnessCurve(b.Green);
        const TByteTable red = BrightnessCurve(b.Red);
        stages.Add(RowsStep(px, [blue, green, red](TWorkPicture& p) { ApplyCurves(p, blue, green, red); }));
    }
}

void RunTessalineSteps(TWorkPicture& picture, const TEffect_values& values, TEffectRandom& random, int threads)
{
    TRowStages stages(picture.Height());
    AddTessalineSteps(stages, picture, values, random);
    stages.Run(threads, FramePool());
}

void RunQuorvaneSteps(TWorkPicture& picture, const TEffectBlock& block, TEffectRandom& random, int threads)
{
    TRowStages stages(picture.Height());
    AddQuorvaneSteps(stages, picture, block, random);
    stages.Run(threads, FramePool());
}
