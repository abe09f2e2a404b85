#include "services/path_text.h"

#include <QFileInfo>

namespace {

// Index of the last "/" that is not preceded by "." and of the nearest "/"
// before it that is not followed by "."; false when either is missing. Only
// separators from index start on count (the path part of a label).
bool DeepestFolder(const QString& s, int start, int* from, int* to)
{
    int last = -1;
    for (int i = s.size() - 1; i >= start; --i) {
        if (s[i] == QLatin1Char('/') && (i == 0 || s[i - 1] != QLatin1Char('.'))) {
            last = i;
            break;
        }
    }
    if (last < 0)
        return false;
    for (int i = last - 1; i >= start; --i) {
        if (s[i] == QLatin1Char('/') && s[i + 1] != QLatin1Char('.')) {
            *from = i;
            *to = last;
            return true;
        }
    }
    return false;
}

QString Shorten(const QString& text, int start, int maxLen, int cutLen)
{
    QString s = text;
    // Each pass shortens the text or stops; the bound only guards against a
    // path whose folder names are all one character (".." is no shorter).
    for (int guard = 0; s.size() > maxLen && guard <= text.size(); ++guard) {
        const int up = s.indexOf(QLatin1String("/.."), start);
        // Never at the very start of the text: a lone path keeps the "/.."
        // of its root. Behind a label the root's "/.." goes like any other.
        if (up > 0)
            s.remove(up, 3);
        int from = 0, to = 0;
        if (!DeepestFolder(s, start, &from, &to))
            break;
        s = s.left(from + 1) + QLatin1String("..") + s.mid(to);
    }
    if (s.size() > maxLen)
        s = s.left(cutLen) + QLatin1String("..");
    return s;
}

}  // namespace

QString ShortenPath(const QString& text, int maxLen, int cutLen)
{
    return Shorten(text, 0, maxLen, cutLen);
}

QString ShortenPath(const QString& label, const QString& path, int maxLen, int cutLen)
{
    return Shorten(label + path, label.size(), maxLen, cutLen);
}

QString IncludeTrailingSlash(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString UniqueOutputName(const QString& base, const QString& suffix)
{
    QString name = base + QLatin1String("_(new)") + suffix;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_(new_%1)").arg(n) + suffix;
    return name;
}
