#pragma once
// The effect steps of both programs, in their order and with their skips,
// on a working picture that is already loaded (tessaline: top row first;
// quorvane: bottom row first). The old-film composite that comes before them
// is the pass's (effect_pass.h). Pure functions; any thread, one picture per
// call; the random source is the caller's. `threads` threads (the caller and
// helpers of FramePool()) share the work with the result of one.
#include "effects/effect_block.h"
#include "effects/effect_values.h"

class TEffectRandom;
class TRowStages;
class TWorkPicture;

// tessaline: Mirror; Flip; Brightness; Contrast; Saturation (amount
// Saturation + 255); Mosaic; Blur (distances n … 1); Sharpen (nine-point);
// Emboss (diagonal); Noise; old-film desaturation (amount
// max(0, 255 - 25 × OldFilm)). Each only when its value is non-zero.
void RunTessalineSteps(TWorkPicture& picture, const TEffect_values& values, TEffectRandom& random,
                       int threads = 1);

// quorvane: Brightness curves; Mosaic; Contrast curves; Saturation (amount
// Saturation + 256, skipped when OldFilm is set); Blur (distances 1 … n);
// Sharpen and Emboss (five-point); Noise; old-film desaturation (amount
// max(0, 128 - 4 × OldFilm)); Red, Green, Blue curves. Each only when its
// value is non-zero.
void RunQuorvaneSteps(TWorkPicture& picture, const TEffectBlock& block, TEffectRandom& random,
                      int threads = 1);

// The same steps added to a pass's stages over the picture's rows (the
// picture must keep its size until they have run; the noise's seeds are
// drawn from `random` now).
void AddTessalineSteps(TRowStages& stages, TWorkPicture& picture, const TEffect_values& values,
                       TEffectRandom& random);
void AddQuorvaneSteps(TRowStages& stages, TWorkPicture& picture, const TEffectBlock& block, TEffectRandom& random);
