/*
 * Lets the user draw, select and reshape shapes on the preview, and keeps the panel's values in
 * step with the selected shape. AddShape builds a layer from the panel and inserts it through the
 * editor; left presses then place points until a right press or a second corner ends the drawing.
 * After that, a press picks a point or a whole shape, and cursor_ as set by that press decides
 * what the following moves drag. The document owns the layers, so drawing_ is a plain pointer to
 * be checked with DrawingAlive before use, while loaded_ is merely compared.
 */
#include "watermark/job/shape_editor_model.h"

#include "services/rounding.h"
#include "watermark/job/layer_keys.h"
#include "watermark/layers/sign_layer.h"

#include <algorithm>
#include <cmath>

namespace {

int Bounded(double value)
{
    // Rounding comes before the limits, so 0.2 rounds to 0 and is raised to 1, and 5000 is cut to
    // 1000.
    return std::clamp(RoundHalfEvenInt(value), 1, 1000);
}

// A filled outline is taken by its inside too: that is where a user reaches
// for a filled rectangle, not its thin border.
bool InsideFilled(const TSignLayer& s, QPoint p)
{
    const bool closed = s.ShapeType == stRectangle || s.ShapeType == stEllipse ||
                        (s.ShapeType == stLine && s.Settings.Closed);
    // The winding rule counts the overlaps of a self-crossing closed line as inside, if its loops
    // turn the same way.
    return closed && s.Settings.Filled && s.Outline().containsPoint(QPointF(p), Qt::WindingFill);
}

bool Near(const TFixedPoint& point, QPoint p, int tolerance)
{
    const QPointF q = FromFixedPoint(point);
    // The test is a square, not a circle: with tolerance 9 a point 9 across and 9 down still
    // counts.
    return std::abs(q.x() - p.x()) <= tolerance && std::abs(q.y() - p.y()) <= tolerance;
}

} // namespace

TShapeEditorModel::TShapeEditorModel(TEditorModel& editor, QObject* parent) : QObject(parent), editor_(editor)
{
    // Every change of the list selection reaches the frame as viewChanged.
    connect(&editor_, &TEditorModel::viewChanged, this, &TShapeEditorModel::SelectionChanged);
}

QStringList TShapeEditorModel::HintLines()
{
    return {QStringLiteral("1: Left click to start creating a shape."), QStringLiteral("2: Right click to finish.")};
}

int TShapeEditorModel::GrabTolerance(int width)
{
    // The reach grows with the frame width: 640 gives 2 + 7 = 9 and 1920 gives 6 + 7 = 13.
    return RoundHalfEvenInt(width / 320.0) + 7;
}

TSignLayer* TShapeEditorModel::SelectedShape() const
{
    // The cast gives null when nothing is selected and when the selected layer is of another kind,
    // so callers have one case to test.
    return dynamic_cast<TSignLayer*>(editor_.Timeline().Selected());
}

// The shape a panel setter may write to. Null while Updating is set, or when the selected shape is
// not of the type asked for; the setter then changes just the panel.
TSignLayer* TShapeEditorModel::EditedShape(int type) const
{
    if (editor_.Flags().Updating)
        return nullptr;
    TSignLayer* s = SelectedShape();
    return s && (type == AnyType || s->ShapeType == type) ? s : nullptr;
}

void TShapeEditorModel::SetCursor(TShapeCursor c)
{
    if (cursor_ == c)
        return;
    cursor_ = c;
    emit changed();
}

void TShapeEditorModel::ClearPointEdit()
{
    // Goes over all shapes, not just the selected one, because a press sets the mark on the shape
    // it hits before that shape becomes the selection.
    for (const auto& layer : editor_.Document().LayerList) {
        if (auto* s = dynamic_cast<TSignLayer*>(layer.get())) {
            s->PointEdit = false;
            s->SelPoint = -1;
        }
    }
}

// ---- the panel ------------------------------------------------------------

