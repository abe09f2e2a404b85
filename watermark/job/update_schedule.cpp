/*
 * Counts the distinct days the program is started on, not the days elapsed, and reports when the
 * chosen period is full.
 */
#include "watermark/job/update_schedule.h"

#include "services/ini_file.h"
#include "services/program_dir.h"

bool CountUpdateDay(const QDate& today, QString* error)
{
    IniFile ini(ProgramDir() + QStringLiteral("Setup.ini"));
    const QString section = QStringLiteral("Setup");
    const int interval = ini.ReadInteger(section, QStringLiteral("Autoupdata"), 1);
    const int period = interval == 0 ? 1 : interval == 1 ? 7 : 30;
    int count = ini.ReadInteger(section, QStringLiteral("Date_count"), 0);
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    bool ok = true;
    // Any differing date counts, even an earlier one.
    if (ini.ReadString(section, QStringLiteral("Date"), QStringLiteral("2010-02-02")) != day) {
        ++count;
        ok = ini.WriteInteger(section, QStringLiteral("Date_count"), count)
             && ini.WriteString(section, QStringLiteral("Date"), day);
    }
    if (ok && count >= period) {
        // The reset must be saved before the check is reported due; with period 7, a stored 6
        // becomes 7 on a new day, then 0.
        ok = ini.WriteInteger(section, QStringLiteral("Date_count"), 0);
        if (ok)
            return ini.ReadBool(section, QStringLiteral("Updata"), true);
    }
    if (!ok && error)
        *error = ini.lastError();
    return false;
}
