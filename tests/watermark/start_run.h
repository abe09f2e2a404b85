#pragma once
// Presses the run button and waits for the queuing's answers: true when the
// run started (or a paused run went on).
#include "watermark/job/run_controller.h"

#include <QSignalSpy>

inline bool StartRun(TRunController& run, const TRunRequest& request)
{
    QSignalSpy queued(&run, &TRunController::queueingEnded);
    if (!run.RunClicked(request))
        return false;
    if (queued.isEmpty() && !run.Queueing())
        return true;  // a paused run resumed
    if (queued.isEmpty() && !queued.wait(120000))
        return false;
    return queued.takeFirst().at(0).toBool();
}
