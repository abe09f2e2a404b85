#pragma once
// Effect steps that mix a pixel with its neighbours: blur, the two sharpen
// forms and the two emboss forms. Every pass writes into the picture it
// reads, visiting pixels in storage order (row by row, left to right), so a
// neighbour already visited contributes its new value. Coordinates outside
// the picture are clamped to its edges.
//
// The passes split each picture into border rows, done by a plain in-place
// loop, and inner rows, whose neighbour rows are either finished (above in
// storage order) or untouched (below), so they are computed row-wise without
// per-pixel edge tests. `reference` runs the plain loop on every row; tests
// compare both. Pure functions; any thread, one picture per call.
class TWorkPicture;

// One corner-average pass with distance d: every channel becomes
// (P[y-d][x-d] + P[y-d][x+d] + P[y+d][x-d] + P[y+d][x+d]) shr 2.
void BlurPass(TWorkPicture& picture, int d, bool reference = false);
// n passes with distances n, n-1, …, 1 (tessaline) or 1, 2, …, n (quorvane).
void Blur(TWorkPicture& picture, int n, bool ascendingDistances);
// Nine-point sharpen with distance d (tessaline): the eight neighbours of a
// 3 × 3 grid with spacing d summed to S8; the channel becomes
// clamp(trunc((256 × C - 16 × S8) / 128)).
void SharpenNine(TWorkPicture& picture, int d, bool reference = false);
// Five-point sharpen with distance d (quorvane):
// clamp(trunc((10 × C - TL - TR - BL - BR) / 6)).
void SharpenFive(TWorkPicture& picture, int d, bool reference = false);
// Five-point emboss with distance d (quorvane):
// clamp(trunc((10 × C + 4 × TL + 4 × TR - 4 × BL - 4 × BR) / 10)).
void EmbossFive(TWorkPicture& picture, int d, bool reference = false);
// Diagonal emboss (tessaline): every channel becomes (C + 255 - N) shr 1 with
// N the pixel at column min(x+1, W-1) of the next storage row (for the last
// row, of the last row as it was before the pass).
void EmbossDiagonal(TWorkPicture& picture);

// The same passes on storage rows first … end-1 only, reading the others as
// they are: a pass over all rows equals its ranges run in order.
void BlurRows(TWorkPicture& picture, int d, int first, int end, bool reference = false);
void SharpenNineRows(TWorkPicture& picture, int d, int first, int end, bool reference = false);
void SharpenFiveRows(TWorkPicture& picture, int d, int first, int end, bool reference = false);
void EmbossFiveRows(TWorkPicture& picture, int d, int first, int end, bool reference = false);
void EmbossDiagonalRows(TWorkPicture& picture, int first, int end);
