/*
 * Pins down how a layer's settings follow its keys over time. EvaluateKeys gets the current
 * settings, a key list and a time, writes the animated values into those settings and returns
 * whether the layer is drawn and where its scrolling starts. The tests append keys in rising time
 * with AddKeyAt, evaluate at chosen moments and compare both the changed fields and the ones that
 * must stay. The last test covers TKeyedLayer, which makes such keys from its own settings.
 */
#include "watermark/layers/key_frames.h"

#include <gtest/gtest.h>

namespace {

// Key times and evaluation times are in microseconds.
constexpr int64_t Sec = 1000000;

// The record comes in by value, so stamping the time leaves the caller's copy alone and one record
// can serve for several keys. The key goes to the end without sorting, so callers add keys in time
// order.
template <class Record>
void AddKeyAt(TKeyList<Record>& keys, Record r, int64_t time)
{
    r.KeyTime = time;
    keys.push_back(std::make_unique<Record>(r));
}

struct OpacityCase {
    int64_t time;
    bool drawn;
    int opacity;
};

TEST(KeyFrames, TextOpacityBetweenKeysAt2And4Seconds)
{
    TKeyList<TMyTEXT_LAYER> keys;
    TMyTEXT_LAYER a;
    a.Opacity = 255;
    a.Angle = 10;
    TMyTEXT_LAYER b = a;
    b.Opacity = 55;
    b.Angle = 20;
    AddKeyAt(keys, a, 2 * Sec);
    AddKeyAt(keys, b, 4 * Sec);

    const OpacityCase cases[] = {
        {1 * Sec, false, 77},   // before the first key: untouched
        {2 * Sec, true, 255},   // on the first key
        {3 * Sec, true, 155},   // half-way
        {4 * Sec, true, 55},    // on the last key
        {5 * Sec, true, 55},    // after the last key
    };
    for (const auto& c : cases) {
        // Each case starts from fresh settings whose 77 and 3 match no key, so a field left
        // untouched can be told from one that was written.
        TMyTEXT_LAYER current;
        current.Opacity = 77;
        current.Angle = 3;
        const TKeyEvaluation e = EvaluateKeys(current, keys, c.time);
        EXPECT_EQ(e.Drawn, c.drawn) << c.time;
        EXPECT_EQ(current.Opacity, c.opacity) << c.time;
        if (c.drawn) {
            // Scrolling is timed from the first key, whichever segment the time falls in.
            EXPECT_EQ(e.ScrollStart, 2 * Sec);
        }
        // Angle only comes from the last key.
        EXPECT_EQ(current.Angle, c.time >= 4 * Sec ? 20 : 3) << c.time;
    }
}

TEST(KeyFrames, RotationTotalTurnsTwoAndAHalfTimes)
{
    TKeyList<TMyTEXT_LAYER> keys;
    TMyTEXT_LAYER a;
    a.RotationTotal = 0;
    TMyTEXT_LAYER b = a;
    b.RotationTotal = 3600;
    AddKeyAt(keys, a, 0);
    AddKeyAt(keys, b, 10 * Sec);
    TMyTEXT_LAYER current;
    // A quarter of the way from 0 to 3600 is 900, which is 2.5 × 360: the total is not wrapped at
    // a full turn.
    ASSERT_TRUE(EvaluateKeys(current, keys, 2500000).Drawn);
    EXPECT_EQ(current.RotationTotal, 900);
}

TEST(KeyFrames, TextOpacityRoundsTheTermWhileOtherWholeFieldsRoundTheResult)
{
    // 255 → 0 over 2 s: text opacity 127 at 1 s.
    TKeyList<TMyTEXT_LAYER> text;
    TMyTEXT_LAYER t0, t1;
    t0.Opacity = 255;
    t1.Opacity = 0;
    AddKeyAt(text, t0, 0);
    AddKeyAt(text, t1, 2 * Sec);
    TMyTEXT_LAYER tc;
    EvaluateKeys(tc, text, 1 * Sec);
    EXPECT_EQ(tc.Opacity, 127);

    // Over 2^20 µs the term is exactly 127.5 half-way. Text: 255 − round(127.5)
    // = 127; an image's opacity: round(255 − 127.5) = round(127.5) = 128.
    const int64_t span = 1 << 20;
    // Dividing by a power of two is exact in binary floating point, so the half is a true tie and
    // the order of rounding and subtracting shows. The key is retimed in place.
    text[1]->KeyTime = span;
    EvaluateKeys(tc, text, span / 2);
    EXPECT_EQ(tc.Opacity, 127);

    TKeyList<TMyIMAGE_LAYER> image;
    TMyIMAGE_LAYER i0, i1;
    i0.Opacity = 255;
    i1.Opacity = 0;
    i0.WidthPct = 100;
    i1.WidthPct = 201; // 100 + 50.5 → 150.5 → 150 (halves to even)
    AddKeyAt(image, i0, 0);
    AddKeyAt(image, i1, span);
    TMyIMAGE_LAYER ic;
    EvaluateKeys(ic, image, span / 2);
    EXPECT_EQ(ic.Opacity, 128);
    EXPECT_EQ(ic.WidthPct, 150);
}

TEST(KeyFrames, PositionsAreDoublesAndOtherSettingsStay)
{
    TKeyList<TMyTEXT_LAYER> keys;
    TMyTEXT_LAYER a;
    a.PosX = 10.0;
    a.PosY = 40.0;
    a.FontSize = 99; // not animated
    TMyTEXT_LAYER b = a;
    b.PosX = 11.0;
    b.PosY = 20.0;
    b.TextColor = 0x123456;
    AddKeyAt(keys, a, 0);
    AddKeyAt(keys, b, 4 * Sec);

    TMyTEXT_LAYER current;
    current.FontSize = 18;
    current.TextColor = 0x00FF00;
    // One of four seconds has passed: 10 + 1 / 4 = 10.25 and 40 − 20 / 4 = 35.
    EvaluateKeys(current, keys, 1 * Sec);
    EXPECT_DOUBLE_EQ(current.PosX, 10.25);
    EXPECT_DOUBLE_EQ(current.PosY, 35.0);
    EXPECT_EQ(current.FontSize, 18);
    EvaluateKeys(current, keys, 9 * Sec);
    EXPECT_DOUBLE_EQ(current.PosX, 11.0);
    EXPECT_EQ(current.TextColor, 0x00FF00); // only the animated fields come from the last key
}

TEST(KeyFrames, NoKeysDrawsTheSettingsAsTheyAre)
{
    TKeyList<TMyTEXT_LAYER> keys;
    TMyTEXT_LAYER current;
    current.Opacity = 12;
    const TKeyEvaluation e = EvaluateKeys(current, keys, 5 * Sec);
    // An empty list counts as drawn, unlike a list whose first key is still ahead.
    EXPECT_TRUE(e.Drawn);
    EXPECT_EQ(e.ScrollStart, 0);
    EXPECT_EQ(current.Opacity, 12);
}

TEST(KeyFrames, EqualKeyTimesNeverDivideByZero)
{
    TKeyList<TMyTEXT_LAYER> keys;
    TMyTEXT_LAYER k;
    k.Opacity = 0;
    AddKeyAt(keys, k, 0);
    k.Opacity = 100;
    AddKeyAt(keys, k, 2 * Sec);
    k.Opacity = 200;
    AddKeyAt(keys, k, 2 * Sec);
    k.Opacity = 0;
    AddKeyAt(keys, k, 4 * Sec);
    TMyTEXT_LAYER current;
    EvaluateKeys(current, keys, 2 * Sec); // segment key 2 → key 3, at its start
    EXPECT_EQ(current.Opacity, 200);
    // Half-way from 200 at 2 s to 0 at 4 s.
    EvaluateKeys(current, keys, 3 * Sec);
    EXPECT_EQ(current.Opacity, 100);
}

TEST(KeyFrames, ShapePointsInterpolateAndPositionWaitsForTheLastKey)
{
    TKeyList<TMySign_LAYER> keys;
    TMySign_LAYER a;
    a.PosX = 10.0;
    a.Points = {{0, 0}, {10 * FixedOne, 0}};
    TMySign_LAYER b = a;
    b.PosX = 90.0;
    // One point more than in the first key: the third has no partner to start from, so it shows up
    // only once the last key is reached.
    b.Points = {{FixedOne, 3}, {20 * FixedOne, 4 * FixedOne}, {7, 7}};
    b.Angle = 45;
    AddKeyAt(keys, a, 0);
    AddKeyAt(keys, b, 2 * Sec);

    TMySign_LAYER current;
    current.PosX = 50.0;
    EvaluateKeys(current, keys, 1 * Sec);
    ASSERT_EQ(current.Points.size(), 2u); // key i's points, moved half-way
    EXPECT_EQ(current.Points[0], (TFixedPoint{FixedOne / 2, 2})); // 1.5 → 2 (halves to even)
    EXPECT_EQ(current.Points[1], (TFixedPoint{15 * FixedOne, 2 * FixedOne}));
    // Between keys a shape keeps its own PosX, where a text layer would already be moving.
    EXPECT_DOUBLE_EQ(current.PosX, 50.0);

    EvaluateKeys(current, keys, 2 * Sec);
    EXPECT_EQ(current.Points, b.Points);
    EXPECT_DOUBLE_EQ(current.PosX, 90.0);
    EXPECT_EQ(current.Angle, 45);
}

TEST(KeyedLayer, AddKeyCopiesTheSettingsAndDeleteKeyForgetsLastKey)
{
    TKeyedLayer<TMyTEXT_LAYER> layer(LayerText);
    layer.Settings.KeyTime = 40000;
    layer.Settings.Opacity = 9;
    layer.AddKey();
    ASSERT_EQ(layer.KeyList.size(), 1u);
    EXPECT_EQ(layer.LastKey, layer.KeyList[0].get());
    layer.Settings.Opacity = 10; // the key is a copy
    EXPECT_EQ(layer.LastKey->Opacity, 9);
    EXPECT_EQ(layer.LastKey->KeyTime, 40000);
    layer.DeleteKey(0);
    EXPECT_TRUE(layer.KeyList.empty());
    // LastKey points at a record that KeyList owns, so it must be cleared when that record goes.
    EXPECT_EQ(layer.LastKey, nullptr);
    layer.DeleteKey(3); // out of range: ignored
}

} // namespace
