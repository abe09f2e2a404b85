#pragma once
// TQuorvanePreviewPresenter: the main window's small player without its
// widgets. It follows the queue's selection (PreviewFile; another file
// closes the player), plays, pauses and stops, keeps the state table of the
// buttons, the position slider (0 … 270) with its progress strip, the time
// labels, the volume (0 … 128) and mute, and takes snapshots named after
// the open file and the preferences' counter, in their snapshot folder and
// format (TSnapshotSettings).
//
// While the clip dialog borrows the player (Lend), the player's events are
// the dialog's and leave this view alone.
//
// Owns nothing; uses the document (queue, PreviewFile), the player and the
// snapshot settings, which outlive it. Thread: interface thread.
#include "converter/quorvane_document.h"
#include "converter/snapshot_settings.h"
#include "media/image_writer.h"
#include "media/preview_player.h"

#include <QObject>
#include <QString>
#include <cstdint>

struct TQuorvanePreviewView {
    bool DisplayVisible = false;  // the picture, or the black area's hint
    bool PlayEnabled = false;
    bool PauseEnabled = false;
    bool StopEnabled = false;
    bool SnapshotEnabled = false;
    bool SliderEnabled = false;
    int Slider = 0;               // 0 … SliderMaximum
    int ProgressWidth = 1;        // the strip under the slider
    QString CurrentText = QStringLiteral("00:00:00.000");
    QString TotalText = QStringLiteral("00:00:00.000");
    bool VolumeEnabled = false;
    int Volume = 128;             // 0 … 128
    bool Muted = false;           // the "off" icon shows over the "on" icon
    bool operator==(const TQuorvanePreviewView&) const = default;
};

// The snapshot formats of the preferences' "Format" list, in its order, with
// their file extensions.
struct TSnapshotFormat {
    QString Name;
    QString Extension;
    ImageFileFormat Format;
};
const QList<TSnapshotFormat>& SnapshotFormats();

class TQuorvanePreviewPresenter : public QObject {
    Q_OBJECT
public:
    static constexpr int SliderMaximum = 270;
    static constexpr int VolumeMaximum = 128;

    TQuorvanePreviewPresenter(QuorvaneDocument& doc, TPreviewPlayer& player, TSnapshotSettings& snapshots,
                              QObject* parent = nullptr);

    const TQuorvanePreviewView& View() const { return view_; }
    int64_t PreviewLength() const { return previewLength_; }
    bool Seeking() const { return seeking_; }
    bool ResumeAfterSeek() const { return resumeAfterSeek_; }

    // The queue's selection: one entry (its file, or a merge entry's first
    // piece, becomes PreviewFile; another file closes the player and only
    // play is enabled), or none (invalid: the player closes and the
    // controls are disabled).
    void SelectEntry(const QModelIndex& entry);
    // Rows were removed: the player closes and both times read zero.
    void RowsRemoved();

    void Play();
    void Pause();
    void Stop();

    // The slider at value: the strip follows; a move by the user pauses a
    // playing file for the drag and seeks there. Released: seeks to the
    // value and resumes what the drag paused.
    void SliderMoved(int value, bool byUser);
    void SliderReleased(int value);

    void SetVolume(int volume);
    void SetMuted(bool muted);

    // The clip dialog borrows the player: from Lend() to Return() its events
    // are not this view's. The caller stops the preview first.
    void Lend();
    void Return();
    bool Lent() const { return lent_; }

    TSnapshotSettings& SnapshotSettings() const { return snapshots_; }
    // Saves the current picture as folder + name_(counter + 1) + extension,
    // passing over numbers whose file exists; the counter then becomes the
    // number used. An empty picture does nothing (false). Any failure warns
    // "Can not found specified folder, picture has not been saved." and the
    // counter stays.
    bool Snapshot();

signals:
    void viewChanged();
    void tips(const QString& text);
    void warning(const QString& text);
    void snapshotSaved(const QString& path);

private:
    void OnFileOpened(qint64 duration);
    void OnPosition(qint64 time);
    void OnState(PlayerState state);
    void ShowPlaying();
    void Disable();
    void Changed() { emit viewChanged(); }

    QuorvaneDocument& doc_;
    TPreviewPlayer& player_;
    TSnapshotSettings& snapshots_;
    TQuorvanePreviewView view_;
    int64_t previewLength_ = 0;
    bool seeking_ = false;
    bool resumeAfterSeek_ = false;
    bool lent_ = false;
};
