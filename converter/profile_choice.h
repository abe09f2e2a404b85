#pragma once
// The bookkeeping after a profile was chosen from the profile menu: the last
// click ("LastClick"), the default profile and the recent list ("ProFiles")
// of Setup.ini.
//
// Thread: interface thread.
#include <QString>
#include <QVector>

class IniFile;

constexpr int kRecentCount = 10;

// "ProFiles"/"Recent_1".."Recent_10", -1 for an empty place.
QVector<int> ReadRecentList(const IniFile& setup);

struct ProfileChoiceResult {
    bool recentChanged = false;  // the default changed and the list moved
    QString error;               // a settings write that failed
};

// Records that profile was chosen through item position subitem of category
// entry root ("R3"). When profile is not *defaultProfile, it becomes the
// default and the recent list moves down one place with profile first; a
// moved value equal to profile becomes a hole (-1), the oldest falls off.
ProfileChoiceResult RecordProfileChoice(IniFile& setup, int profile, const QString& root, int subitem,
                                        int* defaultProfile);
