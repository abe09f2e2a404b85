#include "effects/old_film.h"

#include "effects/effect_random.h"
#include "effects/scratch_lines.h"
#include "services/rounding.h"

#include <algorithm>
#include <cstring>
#include <random>

void DrawScratches(QImage& picture, TScratchLines& lines, TEffectRandom& random)
{
    const int w = picture.width();
    const int h = picture.height();
    // The lines change only the columns they draw; those columns are kept as
    // they were, to be speckled back.
    std::vector<int> columns;
    for (int i = 0; i < lines.Count(); ++i) {
        const int64_t x = RoundHalfEven(lines.At(i).X);
        if (x >= 0 && x < w && std::find(columns.begin(), columns.end(), x) == columns.end())
            columns.push_back(static_cast<int>(x));
    }
    std::vector<uint8_t> saved(columns.size() * 3 * static_cast<size_t>(h));
    for (size_t c = 0; c < columns.size(); ++c)
        for (int y = 0; y < h; ++y)
            std::memcpy(&saved[(c * h + y) * 3], picture.constScanLine(y) + 3 * columns[c], 3);

    lines.DrawAll(picture, random);

    // Speckle. Of the W × H uniform draws among all 3 × W × H bytes only
    // those landing in a drawn column change anything (elsewhere the picture
    // still equals its copy). Their number follows the binomial distribution
    // of W × H draws with the probability columns / W, and each of them is
    // uniform over the drawn columns' bytes: the same result as drawing all
    // W × H positions, without touching the rest of the picture.
    if (columns.empty() || w <= 0 || h <= 0)
        return;
    const int64_t draws = static_cast<int64_t>(w) * h;
    std::binomial_distribution<int64_t> landing(draws, static_cast<double>(columns.size()) / w);
    const int64_t hits = landing(random);
    const int perColumn = 3 * h;
    for (int64_t k = 0; k < hits; ++k) {
        const int c = random.Below(static_cast<int>(columns.size()));
        const int i = random.Below(perColumn);  // row × 3 + channel
        const int y = i / 3;
        picture.scanLine(y)[3 * columns[c] + i % 3] = saved[static_cast<size_t>(c) * perColumn + i];
    }
}

namespace {

// Source position of each destination column or row for bilinear scaling:
// the first source index and the weight (0 … 256) of the next one, with
// pixel centres mapped onto pixel centres.
struct Tap {
    int i0, i1, w1;
};

std::vector<Tap> Taps(int dst, int src)
{
    std::vector<Tap> taps(dst);
    for (int x = 0; x < dst; ++x) {
        // ((x + 0.5) × src / dst - 0.5) in 16.16 fixed point.
        int64_t f = ((2 * int64_t(x) + 1) * src * 65536) / (2 * int64_t(dst)) - 32768;
        f = std::max<int64_t>(f, 0);
        int i0 = static_cast<int>(f >> 16);
        int w1 = static_cast<int>((f >> 8) & 255);
        if (i0 >= src - 1) {
            i0 = src - 1;
            w1 = 0;
        }
        taps[x] = {i0, std::min(i0 + 1, src - 1), w1};
    }
    return taps;
}

}  // namespace

void CombineOverlay(QImage& picture, const QImage& overlay, EffectProgram program)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || overlay.isNull())
        return;
    const QImage src =
        overlay.format() == QImage::Format_BGR888 ? overlay : overlay.convertToFormat(QImage::Format_BGR888);
    const std::vector<Tap> xs = Taps(w, src.width());
    const std::vector<Tap> ys = Taps(h, src.height());
    const size_t n = 3 * static_cast<size_t>(w);

    // Source rows scaled across, kept for the next destination row (rows
    // are visited top to bottom, so the source rows only move forward).
    std::vector<uint8_t> across[2] = {std::vector<uint8_t>(n), std::vector<uint8_t>(n)};
    int acrossRow[2] = {-1, -1};
    auto scaledRow = [&](int sy) -> const uint8_t* {
        for (int k = 0; k < 2; ++k)
            if (acrossRow[k] == sy)
                return across[k].data();
        const int k = acrossRow[0] < acrossRow[1] ? 0 : 1;  // drop the older row
        const uint8_t* s = src.constScanLine(sy);
        uint8_t* d = across[k].data();
        for (int x = 0; x < w; ++x) {
            const Tap& t = xs[x];
            const uint8_t* a = s + 3 * t.i0;
            const uint8_t* b = s + 3 * t.i1;
            for (int c = 0; c < 3; ++c)
                d[3 * x + c] = static_cast<uint8_t>((a[c] * (256 - t.w1) + b[c] * t.w1 + 128) >> 8);
        }
        acrossRow[k] = sy;
        return d;
    };

    std::vector<uint8_t> f(n);
    for (int y = 0; y < h; ++y) {
        const Tap& t = ys[y];
        const uint8_t* __restrict a = scaledRow(t.i0);
        const uint8_t* __restrict b = scaledRow(t.i1);
        uint8_t* __restrict fr = f.data();
        const uint16_t wa = static_cast<uint16_t>(256 - t.w1);
        const uint16_t wb = static_cast<uint16_t>(t.w1);
        for (size_t i = 0; i < n; ++i)
            fr[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
        uint8_t* __restrict s = picture.scanLine(y);
        if (program == EffectProgram::Tessaline) {
            for (size_t i = 0; i < n; ++i) {
                const uint16_t fv = fr[i];
                const uint16_t m = static_cast<uint16_t>(static_cast<uint16_t>(s[i] * fv) / 255);
                s[i] = static_cast<uint8_t>(fv - static_cast<uint16_t>((255 * (fv - m) + 255) >> 8));
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                s[i] = static_cast<uint8_t>((s[i] * fr[i]) >> 8);
        }
    }
}