void TShapeEditorModel::LoadPanel(const TSignLayer& shape)
{
    TEditorState& flags = editor_.Flags();
    // The earlier value is put back at the end instead of false, so a load inside another guarded
    // update does not lift the outer guard.
    const bool was = flags.Updating;
    flags.Updating = true;
    const TMySign_LAYER& s = shape.Settings;
    panel_.Type = std::clamp(shape.ShapeType, 0, 3);
    // A colour of -1 is not shown; the panel keeps the one it had.
    if (s.LineColor != -1)
        panel_.DrawColor = s.LineColor;
    panel_.LineWidth = std::clamp(s.LineWidth, 1, 1000);
    // A size of 0 or less shows as 8, and 1500 shows as 1000. The shape itself is not altered.
    const int arrowSize = s.ArrowSize > 0 ? std::min(s.ArrowSize, 1000) : 8;
    // Just the group of the shape's own type is loaded; the other groups keep their values for the
    // next shape of their type.
    switch (shape.ShapeType) {
    case stLine:
        panel_.LineArrow = s.Arrow;
        panel_.LineArrowSize = arrowSize;
        panel_.LineClose = s.Closed;
        panel_.LineFill = s.Filled;
        panel_.LineFillColor = s.FillColor;
        break;
    case stCurve:
        panel_.CurveArrow = s.Arrow;
        panel_.CurveArrowSize = arrowSize;
        break;
    case stRectangle:
        panel_.RectFill = s.Filled;
        panel_.RectFillColor = s.FillColor;
        break;
    case stEllipse:
        panel_.CircleFill = s.Filled;
        panel_.CircleFillColor = s.FillColor;
        break;
    default:
        break;
    }
    flags.Updating = was;
    emit changed();
}

// Tells whether the shape being drawn is still in the document, since its layer can be removed
// while drawing_ points to it. The search compares addresses and does not touch the layer. When it
// is gone, the drawing state is reset and drawingChanged(false) sent, so this call can have
// effects.
bool TShapeEditorModel::DrawingAlive()
{
    if (!drawing_)
        return false;
    for (const auto& layer : editor_.Document().LayerList) {
        if (layer.get() == drawing_)
            return true;
    }
    drawing_ = nullptr;
    addingPoints_ = false;
    SetCursor(TShapeCursor::Default);
    emit drawingChanged(false);
    return false;
}

void TShapeEditorModel::SelectionChanged()
{
    // Called for its effect: a drawing whose layer has been removed is given up here, even when
    // the rest returns early.
    DrawingAlive();
    TLayer* selected = editor_.Timeline().Selected();
    // viewChanged also comes for changes that leave the selection alone; without this test each
    // would reload the panel and drop the selected point.
    if (selected == loaded_)
        return;
    loaded_ = selected;
    // Point-edit mode follows the list: only the selected shape, once drawn.
    ClearPointEdit();
    if (auto* s = dynamic_cast<TSignLayer*>(selected)) {
        // A shape still being drawn gets its handles from StopDrawing instead.
        s->PointEdit = !s->Drawing;
        LoadPanel(*s);
    }
    editor_.Redraw();
}

void TShapeEditorModel::SetType(int type)
{
    // Sets the type for the next AddShape; the selected shape keeps its own type.
    panel_.Type = std::clamp(type, 0, 3);
    emit changed();
}

template <class F>
void TShapeEditorModel::Write(int type, F&& change)
{
    if (TSignLayer* s = EditedShape(type)) {
        change(s->Settings);
        editor_.Redraw();
    }
    // Sent even when no shape was written, because the setter has already changed panel_.
    emit changed();
}

// An arrow and a closed line exclude each other, so switching one on clears the other in the panel
// and in the shape. Switching one off leaves the other as it is. SetLineClose is the counterpart.
void TShapeEditorModel::SetLineArrow(bool on)
{
    panel_.LineArrow = on;
    if (on)
        panel_.LineClose = false;
    Write(stLine, [on](TMySign_LAYER& s) {
        s.Arrow = on;
        if (on)
            s.Closed = false;
    });
}

void TShapeEditorModel::SetLineClose(bool on)
{
    panel_.LineClose = on;
    if (on)
        panel_.LineArrow = false;
    Write(stLine, [on](TMySign_LAYER& s) {
        s.Closed = on;
        if (on)
            s.Arrow = false;
    });
}

void TShapeEditorModel::SetLineFill(bool on)
{
    panel_.LineFill = on;
    Write(stLine, [on](TMySign_LAYER& s) { s.Filled = on; });
}

void TShapeEditorModel::SetCurveArrow(bool on)
{
    panel_.CurveArrow = on;
    Write(stCurve, [on](TMySign_LAYER& s) { s.Arrow = on; });
}

void TShapeEditorModel::SetRectFill(bool on)
{
    panel_.RectFill = on;
    Write(stRectangle, [on](TMySign_LAYER& s) { s.Filled = on; });
}

