#pragma once
// The start-up count towards the automatic update check: on the first
// showing of the main window, a day not counted yet ("Date" in section
// "Setup" of "Setup.ini", "YYYY-MM-DD", default "2010-02-02") adds one to
// "Date_count" (default 0); when the count reaches the period (1, 7 or 30
// days for the interval choice "Autoupdata" 0, 1, other; default 1) it goes
// back to 0 and the check is due if "Updata" (default 1) is set.
//
// Reads and writes the settings file of the program folder. Thread: the
// interface thread (one writer).
#include <QDate>
#include <QString>

// True when the update check should run now. A settings file that cannot be
// written counts nothing and returns false; *error then holds why.
bool CountUpdateDay(const QDate& today, QString* error = nullptr);
