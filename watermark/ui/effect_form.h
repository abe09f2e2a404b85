#pragma once
// Teffect_form: tessaline's effect dialog (caption "Effect"), modal and
// centred on the screen: the current source twice, untouched (`Image32`)
// and with the effects (`Image`), the position slider `JD_Button` over
// `JD_WIDTH` with `Play_Button` / `Pause_Button` and `Stop_Button`, the nine
// effect buttons `YCLButton0` … `YCLButton8` (Tag = effect number), the one
// value knob `EJD_BUTTON` with `Label1`, the mirror toggle `Image_sp1` /
// `Image_sp2`, the flip toggle `Image_cz1` / `Image_cz2`, `RESET_BUTTON`,
// `RESETALL_BUTTON`, `OK_BUTTON` and `CANCEL_BUTTON`.
//
// Thin: TEffectFormModel (watermark/job/effect_form_model.h) holds the
// values, the rules and the player. Cancel, Escape and the window's close
// button all put back the values the dialog opened with; OK keeps them.
// When the source cannot be opened `Timer2` says "Open File Error!" half a
// second later and the dialog closes.
//
// Made once by the main window; owns its model and widgets; the document
// and the effect context are the caller's. Thread: interface thread.
#include "watermark/job/effect_form_model.h"

#include <QDialog>
#include <QTimer>

class KnobSlider;
class QFrame;
class QLabel;
class TEffectView;
class TYCLButton;

class Teffect_form : public QDialog {
    Q_OBJECT
public:
    Teffect_form(TessalineDocument& doc, TEffectContext& context, QWidget* parent = nullptr);
    ~Teffect_form() override;

    TEffectFormModel& Model() { return *model_; }

    // The creation step: opens "data/oldfilm.dat" from the program folder.
    // When it cannot be opened, "Can not find required files, please
    // reinstall!" is shown and Timer2 started; every other effect still works.
    void OpenOverlayClip();

    // Centred on the screen, modal.
    int ExecCentred();

    // The names of the nine effects in Tag order.
    static QString EffectName(int tag);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void BuildViews();
    void BuildPlayer();
    void BuildEffects();
    void BuildButtons();
    void Activate();
    void ShowView();
    void ShowPictures();
    // Timer2: "Open File Error!" half a second later; the dialog closes
    // with it unless it was started at creation.
    void StartTimer2(bool closeDialog);
    QWidget* MessageParent();
    TYCLButton* Choice(const char* name, const QString& caption, QRect geometry);

    std::unique_ptr<TEffectFormModel> model_;
    TEffectView* image32_ = nullptr;
    TEffectView* image_ = nullptr;
    KnobSlider* slider_ = nullptr;
    QFrame* played_ = nullptr;
    TYCLButton* play_ = nullptr;
    TYCLButton* pause_ = nullptr;
    TYCLButton* effects_[TEffectFormModel::EffectCount] = {};
    KnobSlider* knob_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* label1_ = nullptr;
    TYCLButton* sp1_ = nullptr;
    TYCLButton* sp2_ = nullptr;
    TYCLButton* cz1_ = nullptr;
    TYCLButton* cz2_ = nullptr;
    QTimer timer2_;
    bool timer2Closes_ = false;
    bool showing_ = false; // filling the controls: their signals are ours
};
