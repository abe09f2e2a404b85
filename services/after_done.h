#pragma once
// What a program does once a whole run has finished, and the sound after each
// finished file. Both programs use it; the choice itself lives in
// AfterDoneChoice (after_done_choice.h), the desktop calls go through the
// Platform.
//
// Thread: interface thread (the platform's calls are made there).
#include <QString>
#include <QStringList>

class Platform;

enum AfterDoneIndex : int {
    AfterDoneNone = 0,
    AfterDoneExit = 1,
    AfterDoneOpenFolder = 2,
    AfterDoneOpenAndExit = 3,
    AfterDoneRestart = 4,
    AfterDoneShutDown = 5,
};

// The six items of the settings dialogs' list (its wording, shared by both).
QStringList AfterDoneListItems();
// The six items of the main windows' "After Done" menu; tessaline says
// "No Actions" where quorvane says "No Action".
QStringList AfterDoneMenuItems(bool tessaline);

// Shows the result of a run: the last output file selected in the file
// manager when it is known and still exists, otherwise the destination
// folder opened. Failures are not reported (the program carries on).
void ShowDestination(const QString& lastOutputFile, const QString& destinationFolder, Platform& platform);

// Acts on the chosen index once the whole run has finished: opens the
// destination (2, 3), restarts (4) or shuts the computer down (5). Returns
// true when the program is to end afterwards (1, 3); ending it is the
// caller's (tessaline closes its main window through a one-second timer,
// quorvane presses "Finish" first). Out-of-range indexes do nothing.
bool PerformAfterDone(int index, const QString& lastOutputFile, const QString& destinationFolder,
                      Platform& platform);

// After each finished file: plays the sound file without waiting when the
// switch is on; an empty or missing file plays nothing. True when a sound
// was started. A file that is there but will not play is not fatal: nothing
// plays, it is logged, and *problem (when given) says so in a sentence for
// the user ("The sound file ... can not be played: ...").
bool PlayCompletionSound(bool soundOn, const QString& soundFile, Platform& platform, QString* problem = nullptr);

// That sentence for a sound file that will not play; empty when it plays.
QString SoundFileProblem(const QString& soundFile);
