#pragma once
// Carries out manifest entries inside one program folder, the folder that
// holds the manifest. The manifest is outside input, so an entry is refused
// (Skipped) unless it is an absolute path inside that folder with no "." or
// ".." part. Folders are walked from the program folder down without
// following symbolic links: a link is removed as a link, never followed, and
// an entry reached through a link is refused. Folders are removed only when
// empty; nothing is ever removed recursively.
//
// Thread: any, one call at a time per object.
#include "uninstall/manifest.h"

#include <QString>
#include <QStringList>
#include <optional>

struct RemoveOutcome {
    enum class Result {
        Removed, // gone now
        Missing, // was not there
        Failed,  // there, but not removable (a folder that holds files, no rights, a file entry naming a
                 // folder)
        Skipped, // refused before touching anything
    };
    Result result = Result::Skipped;
    QString reason; // for Failed and Skipped
};

class TManifestRemover {
public:
    // programDir: absolute, without symbolic links (the installer writes
    // such paths and the program's own folder is one).
    explicit TManifestRemover(const QString& programDir);

    RemoveOutcome Apply(const ManifestEntry& entry);
    RemoveOutcome RemoveFile(const QString& path);
    RemoveOutcome RemoveFolder(const QString& path);
    // Removes the folder, then each of its parents in turn as far as they are
    // empty (also above the program folder, which the installer may have
    // made), stopping below the root folder. The outcome is the entry
    // folder's own.
    RemoveOutcome RemoveFolderUpward(const QString& path);

    // The path's parts below the program folder (empty for the folder
    // itself), or nothing with the reason when the entry is refused.
    std::optional<QStringList> PartsInside(const QString& path, QString* reason) const;

private:
    // Removes rel (parts below the root) with unlinkat flags.
    RemoveOutcome Unlink(const QStringList& rel, int flags) const;

    QString root_;
    QStringList rootParts_;
};
