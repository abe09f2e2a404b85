/*
 * Turns knob, slider and button input into effect values and preview control. Edits go straight
 * into the document's EffectValues; ValuesChanged then copies them into a locked box, from which
 * the player's callback takes them for the next picture. What the form shows is one view struct:
 * methods copy it, change the copy and hand it to SetView. Activate must come first, since it
 * saves the values Cancel restores and opens the source. Knob and slider drags share one pair of
 * flags, which pause playback and restart it on release.
 */
#include "watermark/job/effect_form_model.h"

#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "services/rounding.h"
#include "watermark/job/tessaline_document.h"

#include <algorithm>
#include <mutex>

// The values the player's worker applies: a copy handed over under a lock,
// since the interface thread changes the document's values while it plays.
struct TEffectValuesBox {
    std::mutex mutex;
    TEffect_values values;

    void Set(const TEffect_values& v)
    {
        std::lock_guard lock(mutex);
        values = v;
    }
    TEffect_values Get()
    {
        std::lock_guard lock(mutex);
        return values;
    }
};

namespace {

// Effects 0 to 2 run both ways from the middle of the knob's track, so their values can be
// negative; the others start at 0 on the left.
bool Centred(int effect)
{
    return effect >= 0 && effect <= 2;
}

// The largest value of each effect (the smallest is its negative for the
// centred ones and 0 for the others).
int Largest(int effect)
{
    switch (effect) {
    case 3: return 100;           // Mosaic
    case 7: return 255;           // Noise
    case 4: case 5: case 6: case 8: return 10;
    default: return 255;
    }
}

} // namespace

// Pixel distance scaled to a value, ties going to the even number. For a centred effect, 104
// pixels right of KnobCentre give 104 * 255 / 208 = 127.5, so 128; the same distance to the left
// gives -128. For Mosaic, 208 pixels from KnobMin give 50.
int TEffectFormModel::ValueFromKnob(int effect, int left)
{
    const double l = left;
    if (Centred(effect))
        return RoundHalfEvenInt((l - KnobCentre) * 255.0 / 208.0);
    return RoundHalfEvenInt((l - KnobMin) * Largest(effect) / 416.0);
}

// The one-sided scales span 415 pixels here but 416 in ValueFromKnob, and rounding absorbs the
// difference at the end for Mosaic: 100 puts the knob at KnobMin + 415, which reads back as 99.76,
// so 100.
int TEffectFormModel::KnobForValue(int effect, int value)
{
    const double v = value;
    switch (effect) {
    case 0: case 1: case 2: return RoundHalfEvenInt(v * 208.0 / 255.0) + KnobCentre;
    case 3: return RoundHalfEvenInt(v * 4.15) + KnobMin;
    case 7: return RoundHalfEvenInt(v * 415.0 / 255.0) + KnobMin;
    default: return RoundHalfEvenInt(v * 41.5) + KnobMin;
    }
}

int TEffectFormModel::ZeroKnob(int effect)
{
    return Centred(effect) ? KnobCentre : KnobMin;
}

// Returns a reference, so callers both read and write the document through it. Any number outside
// 0 to 7 ends at OldFilm, so the index has to be in range already.
int32_t& TEffectFormModel::Field(TEffect_values& v, int effect)
{
    switch (effect) {
    case 0: return v.Brightness;
    case 1: return v.Contrast;
    case 2: return v.Saturation;
    case 3: return v.Mosaic;
    case 4: return v.Blur;
    case 5: return v.Sharpen;
    case 6: return v.Emboss;
    case 7: return v.Noise;
    default: return v.OldFilm;
    }
}

// The microseconds per pixel are rounded before multiplying, so seek times are multiples of one
// whole step: with 10,000,000 µs a pixel is 17,544 µs, and 100 pixels give 1,754,400.
int64_t TEffectFormModel::TimeAtSlider(int left, int64_t duration)
{
    return int64_t(left - TrackLeft) * RoundHalfEven(double(duration) / 570.0);
}

int TEffectFormModel::SliderForTime(int64_t us, int64_t duration)
{
    // Guards the division below when no source, or one without a length, is loaded.
    if (duration <= 0)
        return TrackLeft;
    // Integer division drops the fraction: halfway through, 571 / 2 gives 285 pixels past
    // SliderMin. Times outside the clip stop at either end.
    return int(std::clamp<int64_t>(571 * us / duration + SliderMin, SliderMin, SliderMax));
}

