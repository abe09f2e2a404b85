#pragma once
// TProfileCatalogue (the program's ProfileCatalogue): every output profile of the program in one array, the
// catalogue's ("format.dat", sorted by category) at 0..LastCatalogueIndex,
// then the user's ("User.ini", slot "Save_1" first), then the profiles saved
// while the program runs. A profile is named everywhere by its index here;
// nothing is ever removed.
//
// Owner: the program's document (QuorvaneDocument). Built and grown on the
// interface thread; other threads get copies of the records they need.
#include "converter/format.h"
#include "converter/tree.h"

#include <QString>
#include <QVector>
#include <array>

class IniFile;

class TProfileCatalogue {
public:
    static constexpr int kUserSlots = 20;

    int size() const { return int(profiles_.size()); }
    bool IsValid(int index) const { return index >= 0 && index < size(); }
    const TFormat& at(int index) const { return profiles_[index]; }
    const QVector<TFormat>& profiles() const { return profiles_; }
    int LastCatalogueIndex() const { return lastCatalogueIndex_; }
    bool IsCatalogueProfile(int index) const { return index >= 0 && index <= lastCatalogueIndex_; }
    // Index of the record that holds the profile of User.ini slot n (0 for
    // "Save_1"), -1 for an empty slot.
    int UserSlotRecord(int slot) const { return userSlots_[slot]; }

    // Reads folder + "format.dat" (sorted and renumbered) and appends the
    // profiles of folder + "User.ini". False when "format.dat" is missing or
    // malformed; the catalogue is then empty and *error says why.
    bool LoadCatalogue(const QString& folder, QString* error);
    // The catalogue part alone, from the file's bytes (tests, LoadCatalogue).
    bool ReadCatalogue(const QByteArray& formatDat, QString* error);
    // Appends the profiles of the twenty "Save_" n sections, slot 1 first.
    void AppendUserProfiles(const IniFile& user);

    // Saves entry's settings as a new user profile named name: every User.ini
    // slot moves down one (the twentieth is lost), "Save_1" gets the new one,
    // and a record is appended here. The file is replaced in one write, so a
    // failure leaves it as it was. Line breaks in name are stored as blanks.
    // Returns the new record's index, or -1 (with *error "Unable to write to
    // <path>") when the file could not be written, or is there but cannot be
    // read; the catalogue is then unchanged. entry.ProfileIndex must be a
    // catalogue profile.
    int SaveProfileAs(const QString& userIniPath, const TTree& entry, const QString& name, QString* error);

private:
    QVector<TFormat> profiles_;
    int lastCatalogueIndex_ = -1;
    std::array<int, kUserSlots> userSlots_ = MakeEmptySlots();

    static std::array<int, kUserSlots> MakeEmptySlots()
    {
        std::array<int, kUserSlots> empty;
        empty.fill(-1);
        return empty;
    }
};
