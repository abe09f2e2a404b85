#pragma once
// TShapeEditorPanel: the shape editor's own controls beside the common
// knobs: the type radios `line_radio` "Line segment", `BZ_RADIO` "Curve",
// `R_RADIO` "Rectangle", `CIR_RADIO` "Circle", the option row of the
// checked type (line: `line_arrow`, `line_arrow_size`, `line_close`,
// `line_fill`, `line_color`; curve: `curve_arrow`, `curve_arrow_size`;
// rectangle: `R_FILL`, `R_FILLCOLOR`; circle: `CIR_FILL`, `CIR_FILLCOLOR`),
// the line colour `DRAW_COLOR` and width `LINE_WIDTH`. It wires the add
// button to a new shape, hands the preview's mouse to the shape model, sets
// the preview's pointer, shows the drawing instructions over the preview,
// holds the pointer inside the preview while a shape is drawn, and lets Esc
// end a drawing instead of closing the dialog.
//
// Thin: the rules are TShapeEditorModel's (shape_editor_model.h). Owns that
// model and its widgets; the editor model, the knobs and the preview are
// the frame's. Thread: interface thread.
#include "watermark/job/shape_editor_model.h"
#include "watermark/ui/editor_kind_panel.h"

class QAbstractButton;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TEditorPreview;

class TShapeEditorPanel : public TEditorKindPanel {
    Q_OBJECT
public:
    TShapeEditorPanel(TEditorModel& model, TEditorKnobPanel& knobs, QWidget* parent);

    TShapeEditorModel& Shapes() { return *shapes_; }

    void ShowView() override;
    void Activated() override;
    void Closing() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* Row(const char* name);
    QCheckBox* Check(QWidget* row, const char* name, const QString& text, int x, int width);
    QSpinBox* Spin(QWidget* row, const char* name, int x, int width, const QString& tip);
    QPushButton* Swatch(QWidget* row, const char* name, int x, const QString& tip);
    // The colour dialog for a swatch; true with `color` on OK.
    bool PickColor(TColor initial, TColor& color);
    void ShowPointer();
    void DrawingChanged(bool drawing);

    TEditorModel& model_;
    TShapeEditorModel* shapes_ = nullptr;
    TEditorPreview* preview_ = nullptr;
    QWidget* hint_ = nullptr;
    QRadioButton* radios_[4] = {};
    QWidget* rows_[4] = {};
    QCheckBox* lineArrow_ = nullptr;
    QSpinBox* lineArrowSize_ = nullptr;
    QCheckBox* lineClose_ = nullptr;
    QCheckBox* lineFill_ = nullptr;
    QPushButton* lineColor_ = nullptr;
    QCheckBox* curveArrow_ = nullptr;
    QSpinBox* curveArrowSize_ = nullptr;
    QCheckBox* rectFill_ = nullptr;
    QPushButton* rectColor_ = nullptr;
    QCheckBox* circleFill_ = nullptr;
    QPushButton* circleColor_ = nullptr;
    QPushButton* drawColor_ = nullptr;
    QSpinBox* lineWidth_ = nullptr;
    bool showing_ = false;
};
