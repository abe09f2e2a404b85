#pragma once
// TShapeEditorModel: the shape editor's own rules, without widgets: the
// shape panel (the four types with their option rows, line colour and
// width, fill colours), starting a new shape with the add button, and the
// mouse work on the preview: placing the points of a new shape (left
// clicks, a right click or Esc ends it, a rectangle or ellipse ends on its
// second click), the drawing instructions for the first shape of a run,
// selecting a shape, point-edit mode with its handles, moving a whole shape
// or one point (the current key's points when the time cursor sits on a
// key), and the hover pointer. A line or curve that is complete takes its
// position (PosX, PosY) from the smallest x and y of its points; a shape
// with too few points is released.
//
// The frame's model (editor_model.h) keeps the layers, the list selection,
// the timeline and the redraw; this model works on the selected shape
// through it. The panel (shape_editor_panel.h) shows Panel() and Cursor()
// after changed(), and clips the pointer to the preview while Drawing().
//
// Owns nothing: the editor model and the document are the frame's.
// Thread: interface thread.
#include "watermark/job/editor_model.h"
#include "watermark/job/preview_mouse.h"
#include "watermark/layers/layer_types.h"

#include <QObject>
#include <QStringList>

struct TMySign_LAYER;

class TSignLayer;

enum class TShapeCursor { Default, Cross, FourArrows, Hand };

// What the shape panel shows: the next shape's type and every option row,
// the line colour and width. Colours are Windows colour values.
struct TShapePanelView {
    int Type = 0;                 // line_radio 0, BZ_RADIO 1, R_RADIO 2, CIR_RADIO 3
    bool LineArrow = false;       // line_arrow
    int LineArrowSize = 8;        // line_arrow_size
    bool LineClose = false;       // line_close
    bool LineFill = false;        // line_fill
    TColor LineFillColor = clYellow; // line_color
    bool CurveArrow = false;      // curve_arrow
    int CurveArrowSize = 8;       // curve_arrow_size
    bool RectFill = false;        // R_FILL
    TColor RectFillColor = clYellow; // R_FILLCOLOR
    bool CircleFill = false;      // CIR_FILL
    TColor CircleFillColor = clYellow; // CIR_FILLCOLOR
    TColor DrawColor = clRed;     // DRAW_COLOR
    int LineWidth = 2;            // LINE_WIDTH

    // Within the line row: an arrow head and a closed outline exclude each
    // other, and the fill belongs to the closed outline.
    bool LineArrowSizeEnabled() const { return !LineClose; }
    bool LineFillEnabled() const { return !LineArrow; }
    bool operator==(const TShapePanelView&) const = default;
};

// The fill swatches: one handler serves them, each shows its own colour.
enum class TFillSwatch { Line, Rectangle, Circle };

class TShapeEditorModel : public QObject, public TPreviewMouse {
    Q_OBJECT
public:
    static constexpr int HoverTolerance = 7; // pixels, x and y, bounds included

    explicit TShapeEditorModel(TEditorModel& editor, QObject* parent = nullptr);

    const TShapePanelView& Panel() const { return panel_; }
    TShapeCursor Cursor() const { return cursor_; }
    // A new shape is on the preview and its points are being placed (the
    // cross pointer, held inside the preview).
    bool Drawing() const { return drawing_ != nullptr; }
    // The first point is placed; the last point follows the mouse.
    bool AddingPoints() const { return addingPoints_; }
    // The drawing instructions are on the preview (until the next click).
    bool HintVisible() const { return hintVisible_; }
    static QStringList HintLines();
    // The grab tolerance of a point for a frame `width` pixels wide.
    static int GrabTolerance(int width);

    // The add button: a new shape of the checked type, drawn point by point.
    void AddShape();
    // Esc: while a shape is being drawn, ends it as a right click does.
    // False when there was nothing to end (the key is the dialog's then).
    bool Escape();
    // The dialog closes: a drawing under way ends, no shape stays in
    // point-edit mode.
    void Close();
    // The dialog has activated on its source: the selected shape (again)
    // in point-edit mode.
    void Activated();
    // The list selection changed (or was redrawn): point-edit mode follows
    // the selected shape, and the panel loads its values.
    void SelectionChanged();

    // The panel's controls (a type radio changes only the next new shape).
    void SetType(int type);
    void SetLineArrow(bool on);
    void SetLineClose(bool on);
    void SetLineFill(bool on);
    void SetCurveArrow(bool on);
    void SetRectFill(bool on);
    void SetCircleFill(bool on);
    void SetLineArrowSize(double value);
    void SetCurveArrowSize(double value);
    void SetLineWidth(double value);
    void SetDrawColor(TColor color);
    void SetFillColor(TFillSwatch swatch, TColor color);

    // TPreviewMouse (frame pixels).
    void MouseDown(QPoint p, Qt::MouseButton button, bool shift) override;
    void MouseMove(QPoint p, bool shift) override;
    void MouseUp(Qt::MouseButton button) override;

    // The shape a click at p selects (−1 none): visible, not frozen out,
    // hit within 5 pixels of its outline (or inside it when filled),
    // searched from the top.
    int ShapeAt(QPoint p) const;

signals:
    // The panel, the pointer or the instructions changed.
    void changed();
    // A new shape's drawing began (true) or ended (false).
    void drawingChanged(bool drawing);

private:
    TSignLayer* SelectedShape() const;
    // Forgets a drawing whose layer left the list some other way (a key on
    // the list's buttons): false then.
    bool DrawingAlive();
    static constexpr int AnyType = -1;
    // The selected shape when it is of `type` (or any) and Updating is off.
    TSignLayer* EditedShape(int type) const;
    // Changes the edited shape's settings with `change` and redraws.
    template <class F>
    void Write(int type, F&& change);
    void LoadPanel(const TSignLayer& shape);
    void ClearPointEdit();
    void PlacePoint(QPoint p);
    void EndDrawing();
    void StopDrawing();
    void Hover(QPoint p);
    void MovePoint(QPoint p, bool shift);
    void MoveShape(QPoint p, bool shift);
    // The axis a Shift drag keeps to: true for x.
    bool LockedToX(QPoint p);
    QPoint Clamped(QPoint p) const;
    void SetCursor(TShapeCursor c);

    TEditorModel& editor_;
    TShapePanelView panel_;
    TShapeCursor cursor_ = TShapeCursor::Default;
    TSignLayer* drawing_ = nullptr; // the new shape while its points are placed
    bool addingPoints_ = false;
    bool hintVisible_ = false;
    TLayer* loaded_ = nullptr;      // the layer the panel shows
};
