#include "services/path_text.h"

#include <QFileInfo>

namespace {

// Index of the last "/" that is not preceded by "." and of the nearest "/"
// before it that is not followed by "."; false when either is missing.
bool DeepestFolder(const QString& s, int* from, int* to)
{
    int last = -1;
    for (int i = s.size() - 1; i >= 0; --i) {
        if (s[i] == QLatin1Char('/') && (i == 0 || s[i - 1] != QLatin1Char('.'))) {
            last = i;
            break;
        }
    }
    if (last < 0)
        return false;
    for (int i = last - 1; i >= 0; --i) {
        if (s[i] == QLatin1Char('/') && s[i + 1] != QLatin1Char('.')) {
            *from = i;
            *to = last;
            return true;
        }
    }
    return false;
}

}  // namespace

QString ShortenPath(const QString& text, int maxLen, int cutLen)
{
    QString s = text;
    // Each pass shortens the text or stops; the bound only guards against a
    // path whose folder names are all one character (".." is no shorter).
    for (int guard = 0; s.size() > maxLen && guard <= text.size(); ++guard) {
        const int up = s.indexOf(QLatin1String("/.."));
        // Never at the root: "/../name" keeps its "/..".
        if (up > 0)
            s.remove(up, 3);
        int from = 0, to = 0;
        if (!DeepestFolder(s, &from, &to))
            break;
        s = s.left(from + 1) + QLatin1String("..") + s.mid(to);
    }
    if (s.size() > maxLen)
        s = s.left(cutLen) + QLatin1String("..");
    return s;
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
