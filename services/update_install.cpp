/*
 * Writes the updater's list, restarts the day count and then launches the updater. The order
 * matters: the list is complete on disk before the updater can start.
 */
#include "services/update_install.h"

#include "services/ini_file.h"
#include "services/log.h"
#include "services/platform.h"
#include "services/program_dir.h"
#include "services/update_schedule.h"

#include <QSaveFile>

QString InstallUpdate(const QString& programFile, const QStringList& downloaded, const QDate& today)
{
    const QString listPath = ProgramDir() + QStringLiteral("Update.dat");
    QByteArray list = programFile.toUtf8() + '\n';
    for (const QString& path : downloaded)
        list += path.toUtf8() + '\n';
    QSaveFile file(listPath);
    // A refused open, a short write or a failed commit ends here, before anything is started;
    // QSaveFile then leaves an earlier list as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size() || !file.commit())
        return QStringLiteral("Unable to write to ") + listPath;

    IniFile setup(ProgramDir() + QStringLiteral("Setup.ini"));
    QString error;
    if (!ResetUpdateDays(setup, today, &error))
        LogMessage(error); // the count only decides when to look again

    if (!CurrentPlatform().StartProgram(ProgramDir() + UpdaterName()))
        return QStringLiteral("Restart failed, please close other programs and try again.");
    return {};
}
