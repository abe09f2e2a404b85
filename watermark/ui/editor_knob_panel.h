#pragma once
// TEditorKnobPanel: the common part of a layer editor's settings panel: the
// add button with its caption "Click the 'Add' button to start ->", the knob
// sliders `Opacity_JD` and `Rotate_JD` with `Label5` and `Label6`, the
// multiplier `ROTATE_X`, `TITLE_box` and `TITLE_JD` with `Label9` (text and
// image editors), and the position edits (hidden in the shape editor). The
// per-kind panels add their own controls below.
//
// Knob positions are the dialog's pixel lefts (551 … 711, 639 … 711), so the
// model's arithmetic applies as it stands. Owns its widgets; the model is
// the editor's. Thread: interface thread.
#include "watermark/job/editor_model.h"

#include <QWidget>

class KnobSlider;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TYCLButton;

class TEditorKnobPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int Left = 500; // the panel's x in the dialog

    TEditorKnobPanel(TEditorModel& model, QWidget* parent = nullptr);

    // Shows the model's view (Updating set meanwhile by the model's rules).
    void ShowView();
    TYCLButton* AddButton() const { return add_; }

private:
    KnobSlider* Knob(const char* name, int y, int min, int max, TKnob knob);
    QLabel* Text(const char* name, const QString& text, QRect geometry);

    TEditorModel& model_;
    TYCLButton* add_ = nullptr;
    KnobSlider* opacity_ = nullptr;
    KnobSlider* rotate_ = nullptr;
    KnobSlider* tile_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    QLabel* label9_ = nullptr;
    QSpinBox* rotateX_ = nullptr;
    QComboBox* tileBox_ = nullptr;
    QDoubleSpinBox* x_ = nullptr;
    QDoubleSpinBox* y_ = nullptr;
    bool showing_ = false;
};
