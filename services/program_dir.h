#pragma once
// The program folder: the folder of the executable, where every file the
// programs read or start is found ("Setup.ini", "format.dat", "data/...").
// Tests point it at a temporary folder. Always ends with "/".
#include <QString>

QString ProgramDir();
// Replaces the program folder (tests); an empty text restores the real one.
void SetProgramDir(const QString& folder);