void TShapeEditorModel::SetCircleFill(bool on)
{
    panel_.CircleFill = on;
    Write(stEllipse, [on](TMySign_LAYER& s) { s.Filled = on; });
}

void TShapeEditorModel::SetLineArrowSize(double value)
{
    const int size = panel_.LineArrowSize = Bounded(value);
    Write(stLine, [size](TMySign_LAYER& s) { s.ArrowSize = size; });
}

void TShapeEditorModel::SetCurveArrowSize(double value)
{
    const int size = panel_.CurveArrowSize = Bounded(value);
    Write(stCurve, [size](TMySign_LAYER& s) { s.ArrowSize = size; });
}

void TShapeEditorModel::SetLineWidth(double value)
{
    const int width = panel_.LineWidth = Bounded(value);
    // Width and draw colour apply to any shape type, unlike the arrow and fill settings, which are
    // kept per type.
    Write(AnyType, [width](TMySign_LAYER& s) { s.LineWidth = width; });
}

void TShapeEditorModel::SetDrawColor(TColor color)
{
    panel_.DrawColor = color;
    Write(AnyType, [color](TMySign_LAYER& s) { s.LineColor = color; });
}

void TShapeEditorModel::SetFillColor(TFillSwatch swatch, TColor color)
{
    int type = stLine;
    switch (swatch) {
    case TFillSwatch::Line:
        panel_.LineFillColor = color;
        break;
    case TFillSwatch::Rectangle:
        panel_.RectFillColor = color;
        type = stRectangle;
        break;
    case TFillSwatch::Circle:
        panel_.CircleFillColor = color;
        type = stEllipse;
        break;
    }
    // The swatch decides the type, so a rectangle's colour does not reach a selected ellipse; it
    // just waits in the panel.
    Write(type, [color](TMySign_LAYER& s) { s.FillColor = color; });
}

// ---- a new shape ------------------------------------------------------------

void TShapeEditorModel::AddShape()
{
    if (editor_.Frame().isNull() || editor_.Document().Closing)
        return;
    // An earlier shape is ended first: kept if it has enough points, removed if not. Otherwise
    // drawing_ would be overwritten and that shape left marked as Drawing.
    if (DrawingAlive())
        EndDrawing();
    // The points are placed on a still frame.
    if (editor_.Playing())
        editor_.Pause();

    const TShapePanelView& v = panel_;
    auto shape = std::make_unique<TSignLayer>(v.Type);
    TMySign_LAYER& s = shape->Settings;
    s.PosX = s.PosY = 50.0;
    s.LineColor = v.DrawColor;
    s.LineWidth = v.LineWidth;
    s.Opacity = 255;
    s.RotationTotal = s.Angle = 0;
    s.AppliedRotation = 0;
    switch (v.Type) {
    case stLine:
        s.Arrow = v.LineArrow;
        s.Closed = v.LineClose;
        s.ArrowSize = v.LineArrowSize;
        s.Filled = v.LineFill;
        s.FillColor = v.LineFillColor;
        break;
    case stCurve:
        s.Arrow = v.CurveArrow;
        s.ArrowSize = v.CurveArrowSize;
        break;
    case stRectangle:
        s.Filled = v.RectFill;
        s.FillColor = v.RectFillColor;
        break;
    case stEllipse:
        s.Filled = v.CircleFill;
        s.FillColor = v.CircleFillColor;
        break;
    default:
        break;
    }
    ClearPointEdit();
    shape->SelPoint = -1;
    // Drawing is set before the layer enters the document, so a SelectionChanged during the
    // insertion leaves PointEdit off.
    shape->Drawing = true;
    // The address must be taken before std::move empties the unique_ptr; the layer itself stays
    // where it is.
    drawing_ = shape.get();
    addingPoints_ = false;
    editor_.InsertLayer(std::move(shape));
    SetCursor(TShapeCursor::Cross);
    emit drawingChanged(true);
    editor_.Redraw();
    emit changed();
}

QPoint TShapeEditorModel::Clamped(QPoint p) const
{
    // The pointer is held inside the preview while a shape is drawn.
    const QSize size = editor_.Frame().size();
    // An empty frame would give std::clamp an upper limit below its lower one, which is undefined.
    // A 640 wide frame holds x within 0 to 639.
    if (size.isEmpty())
        return p;
    return {std::clamp(p.x(), 0, size.width() - 1), std::clamp(p.y(), 0, size.height() - 1)};
}

