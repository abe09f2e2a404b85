/*
 * Keeps the state of one layer editor: the bare video frame, the values its controls show, and
 * playback. Knob, slider, list and mouse calls become layer values written through TLayerKeys,
 * after which Redraw paints the layers on a copy of the frame and signals the view. During
 * playback a worker draws instead and its pictures arrive in OnPlayedFrame, so Redraw only commits
 * a new snapshot. flags_ is shared with the timeline: Dragging marks a held mouse, Updating a load
 * that must not be written back, and ResumePlay playback that a seek interrupted.
 */
#include "watermark/job/editor_model.h"

#include "services/log.h"
#include "services/rounding.h"
#include "watermark/job/layer_keys.h"
#include "watermark/job/media_editor_decoder.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// PLAY_Timer's interval for each speed_box item.
constexpr int kIntervals[] = {33, 40, 42, 66, 125, 250};

// The opacity and rotation tracks run from 551 to 711, 160 pixels. Opacity 128 gives 80 + 551 =
// 631, and an angle of 90 gives 40 + 551 = 591.
int OpacityKnobLeft(int opacity) { return RoundHalfEvenInt(opacity * 160.0 / 255.0) + 551; }
int RotateKnobLeft(int angle) { return RoundHalfEvenInt(angle * 160.0 / 360.0) + 551; }
// The tile track is shorter, 639 to 711 for a spacing of 0 to 100; 50 gives 36 + 639 = 675.
int TileKnobLeft(int spacing) { return RoundHalfEvenInt(spacing * 0.72) + 639; }

} // namespace

TEditorModel::TEditorModel(TessalineDocument& doc, int kind, std::unique_ptr<TEditorDecoder> decoder, QObject* parent)
    : QObject(parent),
      doc_(doc),
      kind_(EditorKind(kind)),
      decoder_(decoder ? std::move(decoder) : std::make_unique<TMediaEditorDecoder>()),
      timeline_(doc, flags_, kind_.Kind, *this),
      player_(doc.Snapshots())
{
    connect(&player_, &TEditorPlayer::frameReady, this,
            [this](const QImage& picture, qint64 t) { OnPlayedFrame(picture, t); });
    connect(&player_, &TEditorPlayer::failed, this, [this](const QString& error) {
        LogMessage(QStringLiteral("Editor playback: ") + error);
        Pause();
    });
}

TEditorModel::~TEditorModel()
{
    // Playback has to end before the members its handlers use are destroyed.
    player_.Stop();
}

void TEditorModel::Changed()
{
    emit viewChanged();
}

bool TEditorModel::Activate()
{
    if (doc_.Closing)
        return true;
    player_.Stop();
    flags_.Updating = true;
    // Frozen is the one view setting that survives the reset to defaults.
    const bool frozen = view_.Frozen;
    view_ = TEditorView{};
    view_.Frozen = frozen;
    // The picture editor's position edits read 10 and 50 until a layer gives
    // them its own place.
    if (kind_.Kind == LayerImage) {
        view_.PosX = 10.0;
        view_.PosY = 50.0;
    }
    flags_.Updating = false;

    const TList_item* source = doc_.Current();
    if (!source)
        return false;
    doc_.VideoDuration = source->Duration;
    // The calls depend on each other in this order, and the first failure ends the chain. The view
    // has been reset by then, but no signal has been sent.
    if (!decoder_->Open(source->FileName) || !decoder_->Seek(0) || !decoder_->DecodeNextFrame() ||
        !decoder_->FrameInto(frame_))
        return false;
    shownTime_ = decoder_->FrameTime();

    // The cursor goes back before Redraw below, since layers are drawn for the cursor's time.
    timeline_.ResetCursor();
    timeline_.Paint();
    view_.CurrentTime = shownTime_;
    view_.TotalTime = doc_.VideoDuration;

    view_.ListVisible = Rows() > 0;
    emit listChanged();
    if (Rows() > 0)
        SelectRow(0);
    Redraw();
    emit timelineChanged();
    Changed();
    return true;
}

void TEditorModel::Close()
{
    player_.Stop();
    view_.PlayVisible = true;
    flags_.Dragging = false;
    flags_.ResumePlay = false;
    doc_.CommitLayers();
    Changed();
}

