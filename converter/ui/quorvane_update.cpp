/*
 * Gathers the update check's settings afresh on each call; the program name is that of the running
 * executable, stripped of its folder.
 */
#include "converter/ui/quorvane_update.h"

#include "converter/ui/about_form.h"

#include <QCoreApplication>
#include <QFileInfo>

UpdateConfig QuorvaneUpdateSettings()
{
    UpdateConfig c;
    c.upTxt = QUrl(QStringLiteral(QUORVANE_UPDATE_ADDRESS));
    c.runningVersion = TForm_About::VersionText();
    c.programFile = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    c.keys = {QStringLiteral("Update"), QStringLiteral("Autoupdate")};
    return c;
}
