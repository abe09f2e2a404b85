/*
 * Supplies the field rules of each layer kind to EvaluateKeyFrames, which finds the keys around t
 * and calls one of the two lambdas. The first blends two keys, the second copies the last key.
 * Both write into the layer's current settings, so a field that neither names keeps its value, and
 * an animated field belongs in both.
 */
#include "watermark/layers/key_frames.h"

#include <algorithm>

TKeyEvaluation EvaluateKeys(TMyTEXT_LAYER& current, const TKeyList<TMyTEXT_LAYER>& keys, int64_t t)
{
    return EvaluateKeyFrames(
        current, keys, t,
        [](TMyTEXT_LAYER& c, const TMyTEXT_LAYER& a, const TMyTEXT_LAYER& b, const TKeyStep& s) {
            c.PosX = s.Real(a.PosX, b.PosX);
            c.PosY = s.Real(a.PosY, b.PosY);
            // Rounds the difference, not the result, which matters at halves: from 11 to 14 at
            // midway this gives 13, where WholeInt would give 12.
            c.Opacity = s.TextOpacity(a.Opacity, b.Opacity);
            c.RotationTotal = s.Whole(a.RotationTotal, b.RotationTotal);
        },
        [](TMyTEXT_LAYER& c, const TMyTEXT_LAYER& last) {
            c.PosX = last.PosX;
            c.PosY = last.PosY;
            c.Opacity = last.Opacity;
            c.RotationTotal = last.RotationTotal;
            // Not blended above, so between keys Angle stays as the settings have it.
            c.Angle = last.Angle;
        });
}

TKeyEvaluation EvaluateKeys(TMyIMAGE_LAYER& current, const TKeyList<TMyIMAGE_LAYER>& keys, int64_t t)
{
    return EvaluateKeyFrames(
        current, keys, t,
        [](TMyIMAGE_LAYER& c, const TMyIMAGE_LAYER& a, const TMyIMAGE_LAYER& b, const TKeyStep& s) {
            c.PosX = s.Real(a.PosX, b.PosX);
            c.PosY = s.Real(a.PosY, b.PosY);
            c.Opacity = s.WholeInt(a.Opacity, b.Opacity);
            c.RotationTotal = s.Whole(a.RotationTotal, b.RotationTotal);
            // Percentages move in whole steps: 100 to 150 at a quarter of the way is 112.5,
            // rounded to the even 112.
            c.WidthPct = s.WholeInt(a.WidthPct, b.WidthPct);
            c.HeightPct = s.WholeInt(a.HeightPct, b.HeightPct);
        },
        [](TMyIMAGE_LAYER& c, const TMyIMAGE_LAYER& last) {
            c.PosX = last.PosX;
            c.PosY = last.PosY;
            c.Opacity = last.Opacity;
            c.RotationTotal = last.RotationTotal;
            c.WidthPct = last.WidthPct;
            c.HeightPct = last.HeightPct;
            c.Angle = last.Angle;
        });
}

TKeyEvaluation EvaluateKeys(TMySign_LAYER& current, const TKeyList<TMySign_LAYER>& keys, int64_t t)
{
    return EvaluateKeyFrames(
        current, keys, t,
        [](TMySign_LAYER& c, const TMySign_LAYER& a, const TMySign_LAYER& b, const TKeyStep& s) {
            // Must come before the loop: it sets the point count, which may differ from the
            // previous evaluation, and fills in the points without a partner.
            c.Points = a.Points;
            const size_t n = std::min(a.Points.size(), b.Points.size());
            for (size_t k = 0; k < n; ++k) {
                c.Points[k].X = static_cast<int32_t>(s.Whole(a.Points[k].X, b.Points[k].X));
                c.Points[k].Y = static_cast<int32_t>(s.Whole(a.Points[k].Y, b.Points[k].Y));
            }
            c.Opacity = s.WholeInt(a.Opacity, b.Opacity);
            c.RotationTotal = s.Whole(a.RotationTotal, b.RotationTotal);
        },
        [](TMySign_LAYER& c, const TMySign_LAYER& last) {
            c.Points = last.Points;
            c.Opacity = last.Opacity;
            c.RotationTotal = last.RotationTotal;
            c.Angle = last.Angle;
            // The position changes only once the last key is reached; between keys the shape moves
            // through its points.
            c.PosX = last.PosX;
            c.PosY = last.PosY;
        });
}