void TEditorModel::Redraw()
{
    if (doc_.Closing)
        return;
    if (Playing()) {
        // The worker draws the next frame from this snapshot.
        doc_.CommitLayers();
        return;
    }
    if (frame_.isNull())
        return;
    // Layers go onto a copy so that frame_ stays bare; otherwise each redraw would paint over the
    // layers of the one before.
    QImage picture = frame_.copy();
    DrawLayers(picture);
    doc_.FrameBitmap = std::move(picture);
    emit previewChanged();
}

void TEditorModel::DrawLayers(QImage& picture)
{
    const int64_t t = timeline_.CursorTime();
    try {
        // Drawn from the last row to the first, so row 0 ends up on top. An exception ends the
        // loop, and the layers drawn until then stay in the picture.
        for (int i = Rows() - 1; i >= 0; --i) {
            TLayer* layer = doc_.LayerList[i].get();
            if (layer && layer->Visible)
                layer->Draw(picture, false, t);
        }
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Error occurs OnVideoHook: ") + QString::fromUtf8(e.what()));
    }
}

void TEditorModel::CatchUp()
{
    // Stopped, the last redraw evaluated the layers at the cursor already.
    // Playing, the worker draws its own clones and these keep the values of
    // the time playback started: draw them once, off screen, at the cursor.
    if (!Playing() || frame_.isNull())
        return;
    QImage scratch = frame_.copy();
    DrawLayers(scratch);
}

// ---- player -------------------------------------------------------------

void TEditorModel::ShowFrameTime(int64_t t)
{
    if (doc_.VideoDuration > 0 && t >= 0) {
        // Maps time onto 433 pixels starting at 27. At 5 s of a 10 s video that is 27 + 216 = 243,
        // with a track width of 215.
        view_.SliderLeft = static_cast<int>(27 + t * 433 / doc_.VideoDuration);
        view_.TrackWidth = std::max(0, view_.SliderLeft - 28);
    }
    view_.CurrentTime = std::max<int64_t>(0, t);
}

void TEditorModel::Play()
{
    if (Playing() || frame_.isNull())
        return;
    // The worker draws from the document's snapshot, so pending edits are committed before it
    // starts.
    doc_.CommitLayers();
    view_.PlayVisible = false;
    player_.Start(decoder_->FileName(), shownTime_, interval_);
    Changed();
}

void TEditorModel::Pause()
{
    // Read before Stop, which ends the playing state.
    const bool was = Playing();
    player_.Stop();
    view_.PlayVisible = true;
    // Played pictures never reach frame_, which still holds the frame from before playback, so the
    // frame at shownTime_ is decoded anew.
    if (was) {
        // Edits go on over the frame that is on screen.
        decoder_->Seek(shownTime_);
        if (decoder_->DecodeNextFrame())
            decoder_->FrameInto(frame_);
        Redraw();
    }
    Changed();
}

void TEditorModel::Stop()
{
    view_.SliderLeft = SliderMin;
    view_.TrackWidth = 0;
    player_.Stop();
    // Without this, a drag still in progress would start playback again on release.
    flags_.ResumePlay = false;
    view_.PlayVisible = true;
    decoder_->Seek(0);
    if (decoder_->DecodeNextFrame() && decoder_->FrameInto(frame_)) {
        shownTime_ = decoder_->FrameTime();
        timeline_.ResetCursor();
        timeline_.Paint();
        view_.CurrentTime = shownTime_;
        Redraw();
        emit timelineChanged();
    }
    Changed();
}

void TEditorModel::SetSpeed(int item)
{
    if (item < 0 || item >= int(std::size(kIntervals)))
        return;
    interval_ = kIntervals[item];
    player_.SetInterval(interval_);
}

// Moves the decoder and, if a frame comes, updates frame_ and shownTime_ together. Running
// playback is stopped and marked for SliderUp or DragEnded to resume. Redrawing and moving the
// cursor are left to the caller.
bool TEditorModel::Seek(int64_t us)
{
    if (Playing()) {
        player_.Stop();
        flags_.ResumePlay = true;
    }
    decoder_->Seek(us);
    bool got = decoder_->DecodeNextFrame();
    if (!got) {
        // Past the last frame: step back from the end by 10 ms until a frame
        // comes, at the latest at time 0. A file whose frames stop long
        // before its stated duration would take hours of 10 ms steps, so
        // after the first second the step doubles each time.
        int64_t t = doc_.VideoDuration;
        // In microseconds. The step starts doubling after the 101st try, so even a gap of one hour
        // takes no more than 119 seeks.
        int64_t step = 10000;
        int steps = 0;
        while (decoder_->FrameTime() < 0 && t > 0) {
            t = std::max<int64_t>(0, t - step);
            if (++steps > 100)
                step *= 2;
            decoder_->Seek(t);
            got = decoder_->DecodeNextFrame();
        }
    }
    if (got && decoder_->FrameInto(frame_))
        shownTime_ = decoder_->FrameTime();
    return got;
}

