#pragma once
// TForm_effect: the effect dialog ("Effect") for one queue entry: the left
// view `Image32` with the selection frame of the effect region (drag inside
// to move it, drag an edge or corner to resize it) and "Restore"
// `bsSkinButton6` under it, the right view `Image` with the effects applied
// inside the region, the tabs `PageControl1` (one per effect, each with its
// slider, number box and "Restore"), "Default" `bsSkinButton14`,
// `PREVIEW_CHECK` "Preview" (plays the file in both views), and `Button_OK`
// / `button_cancel`. The rules are TEffectPresenter's; the pictures come
// from a TEffectPreview worker, so the effects never hold up the interface.
//
// Created once by the main window's edit dialogs and reused. Owns its
// widgets, presenter and preview worker; the effect context is the
// program's. Thread: interface thread.
#include "converter/effect_presenter.h"
#include "media/media_error.h"

#include <QDialog>
#include <array>

class CropView;
class QCheckBox;
class QSlider;
class QSpinBox;
class QTabWidget;
class TEffectContext;
class TEffectPreview;

class TForm_effect : public QDialog {
    Q_OBJECT
public:
    TForm_effect(QuorvaneDocument& doc, TEffectContext& context, QWidget* parent = nullptr);
    ~TForm_effect() override;

    // Shows the dialog modally for entry; Accepted after OK (the record then
    // holds the region and the values). When the file gives no picture the
    // user is told so and the result is Rejected at once.
    int Run(const QModelIndex& entry);
    // Opens the file and starts the session without showing the dialog;
    // the error when the file gives no picture (tests drive it from here).
    MediaError Activate(const QModelIndex& entry);
    // Ends the session: OK keeps the values, otherwise the record's block is
    // put back; the file and the overlay clip are closed.
    void Finish(bool accepted);

    TEffectPresenter& presenter() { return *presenter_; }
    TEffectPreview& preview() { return *preview_; }

protected:
    void done(int result) override;

private:
    void Apply();
    void ShowPictures();

    QuorvaneDocument& doc_;
    TEffectContext& context_;
    TEffectPresenter* presenter_;
    TEffectPreview* preview_;
    CropView* left_;
    CropView* right_;
    QTabWidget* tabs_;
    std::array<QSlider*, TEffectPresenter::kTabs> sliders_{};
    std::array<QSpinBox*, TEffectPresenter::kTabs> edits_{};
    QCheckBox* previewCheck_;
    bool filling_ = false;   // the controls are being set from the presenter
    bool finished_ = true;   // no session open
};
