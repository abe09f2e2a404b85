#pragma once
// TTextEditorPanel: the text editor's own panel on the common frame: the
// memo `Memo1` (initially "NEW TEXT WATERMARK"), `Font_Button` opening the
// font dialog, the position presets `YCLButton1` … `YCLButton9`, scrolling
// (`CheckBox14` "Enable Scrolling", length `bsSkinSpinEdit1`, direction
// `SCROLL_HVBox`, speed `bsSkinSpinEdit2`, loop `CheckBox3`, fades
// `checkbox1` and `checkbox2`) and `AutoSizeCheck`. The frame's add button
// adds a text layer.
//
// Thin: the text editor model (text_editor_model.h) holds the rules. Owns
// the model and the font dialog; the editor model and knob panel are the
// frame's. Thread: interface thread.
#include "watermark/job/text_editor_model.h"
#include "watermark/ui/editor_kind_panel.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class TTEXT_setup_Form;

class TTextEditorPanel : public TEditorKindPanel {
    Q_OBJECT
public:
    TTextEditorPanel(TEditorModel& editor, TEditorKnobPanel& knobs, QWidget* parent = nullptr);
    ~TTextEditorPanel() override;

    TTextEditorModel& Model() { return *model_; }
    TTEXT_setup_Form& FontDialog() { return *font_; }

    void ShowView() override;
    // The memo and its controls take a page beside the layer list.
    bool WantsPage() const override { return true; }
    // Font_Button: playback stops, the font dialog opens modally.
    void OpenFontDialog();

private:
    QCheckBox* Check(const char* name, const QString& text, QRect geometry, void (TTextEditorModel::*set)(bool));
    QSpinBox* Spin(const char* name, int min, int max, QRect geometry, void (TTextEditorModel::*set)(int));
    void BuildScrolling();

    std::unique_ptr<TTextEditorModel> model_;
    TTEXT_setup_Form* font_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QCheckBox* scrollOn_ = nullptr;
    QSpinBox* scrollLength_ = nullptr;
    QComboBox* scrollDirection_ = nullptr;
    QSpinBox* scrollSpeed_ = nullptr;
    QCheckBox* scrollLoop_ = nullptr;
    QCheckBox* fadeA_ = nullptr;
    QCheckBox* fadeB_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
    bool showing_ = false;
};