// The timeline cursor is not moved here; Redraw draws the layers at the time the cursor already
// has. Without a valid decoder frame, the label and slider fall back to the last shown time.
void TEditorModel::SeekAndShow(int64_t us)
{
    Seek(us);
    Redraw();
    ShowFrameTime(decoder_->FrameTime() >= 0 ? decoder_->FrameTime() : shownTime_);
    emit timelineChanged();
    Changed();
}

void TEditorModel::OnPlayedFrame(const QImage& picture, int64_t t)
{
    // Called ahead of the drag check, so pictures shown during a drag are acknowledged to the
    // player too.
    player_.Taken();
    shownTime_ = t;
    doc_.FrameBitmap = picture;
    emit previewChanged();
    // A knob or a layer dragged while playing: the video and the edit go on
    // showing, the cursor, slider and time label wait for the mouse.
    if (flags_.Dragging)
        return;
    ShowFrameTime(t);
    timeline_.FollowTime(t);
    emit timelineChanged();
    Changed();
}

void TEditorModel::SliderDown(int screenX)
{
    flags_.Dragging = true;
    flags_.LastMouse = {screenX, 0};
}

void TEditorModel::SliderMove(int screenX)
{
    if (!flags_.Dragging)
        return;
    const int left = view_.SliderLeft + screenX - flags_.LastMouse.x();
    flags_.LastMouse.setX(screenX);
    SliderAt(left);
}

void TEditorModel::SliderAt(int left)
{
    if (doc_.VideoDuration <= 0)
        return;
    // Both limits are exclusive, and a position beyond them leaves the slider where it was; the
    // seek below still runs from there.
    if (left > SliderMin && left < SliderMax)
        view_.SliderLeft = left;
    view_.TrackWidth = std::max(0, view_.SliderLeft - 28);
    // The time per pixel is rounded first: a 10 s video gives 23095 µs, so slider position 243
    // seeks to 216 × 23095 = 4988520 µs.
    Seek(int64_t(view_.SliderLeft - 27) * RoundHalfEven(double(doc_.VideoDuration) / 433.0));
    const int64_t t = std::max<int64_t>(0, decoder_->FrameTime());
    // The cursor must follow before Redraw, or the layers would be drawn for the old time on the
    // new frame.
    timeline_.FollowTime(t);
    view_.CurrentTime = t;
    Redraw();
    emit timelineChanged();
    Changed();
}

void TEditorModel::SliderUp()
{
    flags_.Dragging = false;
    if (flags_.ResumePlay) {
        // Cleared before Play, so the request is used up once.
        flags_.ResumePlay = false;
        Play();
    } else {
        Redraw();
    }
}

void TEditorModel::DragEnded()
{
    if (flags_.ResumePlay) {
        flags_.ResumePlay = false;
        Play();
    }
}

// ---- knobs and values -----------------------------------------------------

void TEditorModel::LoadValues(const TKeyValues& v, unsigned fields)
{
    if (fields & KeyPosition) {
        view_.PosX = v.PosX;
        view_.PosY = v.PosY;
    }
    if (fields & KeyOpacity) {
        view_.OpacityKnob = OpacityKnobLeft(v.Opacity);
        view_.OpacityLabel = RoundHalfEvenInt(v.Opacity * 100.0 / 255.0);
    }
    if (fields & KeyRotation) {
        view_.RotateKnob = RotateKnobLeft(v.Angle);
        view_.AngleLabel = v.Angle;
        // Recovers the repeat count from the stored total: 270 over an angle of 90 gives 3. An
        // angle of 0 cannot be divided by and gives 1.
        view_.RotateX = v.Angle != 0 ? static_cast<int>(std::clamp<int64_t>(v.RotationTotal / v.Angle, 1, 10000)) : 1;
    }
    if (fields & KeySize) {
        view_.WidthPct = v.WidthPct;
        view_.HeightPct = v.HeightPct;
    }
    if (fields & KeyTile) {
        view_.TileKnob = TileKnobLeft(v.TileSpacing);
        view_.TileLabel = v.TileSpacing;
        view_.Tile = v.Tile;
    }
}