void TShapeEditorModel::PlacePoint(QPoint p)
{
    TArrayOfFixedPoint& points = drawing_->Settings.Points;
    addingPoints_ = true;
    if (points.empty())
        points.push_back({});
    // The last point is the rubber one, so a press fixes it in place. For a line, the first press
    // leaves 2 points (placed and rubber) and the second leaves 3. For a rectangle, the second
    // press finds 2 points and finishes without a new rubber point.
    points.back() = ToFixedPoint(QPointF(p));
    const int type = drawing_->ShapeType;
    if (type == stLine || type == stCurve || points.size() == 1) {
        points.push_back(points.back()); // the rubber point, following the mouse
        return;
    }
    // The second corner completes a rectangle or an ellipse.
    StopDrawing();
    editor_.Redraw();
}

// Needs a non-null drawing_, so callers check DrawingAlive first. drawing_ is cleared before the
// signals go out, so a slot that comes back here finds no drawing in progress.
void TShapeEditorModel::StopDrawing()
{
    TSignLayer* shape = drawing_;
    drawing_ = nullptr;
    addingPoints_ = false;
    shape->Drawing = false;
    // The finished shape is the selected one: its points are editable.
    shape->PointEdit = shape == SelectedShape();
    SetCursor(TShapeCursor::Default);
    emit drawingChanged(false);
}

// Ends the drawing and keeps or removes the shape. A curve needs 3 placed points, the others 2: a
// line pressed once holds 2 points, loses the rubber one and is removed with 1 left. StopDrawing
// clears drawing_, so the local pointer carries the shape on.
void TShapeEditorModel::EndDrawing()
{
    TSignLayer* shape = drawing_;
    TArrayOfFixedPoint& points = shape->Settings.Points;
    if (!points.empty())
        points.pop_back(); // the rubber point (or the unplaced first one)
    StopDrawing();
    const int type = shape->ShapeType;
    const size_t needed = type == stCurve ? 3 : 2;
    TessalineDocument& doc = editor_.Document();
    if (points.size() < needed) {
        const auto it = std::find_if(doc.LayerList.begin(), doc.LayerList.end(),
                                     [shape](const std::unique_ptr<TLayer>& l) { return l.get() == shape; });
        // The layer is about to be destroyed. Forgetting it keeps a later layer at the same
        // address from being taken for the one already loaded.
        loaded_ = nullptr;
        if (it != doc.LayerList.end())
            editor_.RemoveLayer(int(it - doc.LayerList.begin()));
    } else if (type == stLine || type == stCurve) {
        const QSize size = editor_.Frame().size();
        // The smallest x and y, the top left corner of the placed points, become the position in
        // percent of the frame: a smallest x of 160 in a 640 wide frame gives 25.
        int32_t x = points[0].X, y = points[0].Y;
        for (const TFixedPoint& p : points) {
            x = std::min(x, p.X);
            y = std::min(y, p.Y);
        }
        if (!size.isEmpty()) {
            TKeyValues v;
            v.PosX = FromFixed(x) / size.width() * 100.0;
            v.PosY = FromFixed(y) / size.height() * 100.0;
            TLayerKeys(shape).Write(v, KeyPosition, -1);
        }
        if (shape == SelectedShape())
            editor_.ReloadLayer();
    }
    editor_.Redraw();
    emit changed();
}

// Acts as a right press at the last mouse place, so a shape with enough points is kept, not
// discarded. The release that follows clears Dragging, which the press has set. False when nothing
// was being drawn.
bool TShapeEditorModel::Escape()
{
    if (!DrawingAlive())
        return false;
    const QPoint at = editor_.Flags().LastMouse;
    MouseDown(at, Qt::RightButton, false);
    MouseUp(Qt::RightButton);
    return true;
}

void TShapeEditorModel::Close()
{
    if (DrawingAlive())
        EndDrawing();
    ClearPointEdit();
    // What the frame does after this must not bring the handles back.
    loaded_ = editor_.Timeline().Selected();
    hintVisible_ = false;
    SetCursor(TShapeCursor::Default);
    editor_.Flags().Dragging = false;
    editor_.Flags().AxisLockTaken = false;
}

