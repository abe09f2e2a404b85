/*
 * Connects the shape controls, the preview and the dialog's Esc key to the shape model, which
 * holds the state. User actions go to the model's setters; its changed signal comes back to
 * ShowView(), which rewrites the widgets from the model's panel view, and to ShowPointer(). While
 * a shape is being drawn the preview holds the mouse grab, taken and released in DrawingChanged()
 * and released once more in Closing(). The preview is looked up once during construction, so it
 * must already be a descendant of the parent by then; without one, the pointer, hint and grab
 * steps are skipped.
 */
#include "watermark/ui/shape_editor_panel.h"

#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"
#include "watermark/layers/win_color.h"
#include "watermark/ui/editor_knob_panel.h"
#include "watermark/ui/editor_preview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QSpinBox>

namespace {

// The drawing instructions, written over the picture (not into the frame).
class THintOverlay : public QWidget {
public:
    // Lies over the whole preview, so it lets mouse events through to the drawing below and paints
    // no background of its own. The size is taken once from the preview; it stays hidden until
    // ShowView() asks for it.
    explicit THintOverlay(QWidget* preview) : QWidget(preview)
    {
        setObjectName(QStringLiteral("shape_hint"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(preview->rect());
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPointSize(12);
        f.setBold(true);
        p.setFont(f);
        const QStringList lines = TShapeEditorModel::HintLines();
        const int baseline = QFontMetrics(f).ascent();
        // Black first, one pixel down and right, then white: readable on
        // any picture.
        for (const auto& [colour, shift] : {std::pair{Qt::black, 1}, std::pair{Qt::white, 0}}) {
            p.setPen(colour);
            for (int i = 0; i < lines.size(); ++i)
                p.drawText(100 + shift, 160 + 20 * i + shift + baseline, lines[i]);
        }
    }
};

QRgb ToRgb(TColor c)
{
    return WinColorToRgb(c);
}

// Red goes in the lowest byte and blue in the third, the reverse of QRgb: red 255, green 128, blue
// 0 gives 255 + 128 * 256 = 33023. Alpha is dropped.
TColor FromQColor(const QColor& c)
{
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Replaces the button's whole style sheet, so both rules are written each time; the disabled rule
// hides the colour behind grey while the swatch cannot be used.
void Paint(QPushButton* swatch, TColor color)
{
    swatch->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid rgb(90,90,90); }"
                                         "QPushButton:disabled { background: rgb(200,200,200); }")
                              .arg(QColor(ToRgb(color)).name()));
}

} // namespace