// Groups the editor writes per key go to the current key; for others -1 is passed, which means not
// keyed. The shape editor's position is such a case. Callers check first that a layer is selected.
void TEditorModel::WriteKey(const TKeyValues& v, unsigned fields)
{
    TLayerKeys keys(Selected());
    keys.Write(v, fields, (kind_.WrittenFields & fields) ? keys.CurKey() : -1);
}

void TEditorModel::KnobDown(int screenX)
{
    flags_.Dragging = true;
    flags_.LastMouse = {screenX, 0};
}

void TEditorModel::KnobUp()
{
    flags_.Dragging = false;
}

void TEditorModel::KnobMove(TKnob knob, int screenX)
{
    if (!flags_.Dragging)
        return;
    const int left = KnobLeft(knob) + screenX - flags_.LastMouse.x();
    flags_.LastMouse.setX(screenX);
    KnobAt(knob, left);
}

int& TEditorModel::KnobLeft(TKnob knob)
{
    return knob == TKnob::Opacity ? view_.OpacityKnob : knob == TKnob::Rotate ? view_.RotateKnob : view_.TileKnob;
}

void TEditorModel::KnobAt(TKnob knob, int left)
{
    if (Rows() == 0)
        return;
    // Both bounds are exclusive, so the knob stays within 551 to 711, or 639 to 711 for tile
    // spacing.
    const int low = knob == TKnob::Tile ? 638 : 550;
    if (left > low && left < 712)
        KnobLeft(knob) = left;
    // The value follows the knob also when it stayed at the end of its range.
    KnobValue(knob);
    Redraw();
    Changed();
}

void TEditorModel::KnobValue(TKnob knob)
{
    TLayer* layer = Selected();
    if (!layer)
        return;
    TLayerKeys keys(layer);
    TKeyValues v = keys.Settings();
    switch (knob) {
    case TKnob::Opacity:
        // 1.59375 is 255 / 160, the reverse of OpacityKnobLeft. Knob 631 gives 127.5, rounded to
        // the even 128, and the label shows 50.
        v.Opacity = std::clamp(RoundHalfEvenInt((view_.OpacityKnob - 551) * 1.59375), 0, 255);
        view_.OpacityLabel = RoundHalfEvenInt(v.Opacity * 100.0 / 255.0);
        WriteKey(v, KeyOpacity);
        break;
    case TKnob::Rotate: {
        // 2.25 is 360 / 160. The total uses the unrounded degrees: knob 592 is 92.25 degrees, so
        // the angle is 92, but with a repeat of 4 the total is 369, not 368.
        const double degrees = (view_.RotateKnob - 551) * 2.25;
        view_.AngleLabel = std::clamp(RoundHalfEvenInt(degrees), 0, 360);
        v.Angle = view_.AngleLabel;
        v.RotationTotal = RoundHalfEven(degrees * view_.RotateX);
        WriteKey(v, KeyRotation);
        break;
    }
    case TKnob::Tile:
        if (!kind_.TileKnob)
            return;
        v.TileSpacing = std::clamp(RoundHalfEvenInt((view_.TileKnob - 639) * 100.0 / 72.0), 0, 100);
        view_.TileLabel = v.TileSpacing;
        keys.Write(v, KeyTile, -1); // tile spacing is not keyed
        break;
    }
}

void TEditorModel::SetRotateX(int value)
{
    // While Updating is set the values come from the model itself, and writing them back would
    // alter the layer being loaded.
    if (flags_.Updating)
        return;
    view_.RotateX = std::clamp(value, 1, 10000);
    if (!Selected())
        return;
    // The stored total depends on the repeat count, so it is worked out again from the unchanged
    // knob.
    KnobValue(TKnob::Rotate);
    Redraw();
    Changed();
}

void TEditorModel::SetTile(bool tile)
{
    view_.Tile = tile;
    if (flags_.Updating || !kind_.TileKnob || !Selected())
        return;
    TLayerKeys keys(Selected());
    TKeyValues v = keys.Settings();
    v.Tile = tile;
    keys.Write(v, KeyTile, -1);
    Redraw();
}

void TEditorModel::SetPosition(double x, double y)
{
    if (flags_.Updating || !Selected())
        return;
    // The other fields hold defaults, which is harmless because only the position group is
    // written.
    TKeyValues v;
    v.PosX = view_.PosX = x;
    v.PosY = view_.PosY = y;
    WriteKey(v, KeyPosition);
    Redraw();
}

