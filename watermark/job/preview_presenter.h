#pragma once
// TPreviewPresenter: the main window's preview without its widgets: play,
// pause and stop, the state table, the position slider's pixel arithmetic
// (knob left 445 … 814, 370 pixels of travel), the volume knob (772 … 812,
// volume 6 × (knob − 772)) and mute, and snapshots with their names,
// folder and format ("Snap", "SnapDIR" in section "Setup" of "Setup.ini").
//
// The view (TPreviewView) is the state of the controls; the form shows it
// after viewChanged(). Owns nothing; uses the document (current source,
// VideoDuration) and the player. Thread: interface thread.
#include "media/preview_player.h"
#include "watermark/job/tessaline_document.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>

struct TPreviewView {
    bool PlayVisible = true;   // Play_Button shown (Pause_Button hidden)
    bool PlayEnabled = false;
    bool StopEnabled = false;
    bool DisplayVisible = false;
    bool SnapshotEnabled = false;
    bool Muted = false;        // Mute_button shown, the volume knob and bar hidden
    int PositionKnob = 445;    // JD_Button left
    int PositionBar = 0;       // JD_WIDTH width (from 446)
    int VolumeKnob = 812;      // AUDIO_JD left
    int VolumeBar = 40;        // AUDIO_WIDTH width (from 772)
    bool operator==(const TPreviewView&) const = default;
};

class TPreviewPresenter : public QObject {
    Q_OBJECT
public:
    static constexpr int KnobStart = 445;
    static constexpr int KnobEnd = 814;
    static constexpr int VolumeStart = 772;
    static constexpr int VolumeEnd = 812;

    TPreviewPresenter(TessalineDocument& doc, TPreviewPlayer& player, QObject* parent = nullptr);

    const TPreviewView& View() const { return view_; }
    // The source list's enabling of play (and of stop, which it disables).
    void SetPlayEnabled(bool enabled);

    // Resumes the current source when the player holds it (from the start
    // when it was played to the end); otherwise publishes the layer stack
    // for the hook and opens the source.
    void Play();
    void Pause();
    void Stop();

    // The position knob dragged to left x; released.
    void DragPosition(int knobLeft);
    void ReleasePosition();
    bool Dragging() const { return dragging_; }
    int64_t SeekTarget() const { return seekTarget_; }

    // The volume knob dragged to left x; released (listEmpty: snaps back to
    // full). Mute only with sources.
    void DragVolume(int knobLeft);
    void ReleaseVolume(bool listEmpty);
    void SetMuted(bool muted, bool haveSources);

    // Snapshot settings: the format is read at start ("Snap") and follows
    // the menu from then on, even when the file cannot be written.
    bool SnapJpeg() const { return snapJpeg_; }
    void SetSnapJpeg(bool jpeg);
    // The snapshot folder, with a trailing "/": SnapDIR, else "OutputPicture/"
    // beside the program, else the program folder.
    QString SnapFolder() const;
    void SetSnapFolder(const QString& folder);
    // The file a snapshot of the current source taken at `when` is saved as
    // in `folder`: name(YYYY-MM-DD HH.MM.SS).JPG or .BMP, the name being the
    // source file's without folders and extension; when that exists,
    // the first free "_(new)" / "_(new_n)" form of it.
    QString SnapshotPath(const QString& folder, const QDateTime& when) const;
    // Takes the current picture and saves it; true when a file was written.
    // An empty picture does nothing; a failure raises "Error, picture has
    // not been saved.".
    bool Snapshot(const QDateTime& when = QDateTime::currentDateTime());

signals:
    void viewChanged();
    void tips(const QString& text);
    // A snapshot was written to path (the window tells the user where).
    void snapshotSaved(const QString& path);

private:
    void OnState(PlayerState state);
    void OnPosition(qint64 time);
    void ResetKnob();

    TessalineDocument& doc_;
    TPreviewPlayer& player_;
    TPreviewView view_;
    int64_t seekTarget_ = 0;
    bool dragging_ = false;
    bool resumePlay_ = false;
    bool snapJpeg_ = true;
    bool ended_ = false; // played to the end, not paused, no seek since
};
