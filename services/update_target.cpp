/*
 * Turns the server's entries into pairs of address and full target path. An entry passes the
 * address check, the name check, a check of the folder's text and last a check of its real place
 * on disk; the first failure ends it with a reason. UpdateItems runs this for the list in order
 * and gives up everything at the first refusal.
 */
#include "services/update_target.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool PlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// The real location of path: the deepest part that exists, with its links
// followed, and the rest appended as written.
QString Resolved(const QString& path)
{
    // Walks up until something exists. If only "/app" exists, "/app/new/a.bin" leaves "/new/a.bin"
    // in rest, which is put back after the links of "/app" are followed.
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        // No parent is left to try, so the cleaned path is returned without following links.
        if (slash <= 0)
            return QDir::cleanPath(path);
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

bool Inside(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(folder);
    // The added slash keeps out siblings sharing the prefix: "/app2/x" is not inside "/app".
    return path == f || path.startsWith(f + QLatin1Char('/'));
}

} // namespace

bool IsSecureAddress(const QUrl& address)
{
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty();
}

std::optional<QString> UpdateTargetPath(const QString& programDir, const QString& folderLine, const QUrl& address,
                                        QString* why)
{
    auto refuse = [why](const QString& text) -> std::optional<QString> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (!IsSecureAddress(address))
        return refuse(QStringLiteral("not an https address: ") + address.toString());
    // The last segment of the path as sent, then decoded: an encoded
    // separator in it makes it no plain name.
    const QString path = address.path(QUrl::FullyEncoded);
    // The segment must be cut out before decoding: "a%2Fb" becomes "a/b" and is refused, whereas
    // decoding first would quietly yield "b".
    const QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    if (!PlainName(name))
        return refuse(QStringLiteral("no plain file name in ") + address.toString());

    // A line shorter than 8 characters gives an empty folder here; cleanPath later removes the
    // doubled slash this leaves in the target.
    QString folder = folderLine.mid(8);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    // Just one leading separator was removed, so a network path with two still starts with a slash
    // and is refused.
    if (folder.startsWith(QLatin1Char('/')) || (folder.size() >= 2 && folder[1] == QLatin1Char(':')))
        return refuse(QStringLiteral("an absolute folder: ") + folderLine);
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String("..") || part.contains(QChar(0)))
            return refuse(QStringLiteral("a folder outside the program folder: ") + folderLine);

    const QString base = QDir::cleanPath(programDir);
    const QString target = QDir::cleanPath(base + QLatin1Char('/') + folder + QLatin1Char('/') + name);
    // Links are followed on both sides so that the comparison is like with like; the result is
    // empty when the program folder does not exist.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (realBase.isEmpty() || !Inside(Resolved(target), realBase) || Resolved(target) == realBase)
        return refuse(QStringLiteral("a folder outside the program folder: ") + folderLine);
    return target;
}

std::optional<QList<UpdateItem>> UpdateItems(const QString& programDir, const QList<UpFile>& files, QString* why)
{
    QList<UpdateItem> items;
    for (const UpFile& f : files) {
        // Strict mode makes a malformed address invalid instead of repairing it, and
        // UpdateTargetPath then refuses it.
        const QUrl address(f.address.trimmed(), QUrl::StrictMode);
        const std::optional<QString> target = UpdateTargetPath(programDir, f.folderLine, address, why);
        if (!target)
            return std::nullopt;
        items << UpdateItem{address, *target};
    }
    return items;
}
