/*
 * Lays out the target in one pass: lists what to ship, checks and makes the folder, removes listed
 * files that are no longer shipped, copies the rest, then writes the manifest and last the desktop
 * entries. Run() drives the steps and hands one InstallReport through them; a step that fails sets
 * report.error, and later steps build on the programDir, files and madeFolders recorded by earlier
 * ones. The old manifest must be read before the new one replaces it, because its folders, kept in
 * earlierFolders_, are carried over.
 */
#include "install/installer.h"

#include "services/replace_file.h"
#include "uninstall/desktop_entry.h"
#include "uninstall/manifest.h"
#include "uninstall/manifest_remover.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
// What every installation needs: the programs and the files they refuse to
// start or work without.
const char* const kRequired[] = {"quorvane", "tessaline", "uninstall", "format.dat", "data/oldfilm.dat"};
// Folders shipped whole when the build has them.
const char* const kTrees[] = {"Example", "help", "icons"};
// Single files shipped when the build has them.
const char* const kOptional[] = {"Complete.wav"};
// The user's own pictures inside a shipped folder.
const char kUserPictures[] = "Example/User";

// Reads errno as it stands, so it has to run before another library call can change it.
QString Errno()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Counts slashes: "Example" gives 0, "Example/User" gives 1. The manifest sorts its folders by
// this.
int Depth(const QString& rel)
{
    return int(rel.count(QLatin1Char('/')));
}
} // namespace

TInstaller::TInstaller(InstallSetup setup) : setup_(std::move(setup)) {}

// Order of the result: required files, then each tree sorted, then optional files. With a required
// file missing it returns an empty list and writes through error, which therefore must not be
// null; on success error stays untouched.
QStringList TInstaller::ShippedFiles(const QString& from, QString* error)
{
    const QDir source(from);
    QStringList files;
    QStringList missing;
    for (const char* name : kRequired) {
        const QString rel = QLatin1String(name);
        if (QFileInfo(source.filePath(rel)).isFile())
            files << rel;
        else
            missing << rel;
    }
    // All required names are checked before giving up, so one message lists everything that is
    // missing.
    if (!missing.isEmpty()) {
        *error = QStringLiteral("The build's program folder %1 lacks %2; build first.")
                     .arg(QDir::cleanPath(source.absolutePath()), missing.join(QStringLiteral(", ")));
        return {};
    }
    for (const char* tree : kTrees) {
        QStringList inTree;
        // Hidden files count and symbolic links are left out. A tree the build lacks simply yields
        // nothing.
        QDirIterator it(source.filePath(QLatin1String(tree)), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = source.relativeFilePath(it.next());
            // The added slash limits the match to the folder itself: "Example/User/a.bmp" is
            // skipped, while "Example/Users.txt" would still ship.
            if (rel.startsWith(QLatin1String(kUserPictures) + QLatin1Char('/')))
                continue;
            inTree << rel;
        }
        // The iterator promises no order; sorting makes the copy order and the manifest the same
        // from run to run.
        inTree.sort();
        files << inTree;
    }
    for (const char* name : kOptional) {
        if (QFileInfo(source.filePath(QLatin1String(name))).isFile())
            files << QLatin1String(name);
    }
    return files;
}

// Up to the end of PrepareTarget() a failure leaves the target's files as they were. After that, a
// failed copy still gets a manifest, and desktop entries are written only once the manifest is in
// place.
InstallReport TInstaller::Run()
{
    InstallReport report;
    const QStringList shipped = ShippedFiles(setup_.from, &report.error);
    if (!report.ok() || !PrepareTarget(report))
        return report;
    // Runs before the copying, so that an old file whose path is now needed as a folder can be
    // gone by the time MakeParents() gets there.
    RemoveStale(shipped, report);
    for (const QString& rel : shipped) {
        if (!MakeParents(rel, report) || !CopyOne(rel, report)) {
            // What is there so far stays removable.
            WriteManifest(report);
            return report;
        }
    }
    if (WriteManifest(report))
        WriteDesktopEntries(report);
    return report;
}

