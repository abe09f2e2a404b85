/*
 * Keeps a count of distinct start days in the settings file and reports when it has reached the
 * chosen period.
 */
#include "services/update_schedule.h"

#include "services/ini_file.h"

namespace {

const QString kSection = QStringLiteral("Setup");
const QString kDate = QStringLiteral("Date");
const QString kCount = QStringLiteral("Date_count");

QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

int UpdatePeriodDays(int interval)
{
    return interval == 0 ? 1 : interval == 1 ? 7 : 30;
}

bool CountUpdateDay(IniFile& setup, const UpdateKeys& keys, const QDate& today, QString* error)
{
    const int period = UpdatePeriodDays(setup.ReadInteger(kSection, keys.interval, 1));
    int count = setup.ReadInteger(kSection, kCount, 0);
    bool ok = true;
    // Compared as text for difference only, so a clock set back also counts a day. With a period
    // of 7 and a count of 6, a new day gives 7, which is stored, then reset to 0.
    if (setup.ReadString(kSection, kDate, QStringLiteral("2010-02-02")) != DayText(today)) {
        ++count;
        ok = setup.WriteInteger(kSection, kCount, count) && setup.WriteString(kSection, kDate, DayText(today));
    }
    // Tested even on a day already counted: a count of 12 fires at once when the period drops from
    // 30 to 7.
    if (ok && count >= period) {
        ok = setup.WriteInteger(kSection, kCount, 0);
        if (ok)
            return setup.ReadBool(kSection, keys.enabled, true);
    }
    if (!ok && error)
        *error = setup.lastError();
    return false;
}

bool ResetUpdateDays(IniFile& setup, const QDate& today, QString* error)
{
    const bool ok = setup.WriteInteger(kSection, kCount, 0) && setup.WriteString(kSection, kDate, DayText(today));
    if (!ok && error)
        *error = setup.lastError();
    return ok;
}