TEffectFormModel::TEffectFormModel(TessalineDocument& doc, TEffectContext& context, QObject* parent)
    : QObject(parent), doc_(doc), context_(context), box_(std::make_shared<TEffectValuesBox>())
{
    box_->Set(doc_.EffectValues);
    // The worker holds the box by its own pointer; the context is the
    // program's (or a test's) and outlives the player, which the model owns.
    std::shared_ptr<TEffectValuesBox> box = box_;
    TEffectContext* effects = &context_;
    player_ = std::make_unique<TEffectPreviewPlayer>(
        [box, effects](const QImage& frame, QImage& result) {
            // Get copies under the lock and releases it before the effects run, so a slow picture
            // never holds up the interface thread in Set.
            const TEffect_values values = box->Get();
            QImage source = frame;
            ApplyEffects(source, values, *effects, EffectWait::Wait, &result);
        },
        QImage::Format_RGB32);
    connect(player_.get(), &TEffectPreviewPlayer::opened, this, [this](bool ok, const QString& error, QSize size) {
        if (!ok) {
            player_->Close();
            emit openFailed(error);
            return;
        }
        frameSize_ = size;
    });
    connect(player_.get(), &TEffectPreviewPlayer::pictures, this,
            [this](const QImage& left, const QImage& right, qint64 time) {
                left_ = left;
                right_ = right;
                // The slider follows the pictures only during playback; one that arrives in a drag
                // must not pull the knob from under the mouse.
                if (!dragging_ && player_->Playing() && time >= 0) {
                    TEffectFormView v = view_;
                    v.SliderLeft = SliderForTime(time, duration_);
                    v.PlayedWidth = std::max(0, v.SliderLeft - TrackLeft);
                    SetView(v);
                }
                emit picturesChanged();
            });
    connect(player_.get(), &TEffectPreviewPlayer::playbackFailed, this, [this](const QString& error) {
        TEffectFormView v = view_;
        v.PlayVisible = true;
        SetView(v);
        emit openFailed(error);
    });
}

TEffectFormModel::~TEffectFormModel()
{
    player_->Close();
}

const TEffect_values& TEffectFormModel::Values() const
{
    return doc_.EffectValues;
}

// A clip that opens but cannot be rewound is closed again, so on error none stays open; the caller
// gets the error of the step that failed.
MediaError TEffectFormModel::OpenOverlayClip(const QString& path)
{
    MediaError e = context_.OpenOverlayClip(path);
    if (e.Ok())
        e = context_.RewindOverlayClip();
    if (e.IsError())
        context_.CloseOverlayClip();
    return e;
}

// Signals only on a real difference, so a method that changes several fields causes one
// viewChanged at most.
void TEffectFormModel::SetView(const TEffectFormView& v)
{
    if (v == view_)
        return;
    view_ = v;
    emit viewChanged();
}

// False means there is no current source. True says only that opening was requested; its outcome
// comes through the player's opened signal.
bool TEffectFormModel::Activate()
{
    if (context_.OverlayClipOpen())
        context_.RewindOverlayClip();
    saved_ = doc_.EffectValues;
    box_->Set(doc_.EffectValues);
    dragging_ = resume_ = false;
    left_ = right_ = QImage();
    frameSize_ = {};
    TEffectFormView v;
    v.Mirror = doc_.EffectValues.Mirror != 0;
    v.Flip = doc_.EffectValues.Flip != 0;
    view_ = v;
    SelectEffect(0);
    // Emitted explicitly because view_ was assigned directly: if SelectEffect then finds nothing
    // to change, SetView stays silent and the form would keep its old state.
    emit viewChanged();
    const TList_item* source = doc_.Current();
    if (!source) {
        duration_ = 0;
        return false;
    }
    duration_ = source->Duration;
    player_->Open(source->FileName);
    return true;
}

void TEffectFormModel::Close()
{
    player_->Close();
    dragging_ = resume_ = false;
    TEffectFormView v = view_;
    v.PlayVisible = true;
    SetView(v);
    doc_.CommitLayers();
}

// Restores the values before Close, because Close commits the document.
void TEffectFormModel::Cancel()
{
    doc_.EffectValues = saved_;
    box_->Set(saved_);
    TEffectFormView v = view_;
    v.Mirror = saved_.Mirror != 0;
    v.Flip = saved_.Flip != 0;
    v.Value = Field(doc_.EffectValues, v.Current);
    v.ValueKnob = KnobForValue(v.Current, v.Value);
    SetView(v);
    Close();
}

void TEffectFormModel::SelectEffect(int tag)
{
    TEffectFormView v = view_;
    v.Current = std::clamp(tag, 0, EffectCount - 1);
    v.Value = Field(doc_.EffectValues, v.Current);
    v.ValueKnob = std::clamp(KnobForValue(v.Current, v.Value), KnobMin, KnobMax);
    SetView(v);
}

