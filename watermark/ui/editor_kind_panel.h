#pragma once
// TEditorKindPanel: the part of a layer editor's settings panel that only
// one kind has (the text, image or shape controls), placed by the frame
// beside the common knobs. Each kind's panel derives from it; the frame
// asks it to show the model's state after every change.
//
// Owned by the frame (Qt parent); the model and the knob panel are the
// frame's. Thread: interface thread.
#include <QWidget>

class TEditorKnobPanel;
class TEditorModel;

class TEditorKindPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows the model's state (called with the frame's own updates muted).
    virtual void ShowView() = 0;
    // The dialog has activated its model on the current source.
    virtual void Activated() {}
    // The dialog is closing, before the model stops playback and commits
    // the layers: finish what the panel has under way.
    virtual void Closing() {}
    // True for a panel too large for a place of its own: the frame puts it
    // and the layer list on two pages of one tab box (the panel's window
    // title names its page); otherwise the panel places itself.
    virtual bool WantsPage() const { return false; }
    // Where the frame puts its layer list beside this panel, in dialog
    // pixels; null for the frame's own place.
    virtual QRect ListGeometry() const { return {}; }
};

// The panel of a kind (0 text, 1 image, 2 shape), or null for a kind that
// has none; parent is the frame.
TEditorKindPanel* MakeEditorKindPanel(TEditorModel& model, TEditorKnobPanel& knobs, int kind, QWidget* parent);
