/*
 * Finds a help page under the program folder and hands it to the platform layer to open, telling
 * the user in a box when either step fails.
 */
#include "services/ui/help_page.h"

#include "services/platform.h"
#include "services/program_dir.h"
#include "services/ui/prompt.h"

#include <QDir>
#include <QFileInfo>

QString HelpPagePath(const QString& program, const QString& page)
{
    // "help/" is joined on without a separator, so this relies on ProgramDir() ending in a slash.
    return ProgramDir() + QStringLiteral("help/") + program + QLatin1Char('/') + page;
}

bool OpenHelpPage(QWidget* parent, const QString& program, const QString& page)
{
    const QString path = HelpPagePath(program, page);
    const QString shown = QDir::toNativeSeparators(path);
    // isFile() is also false for a folder, so neither reaches OpenPath().
    if (!QFileInfo(path).isFile()) {
        ShowTips(parent, QStringLiteral("The help pages can not be found:\n\n") + shown +
                             QStringLiteral("\n\nPlease reinstall the program to restore them."));
        return false;
    }
    if (!CurrentPlatform().OpenPath(path)) {
        ShowTips(parent, QStringLiteral("The help page could not be opened in a web browser:\n\n") + shown +
                             QStringLiteral("\n\nOpen this file with your web browser, or install one."));
        return false;
    }
    return true;
}
