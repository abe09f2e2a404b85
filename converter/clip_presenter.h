#pragma once
// TClipPresenter: the clip dialog ("Clip") without its widgets. It keeps the
// span S … E of one queue entry: two markers on a time bar whose usable
// positions are 22 … 421 pixels (a marker at L stands for
// (L − 22) × round(D / 399) µs), typed times, the playing position taken as
// start or end, and the borrowed preview player with its seek bar
// (0 … 406), buttons and sound. Every change of S or E is written into the
// entry's ClipStart / ClipEnd at once; Cancel puts back what the entry had
// when the dialog opened.
//
// Owns nothing; the document, the entry and the player outlive a session
// (Activate … Close). Thread: interface thread.
#include "converter/quorvane_document.h"
#include "media/preview_player.h"

#include <QMetaObject>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <cstdint>

struct TClipView {
    QString Edit1 = QStringLiteral("00:00:00.000");  // start
    QString Edit2 = QStringLiteral("00:00:00.000");  // end
    int StartMarker = 22;     // YCLButton_start
    int EndMarker = 421;      // YCLButoon_end
    int BarLeft = 28;         // Image_clip
    int BarWidth = 394;
    QString Label3 = QStringLiteral("00:00:00.000");  // length E − S
    QString Label8 = QStringLiteral("00:00:00.000");  // position
    QString Label7 = QStringLiteral("00:00:00.000");  // duration
    bool DisplayVisible = false;
    bool PlayEnabled = false;
    bool PauseEnabled = false;
    bool StopEnabled = false;
    bool PlaySelectionEnabled = false;
    bool SetStartEnabled = false;  // YCLButton1
    bool SetEndEnabled = false;    // YCLButton2
    bool SeekEnabled = false;      // bsSkinSlider2
    int Seek = 0;                  // 0 … 406
    int ProgressWidth = 1;         // PLAY_BAR
    bool VolumeEnabled = false;    // SOUND_VOL
    int Volume = 128;
    bool Muted = false;            // SOUND_OFF shows
    bool operator==(const TClipView&) const = default;
};

class TClipPresenter : public QObject {
    Q_OBJECT
public:
    static constexpr int TrackLeft = 22;
    static constexpr int TrackRight = 421;
    static constexpr int SeekMaximum = 406;

    TClipPresenter(QuorvaneDocument& doc, TPreviewPlayer& player, QObject* parent = nullptr);

    const TClipView& View() const { return view_; }
    int64_t Duration() const { return duration_; }
    int64_t Start() const { return start_; }
    int64_t End() const { return end_; }
    bool PlaySelection() const { return playSelection_; }

    // Opens entry's source file in the player, paused, and loads the span
    // (the entry's when ClipOn is set, else the whole file). False when the
    // file cannot be played: the dialog then closes and the entry keeps its
    // values.
    bool Activate(const QModelIndex& entry);
    // Cancel: the entry's ClipStart and ClipEnd as they were at Activate.
    void Cancel();
    // The dialog closes (after OK or Cancel): closes the player.
    void Close();
    bool Active() const { return active_; }

    // Marker drags: the position the pointer's movement would give it. The
    // start marker stays in 22 … end − 7, the end marker in start + 7 … 421.
    void DragStart(int position);
    void DragEnd(int position);
    // "OK" beside the edits: the typed text of the start or end. A text that
    // does not read as a time, or a start not below E (an end not above S),
    // is refused and the edit shows the current value again.
    void TypeStart(const QString& text);
    void TypeEnd(const QString& text);
    // The player's position as start or end.
    void SetStartHere();
    void SetEndHere();
    void Reset();

    void Play();
    void Pause();
    void Stop();
    void PlaySelectionPressed();
    // The seek bar at value: the strip follows; a move by the user pauses a
    // playing file for the drag and seeks. Released: seeks to the value and
    // resumes what the drag paused.
    void SeekMoved(int value, bool byUser);
    void SeekReleased(int value);
    void SetVolume(int volume);
    void SetMuted(bool muted);

    // A marker position's time and a time's marker position.
    int64_t TimeAt(int position) const;
    int PositionOf(int64_t time) const;

signals:
    void viewChanged();

private:
    void OnFileOpened(qint64 duration);
    void OnPosition(qint64 time);
    void OnState(PlayerState state);
    void SetStart(int64_t s);
    void SetEnd(int64_t e);
    void Refresh();
    void UpdatePlaySelection();
    void ShowPlaying();
    bool OpenIfClosed(bool paused);
    void WholeFile();
    TTree& Entry();

    QuorvaneDocument& doc_;
    TPreviewPlayer& player_;
    TClipView view_;
    QPersistentModelIndex entry_;
    QString file_;
    QList<QMetaObject::Connection> connections_;
    bool active_ = false;
    int64_t duration_ = 0;
    int64_t start_ = 0;
    int64_t end_ = 0;
    int64_t savedStart_ = 0;
    int64_t savedEnd_ = 0;
    bool playSelection_ = false;
    bool seeking_ = false;
    bool wasPlaying_ = false;
};
