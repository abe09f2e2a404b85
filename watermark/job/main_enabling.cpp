/*
 * Maps each list state to a fresh set of flags; whatever a case does not switch on, Stop and
 * Snapshot included, stays off.
 */
#include "watermark/job/main_enabling.h"

TMainEnabling EnablingFor(TListState state)
{
    TMainEnabling e;
    switch (state) {
    case TListState::SourceSelected:
        e.Delete = e.Clear = e.FileInformation = e.Play = e.Effect = e.AddLayers = e.Run = true;
        break;
    case TListState::EmptyAfterClear:
        e.Play = true;
        break;
    case TListState::Startup:
    case TListState::EmptyAfterRemove:
        break;
    }
    return e;
}
