#include "converter/ui/quorvane_update.h"

#include <QCoreApplication>
#include <QFileInfo>

QString QuorvaneVersion()
{
    return QStringLiteral("3");
}

UpdateConfig QuorvaneUpdateSettings()
{
    UpdateConfig c;
    c.upTxt = QUrl(QStringLiteral(QUORVANE_UPDATE_ADDRESS));
    c.runningVersion = QuorvaneVersion();
    c.programFile = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    c.keys = {QStringLiteral("Update"), QStringLiteral("Autoupdate")};
    return c;
}
