#pragma once
// What the profile menu shows, without widgets: the 23 category entries
// ("R0" "Recent" ... "R22" "User Defined") and their items, named by kind and
// profile index: "C" + index for a catalogue item, "H" + index for a recent
// one, "U" + index for a saved user profile. The menu window draws them.
//
// Thread: interface thread (reads the settings files).
#include "converter/profile_catalogue.h"

#include <QString>
#include <QVector>

class IniFile;

struct ProfileMenuItem {
    QString name;     // "C12", "H12", "U40"
    QString caption;  // the profile's Name
    int profile = -1; // index in the catalogue
};

struct ProfileMenuEntry {
    QString name;     // "R" + n
    QString caption;  // "Recent", "Common Video", ...
    QVector<ProfileMenuItem> items;
};

constexpr int kProfileCategories = 23;  // entry 0 is "Recent"
constexpr int kUserCategory = 22;
QString CategoryCaption(int n);

// The whole menu: entry n >= 1 lists the profiles of category n in index
// order; entry 0 the recent list of setup ("ProFiles"/"Recent_1".."10").
QVector<ProfileMenuEntry> BuildProfileMenu(const TProfileCatalogue& catalogue, const IniFile& setup);
// "Recent": one item per stored index that is not -1 and names a profile.
QVector<ProfileMenuItem> RecentMenuItems(const TProfileCatalogue& catalogue, const IniFile& setup);
// "User Defined" after a save: the catalogue's own profiles of that category
// ("C" items, the starting points shipped with the program), then one item
// per non-empty User.ini slot, newest first, captioned with the slot's name
// and naming the record that holds it ("U" items).
QVector<ProfileMenuItem> UserMenuItems(const TProfileCatalogue& catalogue, const IniFile& user);

// Sizes of the owner-drawn items.
constexpr int kCategoryItemWidth = 130;
constexpr int kCategoryItemHeight = 20;
constexpr int kProfileItemWidth = 430;
// 27 + 17 per started 63 characters of the description: 27, 44, 61, ...
int ProfileItemHeight(const QString& description);
