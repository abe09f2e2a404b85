#pragma once
// The automatic update schedule, counted in "Setup.ini" (section "Setup"):
// "Date" is the last day the program counted (YYYY-MM-DD, default
// "2010-02-02") and "Date_count" the days counted since the last automatic
// check (default 0). The count is of days on which the program was started,
// not of calendar days.
//
// Thread: the interface thread (one writer of the settings file).
#include <QDate>
#include <QString>

class IniFile;

// The program's own keys for the automatic check switch and the interval
// choice ("Updata" / "Autoupdata" in tessaline, "Update" / "Autoupdate" in
// quorvane).
struct UpdateKeys {
    QString enabled;
    QString interval;
};

// 1, 7 or 30 days for the interval choices 0 ("Every Day"), 1 ("Every
// Week") and anything else ("Every Month").
int UpdatePeriodDays(int interval);

// Called when the main window is first shown. A day not counted yet adds one
// to the count; when the count reaches the period it goes back to 0 (also
// when the automatic check is off) and the result is true if the check is
// on. A settings file that cannot be written counts nothing and gives false
// with *error set.
bool CountUpdateDay(IniFile& setup, const UpdateKeys& keys, const QDate& today, QString* error = nullptr);

// After a completed download: the count starts again from today.
bool ResetUpdateDays(IniFile& setup, const QDate& today, QString* error = nullptr);
