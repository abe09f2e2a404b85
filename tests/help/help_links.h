#pragma once
// What the help tests read from the pages: every page under a folder, and
// the local links and pictures each page names.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

inline QStringList HelpPages(const QString& root)
{
    QStringList pages;
    QDirIterator it(root, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << it.next();
    pages.sort();
    return pages;
}

inline QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct HelpReference {
    QString attribute; // "src" or "href"
    QString target;    // as written
};

// The src and href values of a page that point into the help itself
// (web addresses and mail are left to the browser).
inline QList<HelpReference> LocalReferences(const QString& html)
{
    static const QRegularExpression attr(QStringLiteral("\\b(src|href)\\s*=\\s*\"([^\"]*)\""));
    QList<HelpReference> refs;
    for (auto m = attr.globalMatch(html); m.hasNext();) {
        const auto hit = m.next();
        const QString target = hit.captured(2);
        if (target.contains(QLatin1Char(':')))
            continue; // http:, https:, mailto:
        refs.append({hit.captured(1), target});
    }
    return refs;
}

// Why a reference of page does not resolve; empty when it does.
inline QString BrokenReference(const QString& page, const QString& target)
{
    const int hash = target.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? target : target.left(hash);
    const QString fragment = hash < 0 ? QString() : target.mid(hash + 1);
    const QString path = file.isEmpty() ? page : QFileInfo(page).dir().filePath(file);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("no file ") + QDir::cleanPath(path);
    if (!fragment.isEmpty() &&
        !ReadText(path).contains(QStringLiteral("id=\"") + fragment + QLatin1Char('"')))
        return QStringLiteral("no id \"") + fragment + QStringLiteral("\" in ") + QFileInfo(path).fileName();
    return {};
}
