#pragma once
// The help pages of a program, opened in the desktop's web browser through
// the platform layer. Each program's pages live in the program folder under
// "help/<program>/", starting at "index.html".
//
// Thread: interface thread.
#include <QString>

class QWidget;

// ProgramDir() + "help/" + program + "/" + page.
QString HelpPagePath(const QString& program, const QString& page = QStringLiteral("index.html"));

// Opens the page in the browser. A missing page, or a desktop that can not
// open it, is told in a "Tips" box naming the file; false then.
bool OpenHelpPage(QWidget* parent, const QString& program,
                  const QString& page = QStringLiteral("index.html"));
