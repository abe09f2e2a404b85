#pragma once
// One run of the uninstaller without its window: the start (refuse while
// quorvane runs, the confirmation, the manifest check), the removal of the
// desktop entries and of every manifest entry one step at a time, and the
// end (the success message and the product page). The window drives the
// steps on its timer; tests drive them directly.
//
// While the run is open the session holds quorvane's single-instance lock,
// so a quorvane started meanwhile finds it taken and ends.
//
// Thread: interface thread (it asks through the prompt seam and opens the
// page through the platform layer).
#include "uninstall/manifest.h"
#include "uninstall/manifest_remover.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;
class QWidget;

struct UninstallSetup {
    QString programDir;      // the folder of the uninstaller and its manifest
    QString applicationsDir; // where the desktop entries are
    QString lockFolder;      // where quorvane keeps its lock; empty: the user's runtime folder
    QString programFileName; // the uninstaller's own file name
    QString productPage;     // opened at the end; empty: none
};

struct UninstallStep {
    int line = 0; // zero-based line number in the manifest
    ManifestEntry entry;
    RemoveOutcome outcome;
    int pauseAfterMs = 0; // before the next step
};

class TUninstallSession {
public:
    enum class Start { Ready, Cancelled, Refused, BadManifest };

    explicit TUninstallSession(UninstallSetup setup);
    ~TUninstallSession();

    // Refuses while quorvane runs ("Quorvane Runing，Can't Uninstall!"),
    // asks for confirmation when the program is called "uninstall", loads and
    // checks the manifest ("Uninstall error!"). Messages are parented to
    // parent. Nothing is removed here.
    Start Open(QWidget* parent);

    // The manifest's line count, its header included (valid after Ready).
    int LineCount() const { return int(lines_.size()); }
    // Removes this installation's desktop entries.
    void RemoveDesktopEntries();
    bool AtEnd() const { return next_ >= lines_.size(); }
    // Wait before the next step ("<SDIR>" entries wait a second, so the files
    // removed just before have let go of their folders).
    int PauseBeforeNext() const;
    // Handles the next manifest line; errors are logged and passed over.
    UninstallStep Step();
    // The success message (naming a folder left because it holds files the
    // installation did not put there), the product page, and the lock let go.
    void Finish(QWidget* parent);

private:
    UninstallSetup setup_;
    std::unique_ptr<QLockFile> lock_;
    TManifestRemover remover_;
    QStringList lines_;
    qsizetype next_ = 1;
    QString folderLeft_;  // an "<SDIR>" folder that still holds files
};