void TShapeEditorModel::Activated()
{
    // Close marks the selection as loaded, so without this reset SelectionChanged would return
    // early and the handles would stay hidden. With nothing selected it still returns early.
    loaded_ = nullptr;
    SelectionChanged();
}

// ---- the preview's mouse ----------------------------------------------------

int TShapeEditorModel::ShapeAt(QPoint p) const
{
    const TessalineDocument& doc = editor_.Document();
    const bool frozen = editor_.View().Frozen;
    // Layers are tried from index 0 up and the first hit wins, so where shapes overlap the lower
    // index is taken. While the view is frozen, just the current layer can be hit.
    for (int i = 0; i < int(doc.LayerList.size()); ++i) {
        const auto* s = dynamic_cast<const TSignLayer*>(doc.LayerList[i].get());
        if (!s || !s->Visible || (frozen && i != doc.CurrentLayer))
            continue;
        if (HitTest(*s, QPointF(p)) || InsideFilled(*s, p))
            return i;
    }
    return -1;
}

void TShapeEditorModel::Hover(QPoint p)
{
    TShapeCursor c = ShapeAt(p) >= 0 ? TShapeCursor::FourArrows : TShapeCursor::Default;
    // The hand only where a grab can follow: a rotated shape hides its
    // handles and keeps its points, so there the shape moves as a whole.
    const TSignLayer* s = SelectedShape();
    if (s && s->PointEdit && s->Settings.RotationTotal == 0) {
        for (const TFixedPoint& point : s->Settings.Points) {
            if (Near(point, p, HoverTolerance)) {
                c = TShapeCursor::Hand;
                break;
            }
        }
    }
    SetCursor(c);
}

