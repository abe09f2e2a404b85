/*
 * Turns packed B, G, R pixels into Y, U and V planes with integer fixed-point sums. Rows are taken
 * in pairs: each pair yields two luma rows and one chroma row averaged over 2×2 blocks. The pixel
 * size is a template parameter, chosen once per call.
 */
#include "media/pipeline_convert.h"

// The loops are written so the compiler can vectorise them.
#pragma GCC optimize("O3")

namespace {

template <int Bpp>
void LumaRow(const uint8_t* s, uint8_t* y, int width)
{
    for (int x = 0; x < width; ++x) {
        const int b = s[x * Bpp], g = s[x * Bpp + 1], r = s[x * Bpp + 2];
        // Adding 1 << 15 rounds to nearest. Black gives 16 and white (255 each) gives 235, so the
        // cast cannot wrap.
        y[x] = uint8_t((16829 * r + 33039 * g + 6416 * b + (16 << 16) + (1 << 15)) >> 16);
    }
}

template <int Bpp>
void ChromaRow(const uint8_t* s0, const uint8_t* s1, uint8_t* u, uint8_t* v, int width)
{
    const int pairs = width / 2;
    for (int x = 0; x < pairs; ++x) {
        const uint8_t* a = s0 + 2 * x * Bpp;
        const uint8_t* b = s1 + 2 * x * Bpp;
        const int sb = a[0] + a[Bpp] + b[0] + b[Bpp];
        const int sg = a[1] + a[Bpp + 1] + b[1] + b[Bpp + 1];
        const int sr = a[2] + a[Bpp + 2] + b[2] + b[Bpp + 2];
        // Sums of four pixels: the shift carries the division by four.
        u[x] = uint8_t((-9714 * sr - 19071 * sg + 28784 * sb + (128 << 18) + (1 << 17)) >> 18);
        // These weights add up to zero, so a grey block gives 128. Four pure red pixels (sr =
        // 1020) give 240.
        v[x] = uint8_t((28784 * sr - 24103 * sg - 4681 * sb + (128 << 18) + (1 << 17)) >> 18);
    }
    // The last column of an odd width has no right neighbour; doubling its two pixels keeps the
    // four-pixel scale. Width 5 writes u[2], so chroma rows need (width + 1) / 2 samples.
    if (width & 1) {
        const uint8_t* a = s0 + (width - 1) * Bpp;
        const uint8_t* b = s1 + (width - 1) * Bpp;
        const int sb = 2 * (a[0] + b[0]), sg = 2 * (a[1] + b[1]), sr = 2 * (a[2] + b[2]);
        u[pairs] = uint8_t((-9714 * sr - 19071 * sg + 28784 * sb + (128 << 18) + (1 << 17)) >> 18);
        v[pairs] = uint8_t((28784 * sr - 24103 * sg - 4681 * sb + (128 << 18) + (1 << 17)) >> 18);
    }
}

template <int Bpp>
void Convert(const uint8_t* src, int srcStride, int width, int height, uint8_t* y, int yStride, uint8_t* u,
             int uStride, uint8_t* v, int vStride)
{
    for (int row = 0; row < height; row += 2) {
        const uint8_t* s0 = src + row * srcStride;
        // The last row of an odd height is paired with itself, so nothing past the picture is
        // read.
        const uint8_t* s1 = row + 1 < height ? s0 + srcStride : s0;
        LumaRow<Bpp>(s0, y + row * yStride, width);
        if (row + 1 < height)
            LumaRow<Bpp>(s1, y + (row + 1) * yStride, width);
        ChromaRow<Bpp>(s0, s1, u + (row / 2) * uStride, v + (row / 2) * vStride, width);
    }
}

}  // namespace

void PackedBgrToYuv420(const uint8_t* src, int srcStride, int bytesPerPixel, int width, int height, uint8_t* y,
                       int yStride, uint8_t* u, int uStride, uint8_t* v, int vStride)
{
    if (bytesPerPixel == 4)
        Convert<4>(src, srcStride, width, height, y, yStride, u, uStride, v, vStride);
    else
        Convert<3>(src, srcStride, width, height, y, yStride, u, uStride, v, vStride);
}
