#pragma once
// TImageEditorPanel: the picture editor's own controls on the common frame
// (`TADD_IMAGE_FORM` "Image Watermark"): the 120 × 120 thumbnail
// `PaintBox1` (a double click browses), the browse button `YCLButton10`
// opening the library, the size knobs `WIDTH_JD` / `HEIGHT_JD` with
// `Label15` / `Label18` and `SIZE_LOCK`, the blend list `Effect_box`,
// `KEEPLOOP` "Keep looping.", `AutoSizeCheck` and the nine position presets
// `YCLButton1` … `YCLButton9`; it wires the frame's add button to a new
// picture layer.
//
// Thin: TImageEditorModel (image_editor_model.h) holds the rules. Owns that
// model and its widgets; the editor model and the knob panel are the
// frame's. Thread: interface thread.
#include "watermark/ui/editor_kind_panel.h"

#include <memory>

class KnobSlider;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TImageEditorModel;

class TImageEditorPanel : public TEditorKindPanel {
    Q_OBJECT
public:
    TImageEditorPanel(TEditorModel& model, TEditorKnobPanel& knobs, QWidget* parent);
    ~TImageEditorPanel() override;

    TImageEditorModel& Image() { return *image_; }
    void ShowView() override;
    void Activated() override;
    QRect ListGeometry() const override;

    // YCLButton10: the library, then its choice for the pending picture and
    // the selected layer.
    void Browse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KnobSlider* SizeKnob(const char* name, bool height, int y);
    void ShowThumbnail();

    TEditorModel& model_;
    std::unique_ptr<TImageEditorModel> image_;
    QLabel* thumb_ = nullptr;
    KnobSlider* width_ = nullptr;
    KnobSlider* height_ = nullptr;
    QLabel* label15_ = nullptr;
    QLabel* label18_ = nullptr;
    QToolButton* lock_ = nullptr;
    QComboBox* blend_ = nullptr;
    QCheckBox* keepLoop_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
    bool showing_ = false;
};