void TEditorModel::LoadKey(int index)
{
    TLayerKeys keys(Selected());
    if (index < 0 || index >= keys.Count())
        return;
    flags_.Updating = true;
    // Loads only the groups this kind of editor reads from key frames, while SelectRow loads them
    // all. Updating keeps the load from being written back.
    LoadValues(keys.Key(index), kind_.LoadedFields);
    flags_.Updating = false;
    Changed();
}

void TEditorModel::ReloadLayer()
{
    SelectRow(doc_.CurrentLayer);
}

// ---- layer list -----------------------------------------------------------

void TEditorModel::SelectRow(int row)
{
    if (row < 0 || row >= Rows() || doc_.Closing)
        return;
    flags_.Updating = true;
    doc_.CurrentLayer = row;
    view_.SelectedRow = row;
    if (TLayer* layer = Selected())
        LoadValues(TLayerKeys(layer).Settings(), KeyPosition | KeyOpacity | KeyRotation | KeySize | KeyTile);
    flags_.Updating = false;
    emit rowSelected();
    timeline_.Paint();
    emit timelineChanged();
    Changed();
}

void TEditorModel::ToggleVisible(int row)
{
    if (row < 0 || row >= Rows())
        return;
    doc_.LayerList[row]->Visible = !doc_.LayerList[row]->Visible;
    emit listChanged();
    Redraw();
}

void TEditorModel::DeleteLayer()
{
    // A reference into the document, so the changes below move the document's own selection.
    int& cur = doc_.CurrentLayer;
    if (cur < 0 || cur >= Rows())
        return;
    ReleaseLayer(doc_.LayerList, cur);
    // The selection stays on the row that moved up, or goes to the one before if the last was
    // deleted: of rows 0 to 2, deleting 1 or 2 selects 1. Deleting the only row gives -1.
    if (cur >= Rows())
        --cur;
    // A neighbour of another kind cannot be edited here, so nothing is selected then.
    if (cur >= 0 && doc_.LayerList[cur]->Kind != kind_.Kind)
        cur = -1;
    view_.SelectedRow = cur;
    emit listChanged();
    if (cur >= 0)
        SelectRow(cur);
    else
        timeline_.Paint();
    emit timelineChanged();
    Redraw();
    Changed();
}

void TEditorModel::MoveUp()
{
    int& cur = doc_.CurrentLayer;
    if (cur <= 0 || cur >= Rows())
        return;
    // List order is also drawing order, so the swap lifts the layer over its neighbour in the
    // picture; the selection moves along with it.
    std::swap(doc_.LayerList[cur], doc_.LayerList[cur - 1]);
    --cur;
    emit listChanged();
    SelectRow(cur);
    Redraw();
}

void TEditorModel::MoveDown()
{
    int& cur = doc_.CurrentLayer;
    if (cur < 0 || cur + 1 >= Rows())
        return;
    std::swap(doc_.LayerList[cur], doc_.LayerList[cur + 1]);
    ++cur;
    emit listChanged();
    SelectRow(cur);
    Redraw();
}

void TEditorModel::ShowSize(int widthPct, int heightPct)
{
    view_.WidthPct = widthPct;
    view_.HeightPct = heightPct;
    Changed();
}

void TEditorModel::SetFrozen(bool frozen)
{
    view_.Frozen = frozen;
    Changed();
}

void TEditorModel::InsertLayer(std::unique_ptr<TLayer> layer)
{
    if (!layer)
        return;
    // Inserted at the front, so the new layer is drawn on top. No redraw happens here.
    doc_.LayerList.insert(doc_.LayerList.begin(), std::move(layer));
    view_.ListVisible = true;
    emit listChanged();
    SelectRow(0);
}

void TEditorModel::RemoveLayer(int index)
{
    if (index < 0 || index >= Rows())
        return;
    ReleaseLayer(doc_.LayerList, index);
    emit listChanged();
    if (Rows() > 0) {
        SelectRow(0);
    } else {
        doc_.CurrentLayer = -1;
        view_.SelectedRow = -1;
        timeline_.Paint();
        emit timelineChanged();
        Changed();
    }
}

// ---- the preview's mouse --------------------------------------------------

