#pragma once
// TTEXT_setup_Form: the text editor's font dialog ("Font", 338 × 407, stays
// on top), groups Text, Shadow, Stroke and Distorted Text: bold
// `checkbox16`, italic `CheckBox9`, the alignment group `SpeedButton5` …
// `SpeedButton7`, the symbol buttons `SpeedButton8`, `SpeedButton1`,
// `SpeedButton2`, the family `font_list1`, the size `fontsizeBox` (digits
// only), the colour swatches `Shape12`, `Shape43`, `Shape1`, spacing
// `bsSkinSpinEdit1`, line spacing `LabeledEdit1`, scales `Scale_w` and
// `Scale_h`, shadow `CheckBox14` with `edit2`, stroke `TEXTStroke` with
// `bsSkinSpinEdit2` and `CheckBox2`, arc `TEXT3D` with `circle_box1` …
// `circle_box4`; Ok `ADD_TEXT_BUTTON` and Cancel `YCLButton1`.
//
// Thin: the font model (text_font_model.h) holds the values and the rules;
// each showing takes its snapshot, Cancel puts it back. Owned by the text
// panel (Qt parent); the model is the panel's. Thread: interface thread.
#include "watermark/job/text_font_model.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

class TTEXT_setup_Form : public QDialog {
    Q_OBJECT
public:
    explicit TTEXT_setup_Form(TTextFontModel& model, QWidget* parent = nullptr);

    void ShowView();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Escape is the Cancel button: the edits of this opening are undone.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildText(QGroupBox* group);
    void BuildShadowAndStroke(QGroupBox* shadow, QGroupBox* stroke);
    void BuildArc(QGroupBox* group);
    QPushButton* Toggle(QWidget* parent, const char* name, const QString& text, QRect geometry,
                        const QString& tip);
    QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int step, QRect geometry);
    QCheckBox* Check(QWidget* parent, const char* name, const QString& text, QRect geometry);
    QPushButton* Swatch(QWidget* parent, const char* name, QRect geometry, TFontSwatch swatch);
    void PickColor(TFontSwatch swatch);

    TTextFontModel& model_;
    QPushButton* bold_ = nullptr;
    QPushButton* italic_ = nullptr;
    QPushButton* align_[3] = {};
    QComboBox* family_ = nullptr;
    QComboBox* size_ = nullptr;
    QPushButton* swatch_[3] = {};
    QPushButton* cancel_ = nullptr;
    QSpinBox* charSpacing_ = nullptr;
    QSpinBox* lineSpacing_ = nullptr;
    QSpinBox* scaleW_ = nullptr;
    QSpinBox* scaleH_ = nullptr;
    QCheckBox* shadowOn_ = nullptr;
    QSpinBox* shadowOffset_ = nullptr;
    QCheckBox* strokeOn_ = nullptr;
    QSpinBox* strokeWidth_ = nullptr;
    QCheckBox* strokeFill_ = nullptr;
    QCheckBox* arcOn_ = nullptr;
    QSpinBox* arcBox_[4] = {};
    bool showing_ = false;
};
