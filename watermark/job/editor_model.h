#pragma once
// TEditorModel: what the three layer editors share, without widgets: the
// activation on the current source, the preview redraw (the current frame
// with every visible layer drawn, editing decorations on), the small player
// (play, pause, stop, speed, the position slider JD_Button), seeking with
// its backward search, the knobs (Opacity_JD, Rotate_JD, TITLE_JD and
// ROTATE_X), the layer list (selection, visibility, delete, move up and
// down, freeze) and moving a layer with the mouse on the preview. It owns
// the timeline model (timeline_model.h) and is its host.
//
// The view (TEditorView) is the state of the frame's controls; the frame
// shows it after viewChanged(). The preview picture is Preview() after
// previewChanged(). Edits change the document's layers in place; while the
// preview plays each edit is committed as a snapshot for the player's
// worker (editor_player.h), and closing commits the final stack.
//
// Owns the decoder, the player and the timeline model; the document is the
// main window's. Thread: interface thread.
#include "watermark/job/editor_decoder.h"
#include "watermark/job/editor_kind.h"
#include "watermark/job/editor_player.h"
#include "watermark/job/editor_state.h"
#include "watermark/job/tessaline_document.h"
#include "watermark/job/timeline_model.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <memory>

struct TEditorView {
    bool PlayVisible = true;     // Play_Button shown, Pause_Button hidden
    int SliderLeft = 26;         // JD_Button left
    int TrackWidth = 0;          // JD_WIDTH width (left 28)
    int64_t CurrentTime = 0;     // Label10 (µs)
    int64_t TotalTime = 0;       // Label12 (µs)
    int OpacityKnob = 711;       // Opacity_JD left
    int RotateKnob = 551;        // Rotate_JD left
    int TileKnob = 639;          // TITLE_JD left
    int OpacityLabel = 0;        // Label5 (percent)
    int AngleLabel = 0;          // Label6 (degrees)
    int TileLabel = 0;           // Label9
    int RotateX = 1;             // ROTATE_X
    int WidthPct = 100;          // image editor: Label15
    int HeightPct = 100;         // image editor: Label18
    double PosX = 0.0;           // position edits
    double PosY = 0.0;
    bool Tile = false;           // TITLE_box item 1
    bool ListVisible = false;    // layer_list
    int SelectedRow = -1;        // the row selected in layer_list
    bool Frozen = false;         // lock_2 shown: "Freeze others" on
    bool FourArrows = false;     // the preview's cursor over a layer it can move
    bool operator==(const TEditorView&) const = default;
};

enum class TKnob { Opacity, Rotate, Tile };

class TEditorModel : public QObject, public TTimelineHost {
    Q_OBJECT
public:
    static constexpr int SliderMin = 26;   // open range of JD_Button's left
    static constexpr int SliderMax = 460;
    static constexpr int InitialInterval = 30; // ms, until speed_box changes

    // decoder: null for the media engine's.
    TEditorModel(TessalineDocument& doc, int kind, std::unique_ptr<TEditorDecoder> decoder = nullptr,
                 QObject* parent = nullptr);
    ~TEditorModel() override;

    const TEditorKind& Kind() const { return kind_; }
    TessalineDocument& Document() { return doc_; }
    TEditorState& Flags() { return flags_; }
    TTimelineModel& Timeline() { return timeline_; }
    const TEditorView& View() const { return view_; }
    TEditorPlayer& Player() { return player_; }
    TEditorDecoder& Decoder() { return *decoder_; }

    // Form activation. False when the source cannot be opened or its first
    // frame decoded (the frame then shows "Open File Error!" and closes).
    bool Activate();
    // The dialog closes: playback stops, the layers are committed.
    void Close();

    // The current frame with the layers drawn (FrameBitmap); null before
    // activation.
    const QImage& Preview() const { return doc_.FrameBitmap; }
    // The decoded frame without layers.
    const QImage& Frame() const { return frame_; }

    // Player.
    void Play();
    void Pause();
    void Stop();
    bool Playing() const { return player_.Playing(); }
    // speed_box item: 0 "30 fps/s" … 5 "4 fps/s".
    void SetSpeed(int item);
    int PlayInterval() const { return interval_; }
    // Seeks (stopping playback, remembered in ResumePlay) with the backward
    // search from the end when no frame comes; true when a frame came.
    bool Seek(int64_t us);
    // The position slider: pressed at screen x, moved, released.
    void SliderDown(int screenX);
    void SliderMove(int screenX);
    void SliderUp();
    // The slider's knob dragged to `left` (the widget's own arithmetic).
    void SliderAt(int left);

    // Knobs: pressed at screen x, moved, released; ROTATE_X; TITLE_box.
    void KnobDown(int screenX);
    void KnobMove(TKnob knob, int screenX);
    void KnobUp();
    // A knob dragged to `left` (the widget's own arithmetic); applied only
    // inside the knob's open range, the value computed either way.
    void KnobAt(TKnob knob, int left);
    void SetRotateX(int value);
    void SetTile(bool tile);
    // Position edits (percent).
    void SetPosition(double x, double y);

    // Layer list.
    int Rows() const { return static_cast<int>(doc_.LayerList.size()); }
    void SelectRow(int row);
    void ToggleVisible(int row);
    void DeleteLayer();
    void MoveUp();
    void MoveDown();
    void SetFrozen(bool frozen);
    // A new layer of the editor's kind at index 0 (the top), selected; the
    // list shows.
    void InsertLayer(std::unique_ptr<TLayer> layer);
    // Releases layer `index`; then row 0 is selected, or none when the list
    // is empty.
    void RemoveLayer(int index);
    // The size values a kind's panel changed (image editor: WIDTH_JD and
    // HEIGHT_JD), kept in the view so that key loads compare with them.
    void ShowSize(int widthPct, int heightPct);

    // Moving a layer on the preview; points in frame pixels.
    void PreviewDown(QPoint p);
    void PreviewMove(QPoint p, bool shift);
    void PreviewUp();
    // The frame pixel under a point of the preview control (fit and centre).
    static QPoint FramePoint(QPointF control, QSize controlSize, QSize frameSize);
    // The layer a click at p selects (−1 none).
    int LayerAt(QPoint p) const;

    // TTimelineHost
    void SeekAndShow(int64_t us) override;
    void LoadKey(int index) override;
    void ReloadLayer() override;
    void Redraw() override;
    void DragEnded() override;
    void CatchUp() override;

signals:
    void viewChanged();
    void previewChanged();
    void timelineChanged();
    void listChanged();
    // A row was selected and the common controls loaded; the kind's own
    // panel loads its controls from the layer now.
    void rowSelected();

private:
    TLayer* Selected() const { return timeline_.Selected(); }
    void OnPlayedFrame(const QImage& picture, int64_t t);
    // Draws the visible layers onto picture at the cursor's time.
    void DrawLayers(QImage& picture);
    void ShowFrameTime(int64_t t);
    void LoadValues(const TKeyValues& v, unsigned fields);
    void KnobValue(TKnob knob);
    int& KnobLeft(TKnob knob);
    void WriteKey(const TKeyValues& v, unsigned fields);
    void Changed();

    TessalineDocument& doc_;
    const TEditorKind& kind_;
    std::unique_ptr<TEditorDecoder> decoder_;
    TEditorState flags_;
    TTimelineModel timeline_;
    TEditorPlayer player_;
    TEditorView view_;
    QImage frame_;                  // the decoded frame at the cursor
    int64_t shownTime_ = 0;         // time of the frame on screen
    int interval_ = InitialInterval;
    bool previewMoving_ = false;    // the four-arrow cursor when the mouse went down
};
