#pragma once
// TPreviewMouse: takes over the mouse of a layer editor's preview from the
// frame's own layer moving. An editor kind whose preview mouse works its own
// way (the shape editor draws and edits points) installs one on the
// preview; points arrive in frame pixels, as the frame's model gets them.
// Thread: interface thread.
#include <QPoint>
#include <Qt>

class TPreviewMouse {
public:
    virtual ~TPreviewMouse() = default;
    virtual void MouseDown(QPoint frame, Qt::MouseButton button, bool shift) = 0;
    virtual void MouseMove(QPoint frame, bool shift) = 0;
    virtual void MouseUp(Qt::MouseButton button) = 0;
};