TShapeEditorPanel::TShapeEditorPanel(TEditorModel& model, TEditorKnobPanel& knobs, QWidget* parent)
    : TEditorKindPanel(parent), model_(model), shapes_(new TShapeEditorModel(model, this))
{
    setObjectName(QStringLiteral("shape_panel"));
    // Below the knobs, where the shape editor has neither tiling nor
    // position edits.
    setGeometry(TEditorKnobPanel::Left, 118, 388, 76);

    const char* radioNames[4] = {"line_radio", "BZ_RADIO", "R_RADIO", "CIR_RADIO"};
    const char* radioTexts[4] = {"Line segment", "Curve", "Rectangle", "Circle"};
    const int radioX[4] = {4, 112, 184, 276}, radioW[4] = {104, 68, 88, 80};
    auto* group = new QButtonGroup(this);
    // The index is the shape type: it is the button id passed to SetType(), and ShowView()
    // compares it with the view's Type to pick both radio and row. The name arrays and rows_ must
    // therefore keep one order.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(radioTexts[i]), this);
        r->setObjectName(QString::fromLatin1(radioNames[i]));
        r->setGeometry(radioX[i], 0, radioW[i], 22);
        r->setToolTip(QStringLiteral("The kind of the next new shape"));
        group->addButton(r, i);
        radios_[i] = r;
    }
    // idClicked, like the check boxes' clicked below, reports user clicks and not setChecked(), so
    // ShowView() can set these widgets without calling back into the model.
    connect(group, &QButtonGroup::idClicked, shapes_, &TShapeEditorModel::SetType);

    QWidget* line = rows_[0] = Row("line_options");
    lineArrow_ = Check(line, "line_arrow", QStringLiteral("Arrow"), 0, 60);
    lineArrowSize_ = Spin(line, "line_arrow_size", 60, 58, QStringLiteral("Arrow size"));
    lineClose_ = Check(line, "line_close", QStringLiteral("Closed"), 128, 68);
    lineFill_ = Check(line, "line_fill", QStringLiteral("Filled"), 204, 62);
    lineColor_ = Swatch(line, "line_color", 268, QStringLiteral("Fill colour"));
    connect(lineArrow_, &QCheckBox::clicked, shapes_, &TShapeEditorModel::SetLineArrow);
    connect(lineClose_, &QCheckBox::clicked, shapes_, &TShapeEditorModel::SetLineClose);
    connect(lineFill_, &QCheckBox::clicked, shapes_, &TShapeEditorModel::SetLineFill);

    QWidget* curve = rows_[1] = Row("curve_options");
    curveArrow_ = Check(curve, "curve_arrow", QStringLiteral("Arrow"), 0, 60);
    curveArrowSize_ = Spin(curve, "curve_arrow_size", 60, 58, QStringLiteral("Arrow size"));
    connect(curveArrow_, &QCheckBox::clicked, shapes_, &TShapeEditorModel::SetCurveArrow);

    QWidget* rect = rows_[2] = Row("rectangle_options");
    rectFill_ = Check(rect, "R_FILL", QStringLiteral("Filled"), 0, 62);
    rectColor_ = Swatch(rect, "R_FILLCOLOR", 64, QStringLiteral("Fill colour"));
    connect(rectFill_, &QCheckBox::clicked, shapes_, &TShapeEditorModel::SetRectFill);

    QWidget* circle = rows_[3] = Row("circle_options");
    circleFill_ = Check(circle, "CIR_FILL", QStringLiteral("Filled"), 0, 62);
    circleColor_ = Swatch(circle, "CIR_FILLCOLOR", 64, QStringLiteral("Fill colour"));
    connect(circleFill_, &QCheckBox::clicked, shapes_, &TShapeEditorModel::SetCircleFill);

    auto* lineCaption = new QLabel(QStringLiteral("Line"), this);
    lineCaption->setGeometry(4, 52, 34, 22);
    drawColor_ = Swatch(this, "DRAW_COLOR", 40, QStringLiteral("Line colour"));
    // Swatch() and Spin() place widgets at the top of an option row; these two sit directly on the
    // panel and are moved down to the bottom band.
    drawColor_->move(40, 52);
    auto* widthCaption = new QLabel(QStringLiteral("Width"), this);
    widthCaption->setGeometry(98, 52, 40, 22);
    lineWidth_ = Spin(this, "LINE_WIDTH", 140, 64, QStringLiteral("Line width (pixels)"));
    lineWidth_->move(140, 52);

    // valueChanged also fires on setValue(), so showing_ blocks the echo while ShowView() fills
    // the boxes. Without it a model value outside the box's range, say 0 shown as 1, would be
    // written back changed.
    auto spin = [this](QSpinBox* box, void (TShapeEditorModel::*set)(double)) {
        connect(box, &QSpinBox::valueChanged, this, [this, set](int v) {
            if (!showing_)
                (shapes_->*set)(v);
        });
    };
    spin(lineArrowSize_, &TShapeEditorModel::SetLineArrowSize);
    spin(curveArrowSize_, &TShapeEditorModel::SetCurveArrowSize);
    spin(lineWidth_, &TShapeEditorModel::SetLineWidth);

    connect(drawColor_, &QPushButton::clicked, this, [this] {
        TColor c;
        if (PickColor(shapes_->Panel().DrawColor, c))
            shapes_->SetDrawColor(c);
    });
    const std::pair<QPushButton*, TFillSwatch> fills[] = {
        {lineColor_, TFillSwatch::Line}, {rectColor_, TFillSwatch::Rectangle}, {circleColor_, TFillSwatch::Circle}};
    for (const auto& [button, swatch] : fills) {
        // The init-capture gives each handler its own copy of the swatch. The present colour is
        // read on the click, not here, so the dialog opens on the latest one.
        connect(button, &QPushButton::clicked, this, [this, swatch = swatch] {
            const TShapePanelView& v = shapes_->Panel();
            const TColor now = swatch == TFillSwatch::Line        ? v.LineFillColor
                               : swatch == TFillSwatch::Rectangle ? v.RectFillColor
                                                                  : v.CircleFillColor;
            TColor c;
            if (PickColor(now, c))
                shapes_->SetFillColor(swatch, c);
        });
    }

    connect(knobs.AddButton(), &QAbstractButton::clicked, shapes_, &TShapeEditorModel::AddShape);

    preview_ = parent ? parent->findChild<TEditorPreview*>() : nullptr;
    if (preview_) {
        preview_->SetMouseHandler(shapes_);
        // A click gives the preview keyboard focus; key presses it does not accept travel up to
        // the parent, where the event filter sees them.
        preview_->setFocusPolicy(Qt::ClickFocus);
        hint_ = new THintOverlay(preview_);
    }
    // Esc ends a drawing (as a right click) before the dialog takes it as
    // closing; otherwise Esc is the dialog's.
    if (parent)
        parent->installEventFilter(this);

    connect(shapes_, &TShapeEditorModel::changed, this, [this] {
        ShowView();
        ShowPointer();
    });
    connect(shapes_, &TShapeEditorModel::drawingChanged, this, &TShapeEditorPanel::DrawingChanged);
    ShowView();
}

// The option rows share one position, so no more than one may be visible at a time; ShowView()
// sees to that.
QWidget* TShapeEditorPanel::Row(const char* name)
{
    auto* row = new QWidget(this);
    row->setObjectName(QString::fromLatin1(name));
    row->setGeometry(4, 26, 380, 22);
    return row;
}

