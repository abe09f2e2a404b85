/*
 * Keeps the panel's view, the document's pending picture and the selected picture layer in step.
 * The setters, the knobs and Browsed write the layer, and for a knob its current key too, and then
 * ask the editor for a redraw. In the other direction Follow runs on the editor's viewChanged and
 * copies selection and size into the view. The pending picture is held by the document, not by
 * this model; StartUp fills it once and LoadPending puts a new file into it.
 */
#include "watermark/job/image_editor_model.h"

#include "services/ini_file.h"
#include "services/log.h"
#include "services/program_dir.h"
#include "services/rounding.h"
#include "watermark/job/default_badge.h"
#include "watermark/job/layer_keys.h"
#include "watermark/job/picture_check.h"
#include "watermark/layers/image_frame_source.h"
#include "watermark/layers/image_layer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

namespace {

QString SetupIni()
{
    return ProgramDir() + QStringLiteral("Setup.ini");
}

} // namespace

TImageEditorModel::TImageEditorModel(TEditorModel& editor, QObject* parent) : QObject(parent), editor_(editor)
{
    // The pending picture must be in place before the view reads PendingAnimated; the connection
    // comes last, so Follow first meets a finished view.
    StartUp();
    view_.KeepLoopEnabled = Pending().PendingAnimated;
    connect(&editor_, &TEditorModel::viewChanged, this, &TImageEditorModel::Follow);
}

void TImageEditorModel::StartUp()
{
    TPendingPicture& p = Pending();
    if (p.Started)
        return;
    // Set before the loading, so the logo is tried once per document even when it turns out to be
    // unusable.
    p.Started = true;
    DefaultBadge(p.PendingImage, p.PendingMask);
    p.PendingAnimated = false;
    const QString logo = IniFile(SetupIni()).ReadString(QStringLiteral("Setup"), QStringLiteral("logo"), QString());
    // Quiet, because nobody can be connected to tips() while the constructor runs. If the logo
    // fails, the badge stays.
    if (!logo.isEmpty() && QFileInfo(logo).isFile() && LoadPending(logo, true))
        p.PendingImagePath = logo;
}

// For a 400 × 200 picture in the 120 × 120 box the ratio is 2: height 120 asks for width 240, so
// the width becomes 120 and the height 60, giving (0, 30, 120, 60).
QRect TImageEditorModel::ThumbnailRect(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // As wide as the box's height allows, then reduced to its width, then to
    // its height.
    const double ratio = double(picture.width()) / picture.height();
    double h = box.height();
    double w = h * ratio;
    if (w > box.width()) {
        w = box.width();
        h = w / ratio;
    }
    if (h > box.height()) {
        h = box.height();
        w = h * ratio;
    }
    // A very flat picture would round to nothing: 1000 × 1 gives a height of 0.12, which is raised
    // to 1.
    const int iw = std::max(1, RoundHalfEvenInt(w)), ih = std::max(1, RoundHalfEvenInt(h));
    return QRect((box.width() - iw) / 2, (box.height() - ih) / 2, iw, ih);
}

bool TImageEditorModel::LoadPending(const QString& path, bool quiet)
{
    QString problem = PictureProblem(path);
    // Decoded into a local frame, so the pending picture is touched only after the checks have
    // passed.
    TPictureFrame frame;
    if (problem.isEmpty()) {
        TImageFrameSource source;
        if (!source.Load(path, 0, frame) || frame.Picture.width() <= 0)
            problem = QStringLiteral("The picture \"%1\" can not be loaded.").arg(QFileInfo(path).fileName());
    }
    if (!problem.isEmpty()) {
        LogMessage(QStringLiteral("Picture editor: ") + problem);
        if (!quiet)
            emit tips(problem);
        return false;
    }
    TPendingPicture& p = Pending();
    p.PendingImagePath = path;
    p.PendingImage = std::move(frame.Picture);
    p.PendingMask = std::move(frame.Mask);
    p.PendingAnimated = frame.FrameCount >= 2;
    IniFile setup(SetupIni());
    // A failed write is only logged, since the picture is already in use.
    if (!setup.WriteString(QStringLiteral("Setup"), QStringLiteral("logo"), path))
        LogMessage(setup.lastError());
    emit thumbnailChanged();
    return true;
}

