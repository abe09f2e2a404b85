#pragma once
// The parts of the old-film composite (run by the effect pass) on a 24-bit
// picture S (Format_BGR888, picture order): scratch lines with speckle, and
// an overlay frame scaled bilinearly to S's size and combined with S per
// channel. Pure functions apart from the lines and the random source they
// are handed; the effect pass calls them under the busy mark.
#include <QImage>
#include <cstdint>
#include <vector>

class TEffectRandom;
class TScratchLines;

enum class EffectProgram { Tessaline, Quorvane };

// Steps 1 to 3: every line is drawn and advanced once (expired lines are
// replaced), then W × H times a byte chosen uniformly among the 3 × W × H
// bytes of the picture takes back its value from before the lines were drawn,
// which breaks the lines into dotted scratches.
void DrawScratches(QImage& picture, TScratchLines& lines, TEffectRandom& random);

// Steps 5 to 7: scales the overlay frame to the picture's size with bilinear
// filtering and combines it with the picture per channel.
void CombineOverlay(QImage& picture, const QImage& overlay, EffectProgram program);

// The combine formulas for one channel, s from the picture, f from the
// overlay: tessaline m = (s × f) div 255, f + floor(255 × (m - f) / 256);
// quorvane (s × f) div 256.
inline uint8_t CombineTessaline(int s, int f)
{
    const int m = s * f / 255;
    return static_cast<uint8_t>(f - ((255 * (f - m) + 255) >> 8));
}
inline uint8_t CombineQuorvane(int s, int f)
{
    return static_cast<uint8_t>((s * f) >> 8);
}
