#include "effects/old_film.h"

#include "effects/effect_random.h"
#include "effects/overlay_combine.h"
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

void CombineOverlay(QImage& picture, const QImage& overlay, EffectProgram program)
{
    TOverlayCombine(overlay, picture.width(), picture.height(), program).Rows(picture, 0);
}