// resume_ is only ever set here, not cleared, so a second call in the same drag, when playback is
// already paused, does not forget that it must restart.
void TEffectFormModel::PauseForDrag()
{
    dragging_ = true;
    if (player_->Playing()) {
        Pause();
        resume_ = true;
    }
}

void TEffectFormModel::ResumeAfterDrag()
{
    dragging_ = false;
    if (resume_) {
        resume_ = false;
        Play();
    }
}

void TEffectFormModel::KnobDown()
{
    PauseForDrag();
}

void TEffectFormModel::KnobUp()
{
    ResumeAfterDrag();
}

void TEffectFormModel::KnobAt(int left)
{
    // A move without a preceding KnobDown starts the drag itself; KnobUp is still needed to end
    // it.
    if (!dragging_)
        PauseForDrag();
    TEffectFormView v = view_;
    v.ValueKnob = std::clamp(left, KnobMin, KnobMax);
    v.Value = ValueFromKnob(v.Current, v.ValueKnob);
    // Compared before the new value is stored, otherwise the two would always be equal and the
    // scratch lines would not be rebuilt.
    const bool oldFilmChanged = v.Current == 8 && doc_.EffectValues.OldFilm != v.Value;
    Field(doc_.EffectValues, v.Current) = v.Value;
    SetView(v);
    // The lines depend on the frame width, which is known only once the source has opened. They
    // are rebuilt before ValuesChanged so that the refreshed picture can use them.
    if (oldFilmChanged && frameSize_.width() > 0)
        context_.RebuildScratchLines(doc_.EffectValues, frameSize_.width());
    ValuesChanged();
}

void TEffectFormModel::ToggleMirror()
{
    doc_.EffectValues.Mirror = doc_.EffectValues.Mirror ? 0 : 1;
    TEffectFormView v = view_;
    v.Mirror = doc_.EffectValues.Mirror != 0;
    SetView(v);
    ValuesChanged();
}

void TEffectFormModel::ToggleFlip()
{
    doc_.EffectValues.Flip = doc_.EffectValues.Flip ? 0 : 1;
    TEffectFormView v = view_;
    v.Flip = doc_.EffectValues.Flip != 0;
    SetView(v);
    ValuesChanged();
}

void TEffectFormModel::Reset()
{
    // The scratch lines stay as they are: they are made anew on the next
    // change of the old-film value.
    TEffectFormView v = view_;
    Field(doc_.EffectValues, v.Current) = 0;
    v.Value = 0;
    v.ValueKnob = ZeroKnob(v.Current);
    SetView(v);
    ValuesChanged();
}

// The selected effect stays selected, so its knob goes to that effect's own zero point: the centre
// for 0 to 2, the left end otherwise.
void TEffectFormModel::ResetAll()
{
    doc_.EffectValues = TEffect_values{};
    TEffectFormView v = view_;
    v.Value = 0;
    v.ValueKnob = ZeroKnob(v.Current);
    v.Mirror = v.Flip = false;
    SetView(v);
    ValuesChanged();
}

void TEffectFormModel::ValuesChanged()
{
    // The box is filled before the refresh; the other way round the picture could be drawn with
    // the old values.
    box_->Set(doc_.EffectValues);
    player_->Refresh();
}

void TEffectFormModel::Play()
{
    player_->Play();
    TEffectFormView v = view_;
    v.PlayVisible = false;
    SetView(v);
}

void TEffectFormModel::Pause()
{
    player_->Pause();
    TEffectFormView v = view_;
    v.PlayVisible = true;
    SetView(v);
}

void TEffectFormModel::Stop()
{
    // Forgets a pending restart, so releasing the mouse after a stop in mid-drag does not start
    // playback again.
    resume_ = false;
    player_->Stop();
    TEffectFormView v = view_;
    v.PlayVisible = true;
    v.SliderLeft = TrackLeft;
    v.PlayedWidth = 0;
    SetView(v);
}

void TEffectFormModel::SliderDown()
{
    PauseForDrag();
}

void TEffectFormModel::SliderAt(int left)
{
    if (!dragging_)
        PauseForDrag();
    TEffectFormView v = view_;
    v.SliderLeft = std::clamp(left, SliderMin, SliderMax);
    v.PlayedWidth = std::max(0, v.SliderLeft - TrackLeft);
    SetView(v);
    // The time comes from the clamped position, so the picture sought matches the knob as shown
    // even when the mouse is beyond the track.
    player_->SeekTo(TimeAtSlider(v.SliderLeft, duration_), duration_);
}

void TEffectFormModel::SliderUp()
{
    ResumeAfterDrag();
}
