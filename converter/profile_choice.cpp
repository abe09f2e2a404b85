/*
 * Writes the last click, the default profile and the shifted recent list to the settings, and
 * reports the first write that failed.
 */
#include "converter/profile_choice.h"

#include "services/ini_file.h"

namespace {
const QString kProFiles = QStringLiteral("ProFiles");
QString RecentKey(int k) { return QStringLiteral("Recent_%1").arg(k); }
}  // namespace

QVector<int> ReadRecentList(const IniFile& setup)
{
    // Entry 0 holds "Recent_1". Holes are kept as -1, so the list has kRecentCount entries and
    // callers can index it directly.
    QVector<int> list;
    for (int k = 1; k <= kRecentCount; ++k)
        list.append(setup.ReadInteger(kProFiles, RecentKey(k), -1));
    return list;
}

ProfileChoiceResult RecordProfileChoice(IniFile& setup, int profile, const QString& root, int subitem,
                                        int* defaultProfile)
{
    ProfileChoiceResult result;
    // Keeps the first error only; the remaining writes are still attempted.
    auto check = [&](bool ok) {
        if (!ok && result.error.isEmpty())
            result.error = setup.lastError();
    };
    check(setup.WriteString(QStringLiteral("LastClick"), QStringLiteral("Root"), root));
    check(setup.WriteInteger(QStringLiteral("LastClick"), QStringLiteral("Subitem"), subitem));
    if (profile == *defaultProfile)
        return result;
    *defaultProfile = profile;
    check(setup.WriteInteger(kProFiles, QStringLiteral("Default"), profile));
    // The list is read completely before any place is overwritten. Choosing 8 with 5, 8, 3 stored
    // gives 8, 5, -1, 3.
    const QVector<int> old = ReadRecentList(setup);
    for (int k = kRecentCount; k >= 2; --k) {
        const int moved = old[k - 2];
        check(setup.WriteInteger(kProFiles, RecentKey(k), moved == profile ? -1 : moved));
    }
    check(setup.WriteInteger(kProFiles, RecentKey(1), profile));
    result.recentChanged = true;
    return result;
}
