#pragma once
// The eleven drop-down lists of an entry's output settings (the panel under
// the queue and the "Profile settings" dialog show the same ones), as plain
// data: each list's items and its selection. FillSettingsLists shows an
// entry's settings with the choices of its profile; ApplySettingLists stores
// what the lists show into the entry, the way a change of one list does.
//
// Plain records and pure functions; any thread (the interface thread uses
// them).
#include "converter/format.h"
#include "converter/tree.h"

#include <QStringList>
#include <array>

enum class SettingsList {
    Size,          // "Resolution:"
    VideoEncoder,  // "Encoder:" (video)
    AspectRatio,   // "Aspect Ratio:"
    Norm,          // "Norm:" (hidden, no items)
    FrameRate,     // "Frame Rate:"
    VideoBitrate,  // "Video Bit Rate:"
    Channels,      // "Channels:"
    AudioEncoder,  // "Encoder:" (audio)
    Volume,        // "Volume:"
    AudioBitrate,  // "Bit Rate:" (audio)
    SampleRate,    // "Sample Rate:"
};
constexpr int kSettingsListCount = 11;

// One list: its items and the selected position (-1: no selection).
struct TSettingsList {
    QStringList items;
    int current = -1;
    QString placeholder;  // what the list shows without a selection

    // The selected item's text, empty without a selection.
    QString Text() const { return current >= 0 && current < items.size() ? items[current] : QString(); }
    // Selects the item equal to text; no selection when there is none.
    void Select(const QString& text) { current = int(items.indexOf(text)); }
    bool operator==(const TSettingsList&) const = default;
};

struct TSettingsLists {
    std::array<TSettingsList, kSettingsListCount> lists;
    bool active = false;  // they show an entry (its changes are stored)

    TSettingsList& operator[](SettingsList l) { return lists[size_t(l)]; }
    const TSettingsList& operator[](SettingsList l) const { return lists[size_t(l)]; }
    bool operator==(const TSettingsLists&) const = default;
};

// The fixed items of the aspect ratio and volume lists; the first is the
// start value ("Auto", "Keep original volume").
QStringList AspectRatioItems();
QStringList VolumeItems();

// Profile lists are comma-separated texts; an empty encoder list offers the
// single choice "Default".
QStringList ProfileListItems(const QString& list);
QStringList EncoderItems(const QString& list);

// The lists for entry e with the choices of its profile p. Without video in
// p (Width 0) the four video lists are empty. An empty encoder of e becomes
// "Default" (stored in e too). The aspect ratio and volume lists show e's
// own values ("Auto" and "Keep original volume" for none), so a change of
// another list never hands one entry's volume to the next.
void FillSettingsLists(TSettingsLists& lists, const TFormat& p, TTree& e);

// The empty state: no entry with a profile is selected.
void ClearSettingsLists(TSettingsLists& lists);

// Stores the lists into e after list changed: a resolution "Keep Original"
// takes the source size, "W*H" the two numbers; the bit rates are kbit/s
// ("96 kbps" is 96000, "22.05 kbps" 22050); then every other setting is read
// from its list (frame rate "29.97 fps" is 29.97, "6 Channels" 6, volume
// "Keep original volume" -1). A text that is not a number keeps the old
// value. State becomes "Ready" and the estimated size follows the bit rates.
void ApplySettingLists(const TSettingsLists& lists, SettingsList changed, TTree& e);
