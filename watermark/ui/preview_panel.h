#pragma once
// TPreviewPanel: the right region of the main window: the video `Display`
// (400 × 300), `Play_Button` / `Pause_Button`, `Stop_Button`, the position
// knob `JD_Button` over its bar `JD_WIDTH`, `SOUND_button` / `Mute_button`,
// the volume knob `AUDIO_JD` over `AUDIO_WIDTH`, `snap_button` and
// `snot_button` with `snap_menu`, and under them `SnapStatus`, the name of
// the snapshot just saved. It shows the preview presenter's view and
// passes the user's presses, drags and menu choices to it.
//
// The knobs keep the window's pixel positions as their values (position
// 445 … 814, volume 772 … 812), so the presenter's arithmetic is the
// window's. Owns its widgets. Thread: interface thread.
#include "watermark/job/preview_presenter.h"

#include <QWidget>

class KnobSlider;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class TYCLButton;
class VideoWidget;

class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    // The panel's top-left in the window: children are placed at window
    // coordinates minus this.
    static constexpr int Left = 437;
    static constexpr int Top = 82;

    TPreviewPanel(TessalineDocument& doc, QWidget* parent = nullptr);
    // The presenter comes after the player, which needs the Display.
    void SetPresenter(TPreviewPresenter* presenter);
    VideoWidget* Display() const { return display_; }

private:
    void Apply();
    void SelectSnapFolder();
    void ShowSaved(const QString& path);
    TYCLButton* Button(const char* name, int x, int y, int w, int h, int glyph, const QString& tip);

    TessalineDocument& doc_;
    TPreviewPresenter* presenter_ = nullptr;
    QLabel* displayBack_;
    VideoWidget* display_;
    TYCLButton* play_;
    TYCLButton* pause_;
    TYCLButton* stop_;
    TYCLButton* snap_;
    TYCLButton* snot_;
    TYCLButton* sound_;
    TYCLButton* mute_;
    KnobSlider* position_;
    QFrame* positionBar_;
    KnobSlider* volume_;
    QFrame* volumeBar_;
    QLabel* snapStatus_;      // `SnapStatus`: the last snapshot's name for a while
    QTimer* snapStatusTimer_;
    QMenu* snapMenu_;
    QAction* jpeg_;
    QAction* bmp_;
};
