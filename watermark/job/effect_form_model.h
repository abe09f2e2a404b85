#pragma once
// TEffectFormModel: the rules of tessaline's effect dialog without widgets:
// the nine effects with the one value knob (its pixel arithmetic), mirror
// and flip, reset and reset all, OK and Cancel (Cancel puts back the copy of
// the values taken at activation), and the small player over the current
// source (play, pause, stop, the position slider) whose two pictures, the
// untouched frame and the frame with the effects, come from a
// TEffectPreviewPlayer (effects/effect_preview_player.h) on its own thread.
//
// The values edited are the document's EffectValues, changed in place on the
// interface thread; the player's worker reads its own copy, handed over
// under a lock after each change. Closing publishes them for the main
// preview and the render (TessalineDocument::CommitLayers).
//
// Ownership: owns the player; the document and the effect context are the
// caller's and must outlive the model. Thread: interface thread.
#include "effects/effect_preview_player.h"
#include "effects/effect_values.h"
#include "media/media_error.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <memory>

class TEffectContext;
class TessalineDocument;
struct TEffectValuesBox;

struct TEffectFormView {
    int Current = 0;          // the current effect, 0 … 8; its button is disabled
    int ValueKnob = 316;      // EJD_BUTTON left
    int Value = 0;            // Label1
    bool Mirror = false;      // Image_sp2 shown (Image_sp1 when false)
    bool Flip = false;        // Image_cz2 shown (Image_cz1 when false)
    bool PlayVisible = true;  // Play shown, Pause hidden
    int SliderLeft = 38;      // JD_Button left
    int PlayedWidth = 0;      // JD_WIDTH width (left 38)
    bool operator==(const TEffectFormView&) const = default;
};

class TEffectFormModel : public QObject {
    Q_OBJECT
public:
    static constexpr int EffectCount = 9;
    static constexpr int KnobMin = 108;     // EJD_BUTTON's range
    static constexpr int KnobMax = 524;
    static constexpr int KnobCentre = 316;  // zero of Brightness, Contrast, Saturation
    static constexpr int SliderMin = 37;    // JD_Button's range
    static constexpr int SliderMax = 607;
    static constexpr int TrackLeft = 38;    // JD_WIDTH's left

    // The value knob's arithmetic per effect (Tag 0 … 8), rounding halves
    // to even: the value at knob position `left`, and the knob position of
    // a value.
    static int ValueFromKnob(int effect, int left);
    static int KnobForValue(int effect, int value);
    // The effect's zero knob position (316 for the three centred ones).
    static int ZeroKnob(int effect);
    // The field of an effect (Tag order: Brightness … OldFilm).
    static int32_t& Field(TEffect_values& values, int effect);
    // The position slider over a video of `duration` µs.
    static int64_t TimeAtSlider(int left, int64_t duration);
    static int SliderForTime(int64_t us, int64_t duration);

    TEffectFormModel(TessalineDocument& doc, TEffectContext& context, QObject* parent = nullptr);
    ~TEffectFormModel() override;

    // The dialog's creation: the old-film overlay clip opened in the
    // context (and rewound); its error when it cannot be.
    MediaError OpenOverlayClip(const QString& path);

    // Activation: the controls as the dialog opens, the copy for Cancel,
    // and the current source opened in the player. False when there is no
    // current source; otherwise failures arrive as openFailed().
    bool Activate();
    // The dialog closes (OK, Cancel or the window's close): playback stops
    // and the values are published for the preview and the render.
    void Close();
    void Ok() { Close(); }
    void Cancel();

    void SelectEffect(int tag);
    // The value knob: pressed, moved to `left` (limited to 108 … 524),
    // released.
    void KnobDown();
    void KnobAt(int left);
    void KnobUp();
    void ToggleMirror();
    void ToggleFlip();
    void Reset();
    void ResetAll();

    void Play();
    void Pause();
    void Stop();
    // The position slider: pressed, moved to `left` (37 … 607), released.
    void SliderDown();
    void SliderAt(int left);
    void SliderUp();

    const TEffectFormView& View() const { return view_; }
    const TEffect_values& Values() const;
    const TEffect_values& SavedValues() const { return saved_; }
    // The two views' pictures (null before the first frame).
    const QImage& Left() const { return left_; }
    const QImage& Right() const { return right_; }
    // Size of the source's frames (empty until the source opened).
    QSize FrameSize() const { return frameSize_; }
    int64_t Duration() const { return duration_; }
    TEffectPreviewPlayer& Player() { return *player_; }

signals:
    void viewChanged();
    void picturesChanged();
    // The source cannot be opened or gives no frame ("Open File Error!").
    void openFailed(const QString& error);

private:
    void ValuesChanged();
    void PauseForDrag();
    void ResumeAfterDrag();
    void SetView(const TEffectFormView& v);

    TessalineDocument& doc_;
    TEffectContext& context_;
    std::shared_ptr<TEffectValuesBox> box_;
    std::unique_ptr<TEffectPreviewPlayer> player_;
    TEffectFormView view_;
    TEffect_values saved_;
    QImage left_;
    QImage right_;
    QSize frameSize_;
    int64_t duration_ = 0;
    bool dragging_ = false;   // a knob is held
    bool resume_ = false;     // playback was stopped for the drag
};
