#pragma once
// Key-frame evaluation shared by every layer kind. The evaluated values are
// written into the layer's current settings, so a layer keeps the values it
// drew last (the editors show them).
//
// Pure functions on the records; any thread (the caller owns the records).
#include "services/rounding.h"
#include "watermark/layers/keyed_layer.h"
#include "watermark/layers/my_image_layer.h"
#include "watermark/layers/my_sign_layer.h"
#include "watermark/layers/my_text_layer.h"

#include <cstdint>

struct TKeyEvaluation {
    bool Drawn = true;        // False before the first key: nothing is drawn
    int64_t ScrollStart = 0;  // time of the first key, 0 without keys
};

// The interpolation between key i (time Ti, value vi) and key i + 1 (time Tj,
// value vj) at time t, Ti ≤ t < Tj. The term d = (vi − vj) / (Tj − Ti) ×
// (t − Ti) is computed in floating point; rounding goes halves to even.
class TKeyStep {
public:
    TKeyStep(int64_t ti, int64_t tj, int64_t t) : Ti(ti), Tj(tj), T(t) {}

    double Delta(double vi, double vj) const
    {
        if (Tj <= Ti)
            return 0.0; // equal times (an unsorted list): stay on key i
        return (vi - vj) / static_cast<double>(Tj - Ti) * static_cast<double>(T - Ti);
    }
    // Double fields: vi − d.
    double Real(double vi, double vj) const { return vi - Delta(vi, vj); }
    // Whole-number fields: round(vi − d).
    int64_t Whole(int64_t vi, int64_t vj) const
    {
        return RoundHalfEven(static_cast<double>(vi) - Delta(static_cast<double>(vi), static_cast<double>(vj)));
    }
    int WholeInt(int vi, int vj) const { return static_cast<int>(Whole(vi, vj)); }
    // A text layer's opacity: vi − round(d).
    int TextOpacity(int vi, int vj) const { return vi - RoundHalfEvenInt(Delta(vi, vj)); }

private:
    int64_t Ti;
    int64_t Tj;
    int64_t T;
};

// The common steps: no keys → draw the settings as they are; t before the
// first key → not drawn, nothing touched; t at or after the last key →
// copyLast(current, lastKey); otherwise interpolate(current, key i, key i+1,
// step) for the largest i with Ti ≤ t.
template <class Record, class Interpolate, class CopyLast>
TKeyEvaluation EvaluateKeyFrames(Record& current, const TKeyList<Record>& keys, int64_t t,
                                 Interpolate interpolate, CopyLast copyLast)
{
    if (keys.empty())
        return {true, 0};
    const int64_t t0 = keys.front()->KeyTime;
    if (t < t0)
        return {false, t0};
    const Record& last = *keys.back();
    if (t >= last.KeyTime) {
        copyLast(current, last);
        return {true, t0};
    }
    size_t i = 0;
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        if (keys[k]->KeyTime <= t)
            i = k;
    }
    const Record& a = *keys[i];
    const Record& b = *keys[i + 1];
    interpolate(current, a, b, TKeyStep(a.KeyTime, b.KeyTime, t));
    return {true, t0};
}

// Text: PosX, PosY, Opacity, RotationTotal interpolated; Angle also copied
// from the last key.
TKeyEvaluation EvaluateKeys(TMyTEXT_LAYER& current, const TKeyList<TMyTEXT_LAYER>& keys, int64_t t);
// Image: PosX, PosY, Opacity, RotationTotal, WidthPct, HeightPct
// interpolated; Angle also copied from the last key.
TKeyEvaluation EvaluateKeys(TMyIMAGE_LAYER& current, const TKeyList<TMyIMAGE_LAYER>& keys, int64_t t);
// Shape: every point (x and y, whole 16.16 values), Opacity, RotationTotal
// interpolated; Angle, PosX, PosY and all points also copied from the last
// key. Between keys with different point counts, the points of key i that
// have no partner in key i + 1 are taken as they are.
TKeyEvaluation EvaluateKeys(TMySign_LAYER& current, const TKeyList<TMySign_LAYER>& keys, int64_t t);