QPoint TEditorModel::FramePoint(QPointF control, QSize controlSize, QSize frameSize)
{
    if (frameSize.isEmpty() || controlSize.isEmpty())
        return {};
    // The frame is fitted whole and centred. A 1920 × 1080 frame in a 400 × 300 control has 37.5
    // pixels free above, so control point (200, 150) becomes frame point (960, 540).
    const double scale = std::min(double(controlSize.width()) / frameSize.width(),
                                  double(controlSize.height()) / frameSize.height());
    const double left = (controlSize.width() - frameSize.width() * scale) / 2.0;
    const double top = (controlSize.height() - frameSize.height() * scale) / 2.0;
    return {RoundHalfEvenInt((control.x() - left) / scale), RoundHalfEvenInt((control.y() - top) / scale)};
}

int TEditorModel::LayerAt(QPoint p) const
{
    if (!kind_.PreviewMoves)
        return -1;
    constexpr double eps = 1e-9;
    // Searched from row 0, the topmost, so where layers overlap the one seen in front is hit.
    for (int i = 0; i < Rows(); ++i) {
        TLayer* layer = doc_.LayerList[i].get();
        if (!layer || layer->Kind != kind_.Kind || !layer->Visible)
            continue;
        if (view_.Frozen && i != doc_.CurrentLayer)
            continue;
        TLayerKeys keys(layer);
        TDrawnRect r;
        if (keys.Settings().Tile || !keys.DrawnRect(r))
            continue;
        // The drawn rectangle may have its sides swapped, so they are put in order before the
        // test.
        const double l = std::min(r.Left, r.Right), rt = std::max(r.Left, r.Right);
        const double t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
        if (p.x() >= l - eps && p.x() <= rt + eps && p.y() >= t - eps && p.y() <= b + eps)
            return i;
    }
    return -1;
}

void TEditorModel::PreviewDown(QPoint p)
{
    if (!kind_.PreviewMoves)
        return;
    flags_.Dragging = true;
    CatchUp(); // where the layers are drawn now, not where playback began
    const int hit = LayerAt(p);
    // Kept apart from Dragging, which is set even when the press misses every layer; such a drag
    // moves nothing.
    previewMoving_ = hit >= 0;
    if (hit >= 0) {
        SelectRow(hit);
        emit listChanged();
    }
    flags_.LastMouse = p;
    flags_.AxisLockTaken = false;
}

void TEditorModel::PreviewMove(QPoint p, bool shift)
{
    if (!kind_.PreviewMoves)
        return;
    // With no button held, only the pointer shape is decided, and the view is told just when it
    // changes.
    if (!flags_.Dragging) {
        const bool over = LayerAt(p) >= 0;
        if (over != view_.FourArrows) {
            view_.FourArrows = over;
            Changed();
        }
        return;
    }
    TLayer* layer = Selected();
    if (!previewMoving_ || !layer || frame_.isNull())
        return;
    TLayerKeys keys(layer);
    TKeyValues v = keys.Settings();
    const double fw = frame_.width(), fh = frame_.height();
    // The position goes from percent to pixels, takes the pointer's movement, and goes back. On a
    // 1920 wide frame, 25 percent is 480; moving 48 pixels gives 528, or 27.5 percent.
    const int px = RoundHalfEvenInt(v.PosX / 100.0 * fw);
    const int py = RoundHalfEvenInt(v.PosY / 100.0 * fh);
    const double nx = (p.x() + px - flags_.LastMouse.x()) / fw * 100.0;
    const double ny = (p.y() + py - flags_.LastMouse.y()) / fh * 100.0;
    if (!shift) {
        v.PosX = nx;
        v.PosY = ny;
    } else {
        // The axis is judged from where the drag started, so the first move
        // already goes along the axis the pointer takes.
        if (!flags_.AxisLockTaken) {
            flags_.AxisLockStart = flags_.LastMouse;
            flags_.AxisLockTaken = true;
        }
        // The longer distance since the lock began picks the axis, and a tie goes to the vertical.
        // The other coordinate keeps its stored value.
        const QPoint d = p - flags_.AxisLockStart;
        if (std::abs(d.y()) < std::abs(d.x()))
            v.PosX = nx;
        else
            v.PosY = ny;
    }
    flags_.Updating = true;
    view_.PosX = v.PosX;
    view_.PosY = v.PosY;
    flags_.Updating = false;
    flags_.LastMouse = p;
    WriteKey(v, KeyPosition);
    Redraw();
    Changed();
}

void TEditorModel::PreviewUp()
{
    // With Dragging cleared, the next PreviewMove is a plain hover again; the selected layer stays
    // selected.
    flags_.Dragging = false;
    flags_.AxisLockTaken = false;
    previewMoving_ = false;
}
