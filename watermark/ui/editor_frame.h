#pragma once
// TEditorFrame: the frame the three layer editors share, a modal dialog of
// 896 × 585 pixels (`TADD_TEXT_Form` "Text Watermark", `TADD_IMAGE_FORM`
// "Image Watermark", `TADD_SIGN_FORM` "Shape", by the kind it edits): the
// preview, the small player (`JD_Button` over `JD_WIDTH`, `Play_Button` /
// `Pause_Button`, `Stop_Button`, "Preview Speed:" `speed_box`, `Label10`,
// `Label12`), the key-frame bar (`ADD_KEY`, `DEL_KEY`, `PRV_KEY`,
// `NEXT_KEY`, `Min_BUTTON` / `SEC_button`), the timeline in `ScrollBox1`,
// the knob panel, the layer list `layer_list` with `lock_1` / `lock_2`,
// `SpeedButton2` … `SpeedButton4`, and the close button. A kind's own panel
// (editor_kind_panel.h) that asks for a page shares the column under the
// knobs with the layer list as two pages of `settings_tabs`, the panel first.
//
// Thin: the editor model (editor_model.h) holds the state and the rules.
// Each showing activates the model on the document's current source; when
// that fails the dialog says "Open File Error!" half a second later and
// closes. Closing stops playback and commits the layers.
//
// Owns the model and its widgets; the document is the main window's.
// Thread: interface thread.
#include "watermark/job/editor_model.h"

#include <QDialog>
#include <functional>
#include <memory>

class KnobSlider;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class TEditorKindPanel;
class TEditorKnobPanel;
class TEditorPreview;
class TLayerListModel;
class TTimeLine;
class TYCLButton;

class TEditorFrame : public QDialog {
    Q_OBJECT
public:
    // kind: 0 text, 1 image, 2 shape. decoder: null for the media engine's
    // (tests give their own).
    TEditorFrame(TessalineDocument& doc, int kind, std::unique_ptr<TEditorDecoder> decoder = nullptr,
                 QWidget* parent = nullptr);
    ~TEditorFrame() override;

    TEditorModel& Model() { return *model_; }
    TEditorKnobPanel& Knobs() { return *knobs_; }
    // The kind's own panel (null for a kind without one).
    TEditorKindPanel* KindPanel() { return kindPanel_; }
    TTimeLine& Timeline() { return *timeline_; }

    // Opens the frame modal over the main window: its player paused
    // (pauseMain), the window hidden, and shown again when the frame closes.
    int ExecOver(QWidget* mainWindow, const std::function<void()>& pauseMain);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void BuildPlayer();
    void BuildKeyBar();
    void BuildList();
    void Wire();
    void Activate();
    void ShowView();
    void ShowTimeline();
    QPushButton* Small(const char* name, const QString& text, QRect geometry, const QString& tip = {});

    std::unique_ptr<TEditorModel> model_;
    TEditorPreview* preview_ = nullptr;
    TEditorKnobPanel* knobs_ = nullptr;
    TEditorKindPanel* kindPanel_ = nullptr;
    KnobSlider* slider_ = nullptr;
    QFrame* track_ = nullptr;
    TYCLButton* play_ = nullptr;
    TYCLButton* pause_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* label12_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TTimeLine* timeline_ = nullptr;
    QListView* list_ = nullptr;
    TLayerListModel* rows_ = nullptr;
    bool showing_ = false;
};
