#pragma once
// TForm_crop: the crop dialog ("Crop"): the left view `Image32` with the
// selection frame, the right view `Image` of the kept part, the edges
// `edit1` "Left:", `edit2` "Right:", `edit3` "Top:", `edit4` "Bottom:",
// the kept size `edit_x` "X" `edit_y`, `PREVIEW_CHECK` "Preview" (plays the
// file in a loop with `Timer1`, 50 ms), "Default" `bsSkinButton14`, and
// `Button_OK` / `button_cancel`. It decodes the file with its own decoder;
// the rules are TCropPresenter's.
//
// Created once by the main window's edit dialogs and reused. Owns its
// widgets, decoder and presenter. Thread: interface thread.
#include "converter/crop_presenter.h"
#include "media/media_decoder.h"

#include <QDialog>

class CropView;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTimer;

class TForm_crop : public QDialog {
    Q_OBJECT
public:
    explicit TForm_crop(QuorvaneDocument& doc, QWidget* parent = nullptr);

    // Shows the dialog modally for entry; Accepted after OK (the record then
    // holds the edges). Rejected at once when the file gives no picture.
    int Run(const QModelIndex& entry);
    // Opens the file and takes its first picture without showing the
    // dialog; false when the file has no picture (tests drive the dialog
    // from here).
    bool Activate(const QModelIndex& entry);
    void Finish(bool accepted);
    TCropPresenter& presenter() { return *presenter_; }
    QTimer* timer() const { return timer_; }

private:
    void Apply();
    void Tick();
    QImage NextPicture();

    QuorvaneDocument& doc_;
    TCropPresenter* presenter_;
    MediaDecoder decoder_;
    CropView* left_;
    CropView* right_;
    QSpinBox* edits_[4];
    QLineEdit* width_;
    QLineEdit* height_;
    QCheckBox* preview_;
    QTimer* timer_;
    bool filling_ = false;  // the boxes are being set from the view
};
