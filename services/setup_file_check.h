#pragma once
// The start-up look at a program's settings file ("Setup.ini"), made before
// any window reads it, so that a file the program cannot use never stops it
// from starting or feeds it half-read values:
// - missing: fine (the first change creates it);
// - a folder or another non-file in its place, or a file that cannot be
//   read: the settings are the defaults and changes cannot be kept;
// - damaged (bytes no settings file holds: NUL and other control
//   characters, as a crash or a disk fault leaves behind): the file is kept
//   under a free name "Setup.ini.damaged", "Setup.ini.damaged-2", … so
//   nothing is lost, and the program starts with the defaults and a fresh
//   file.
// The result says what to tell the user, once, when the main window shows.
//
// Plain function; interface thread at start-up (it may rename the file).
#include <QString>

struct TSetupFileCheck {
    QString Problem;       // what to tell the user; empty when all is well
    bool Writable = true;  // false: changes cannot be kept this run
    QString KeptAs;        // where a damaged file was set aside
};

TSetupFileCheck CheckSetupFile(const QString& path);