// Refuses names the manifest cannot hold and targets inside the source, then makes the folder and
// sets report.programDir, on which the later steps build their paths.
bool TInstaller::PrepareTarget(InstallReport& report)
{
    if (setup_.to.isEmpty()) {
        report.error = QStringLiteral("No folder to install into was given.");
        return false;
    }
    if (setup_.to.contains(QLatin1Char('\n')) || setup_.to.contains(QLatin1Char('\r'))) {
        report.error = QStringLiteral("The folder name holds a line break, which the uninstall list cannot "
                                      "hold; choose another folder.");
        return false;
    }
    // The uninstaller reads a line holding "<DIR>" or "<SDIR>" anywhere as a
    // folder line, so paths holding them could never be removed again.
    if (setup_.to.contains(QLatin1String("<DIR>")) || setup_.to.contains(QLatin1String("<SDIR>"))) {
        report.error = QStringLiteral("The folder name holds \"<DIR>\" or \"<SDIR>\", which the uninstall list "
                                      "reads as its own marks; choose another folder.");
        return false;
    }
    const QFileInfo to(setup_.to);
    if (to.exists() && !to.isDir()) {
        report.error = to.absoluteFilePath() + QStringLiteral(" is a file, not a folder.");
        return false;
    }
    // Into the build's own folder the copy would read what it writes. Told
    // by the path as given and, once the folder exists, with links resolved.
    const QString source = QFileInfo(setup_.from).canonicalFilePath();
    const QString sourceAsGiven = QDir::cleanPath(QFileInfo(setup_.from).absoluteFilePath());
    // The slash keeps siblings apart: with the source /b/prog, both /b/prog and /b/prog/x match,
    // but /b/prog2 does not.
    const auto inSource = [&](const QString& path) {
        for (const QString& s : {source, sourceAsGiven}) {
            if (path == s || path.startsWith(s + QLatin1Char('/')))
                return true;
        }
        return false;
    };
    const QString refusal = QStringLiteral("Install into a folder outside the build's program folder ") +
                            source + QStringLiteral(".");
    // Tested before mkpath, so a refused target below the source is not created first.
    if (inSource(QDir::cleanPath(to.absoluteFilePath()))) {
        report.error = refusal;
        return false;
    }
    if (!QDir().mkpath(to.absoluteFilePath())) {
        report.error =
            QStringLiteral("Cannot make the folder ") + to.absoluteFilePath() + QStringLiteral(".");
        return false;
    }
    // Links can be resolved only for a path that exists, hence after mkpath. The second test
    // catches a target that reaches the source through a link.
    report.programDir = QFileInfo(to.absoluteFilePath()).canonicalFilePath();
    if (inSource(report.programDir)) {
        report.error = refusal;
        return false;
    }
    return true;
}

// Without a readable earlier manifest there is nothing to remove, and the installation goes on.
// Folders are only remembered here, not removed; WriteManifest() lists them again.
void TInstaller::RemoveStale(const QStringList& shipped, InstallReport& report)
{
    const QDir target(report.programDir);
    const ManifestLoad earlier = LoadManifest(target.filePath(QLatin1String(Manifest::kFileName)));
    if (!earlier.ok())
        return;
    const QSet<QString> keep(shipped.begin(), shipped.end());
    TManifestRemover remover(report.programDir);
    // Starts at 1, so the first line of the manifest is not parsed as an entry.
    for (qsizetype i = 1; i < earlier.lines.size(); ++i) {
        const ManifestEntry e = ParseManifestEntry(earlier.lines[i]);
        QString reason;
        const std::optional<QStringList> parts = remover.PartsInside(e.path, &reason);
        // A line without usable parts is skipped; what follows needs a non-empty relative path in
        // the same slash form as the shipped names.
        if (!parts || parts->isEmpty())
            continue;
        const QString rel = parts->join(QLatin1Char('/'));
        if (e.kind == ManifestEntry::Kind::Folder) {
            // The manifest lists itself as a file but is not among the shipped names, so the
            // branch below exempts it by name; otherwise it would be removed as stale.
            earlierFolders_ << rel;
        } else if (e.kind == ManifestEntry::Kind::File && !keep.contains(rel) &&
                   rel != QLatin1String(Manifest::kFileName) &&
                   remover.RemoveFile(e.path).result == RemoveOutcome::Result::Removed) {
            report.staleRemoved << rel;
        }
    }
}

