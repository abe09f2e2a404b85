#pragma once
// The desktop entries that put the installed programs into the desktop's
// application menu ("Quorvane.desktop", "Tessaline.desktop" in the user's
// applications folder). They take the place of an entry in a system list of
// installed programs: the installer writes them, the uninstaller removes
// them. Each entry names its program folder in its "Path" key, so an
// uninstaller removes only the entries of its own installation.
//
// Plain functions; any thread.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct DesktopProgram {
    QString entryFile;            // "Quorvane.desktop"
    QString name;                 // menu name
    QString genericName;          // "Video Converter"
    QString comment;              // tooltip
    QString executable;           // file name in the program folder
    QString icon;                 // path below the program folder
    bool uninstallAction = false; // offer "Uninstall Quorvane" in the entry's menu
};

// The two programs' entries.
QList<DesktopProgram> DesktopPrograms();
// Where the user's desktop entries live: $XDG_DATA_HOME/applications
// (~/.local/share/applications by default).
QString UserApplicationsFolder();
// The entry text for program installed in programDir (absolute, no line
// breaks).
QByteArray DesktopEntryText(const DesktopProgram& program, const QString& programDir);
// One argument of an "Exec" key: quoted, with the characters the quoting
// reserves escaped, and then escaped as a string value.
QString DesktopExecArgument(const QString& path);
// Whether the entry file at entryPath is a plain file written for programDir.
bool DesktopEntryBelongsTo(const QString& entryPath, const QString& programDir);
// Removes from applicationsDir the programs' entries that belong to
// programDir; returns the paths removed. Failures are left to the caller's
// log (the entry then stays in the menu).
QStringList RemoveDesktopEntries(const QString& applicationsDir, const QString& programDir,
                                 QStringList* failures = nullptr);
