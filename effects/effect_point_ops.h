#pragma once
// Effect steps that look at one pixel at a time (tables, saturation, noise),
// or move pixels without changing them (mirror, flip, mosaic). Each works in
// place on a working picture; rows are taken in storage order where the order
// matters (the mosaic grid starts at storage position 0, 0). Pure functions;
// any thread, one picture per call.
#include "effects/effect_tables.h"

#include <cstdint>
#include <vector>

class TEffectRandom;
class TWorkPicture;

// Replaces every blue, green and red byte v by table[v].
void ApplyTable(TWorkPicture& picture, const TByteTable& table);
// Replaces blue, green and red bytes by their own channel's table.
void ApplyCurves(TWorkPicture& picture, const TByteTable& blue, const TByteTable& green,
                 const TByteTable& red);
// Saturation with amount A >= 0 (256 leaves the picture unchanged, 0 makes it
// grey).
void Saturate(TWorkPicture& picture, int amount);
// Square blocks of |n| pixels from storage position 0, 0; each block takes its
// sample pixel at (x0 + ceil(n/2), y0 + ceil(n/2)), limited to the last column
// and row. The last blocks of a row or column cover what remains.
void Mosaic(TWorkPicture& picture, int n);
// The block rows that start at storage rows first, first + |n|, … below end
// (first a multiple of |n|). A block row reads its own rows only, except for
// n = 1, whose samples lie in the next row.
void MosaicRows(TWorkPicture& picture, int n, int first, int end);
// Noise of width w: every channel c becomes clamp(c + r - w div 2) with r a
// random number in 0 … w-1 drawn for that channel (blue, green, red). Every
// piece of kNoiseRows storage rows draws from its own generator, seeded from
// `random` in piece order (NoiseSeeds), so pieces can be done on several
// threads with the result of one.
constexpr int kNoiseRows = 16;
void AddNoise(TWorkPicture& picture, int w, TEffectRandom& random);
std::vector<uint64_t> NoiseSeeds(int height, TEffectRandom& random);
// One piece: storage rows first … end-1 with the piece's seed.
void AddNoiseRows(TWorkPicture& picture, int w, uint64_t seed, int first, int end);
// Swaps pixel x with pixel W-1-x in every row.
void MirrorRows(TWorkPicture& picture);
// Swaps storage row y with row H-1-y.
void FlipRows(TWorkPicture& picture);
