/*
 * Drawing keeps the number of lines constant, since DrawAll adds as many as it removes.
 */
#include "effects/scratch_lines.h"

#include "effects/effect_random.h"

#include <algorithm>

void TScratchLines::Rebuild(int n, int width, TEffectRandom& random)
{
    lines_.clear();
    for (int i = 0; i < n; ++i)
        lines_.push_back(NewRandomLine(width, random));
}

void TScratchLines::DrawAll(QImage& picture, TEffectRandom& random)
{
    for (auto& line : lines_)
        line->Draw(picture);
    // The stable partition keeps the survivors in their drawing order.
    const auto firstFinished =
        std::stable_partition(lines_.begin(), lines_.end(), [](const auto& l) { return !l->Finished; });
    // Counted before the erase, which invalidates firstFinished.
    const auto expired = std::distance(firstFinished, lines_.end());
    lines_.erase(firstFinished, lines_.end());
    for (auto i = 0; i < expired; ++i)
        lines_.push_back(NewRandomLine(picture.width(), random));
}

std::unique_ptr<TOLDLine> TScratchLines::NewRandomLine(int width, TEffectRandom& random)
{
    const int x = random.Below(width);
    const int life = 10 + random.Below(90);
    // A draw of 0 gives -1.0, 9 gives 0.8, and 5 a line that stands still.
    const double speed = (random.Below(10) - 5) / 5.0;
    return std::make_unique<TOLDLine>(x, life, speed, qRgb(0, 0, 0));
}