// Folders that already exist are not recorded, so one the user made beforehand does not enter the
// manifest through this run.
bool TInstaller::MakeParents(const QString& rel, InstallReport& report)
{
    const QStringList parts = rel.split(QLatin1Char('/'));
    QString sub;
    // Stops before the last part, which is the file name: "a/b/c.dat" makes "a", then "a/b". A
    // file directly in the program folder needs no step.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        sub += (sub.isEmpty() ? QString() : QStringLiteral("/")) + parts[i];
        const QString path = report.programDir + QLatin1Char('/') + sub;
        if (QFileInfo(path).isDir())
            continue;
        if (!QDir().mkdir(path)) {
            report.error = QStringLiteral("Cannot make the folder ") + path + QStringLiteral(".");
            return false;
        }
        if (!report.madeFolders.contains(sub))
            report.madeFolders << sub;
    }
    return true;
}

bool TInstaller::CopyOne(const QString& rel, InstallReport& report)
{
    const QString source = QDir(setup_.from).filePath(rel);
    const QString target = report.programDir + QLatin1Char('/') + rel;
    // Copied beside the target and renamed over it, so a running program
    // keeps its old file and the target is never half written.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left by an interrupted run would block the
    // copy.
    QFile::remove(part);
    if (!QFile::copy(source, part)) {
        QFile::remove(part);
        report.error = QStringLiteral("Cannot copy %1 to %2.").arg(source, target);
        return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        // The message is built before the part file is removed, because the removal may change
        // errno.
        report.error = QStringLiteral("Cannot put %1 in place: %2.").arg(target, Errno());
        QFile::remove(part);
        return false;
    }
    // Recorded only after the rename, so the manifest names files that are really in place.
    report.files << rel;
    return true;
}

// Also called after a failed copy, when report.files holds just the files finished so far.
bool TInstaller::WriteManifest(InstallReport& report)
{
    if (report.programDir.isEmpty())
        return false;
    const QString dir = report.programDir + QLatin1Char('/');
    QStringList entries;
    for (const QString& rel : report.files)
        entries << FileEntry(dir + rel);
    entries << FileEntry(dir + QLatin1String(Manifest::kFileName));
    // Folders of this and earlier installs, deepest first, so each is empty
    // by the time its line comes.
    QStringList folders = report.madeFolders;
    // Adds earlier folders that still exist and are not already listed, so no folder gets two
    // lines.
    for (const QString& rel : std::as_const(earlierFolders_)) {
        if (!folders.contains(rel) && QFileInfo(dir + rel).isDir())
            folders << rel;
    }
    // "a/b" (depth 1) comes before "a" (depth 0); at equal depth names run backwards, "help"
    // before "data", which keeps the order fixed.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return Depth(a) != Depth(b) ? Depth(a) > Depth(b) : a > b;
    });
    report.madeFolders = folders;
    for (const QString& rel : folders)
        entries << FolderEntry(dir + rel);
    // The program folder itself comes last, after everything listed inside it.
    entries << FolderUpwardEntry(report.programDir);
    // After a failed copy the report already holds an error; that first cause is kept and not
    // replaced by this one.
    if (!ReplaceFileContents(dir + QLatin1String(Manifest::kFileName), ManifestText(entries))) {
        if (report.ok())
            report.error = QStringLiteral("Cannot write ") + dir + QLatin1String(Manifest::kFileName) +
                           QStringLiteral(".");
        return false;
    }
    return true;
}

// Stops at the first entry that fails. The entries written before it stay and are listed in the
// report, and the installed files and manifest remain.
bool TInstaller::WriteDesktopEntries(InstallReport& report)
{
    if (!QDir().mkpath(setup_.applicationsDir)) {
        report.error = QStringLiteral("Cannot make the applications folder ") + setup_.applicationsDir +
                       QStringLiteral(".");
        return false;
    }
    for (const DesktopProgram& p : DesktopPrograms()) {
        const QString path = QDir(setup_.applicationsDir).filePath(p.entryFile);
        if (!ReplaceFileContents(path, DesktopEntryText(p, report.programDir))) {
            report.error = QStringLiteral("Cannot write the desktop entry ") + path + QStringLiteral(".");
            return false;
        }
        report.desktopEntries << path;
    }
    return true;
}
