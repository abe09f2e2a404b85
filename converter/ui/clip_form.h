#pragma once
// TForm_clip: the clip dialog ("Clip"): the borrowed preview player shown in
// `display` with its seek bar `bsSkinSlider2` and strip `PLAY_BAR`, the
// times `Label8` / `Label7`, the buttons `YCLButton_play`,
// `YCLButton_pause`, `YCLButton_stop`, `YCLButton_play1` (play the
// selection), `SOUND_ON` / `SOUND_OFF` and `SOUND_VOL`; the marker track
// with `YCLButton_start`, `YCLButoon_end` and the selection `Image_clip`;
// the typed times `Edit1`, `Edit2` with their "OK" buttons `bsSkinButton1`,
// `bsSkinButton2`, "Set start here" `YCLButton1`, "Set end here"
// `YCLButton2`, the length `Label3`, "Reset" `bsSkinButton3`, and
// `Button_OK` / `button_cancel`. The rules are TClipPresenter's.
//
// Created once by the main window's edit dialogs and reused. Owns its
// widgets and presenter; borrows the preview panel's player for each Run.
// Thread: interface thread.
#include "converter/clip_presenter.h"

#include <QDialog>

class QuorvanePreviewPanel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class VideoWidget;

class TForm_clip : public QDialog {
    Q_OBJECT
public:
    TForm_clip(QuorvaneDocument& doc, QuorvanePreviewPanel& preview, QWidget* parent = nullptr);

    // Shows the dialog modally for entry; the result is Accepted after OK.
    // Rejected at once when the file cannot be played.
    int Run(const QModelIndex& entry);
    TClipPresenter& presenter() { return *presenter_; }

    // The track's marker positions are its own x coordinates.
    QWidget* Track() const { return track_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    QToolButton* Button(const char* name, const QIcon& icon, const QString& tip);

    QuorvanePreviewPanel& preview_;
    TClipPresenter* presenter_;
    VideoWidget* display_;
    QLabel* hint_;
    QSlider* seek_;
    QFrame* playBar_;
    QLabel* label8_;
    QLabel* label7_;
    QToolButton* play_;
    QToolButton* pause_;
    QToolButton* stop_;
    QToolButton* play1_;
    QToolButton* soundOn_;
    QToolButton* soundOff_;
    QSlider* volume_;
    QWidget* track_;
    QWidget* startMarker_;
    QWidget* endMarker_;
    QWidget* selection_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QPushButton* setStart_;
    QPushButton* setEnd_;
    QLabel* label3_;
    QString shownEdit1_;
    QString shownEdit2_;
    int pressX_ = 0;       // the pointer's screen x when a marker was pressed
    int pressMarker_ = 0;  // that marker's position then
    bool dragging_ = false;
};
