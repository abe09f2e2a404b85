/*
 * Gives text, picture and sign layers one way to reach their keys, though each has its own record
 * type. The methods go through Visit, which finds the keyed base class and runs a generic lambda
 * on it; ValuesOf and WriteInto carry data between a record and the common TKeyValues. Settings
 * holds the layer's present values, KeyList the stored keys. A null layer or one without keys
 * gives a neutral answer and changes nothing.
 */
#include "watermark/job/layer_keys.h"

#include "watermark/layers/keyed_layer.h"
#include "watermark/layers/my_image_layer.h"
#include "watermark/layers/my_sign_layer.h"
#include "watermark/layers/my_text_layer.h"

#include <algorithm>

namespace {

// Calls f with the layer's keyed base class; returns f's result or `none`
// for a null layer or a kind without keys.
template <class F, class R>
R Visit(TLayer* layer, R none, F&& f)
{
    // The lambda is compiled for all three record types, so its body must be valid for each and
    // its result must convert to the type of none.
    if (!layer)
        return none;
    if (auto* t = dynamic_cast<TKeyedLayer<TMyTEXT_LAYER>*>(layer))
        return f(*t);
    if (auto* i = dynamic_cast<TKeyedLayer<TMyIMAGE_LAYER>*>(layer))
        return f(*i);
    if (auto* s = dynamic_cast<TKeyedLayer<TMySign_LAYER>*>(layer))
        return f(*s);
    return none;
}

template <class Record>
TKeyValues ValuesOf(const Record& r)
{
    TKeyValues v;
    v.PosX = r.PosX;
    v.PosY = r.PosY;
    v.Opacity = r.Opacity;
    v.Angle = r.Angle;
    v.RotationTotal = r.RotationTotal;
    // Decided at compile time for each record type; a record without these fields leaves the
    // defaults of TKeyValues.
    if constexpr (requires { r.WidthPct; }) {
        v.WidthPct = r.WidthPct;
        v.HeightPct = r.HeightPct;
    }
    if constexpr (requires { r.Tile; }) {
        v.Tile = r.Tile;
        v.TileSpacing = r.TileSpacing;
    }
    return v;
}

template <class Record>
void WriteInto(Record& r, const TKeyValues& v, unsigned fields)
{
    if (fields & KeyPosition) {
        r.PosX = v.PosX;
        r.PosY = v.PosY;
    }
    if (fields & KeyOpacity)
        r.Opacity = v.Opacity;
    if (fields & KeyRotation) {
        r.Angle = v.Angle;
        r.RotationTotal = v.RotationTotal;
    }
    if constexpr (requires { r.WidthPct; }) {
        if (fields & KeySize) {
            r.WidthPct = v.WidthPct;
            r.HeightPct = v.HeightPct;
        }
    }
    if constexpr (requires { r.Tile; }) {
        if (fields & KeyTile) {
            r.Tile = v.Tile;
            r.TileSpacing = v.TileSpacing;
        }
    }
}

template <class L>
bool InRange(const L& l, int index)
{
    return index >= 0 && index < static_cast<int>(l.KeyList.size());
}

} // namespace

int TLayerKeys::Count() const
{
    return Visit(layer_, 0, [](auto& l) { return static_cast<int>(l.KeyList.size()); });
}

int64_t TLayerKeys::Time(int index) const
{
    // 0 also stands for a missing key, so check the index against Count() where the difference
    // matters.
    return Visit(layer_, int64_t{0}, [index](auto& l) { return InRange(l, index) ? l.KeyList[index]->KeyTime : int64_t{0}; });
}

void TLayerKeys::SetTime(int index, int64_t time)
{
    // The key keeps its place in the list; Sort puts the list in order after times have changed.
    Visit(layer_, 0, [index, time](auto& l) {
        if (InRange(l, index))
            l.KeyList[index]->KeyTime = time;
        return 0;
    });
}

void TLayerKeys::Sort()
{
    Visit(layer_, 0, [](auto& l) {
        // Stable, so keys with equal times keep their order. CurKey is an index and is not
        // adjusted: with times 0, 500, 200, index 1 means 500 before and 200 after.
        std::stable_sort(l.KeyList.begin(), l.KeyList.end(),
                         [](const auto& a, const auto& b) { return a->KeyTime < b->KeyTime; });
        return 0;
    });
}

void TLayerKeys::AddAt(int64_t time)
{
    Visit(layer_, 0, [this, time](auto& l) {
        // AddKey takes no time, so it must be in Settings before the call.
        l.Settings.KeyTime = time;
        layer_->AddKey(); // virtual: a shape layer stores its points unturned
        return 0;
    });
}

void TLayerKeys::Delete(int index)
{
    Visit(layer_, 0, [index](auto& l) {
        l.DeleteKey(index);
        return 0;
    });
}

int TLayerKeys::CurKey() const
{
    return Visit(layer_, -1, [](auto& l) { return l.Settings.CurKey; });
}

void TLayerKeys::SetCurKey(int index)
{
    // Stores the number only; the key's values are not loaded into Settings.
    Visit(layer_, 0, [index](auto& l) {
        l.Settings.CurKey = index;
        return 0;
    });
}

TKeyValues TLayerKeys::Settings() const
{
    return Visit(layer_, TKeyValues{}, [](auto& l) { return ValuesOf(l.Settings); });
}

TKeyValues TLayerKeys::Key(int index) const
{
    return Visit(layer_, TKeyValues{},
                 [index](auto& l) { return InRange(l, index) ? ValuesOf(*l.KeyList[index]) : TKeyValues{}; });
}

void TLayerKeys::Write(const TKeyValues& values, unsigned fields, int index)
{
    Visit(layer_, 0, [&](auto& l) {
        WriteInto(l.Settings, values, fields);
        // An index such as -1 changes Settings alone. The tile fields are masked out for the key,
        // so Key() goes on reporting what was recorded there.
        if (InRange(l, index))
            WriteInto(*l.KeyList[index], values, fields & ~unsigned(KeyTile));
        return 0;
    });
}

bool TLayerKeys::DrawnRect(TDrawnRect& rect) const
{
    return Visit(layer_, false, [&rect](auto& l) {
        // A record without DrawnRect gives false and leaves rect as the caller set it.
        if constexpr (requires { l.Settings.DrawnRect; }) {
            rect = l.Settings.DrawnRect;
            return true;
        } else {
            return false;
        }
    });
}
