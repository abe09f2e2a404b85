#include "services/after_done.h"

#include "services/platform.h"

#include <QFileInfo>

QStringList AfterDoneListItems()
{
    return {QStringLiteral("No Action"),
            QStringLiteral("Exit"),
            QStringLiteral("Open Destination Folder"),
            QStringLiteral("Exit and Open Destinaltion Folder"),
            QStringLiteral("Restart Computer"),
            QStringLiteral("Shut Down")};
}

QStringList AfterDoneMenuItems(bool tessaline)
{
    return {tessaline ? QStringLiteral("No Actions") : QStringLiteral("No Action"),
            QStringLiteral("Exit"),
            QStringLiteral("Open Destination Folder"),
            QStringLiteral("Exit and Open Destination Folder"),
            QStringLiteral("Restart Computer"),
            QStringLiteral("Shut Down")};
}

void ShowDestination(const QString& lastOutputFile, const QString& destinationFolder, Platform& platform)
{
    if (!lastOutputFile.isEmpty() && QFileInfo(lastOutputFile).isFile())
        platform.ShowInFileManager(lastOutputFile);
    else
        platform.OpenPath(destinationFolder);
}

bool PerformAfterDone(int index, const QString& lastOutputFile, const QString& destinationFolder,
                      Platform& platform)
{
    switch (index) {
    case AfterDoneExit:
        return true;
    case AfterDoneOpenFolder:
        ShowDestination(lastOutputFile, destinationFolder, platform);
        return false;
    case AfterDoneOpenAndExit:
        ShowDestination(lastOutputFile, destinationFolder, platform);
        return true;
    // The desktop's login manager asks no question and closes the session;
    // there is no older system family to tell apart here.
    case AfterDoneRestart:
        platform.Restart();
        return false;
    case AfterDoneShutDown:
        platform.Shutdown();
        return false;
    default:
        return false;
    }
}

bool PlayCompletionSound(bool soundOn, const QString& soundFile, Platform& platform)
{
    if (!soundOn || soundFile.isEmpty() || !QFileInfo(soundFile).isFile())
        return false;
    return platform.PlayWave(soundFile);
}