void TShapeEditorModel::MouseDown(QPoint p, Qt::MouseButton button, bool)
{
    if (hintVisible_) {
        hintVisible_ = false;
        emit changed();
    }
    TEditorState& flags = editor_.Flags();
    // While drawing, presses go to the new shape and no other shape can be picked. The place is
    // clamped, so a press outside the frame puts the point on its edge.
    if (DrawingAlive()) {
        flags.Dragging = true;
        flags.LastMouse = Clamped(p);
        if (button == Qt::LeftButton)
            PlacePoint(flags.LastMouse);
        else if (button == Qt::RightButton)
            EndDrawing();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    flags.Dragging = true;
    flags.LastMouse = p;
    flags.AxisLockTaken = false;
    editor_.CatchUp(); // where the shapes are drawn now, not where playback began
    Hover(p);          // the pointer as the press finds it
    if (cursor_ == TShapeCursor::Hand) {
        TSignLayer* s = SelectedShape();
        if (!s || !s->PointEdit || s->Settings.RotationTotal != 0)
            return;
        const int tolerance = GrabTolerance(editor_.Frame().width());
        const TArrayOfFixedPoint& points = s->Settings.Points;
        for (int i = 0; i < int(points.size()); ++i) {
            // The first point within reach is taken, not the nearest, so of two close points the
            // earlier one is grabbed.
            if (Near(points[i], p, tolerance)) {
                s->SelPoint = i;
                editor_.Redraw();
                break;
            }
        }
        return;
    }
    ClearPointEdit();
    const int hit = ShapeAt(p);
    if (hit >= 0) {
        // Needed when the hit shape is already selected: ClearPointEdit has just taken its mark,
        // and SelectionChanged returns early for a shape already loaded.
        static_cast<TSignLayer&>(*editor_.Document().LayerList[hit]).PointEdit = true;
        editor_.SelectRow(hit);
        loaded_ = editor_.Timeline().Selected();
    }
    editor_.Redraw();
}

void TShapeEditorModel::MouseMove(QPoint p, bool shift)
{
    TessalineDocument& doc = editor_.Document();
    // ShapeHintShown is kept in the document, so the hint comes up once for each document; the
    // next press hides it.
    if (!doc.ShapeHintShown && !doc.LayerList.empty() && doc.LayerList[0]->Kind == LayerSign) {
        const TSignLayer* s = SelectedShape();
        if (s && s->Settings.Points.size() == 1) {
            doc.ShapeHintShown = true;
            hintVisible_ = true;
            emit changed();
        }
    }
    if (DrawingAlive()) {
        if (addingPoints_ && !drawing_->Settings.Points.empty()) {
            drawing_->Settings.Points.back() = ToFixedPoint(QPointF(Clamped(p)));
            editor_.Redraw();
        }
        return;
    }
    // Hover runs just between drags, so the cursor cannot change during one and a grabbed point
    // stays grabbed when the mouse runs ahead of it.
    if (!editor_.Flags().Dragging) {
        Hover(p);
        return;
    }
    if (cursor_ == TShapeCursor::Hand)
        MovePoint(p, shift);
    else if (cursor_ == TShapeCursor::FourArrows)
        MoveShape(p, shift);
}

void TShapeEditorModel::MouseUp(Qt::MouseButton)
{
    TEditorState& flags = editor_.Flags();
    flags.Dragging = false;
    flags.AxisLockTaken = false;
}

// Tells whether a shift drag goes along x. The start is taken from LastMouse at the first shift
// move and kept until release, so the axis can still change: from the start, (12, 5) gives x and
// (12, 20) gives y. A tie goes to y.
bool TShapeEditorModel::LockedToX(QPoint p)
{
    TEditorState& flags = editor_.Flags();
    // Judged from where the drag started, as the frame's layer moving does.
    if (!flags.AxisLockTaken) {
        flags.AxisLockStart = flags.LastMouse;
        flags.AxisLockTaken = true;
    }
    const QPoint d = p - flags.AxisLockStart;
    return std::abs(d.y()) < std::abs(d.x());
}

void TShapeEditorModel::MovePoint(QPoint p, bool shift)
{
    TSignLayer* s = SelectedShape();
    if (!s || !s->PointEdit || s->Settings.RotationTotal != 0)
        return;
    TArrayOfFixedPoint& points = s->Settings.Points;
    const int i = s->SelPoint;
    // SelPoint is -1 when no point was grabbed, and the drag then does nothing.
    if (i < 0 || i >= int(points.size()))
        return;
    TEditorState& flags = editor_.Flags();
    int dx = p.x() - flags.LastMouse.x(), dy = p.y() - flags.LastMouse.y();
    if (shift) {
        if (LockedToX(p))
            dy = 0;
        else
            dx = 0;
    }
    // Mouse steps are whole pixels and the points are fixed-point, hence the factor.
    points[i].X += dx * FixedOne;
    points[i].Y += dy * FixedOne;
    const int key = s->Settings.CurKey;
    // The current key gets the new place too, since the layer's own points are rebuilt from the
    // keys when drawn and the point would otherwise jump back.
    if (key >= 0 && key < int(s->KeyList.size()) && i < int(s->KeyList[key]->Points.size()))
        s->KeyList[key]->Points[i] = points[i];
    flags.LastMouse = p;
    editor_.Redraw();
}

void TShapeEditorModel::MoveShape(QPoint p, bool shift)
{
    TSignLayer* s = SelectedShape();
    const QSize size = editor_.Frame().size();
    if (!s || !s->PointEdit || size.isEmpty())
        return;
    TEditorState& flags = editor_.Flags();
    const double w = size.width(), h = size.height();
    TLayerKeys keys(s);
    TKeyValues v = keys.Settings();
    const int px = RoundHalfEvenInt(v.PosX / 100.0 * w);
    const int py = RoundHalfEvenInt(v.PosY / 100.0 * h);
    // The percent position goes through pixels: 50 in a 640 wide frame is 320, and a move of 16 to
    // the right gives 336 / 640 * 100 = 52.5.
    v.PosX = (p.x() + px - flags.LastMouse.x()) / w * 100.0;
    v.PosY = (p.y() + py - flags.LastMouse.y()) / h * 100.0;
    keys.Write(v, KeyPosition, -1);

    int dx = p.x() - flags.LastMouse.x(), dy = p.y() - flags.LastMouse.y();
    if (shift) {
        if (LockedToX(p))
            dy = 0;
        else
            dx = 0;
    }
    // On a key the key's points move: the layer's own are rebuilt from the
    // keys at every draw.
    const int key = s->Settings.CurKey;
    TArrayOfFixedPoint& points =
        key >= 0 && key < int(s->KeyList.size()) ? s->KeyList[key]->Points : s->Settings.Points;
    for (TFixedPoint& point : points) {
        point.X += dx * FixedOne;
        point.Y += dy * FixedOne;
    }
    // Must follow the steps above, which measure from the previous mouse place; the next move then
    // adds just its own distance.
    flags.LastMouse = p;
    editor_.ReloadLayer(); // sign_x, sign_y
    editor_.Redraw();
}
