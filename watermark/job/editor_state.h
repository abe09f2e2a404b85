#pragma once
// TEditorState: the flags one layer editor shares between its controls:
// Updating (controls are being filled: change handlers do nothing),
// Dragging (one flag for every drag of the dialog), ResumePlay (a drag or a
// dialog stopped playback that must restart), LastMouse and the Shift axis
// lock of a preview drag. Plain data owned by the editor model; interface
// thread.
#include <QPoint>

struct TEditorState {
    bool Updating = false;
    bool Dragging = false;
    bool ResumePlay = false;
    QPoint LastMouse;
    QPoint AxisLockStart;
    bool AxisLockTaken = false;
};
