#pragma once
// Begins a run's set-up and waits for it: true when the tasks are queued and
// the conversion dialog is to be shown.
#include "converter/convert_run.h"

#include <QSignalSpy>

inline bool SetUpRun(TConvertRun& run, const TRunSettings& settings)
{
    QSignalSpy ended(&run, &TConvertRun::setUpEnded);
    if (!run.Run(settings))
        return false;
    if (ended.isEmpty() && !ended.wait(120000))
        return false;
    return ended.takeFirst().at(0).toBool();
}