TImageLayer* TImageEditorModel::SelectedImage() const
{
    TessalineDocument& doc = editor_.Document();
    const int i = doc.CurrentLayer;
    if (i < 0 || i >= int(doc.LayerList.size()) || !doc.LayerList[i] || doc.LayerList[i]->Kind != LayerImage)
        return nullptr;
    return static_cast<TImageLayer*>(doc.LayerList[i].get());
}

void TImageEditorModel::AddLayer()
{
    const TPendingPicture& p = Pending();
    QImage badge, badgeMask;
    DefaultBadge(badge, badgeMask);
    // A pending file that has gone or broken since it was chosen gives the
    // default picture, as a missing one does.
    const QString file =
        !p.PendingImagePath.isEmpty() && PictureProblem(p.PendingImagePath).isEmpty() ? p.PendingImagePath : QString();
    auto layer = std::make_unique<TImageLayer>(badge, file, badgeMask);
    QRandomGenerator rng(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    TMyIMAGE_LAYER& s = layer->Settings;
    // bounded(20) gives 0 … 19, so a new picture starts at 40 … 59 both ways and pictures added in
    // a row seldom coincide.
    s.PosX = 40 + rng.bounded(20);
    s.PosY = 40 + rng.bounded(20);
    s.WidthPct = 100;
    s.HeightPct = 100;
    s.Opacity = 255;
    s.RotationTotal = 0;
    s.Angle = 0;
    s.BlendMode = 0;
    s.Tile = false;
    layer->KeepLooping = true;
    // Taken from the layer and not from PendingImage, which may show another picture after
    // LoadLayer; it must be done before the layer is moved away.
    s.ScaledWidth = layer->Picture.width();
    s.ScaledHeight = layer->Picture.height();
    editor_.InsertLayer(std::move(layer));
    editor_.Redraw();
}

void TImageEditorModel::Browsed(const QString& previousPath)
{
    TPendingPicture& p = Pending();
    // A copy, because LoadPending assigns to this very member. An unchanged path is loaded and
    // given to the layer again all the same.
    const QString path = p.PendingImagePath;
    if (path.isEmpty())
        return;
    if (!LoadPending(path)) {
        // Nothing changes: not the pending picture, not the layer.
        p.PendingImagePath = previousPath;
        return;
    }
    view_.KeepLoopEnabled = p.PendingAnimated;
    emit viewChanged();
    if (editor_.Flags().Updating)
        return;
    TImageLayer* layer = SelectedImage();
    if (!layer)
        return;
    layer->FileName = path;
    // The layer reads the file itself, starting from a cleared animation state. Should that fail,
    // it takes the picture LoadPending has just decoded.
    layer->Animated = false;
    layer->FrameIndex = 0;
    if (!layer->LoadFrame(0)) {
        layer->Picture = p.PendingImage;
        layer->Mask = p.PendingMask;
    }
    TMyIMAGE_LAYER& s = layer->Settings;
    s.ScaledWidth = p.PendingImage.width();
    s.ScaledHeight = p.PendingImage.height();
    s.AutoSize = view_.AutoSize;
    const QImage& frame = editor_.Frame();
    if (!frame.isNull()) {
        s.RelWidth = double(s.ScaledWidth) / frame.width();
        s.RelHeight = double(s.ScaledHeight) / frame.height();
    }
    editor_.Redraw();
    emit editor_.listChanged(); // the row's picture
}

// ---- following the editor -------------------------------------------------

void TImageEditorModel::Follow()
{
    const TEditorView& ev = editor_.View();
    TessalineDocument& doc = editor_.Document();
    const int row = ev.SelectedRow;
    const TLayer* layer = row >= 0 && row < int(doc.LayerList.size()) ? doc.LayerList[row].get() : nullptr;
    bool changed = false;
    // followed_ is only compared, never dereferenced, so it may outlive its layer. A layer moved
    // to another row counts as a new selection.
    if (layer != followed_ || row != followedRow_) {
        followed_ = layer;
        followedRow_ = row;
        // The row comes from the editor's view, SelectedImage goes by CurrentLayer; both must name
        // the same picture.
        if (TImageLayer* image = SelectedImage(); image && image == layer) {
            LoadLayer(*image);
            changed = true;
        }
    }
    // A key loaded by the timeline carries its own size.
    if (ev.WidthPct != view_.WidthLabel || ev.HeightPct != view_.HeightLabel) {
        ShowPercent(ev.WidthPct, ev.HeightPct);
        changed = true;
    }
    if (changed)
        emit viewChanged();
}

// Deep copies keep the thumbnail apart from later changes to the layer's pixels. Afterwards
// PendingImage and PendingImagePath may belong to different pictures.
void TImageEditorModel::LoadLayer(const TImageLayer& layer)
{
    TPendingPicture& p = Pending();
    // The thumbnail shows the selected layer's picture; the pending path
    // stays, so new layers are still made from the library's choice.
    p.PendingImage = layer.Picture.copy();
    p.PendingMask = layer.Mask.copy();
    const TMyIMAGE_LAYER& s = layer.Settings;
    ShowPercent(s.WidthPct, s.HeightPct);
    view_.BlendMode = std::clamp(s.BlendMode, 0, 8);
    view_.KeepLooping = layer.KeepLooping;
    view_.AutoSize = s.AutoSize;
    view_.HeightEnabled = !s.AutoSize;
    emit thumbnailChanged();
}

// The 42 pixels from 669 to 711 cover 0 … 200 %, so one pixel is nearly 5 %: left 680 gives 11 *
// 100 / 21 = 52.4, hence 52.
int TImageEditorModel::KnobPercent(int left)
{
    return std::clamp(RoundHalfEvenInt((left - 669) * 100.0 / 21.0), 0, 200);
}

// The way back can change a percentage: 75 gives 15.75, rounded to 16, so left 685, which
// KnobPercent reads as 76. That is why the view keeps the labels beside the knobs. Nothing is
// limited here.
int TImageEditorModel::PercentKnob(int pct)
{
    return RoundHalfEvenInt(pct * 0.21) + 669;
}

void TImageEditorModel::ShowPercent(int widthPct, int heightPct)
{
    view_.WidthLabel = widthPct;
    view_.HeightLabel = heightPct;
    view_.WidthKnob = PercentKnob(widthPct);
    view_.HeightKnob = PercentKnob(heightPct);
}

// ---- size knobs -------------------------------------------------------------

void TImageEditorModel::SizeKnobDown(int screenX)
{
    editor_.Flags().Dragging = true;
    editor_.Flags().LastMouse = {screenX, 0};
}

void TImageEditorModel::SizeKnobUp()
{
    editor_.Flags().Dragging = false;
}

void TImageEditorModel::SizeKnobMove(bool height, int screenX)
{
    if (!editor_.Flags().Dragging)
        return;
    const int left = (height ? view_.HeightKnob : view_.WidthKnob) + screenX - editor_.Flags().LastMouse.x();
    SizeKnobAt(height, left);
    // Moved on even when the knob was refused at its end: at 710 a step of 5 is dropped, and a
    // following step of -1 gives 709.
    editor_.Flags().LastMouse.setX(screenX);
}

void TImageEditorModel::SizeKnobAt(bool height, int left)
{
    if (editor_.Rows() == 0) {
        emit viewChanged(); // the knobs stay where they were
        return;
    }
    int& dragged = height ? view_.HeightKnob : view_.WidthKnob;
    int& other = height ? view_.WidthKnob : view_.HeightKnob;
    // Measured before dragged is overwritten, since the locked knob needs the same distance. Both
    // references point into view_.
    const int delta = left - dragged;
    if (left > SizeKnobLow && left < SizeKnobHigh)
        dragged = left;
    // Locked, the other knob takes the same movement under the same rule, so
    // the difference between the two stays.
    if (view_.SizeLock && other + delta > SizeKnobLow && other + delta < SizeKnobHigh)
        other += delta;
    TImageLayer* layer = SelectedImage();
    if (layer) {
        TLayerKeys keys(layer);
        TKeyValues v = keys.Settings();
        // Only a knob that takes part in the drag is turned into a percentage; reading the other
        // one back could make a stored 75 into 76.
        if (!height || view_.SizeLock)
            v.WidthPct = view_.WidthLabel = KnobPercent(view_.WidthKnob);
        if (height || view_.SizeLock)
            v.HeightPct = view_.HeightLabel = KnobPercent(view_.HeightKnob);
        keys.Write(v, KeySize, keys.CurKey());
        // The labels already hold the new numbers, so a Follow set off by this call compares
        // against them.
        editor_.ShowSize(view_.WidthLabel, view_.HeightLabel);
    }
    if (layer && view_.AutoSize) {
        // The automatic ratios follow the new size (the box is unchecked
        // and checked again).
        SetAutoSize(false);
        SetAutoSize(true);
    } else {
        editor_.Redraw();
    }
    emit viewChanged();
}

void TImageEditorModel::SetSizeLock(bool down)
{
    view_.SizeLock = down;
    emit viewChanged();
}

// ---- the other controls -----------------------------------------------------

void TImageEditorModel::SetAutoSize(bool checked)
{
    // Dropped whole while Updating is set: neither the view nor the layer takes the value.
    if (editor_.Flags().Updating)
        return;
    view_.AutoSize = checked;
    view_.HeightEnabled = !checked;
    if (TImageLayer* layer = SelectedImage()) {
        TMyIMAGE_LAYER& s = layer->Settings;
        s.AutoSize = checked;
        const QImage& frame = editor_.Frame();
        if (!frame.isNull() && frame.width() > 0 && frame.height() > 0) {
            s.RelWidth = double(s.ScaledWidth) / frame.width();
            s.RelHeight = double(s.ScaledHeight) / frame.height();
        }
        editor_.Redraw();
    }
    emit viewChanged();
}

void TImageEditorModel::SetBlendMode(int mode)
{
    // Limited first, so view and layer hold the same mode: 12 becomes 8 in both.
    view_.BlendMode = std::clamp(mode, 0, 8);
    if (TImageLayer* layer = SelectedImage()) {
        layer->Settings.BlendMode = view_.BlendMode;
        editor_.Redraw();
    }
    emit viewChanged();
}

void TImageEditorModel::SetKeepLooping(bool checked)
{
    if (editor_.Flags().Updating)
        return;
    view_.KeepLooping = checked;
    if (TImageLayer* layer = SelectedImage()) {
        layer->KeepLooping = checked;
        editor_.Redraw();
    }
    emit viewChanged();
}

// Presets run row by row from the top left, and the result is in percent of the frame. For n = 6
// with 480 × 270 drawn on 1920 × 1080, column 2 gives 1440 / 1920 = 75 and row 1 gives 405 / 1080
// = 37.5, rounded to the even 38. A picture larger than the frame gets negative values in the
// centred and far places.
QPointF TImageEditorModel::PresetPosition(int n, QSize frame, QSize drawn)
{
    if (n < 1 || n > 9 || frame.isEmpty())
        return {};
    const double F = frame.width(), H = frame.height();
    const double w = drawn.width(), h = drawn.height();
    const int column = (n - 1) % 3, row = (n - 1) / 3;
    const double x = column == 0 ? 5 : column == 1 ? RoundHalfEven((F - w) / 2 / F * 100) : RoundHalfEven((F - w) / F * 100);
    const double y = row == 0 ? 5 : row == 1 ? RoundHalfEven((H / 2 - h / 2) / H * 100) : RoundHalfEven((H - h) / H * 100);
    return {x, y};
}

void TImageEditorModel::Preset(int n)
{
    TImageLayer* layer = SelectedImage();
    const QImage& frame = editor_.Frame();
    if (!layer || frame.isNull() || editor_.Flags().Updating)
        return;
    const TMyIMAGE_LAYER& s = layer->Settings;
    const QPointF p = PresetPosition(n, frame.size(), QSize(s.ScaledWidth, s.ScaledHeight));
    // Sent through the editor model, which has the rules for positions and keys, instead of being
    // written into Settings here.
    editor_.SetPosition(p.x(), p.y());
    emit editor_.viewChanged(); // the position edits show the new place
}
