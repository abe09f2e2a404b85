/*
 * Builds the settings controls common to the layer editors and links them both ways to the editor
 * model. User changes go from a widget's signal straight to a model call; the model's answer comes
 * back through ShowView, which copies the current view into the widgets. The showing_ flag
 * separates the two directions: while ShowView fills the widgets, the value handlers drop their
 * signals. The kind's record decides the object names, whether the tile controls exist and whether
 * the position edits are visible.
 */
#include "watermark/ui/editor_knob_panel.h"

#include "services/ui/knob_slider.h"
#include "services/ui/ycl_button.h"
#include "watermark/ui/button_art.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {
constexpr int KnobHalf = 6; // KnobSlider lays its range out from x = half a knob
}

TEditorKnobPanel::TEditorKnobPanel(TEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("settings_panel"));
    // Without this attribute Qt does not paint a style sheet background on a plain QWidget
    // subclass.
    setAttribute(Qt::WA_StyledBackground);
    setGeometry(Left, 8, 388, 184);
    const TEditorKind& k = model.Kind();

    Text("start_caption", QStringLiteral("Click the 'Add' button to start ->"), {8, 12, 260, 24});
    add_ = new TYCLButton(this);
    add_->setObjectName(QString::fromLatin1(k.AddButton));
    add_->setPicture(ButtonPicture(TButtonGlyph::Add, {96, 32}, QStringLiteral("Add")));
    add_->setGeometry(284, 8, 96, 32);
    add_->setToolTip(QStringLiteral("Add a new watermark layer"));

    Text("opacity_caption", QStringLiteral("Opacity"), {1, 52, 44, 20});
    opacity_ = Knob("Opacity_JD", 52, 551, 711, TKnob::Opacity);
    label5_ = Text("Label5", QStringLiteral("0"), {226, 52, 40, 20});
    Text("rotate_caption", QStringLiteral("Angle"), {1, 82, 44, 20});
    rotate_ = Knob("Rotate_JD", 82, 551, 711, TKnob::Rotate);
    label6_ = Text("Label6", QStringLiteral("0"), {226, 82, 40, 20});
    rotateX_ = new QSpinBox(this);
    rotateX_->setObjectName(QStringLiteral("ROTATE_X"));
    // Set before the connection below: raising the minimum to 1 moves the spin box off its initial
    // 0 and emits valueChanged, which must not reach the model as an edit.
    rotateX_->setRange(1, 10000);
    rotateX_->setPrefix(QStringLiteral("× "));
    rotateX_->setToolTip(QStringLiteral("Turns"));
    rotateX_->setGeometry(290, 80, 90, 24);
    connect(rotateX_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!showing_)
            model_.SetRotateX(v);
    });

    // The box, knob and label are made together or not at all, so ShowView tests tile_ alone for
    // the three.
    if (k.TileKnob) {
        tileBox_ = new QComboBox(this);
        tileBox_->setObjectName(QStringLiteral("TITLE_box"));
        // Filling the empty box selects index 0 and emits currentIndexChanged, so the connection
        // comes afterwards. Index 1 means tiled, here and in ShowView.
        tileBox_->addItems({QStringLiteral("General"), QStringLiteral("Tile")});
        tileBox_->setGeometry(4, 110, 84, 24);
        connect(tileBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (!showing_)
                model_.SetTile(i == 1);
        });
        tile_ = Knob("TITLE_JD", 112, 639, 711, TKnob::Tile);
        label9_ = Text("Label9", QStringLiteral("0"), {226, 112, 40, 20});
    }

    auto edit = [this](const char* name, int x) {
        auto* e = new QDoubleSpinBox(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setRange(-1000, 1000);
        e->setDecimals(2);
        e->setSuffix(QStringLiteral(" %"));
        e->setGeometry(x, 146, 100, 24);
        // Either edit sends both coordinates. The members are read when the signal arrives, not
        // when the lambda is made, so the X edit can be connected while y_ is still null.
        connect(e, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!showing_)
                model_.SetPosition(x_->value(), y_->value());
        });
        return e;
    };
    QLabel* xl = Text("x_caption", QStringLiteral("X"), {8, 148, 14, 20});
    x_ = edit(k.XEdit, 24);
    QLabel* yl = Text("y_caption", QStringLiteral("Y"), {134, 148, 14, 20});
    y_ = edit(k.YEdit, 150);
    // Hidden edits are still created, because ShowView and the edit handler use x_ and y_ without
    // a null check.
    for (QWidget* w : {static_cast<QWidget*>(xl), static_cast<QWidget*>(yl), static_cast<QWidget*>(x_),
                       static_cast<QWidget*>(y_)})
        w->setVisible(k.PositionVisible);
    ShowView();
}

QLabel* TEditorKnobPanel::Text(const char* name, const QString& text, QRect geometry)
{
    auto* l = new QLabel(text, this);
    // The limit is 551 - 500 - 6 = 45, the left edge of the longest knob sliders. "Opacity" at x
    // 1, 44 wide, has right() = 44 and gets the small font; the value labels at x 226 keep the
    // normal one.
    if (geometry.right() < 551 - Left - KnobHalf) {
        QFont f = l->font(); // the captions before the knobs have 45 pixels
        f.setPixelSize(11);
        l->setFont(f);
    }
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

// min and max are dialog pixels, turned into panel coordinates here. For 551 to 711 the slider
// starts at 551 - 500 - 6 = 45 and is 160 + 12 = 172 wide, half a knob extra at each end.
KnobSlider* TEditorKnobPanel::Knob(const char* name, int y, int min, int max, TKnob knob)
{
    auto* s = new KnobSlider(this);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    // The knob's left in dialog pixels is its position.
    s->setGeometry(min - Left - KnobHalf, y, max - min + 2 * KnobHalf, 18);
    connect(s, &KnobSlider::positionChanged, this, [this, knob](int left) {
        // A press on the track; the moves of a drag come through dragged.
        if (showing_ || model_.Flags().Dragging)
            return;
        // A press on the track has no drag before it, so the model is told of the press first and
        // then of the position.
        model_.KnobDown(0);
        model_.KnobAt(knob, left);
    });
    connect(s, &KnobSlider::dragged, this, [this, knob](int left) {
        if (!showing_)
            model_.KnobAt(knob, left);
    });
    connect(s, &KnobSlider::released, this, [this] { model_.KnobUp(); });
    return s;
}

// Needs every widget except the tile group to exist, which is why the constructor calls it last.
void TEditorKnobPanel::ShowView()
{
    const TEditorView& v = model_.View();
    showing_ = true;
    opacity_->setPosition(v.OpacityKnob);
    rotate_->setPosition(v.RotateKnob);
    label5_->setText(QString::number(v.OpacityLabel));
    label6_->setText(QString::number(v.AngleLabel));
    rotateX_->setValue(v.RotateX);
    if (tile_) {
        tile_->setPosition(v.TileKnob);
        label9_->setText(QString::number(v.TileLabel));
        tileBox_->setCurrentIndex(v.Tile ? 1 : 0);
    }
    // An edit with the focus is left alone, so an update caused by typing does not rewrite the
    // text under the cursor.
    if (!x_->hasFocus())
        x_->setValue(v.PosX);
    if (!y_->hasFocus())
        y_->setValue(v.PosY);
    showing_ = false;
}
