#pragma once
// TLayerKeys: the key frames of one layer as the editors see them, whatever
// the layer's kind: times, sorting, adding a key at a time, deleting, the
// current key (CurKey) and the values a key carries for the editors'
// controls. A view over the layer; the layer owns its keys.
//
// Thread: the interface thread (the editors change layers in place there).
#include "watermark/layers/layer.h"
#include "watermark/layers/layer_types.h"

#include <cstdint>

// The values of a settings or key record that the editors' controls show
// and edit. Fields a kind does not have stay at their defaults.
struct TKeyValues {
    double PosX = 0.0;
    double PosY = 0.0;
    int Opacity = 255;
    int Angle = 0;
    int64_t RotationTotal = 0;
    int WidthPct = 100;       // image layers
    int HeightPct = 100;
    bool Tile = false;        // text and image layers
    int TileSpacing = 0;
    bool operator==(const TKeyValues&) const = default;
};

// Which values an edit writes into the current key.
enum TKeyField : unsigned {
    KeyPosition = 1u << 0,
    KeyOpacity = 1u << 1,
    KeyRotation = 1u << 2, // Angle and RotationTotal
    KeySize = 1u << 3,     // WidthPct and HeightPct (image layers)
    KeyTile = 1u << 4,     // Tile and TileSpacing (settings only: keys do not carry them)
};

class TLayerKeys {
public:
    // layer may be null: then there are no keys and every change is ignored.
    explicit TLayerKeys(TLayer* layer) : layer_(layer) {}

    int Count() const;
    int64_t Time(int index) const;          // 0 when out of range
    void SetTime(int index, int64_t time);  // ignored out of range
    // Sorts by KeyTime ascending (keys with equal times keep their order).
    void Sort();
    // Sets the settings' KeyTime and appends a copy of the settings.
    void AddAt(int64_t time);
    void Delete(int index);

    int CurKey() const;                     // −1 when none or no layer
    void SetCurKey(int index);

    // The values of the current settings, and of key `index`.
    TKeyValues Settings() const;
    TKeyValues Key(int index) const;
    // Writes `fields` of `values` into the current settings, and into key
    // `index` when it exists (−1: the settings only).
    void Write(const TKeyValues& values, unsigned fields, int index);

    // The rectangle the layer was drawn in last (text and image layers);
    // false for other kinds.
    bool DrawnRect(TDrawnRect& rect) const;

private:
    TLayer* layer_;
};
