#pragma once
// Lays out an installed program folder from the build's program folder: the
// three programs, "format.dat", "data/oldfilm.dat", the stock library
// pictures, the icons and, when the build has them, the help pages and
// "Complete.wav". The user's own files in the target (Setup.ini, User.ini,
// Example/User, snapshots, Merge) are never written or listed. Writes
// "Uninstall.txt" for the uninstaller and the desktop entries that put the
// programs into the application menu.
//
// Installing again into the same folder replaces the files (a running
// program keeps its old copy), removes what an earlier install listed and the
// build no longer has, and writes a manifest with every line once.
//
// Thread: any; one run at a time per target.
#include <QString>
#include <QStringList>

struct InstallSetup {
    QString from;            // the build's program folder
    QString to;              // the program folder to lay out (made when missing)
    QString applicationsDir; // where the desktop entries go
};

struct InstallReport {
    QString error;              // empty on success
    QString programDir;         // the installed folder, absolute, links resolved
    QStringList files;          // installed files, relative to programDir
    QStringList madeFolders;    // folders inside programDir the manifest lists
    QStringList staleRemoved;   // files an earlier install left that the build no longer has
    QStringList desktopEntries; // written entry files
    bool ok() const { return error.isEmpty(); }
};

class TInstaller {
public:
    explicit TInstaller(InstallSetup setup);

    InstallReport Run();

    // The files of the build's program folder that an installation holds,
    // relative to it, in install order; an error names what is missing.
    static QStringList ShippedFiles(const QString& from, QString* error);

private:
    bool PrepareTarget(InstallReport& report);
    // Makes the folders of rel's path below the target; records the new ones.
    bool MakeParents(const QString& rel, InstallReport& report);
    bool CopyOne(const QString& rel, InstallReport& report);
    void RemoveStale(const QStringList& shipped, InstallReport& report);
    bool WriteManifest(InstallReport& report);
    bool WriteDesktopEntries(InstallReport& report);

    InstallSetup setup_;
    QStringList earlierFolders_; // folders the earlier manifest listed
};
