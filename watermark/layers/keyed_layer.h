#pragma once
// A layer kind with one settings record type: the current settings, the key
// records (each a full copy of the settings) and the key added last.
//
// Ownership: KeyList owns its records; LastKey points into KeyList (or is
// null) and is cleared by DeleteKey when its record goes. The editors keep
// KeyList in ascending KeyTime order.
#include "watermark/layers/layer.h"

#include <memory>
#include <vector>

template <class Record>
using TKeyList = std::vector<std::unique_ptr<Record>>;

template <class Record>
class TKeyedLayer : public TLayer {
public:
    using TRecord = Record;
    explicit TKeyedLayer(int kind) : TLayer(kind) {}

    Record Settings;                 // current settings
    Record* LastKey = nullptr;       // the key added last
    TKeyList<Record> KeyList;        // key frames

    void AddKey() override
    {
        KeyList.push_back(std::make_unique<Record>(Settings));
        LastKey = KeyList.back().get();
    }

    // Frees key record `index` (no-op when out of range).
    void DeleteKey(int index)
    {
        if (index < 0 || index >= static_cast<int>(KeyList.size()))
            return;
        if (KeyList[index].get() == LastKey)
            LastKey = nullptr;
        KeyList.erase(KeyList.begin() + index);
    }

protected:
    // The base fields, the settings and deep copies of the key records (with
    // LastKey pointing at the copy of its record) into a clone.
    void CopyKeyedTo(TKeyedLayer& to) const
    {
        CopyBaseTo(to);
        to.Settings = Settings;
        to.KeyList.clear();
        to.LastKey = nullptr;
        for (const auto& key : KeyList) {
            to.KeyList.push_back(std::make_unique<Record>(*key));
            if (key.get() == LastKey)
                to.LastKey = to.KeyList.back().get();
        }
    }
};
