/*
 * Removes what manifest entries name, and reports each as removed, missing, skipped or failed.
 * Apply picks the method by the entry's kind; PartsInside first checks the written path against
 * the program folder, and Unlink then walks down to the item folder by folder without following
 * links below the root. Folders go only when empty, so the order of the entries matters: contents
 * have to come before their folder. RemoveFolderUpward is the one method that carries on to the
 * program folder's parents.
 */
#include "uninstall/manifest_remover.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A file descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    // Two copies would close the same descriptor twice, and by then the number may belong to
    // another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Takes over the new descriptor after closing the old one. Unlink has opened the child through
    // the parent by then, so the parent is no longer needed.
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

QString ErrorText(int error)
{
    switch (error) {
    // POSIX lets rmdir report a folder with content by either of these two codes.
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("the folder is not empty");
    case EISDIR:
        return QStringLiteral("it is a folder, not a file");
    case ENOTDIR:
        return QStringLiteral("it is not a folder");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Something that is already gone gets a result of its own, so it does not count as a failure.
RemoveOutcome FromErrno(int error)
{
    if (error == ENOENT)
        return {RemoveOutcome::Result::Missing, {}};
    return {RemoveOutcome::Result::Failed, ErrorText(error)};
}
} // namespace

TManifestRemover::TManifestRemover(const QString& programDir)
    : root_(QDir::cleanPath(programDir)), rootParts_(root_.split(QLatin1Char('/'), Qt::SkipEmptyParts))
{
}

// Returns the parts below the program folder: an empty list means the folder itself, nullopt a
// refused path with its reason. Comparing whole parts matters: with the root /opt/q, the path
// /opt/q2/x shares the leading text but not the second part, and is refused.
std::optional<QStringList> TManifestRemover::PartsInside(const QString& path, QString* reason) const
{
    if (!path.startsWith(QLatin1Char('/'))) {
        *reason = QStringLiteral("not an absolute path");
        return std::nullopt;
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        // Refused rather than resolved, because /opt/q/../x would pass the comparison of the
        // leading parts below and still lead outside.
        if (p == QLatin1String(".") || p == QLatin1String("..")) {
            *reason = QStringLiteral("the path has a \".\" or \"..\" part");
            return std::nullopt;
        }
    }
    if (parts.size() < rootParts_.size() || parts.mid(0, rootParts_.size()) != rootParts_) {
        *reason = QStringLiteral("outside the program folder ") + root_;
        return std::nullopt;
    }
    return parts.mid(rootParts_.size());
}

RemoveOutcome TManifestRemover::Apply(const ManifestEntry& entry)
{
    switch (entry.kind) {
    case ManifestEntry::Kind::FolderUpward:
        return RemoveFolderUpward(entry.path);
    case ManifestEntry::Kind::Folder:
        return RemoveFolder(entry.path);
    case ManifestEntry::Kind::File:
        break;
    }
    return RemoveFile(entry.path);
}

RemoveOutcome TManifestRemover::RemoveFile(const QString& path)
{
    QString reason;
    const std::optional<QStringList> rel = PartsInside(path, &reason);
    if (!rel)
        return {RemoveOutcome::Result::Skipped, reason};
    // Unlink takes the last part as the name to remove, so it must not get an empty list.
    if (rel->isEmpty())
        return {RemoveOutcome::Result::Failed, ErrorText(EISDIR)};
    return Unlink(*rel, 0);
}

RemoveOutcome TManifestRemover::RemoveFolder(const QString& path)
{
    QString reason;
    const std::optional<QStringList> rel = PartsInside(path, &reason);
    if (!rel)
        return {RemoveOutcome::Result::Skipped, reason};
    if (rel->isEmpty()) {
        // The program folder itself: its own path holds no link (see the
        // constructor), and rmdir does not follow a link in its last part.
        if (::rmdir(QFile::encodeName(root_).constData()) == 0)
            return {RemoveOutcome::Result::Removed, {}};
        return FromErrno(errno);
    }
    // With this flag unlinkat acts like rmdir: it takes folders only, and only empty ones.
    return Unlink(*rel, AT_REMOVEDIR);
}

// The result is that of the named folder alone; what happens to the parents is not reported. With
// the root /opt/q and the path /opt/q/a/b, it tries b, then a through RemoveFolder, then /opt/q
// and /opt with a plain rmdir, which leaves any folder with content in place.
RemoveOutcome TManifestRemover::RemoveFolderUpward(const QString& path)
{
    QString reason;
    if (!PartsInside(path, &reason))
        return {RemoveOutcome::Result::Skipped, reason};
    const RemoveOutcome first = RemoveFolder(path);
    // Up the parents, each removed only if empty by now; failures are
    // expected (a parent that holds other things) and end nothing.
    QString current = QDir::cleanPath(path);
    for (;;) {
        const qsizetype cut = current.lastIndexOf(QLatin1Char('/'));
        // The only slash left is the leading one, so the next parent would be "/".
        if (cut <= 0)
            break;
        current.truncate(cut);
        if (current.split(QLatin1Char('/'), Qt::SkipEmptyParts).size() > rootParts_.size())
            RemoveFolder(current);
        else
            ::rmdir(QFile::encodeName(current).constData());
    }
    return first;
}

RemoveOutcome TManifestRemover::Unlink(const QStringList& rel, int flags) const
{
    Fd dir(::open(QFile::encodeName(root_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return FromErrno(errno);
    // Stops before the last part. For a/b/c.txt it opens a, then b inside a, and c.txt is then
    // removed relative to b. Working from an open folder means that a part already passed is not
    // looked up by name again.
    for (qsizetype i = 0; i + 1 < rel.size(); ++i) {
        const int next = ::openat(dir.get(), QFile::encodeName(rel[i]).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // Saved at once, because the fstatat call below may overwrite errno.
            const int error = errno;
            struct stat st {};
            // With O_DIRECTORY and O_NOFOLLOW together, Linux can report a link as ENOTDIR instead
            // of ELOOP. The second look tells a link from an ordinary file.
            const bool link = error == ELOOP || (::fstatat(dir.get(), QFile::encodeName(rel[i]).constData(),
                                                           &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                                 S_ISLNK(st.st_mode));
            if (link) {
                // What lies behind the link is not the program folder's.
                return {RemoveOutcome::Result::Skipped,
                        QStringLiteral("reached through the symbolic link ") + root_ + QLatin1Char('/') +
                            QStringList(rel.mid(0, i + 1)).join(QLatin1Char('/'))};
            }
            // A file where a folder should be: the entry is not there.
            return FromErrno(error == ENOTDIR ? ENOENT : error);
        }
        dir.reset(next);
    }
    // unlinkat does not follow a link in the last part, so a link named by an entry is removed
    // itself and its target stays.
    if (::unlinkat(dir.get(), QFile::encodeName(rel.last()).constData(), flags) == 0)
        return {RemoveOutcome::Result::Removed, {}};
    return FromErrno(errno);
}
