#pragma once
// The main window's dark look: the style sheet of TForm1 and its panels
// (dark panels, light text, the blue accent of the programs, the black
// video area), scoped to the window's object names so dialogs keep the
// programs' shared look.
#include <QString>

QString MainWindowStyleSheet();
