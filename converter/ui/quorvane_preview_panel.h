#pragma once
// QuorvanePreviewPanel: the top left region of quorvane's main window: the
// black `Display` (280 × 209), the position slider `Slider` (0 … 270) with
// its progress strip `PLAY_BAR`, the times `Label_time` ("current/total"),
// `Play_Button`, `Pause_Button`, `Stop_Button`, `Snapshot_Button`,
// `SnapFolder_Button`, the sound icons `SOUND_ON` / `SOUND_OFF` and the
// volume `SOUND_VOL` (0 … 128). It owns the preview's player and presenter,
// follows the queue's selection, shows the presenter's view and passes the
// user's presses and drags to it. The clip dialog borrows the player
// (Player(), Presenter().Lend()).
//
// Owns its widgets, the player and the presenter. Thread: interface thread.
#include "converter/quorvane_preview_presenter.h"

#include <QWidget>

class MediaPreviewPlayer;
class QLabel;
class QFrame;
class QSlider;
class QToolButton;
class QueuePresenter;
class VideoWidget;

class QuorvanePreviewPanel : public QWidget {
    Q_OBJECT
public:
    // player: the engine's when null (tests give a fake one).
    // snapshots: where snapshots take their folder, format and counter.
    QuorvanePreviewPanel(QuorvaneDocument& doc, QueuePresenter& queue, TSnapshotSettings& snapshots,
                         TPreviewPlayer* player = nullptr, QWidget* parent = nullptr);
    ~QuorvanePreviewPanel() override;

    TQuorvanePreviewPresenter& Presenter() { return *presenter_; }
    TPreviewPlayer& Player() { return *player_; }
    // The engine's player when the panel made it (null with a test's).
    MediaPreviewPlayer* MediaPlayer() const { return mediaPlayer_; }
    VideoWidget* Display() const { return display_; }

    // The main window closes: silence and detach the player.
    void Shutdown();

private:
    void Apply();
    QToolButton* Button(const char* name, const QIcon& icon, const QString& tip);

    MediaPreviewPlayer* mediaPlayer_ = nullptr;
    TPreviewPlayer* player_;
    TQuorvanePreviewPresenter* presenter_;
    QLabel* hint_;
    VideoWidget* display_;
    QSlider* slider_;
    QFrame* bar_;
    QLabel* time_;
    QToolButton* play_;
    QToolButton* pause_;
    QToolButton* stop_;
    QToolButton* snapshot_;
    QToolButton* folder_;
    QToolButton* soundOn_;
    QToolButton* soundOff_;
    QSlider* volume_;
    QLabel* saved_;
};
