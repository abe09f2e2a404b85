/*
 * Turns the chosen after-done index into desktop calls and decides whether a completion sound is
 * played. The item lists give the index its wording and PerformAfterDone acts on it.
 * PlayCompletionSound works apart from the index and checks the file before asking the Platform to
 * play it.
 */
#include "services/after_done.h"

#include "services/log.h"
#include "services/platform.h"
#include "services/wave_check.h"

#include <QFileInfo>

QStringList AfterDoneListItems()
{
    // The position of each text is its AfterDoneIndex value, so the order here, in the menu list
    // and in the enum must stay the same.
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
    // isFile is also false for a folder or a file deleted since, so those open the destination
    // folder instead.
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
        // The call's result is dropped and false returned, so a refused restart does not end the
        // program.
        platform.Restart();
        return false;
    case AfterDoneShutDown:
        platform.Shutdown();
        return false;
    default:
        return false;
    }
}

QString SoundFileProblem(const QString& soundFile)
{
    const QString why = WaveFileProblem(soundFile);
    // Both texts go in with one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return why.isEmpty() ? QString() : QStringLiteral("The sound file \"%1\" can not be played: %2.").arg(soundFile, why);
}

bool PlayCompletionSound(bool soundOn, const QString& soundFile, Platform& platform, QString* problem)
{
    if (!soundOn || soundFile.isEmpty())
        return false;
    // A missing file plays nothing, as it always has (the shipped sound was
    // removed on purpose, say); one that is there and will not play is told.
    if (!QFileInfo::exists(soundFile)) {
        LogMessage(QStringLiteral("No completion sound: %1 is missing").arg(soundFile));
        return false;
    }
    const QString why = SoundFileProblem(soundFile);
    if (!why.isEmpty()) {
        LogMessage(why);
        // Written only on this path; a caller that reuses the string must clear it first to tell
        // an old problem from a new one.
        if (problem)
            *problem = why;
        return false;
    }
    return platform.PlayWave(soundFile);
}