QCheckBox* TShapeEditorPanel::Check(QWidget* row, const char* name, const QString& text, int x, int width)
{
    auto* box = new QCheckBox(text, row);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, 0, width, 22);
    return box;
}

QSpinBox* TShapeEditorPanel::Spin(QWidget* row, const char* name, int x, int width, const QString& tip)
{
    auto* box = new QSpinBox(row);
    box->setObjectName(QString::fromLatin1(name));
    // The model's value is clamped to this range on display.
    box->setRange(1, 1000);
    box->setGeometry(x, 0, width, 22);
    box->setToolTip(tip);
    return box;
}

QPushButton* TShapeEditorPanel::Swatch(QWidget* row, const char* name, int x, const QString& tip)
{
    auto* b = new QPushButton(row);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 1, 44, 20);
    b->setToolTip(tip);
    // Clicking a swatch leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// On cancel `color` is left untouched; callers pass an uninitialised variable and must read it
// only after true.
bool TShapeEditorPanel::PickColor(TColor initial, TColor& color)
{
    const std::optional<QColor> picked = CurrentPrompt().Color(this, QColor(ToRgb(initial)), QString());
    if (!picked)
        return false;
    color = FromQColor(*picked);
    return true;
}

// Copies the model's view into the widgets and writes nothing back. showing_ must be set before
// the first setValue() and cleared after the last.
void TShapeEditorPanel::ShowView()
{
    const TShapePanelView& v = shapes_->Panel();
    showing_ = true;
    for (int i = 0; i < 4; ++i) {
        // An exclusive group ignores unchecking its checked button. Going from type 0 to 2, the
        // false for radio 0 has no effect; the true for radio 2 then clears it.
        radios_[i]->setChecked(v.Type == i);
        // Only the checked type's options are on show (and enabled).
        rows_[i]->setVisible(v.Type == i);
        rows_[i]->setEnabled(v.Type == i);
    }
    lineArrow_->setChecked(v.LineArrow);
    lineArrowSize_->setValue(v.LineArrowSize);
    lineArrowSize_->setEnabled(v.LineArrowSizeEnabled());
    lineClose_->setChecked(v.LineClose);
    lineFill_->setChecked(v.LineFill);
    lineFill_->setEnabled(v.LineFillEnabled());
    // The fill box and its swatch follow the same condition, so a line that cannot be filled
    // offers neither.
    lineColor_->setEnabled(v.LineFillEnabled());
    Paint(lineColor_, v.LineFillColor);
    curveArrow_->setChecked(v.CurveArrow);
    curveArrowSize_->setValue(v.CurveArrowSize);
    rectFill_->setChecked(v.RectFill);
    Paint(rectColor_, v.RectFillColor);
    circleFill_->setChecked(v.CircleFill);
    Paint(circleColor_, v.CircleFillColor);
    Paint(drawColor_, v.DrawColor);
    lineWidth_->setValue(v.LineWidth);
    if (hint_)
        hint_->setVisible(shapes_->HintVisible());
    showing_ = false;
}

void TShapeEditorPanel::ShowPointer()
{
    if (!preview_)
        return;
    switch (shapes_->Cursor()) {
    case TShapeCursor::Cross:
        preview_->setCursor(Qt::CrossCursor);
        break;
    case TShapeCursor::FourArrows:
        preview_->setCursor(Qt::SizeAllCursor);
        break;
    case TShapeCursor::Hand:
        preview_->setCursor(Qt::PointingHandCursor);
        break;
    case TShapeCursor::Default:
        // Drops the preview's own pointer, so it shows its parent's again.
        preview_->unsetCursor();
        break;
    }
}

bool TShapeEditorPanel::eventFilter(QObject* watched, QEvent* e)
{
    // The type test must come first, as the cast holds for key events alone. Escape() returns true
    // when it used the key; the event then stops here, otherwise it goes on to the dialog.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        shapes_->Escape())
        return true;
    return TEditorKindPanel::eventFilter(watched, e);
}

void TShapeEditorPanel::DrawingChanged(bool drawing)
{
    if (!preview_)
        return;
    // The pointer stays with the preview until the shape is finished: every
    // click goes to the drawing, points outside are held at the edge.
    // (Headless test platforms cannot grab; points are held at the picture's
    // edge either way.)
    if (drawing && preview_->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        preview_->grabMouse(Qt::CrossCursor);
    } else if (!drawing) {
        // Ends the grab taken at the start, then gives the preview focus, so the next keys start
        // from there.
        preview_->releaseMouse();
        preview_->setFocus();
    }
    ShowPointer();
}

void TShapeEditorPanel::Activated()
{
    shapes_->Activated();
}

void TShapeEditorPanel::Closing()
{
    // The dialog can close in the middle of a drawing, so the grab is released here too;
    // releaseMouse() does nothing if the preview does not hold it.
    shapes_->Close();
    if (preview_)
        preview_->releaseMouse();
}
