/*
 * Turns the profile array and the settings files into menu entries held as plain data.
 * BuildProfileMenu sorts the profiles into entries by categoryid and takes entry 0 from
 * RecentMenuItems. UserMenuItems builds a list for the user category by going through the slots,
 * which gives their order in the file rather than the order of the records. Each item carries its
 * catalogue index, both as a number and inside its name.
 */
#include "converter/profile_menu_model.h"

#include "converter/profile_choice.h"
#include "services/ini_file.h"

// The position in the table is the categoryid, so the order must follow the numbers used in the
// profile records; other numbers give an empty caption.
QString CategoryCaption(int n)
{
    static const char* const kCaptions[kProfileCategories] = {
        "Recent",  "Common Video", "Common Audio", "HD Video",   "DVD",            "Flash",
        "YouTube Video", "iPad",   "iPod",         "iPhone",     "Apple TV",       "PSP",
        "PS3",     "Zune",         "Xbox",         "BlackBerry", "Palm",           "Android",
        "Windows Mobile", "Nokia", "Portable Device", "Mobile Phone", "User Defined"};
    return n >= 0 && n < kProfileCategories ? QString::fromLatin1(kCaptions[n]) : QString();
}

QVector<ProfileMenuItem> RecentMenuItems(const TProfileCatalogue& catalogue, const IniFile& setup)
{
    QVector<ProfileMenuItem> items;
    for (int index : ReadRecentList(setup)) {
        // A stored index may point past the profiles of this start (a user
        // profile gone from User.ini); it is left out rather than shown blank.
        if (index != -1 && catalogue.IsValid(index))
            items.append({QStringLiteral("H%1").arg(index), catalogue.at(index).Name, index});
    }
    return items;
}

QVector<ProfileMenuItem> UserMenuItems(const TProfileCatalogue& catalogue, const IniFile& user)
{
    QVector<ProfileMenuItem> items;
    // The shipped profiles of "User Defined" stay; only the saved ones follow
    // the file.
    for (int i = 0; i <= catalogue.LastCatalogueIndex(); ++i)
        if (catalogue.at(i).categoryid == kUserCategory)
            items.append({QStringLiteral("C%1").arg(i), catalogue.at(i).Name, i});
    for (int slot = 0; slot < TProfileCatalogue::kUserSlots; ++slot) {
        const int record = catalogue.UserSlotRecord(slot);
        if (record < 0)
            continue;
        // The name in the file wins; the record's own name serves when the key is missing.
        const QString name = user.ReadString(QStringLiteral("Save_%1").arg(slot + 1), QStringLiteral("Name"),
                                             catalogue.at(record).Name);
        items.append({QStringLiteral("U%1").arg(record), name, record});
    }
    return items;
}

QVector<ProfileMenuEntry> BuildProfileMenu(const TProfileCatalogue& catalogue, const IniFile& setup)
{
    QVector<ProfileMenuEntry> menu(kProfileCategories);
    for (int n = 0; n < kProfileCategories; ++n) {
        menu[n].name = QStringLiteral("R%1").arg(n);
        menu[n].caption = CategoryCaption(n);
    }
    for (int i = 0; i < catalogue.size(); ++i) {
        const int n = catalogue.at(i).categoryid;
        // Category 0 is kept for the recent list. A profile with categoryid -1, as read from a
        // slot without that key, appears in no category but keeps its index.
        if (n >= 1 && n < kProfileCategories)
            menu[n].items.append({QStringLiteral("C%1").arg(i), catalogue.at(i).Name, i});
    }
    menu[0].items = RecentMenuItems(catalogue, setup);
    return menu;
}

int ProfileItemHeight(const QString& description)
{
    // Division rounded up: 0 characters give 0 lines and a height of 27, 63 give one line and 44,
    // and 64 give two lines and 61.
    const int lines = (int(description.size()) + 62) / 63;
    return 27 + 17 * lines;
}
