#pragma once
// The last step of an update, after every file has arrived: "Update.dat" in
// the program folder (line 1 the program's own file name, then the full path
// of each downloaded file, in download order), the schedule started again
// from today, and the updater "Upgrade" started from the program folder
// through the platform layer. The caller ends the program when this succeeds.
//
// Thread: the interface thread.
#include <QDate>
#include <QString>
#include <QStringList>

// Empty when the updater has started; otherwise the message for the user.
// "Update.dat" is written whole or not at all.
QString InstallUpdate(const QString& programFile, const QStringList& downloaded, const QDate& today);

inline QString UpdaterName()
{
    return QStringLiteral("Upgrade");
}
