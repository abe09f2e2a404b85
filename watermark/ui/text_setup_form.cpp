/*
 * Builds the font dialog and binds its controls to a TTextFontModel, which receives each edit at
 * once, not when OK is pressed. The model's viewChanged leads to ShowView, which refreshes all the
 * controls while showing_ mutes their handlers. Showing the dialog calls the model's Activate and
 * every accept or reject calls its Close through done. Cancel and Escape first call the model's
 * Cancel, so they differ from OK only in that extra step.
 */
#include "watermark/ui/text_setup_form.h"

#include "services/ui/prompt.h"
#include "watermark/layers/win_color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

// An alignment button's picture: four lines set left, centred or right.
QIcon AlignIcon(int align)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 61, 81), 2));
    const int widths[4] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = align == 0 ? 1 : align == 1 ? (16 - w) / 2 : 15 - w;
        p.drawLine(x, 2 + i * 4, x + w, 2 + i * 4);
    }
    return QIcon(pixmap);
}

// Packs the colour with red in the lowest byte and blue in the third, the reverse of Qt's usual
// order: QColor(40, 118, 212) becomes 0xD47628. Alpha is dropped.
TColor ToWinColor(const QColor& c)
{
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QLabel* Caption(QWidget* parent, const QString& text, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

} // namespace

// Each Build method creates the controls of one group and connects them. The closing ShowView
// needs all of them to exist, so new controls belong before it.
TTEXT_setup_Form::TTEXT_setup_Form(TTextFontModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), model_(model)
{
    setObjectName(QStringLiteral("TTEXT_setup_Form"));
    setWindowTitle(QStringLiteral("Font"));
    setModal(true);
    setFixedSize(338, 407);
    // Small buttons show their letter, and a toggle that is down shows it.
    setStyleSheet(QStringLiteral(
        "QPushButton { padding: 2px; }"
        "QPushButton:checked { background: rgb(190,212,240); border-color: rgb(40,118,212); }"));

    auto group = [this](const char* name, const QString& title, QRect geometry) {
        auto* g = new QGroupBox(title, this);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(geometry);
        return g;
    };
    BuildText(group("text_group", QStringLiteral("Text"), {6, 4, 326, 146}));
    BuildShadowAndStroke(group("shadow_group", QStringLiteral("Shadow"), {6, 154, 326, 54}),
                         group("stroke_group", QStringLiteral("Stroke"), {6, 212, 326, 54}));
    BuildArc(group("arc_group", QStringLiteral("Distorted Text"), {6, 270, 326, 88}));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ADD_TEXT_BUTTON"));
    ok->setGeometry(166, 370, 80, 28);
    ok->setDefault(true);
    // OK has nothing to apply, as the model already holds the edits; it only closes the dialog.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("YCLButton1"));
    cancel_->setGeometry(252, 370, 80, 28);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // This must come before reject, which runs done and so closes the model's session.
        model_.Cancel();
        reject();
    });

    connect(&model_, &TTextFontModel::viewChanged, this, &TTEXT_setup_Form::ShowView);
    ShowView();
}

// Makes a button that stays down when pressed. It takes no focus, so pressing it leaves the
// keyboard in the field being edited. Connecting it is left to the caller.
QPushButton* TTEXT_setup_Form::Toggle(QWidget* parent, const char* name, const QString& text, QRect geometry,
                                      const QString& tip)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    b->setGeometry(geometry);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Only creates the box. Callers connect it after the range is set, so a value moved by setRange is
// not taken for an edit.
QSpinBox* TTEXT_setup_Form::Spin(QWidget* parent, const char* name, int min, int max, int step, QRect geometry)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setGeometry(geometry);
    return s;
}

QCheckBox* TTEXT_setup_Form::Check(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(geometry);
    return c;
}

// The button gets its click handler here but no colour; ShowView paints it from the model's view.
QPushButton* TTEXT_setup_Form::Swatch(QWidget* parent, const char* name, QRect geometry, TFontSwatch swatch)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setToolTip(QStringLiteral("Choose the colour"));
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, swatch] { PickColor(swatch); });
    return b;
}

void TTEXT_setup_Form::BuildText(QGroupBox* g)
{
    bold_ = Toggle(g, "checkbox16", QStringLiteral("B"), {8, 20, 28, 26}, QStringLiteral("Bold"));
    QFont f = bold_->font();
    f.setBold(true);
    bold_->setFont(f);
    italic_ = Toggle(g, "CheckBox9", QStringLiteral("I"), {38, 20, 28, 26}, QStringLiteral("Italic"));
    // The same font copy is reused for the italic button, so bold has to be switched off first.
    f.setBold(false);
    f.setItalic(true);
    italic_->setFont(f);
    connect(bold_, &QPushButton::toggled, this, [this](bool on) {
        if (!showing_)
            model_.SetBold(on);
    });
    connect(italic_, &QPushButton::toggled, this, [this](bool on) {
        if (!showing_)
            model_.SetItalic(on);
    });
    const char* alignNames[3] = {"SpeedButton5", "SpeedButton6", "SpeedButton7"};
    const char* alignTips[3] = {"Align left", "Align centre", "Align right"};
    for (int i = 0; i < 3; ++i) {
        align_[i] = Toggle(g, alignNames[i], QString(), {76 + i * 30, 20, 28, 26}, QString::fromLatin1(alignTips[i]));
        align_[i]->setIcon(AlignIcon(i));
        // Uses clicked, not toggled, because setChecked in ShowView raises only the latter.
        // Clicking the button that is already down pops it up, and the refresh below presses it
        // again even if the model reports no change.
        connect(align_[i], &QPushButton::clicked, this, [this, i] {
            if (!showing_)
                model_.SetAlign(i);
            ShowView(); // one of the group stays down
        });
    }
    const char* symbolNames[3] = {"SpeedButton8", "SpeedButton1", "SpeedButton2"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(TTextFontModel::Symbol(i), g);
        b->setObjectName(QString::fromLatin1(symbolNames[i]));
        b->setToolTip(QStringLiteral("Add Symbol"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(228 + i * 30, 20, 28, 26);
        // No showing_ test is needed: ShowView never touches these buttons, so a click comes from
        // the user.
        connect(b, &QPushButton::clicked, this, [this, i] { model_.AddSymbol(i); });
    }

    family_ = new QComboBox(g);
    family_->setObjectName(QStringLiteral("font_list1"));
    family_->addItems(TTextFontModel::Families());
    family_->setGeometry(8, 52, 196, 26);
    family_->setToolTip(QStringLiteral("Font"));
    // Connected after the list is filled, since the first family added becomes current and would
    // otherwise be sent to the model as a choice.
    connect(family_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!showing_)
            model_.SetFontName(name);
    });
    size_ = new QComboBox(g);
    size_->setObjectName(QStringLiteral("fontsizeBox"));
    size_->setEditable(true);
    // A size typed by hand is used but not added to the list.
    size_->setInsertPolicy(QComboBox::NoInsert);
    size_->addItems(TTextFontModel::SizeItems());
    size_->setGeometry(208, 52, 64, 26);
    size_->setToolTip(QStringLiteral("Size in pixels"));
    size_->lineEdit()->setMaxLength(TTextFontModel::SizeDigits);
    // Pasted text is held to digits as typed text is (the key filter).
    size_->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), size_));
    size_->lineEdit()->installEventFilter(this);
    // Runs for a list choice and for each change while typing, so entering "12" passes "1" to the
    // model on the way. The text is sent as it stands, and may be empty.
    connect(size_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!showing_)
            model_.SetFontSizeText(text);
    });
    swatch_[0] = Swatch(g, "Shape12", {278, 52, 40, 26}, TFontSwatch::Text);

    Caption(g, QStringLiteral("Spacing"), {8, 86, 70, 22});
    charSpacing_ = Spin(g, "bsSkinSpinEdit1", 0, TTextFontModel::SpacingMax, 5, {80, 84, 76, 26});
    Caption(g, QStringLiteral("Line spacing"), {164, 86, 76, 22});
    // Line spacing may be negative, pulling lines together, while character spacing starts at 0.
    lineSpacing_ = Spin(g, "LabeledEdit1", -TTextFontModel::LineSpacingMax, TTextFontModel::LineSpacingMax, 5,
                        {242, 84, 76, 26});
    // Both boxes share one handler because the model takes the pair. The flag matters here: going
    // from 0 and 0 to 10 and 20, ShowView sets the first box while the second still holds 0, and
    // without the flag SetSpacing(10, 0) would be sent.
    auto spacing = [this] {
        if (!showing_)
            model_.SetSpacing(charSpacing_->value(), lineSpacing_->value());
    };
    connect(charSpacing_, &QSpinBox::valueChanged, this, spacing);
    connect(lineSpacing_, &QSpinBox::valueChanged, this, spacing);

    Caption(g, QStringLiteral("Width %"), {8, 116, 70, 22});
    // The percentages start at 1, so neither box can give a scale of zero.
    scaleW_ = Spin(g, "Scale_w", 1, TTextFontModel::ScaleMax, 5, {80, 114, 76, 26});
    Caption(g, QStringLiteral("Height %"), {164, 116, 76, 22});
    scaleH_ = Spin(g, "Scale_h", 1, TTextFontModel::ScaleMax, 5, {242, 114, 76, 26});
    // Sends width and height as a pair, under the same condition as the spacing handler.
    auto scale = [this] {
        if (!showing_)
            model_.SetScale(scaleW_->value(), scaleH_->value());
    };
    connect(scaleW_, &QSpinBox::valueChanged, this, scale);
    connect(scaleH_, &QSpinBox::valueChanged, this, scale);
}

void TTEXT_setup_Form::BuildShadowAndStroke(QGroupBox* shadow, QGroupBox* stroke)
{
    shadowOn_ = Check(shadow, "CheckBox14", QStringLiteral("Enable"), {8, 22, 76, 24});
    connect(shadowOn_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            model_.SetShadowOn(on);
    });
    Caption(shadow, QStringLiteral("Offset"), {96, 24, 50, 22});
    // A single signed offset is edited; the range is symmetric around 0.
    shadowOffset_ = Spin(shadow, "edit2", -TTextFontModel::OffsetMax, TTextFontModel::OffsetMax, 1, {148, 22, 76, 26});
    connect(shadowOffset_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!showing_)
            model_.SetShadowOffset(v);
    });
    swatch_[1] = Swatch(shadow, "Shape43", {278, 22, 40, 26}, TFontSwatch::Shadow);

    strokeOn_ = Check(stroke, "TEXTStroke", QStringLiteral("Enable"), {8, 22, 76, 24});
    strokeOn_->setToolTip(QStringLiteral("Outlined letters (not with Distorted Text)"));
    // The tooltips say stroke and distorted text exclude each other, but the form does not enforce
    // it. Each box calls its own setter, and ShowView then displays whatever the model's view
    // holds.
    connect(strokeOn_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            model_.SetStrokeOn(on);
    });
    Caption(stroke, QStringLiteral("Width"), {96, 24, 50, 22});
    strokeWidth_ = Spin(stroke, "bsSkinSpinEdit2", 1, TTextFontModel::StrokeMax, 1, {148, 22, 76, 26});
    connect(strokeWidth_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!showing_)
            model_.SetStrokeWidth(v);
    });
    strokeFill_ = Check(stroke, "CheckBox2", QStringLiteral("Fill"), {230, 22, 46, 24});
    strokeFill_->setToolTip(QStringLiteral("Fill the outlined letters with the colour beside"));
    connect(strokeFill_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            model_.SetStrokeFill(on);
    });
    swatch_[2] = Swatch(stroke, "Shape1", {278, 22, 40, 26}, TFontSwatch::StrokeFill);
}

// Creates the four arc boxes in the order SetArc takes them, which is also the order of ArcBox in
// the view: the two radii, then the start and end angles.
void TTEXT_setup_Form::BuildArc(QGroupBox* g)
{
    arcOn_ = Check(g, "TEXT3D", QStringLiteral("Enable"), {8, 22, 76, 24});
    arcOn_->setToolTip(QStringLiteral("The text set along an ellipse (not with Stroke)"));
    connect(arcOn_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            model_.SetArcOn(on);
    });
    const char* names[4] = {"circle_box1", "circle_box2", "circle_box3", "circle_box4"};
    const char* captions[4] = {"Radius X", "Radius Y", "Start", "End"};
    for (int i = 0; i < 4; ++i) {
        // Two columns by two rows: i = 1 lands at x 212, y 22 and i = 2 at x 96, y 54. Radii fill
        // the upper row and angles the lower.
        const int x = i % 2 == 0 ? 96 : 212, y = i < 2 ? 22 : 54;
        Caption(g, QString::fromLatin1(captions[i]), {x, y + 2, 56, 22});
        // Radii start at 1, whereas angles run equally far to both sides of 0.
        arcBox_[i] = i < 2 ? Spin(g, names[i], 1, TTextFontModel::RadiusMax, 1, {x + 56, y, 52, 26})
                           : Spin(g, names[i], -TTextFontModel::AngleMax, TTextFontModel::AngleMax, 1,
                                  {x + 56, y, 52, 26});
        // Any one box sends all four values. The first box is connected before the last exists,
        // which holds because no value changes until the constructor's ShowView, when all four are
        // in place.
        connect(arcBox_[i], &QSpinBox::valueChanged, this, [this] {
            if (!showing_)
                model_.SetArc(arcBox_[0]->value(), arcBox_[1]->value(), arcBox_[2]->value(), arcBox_[3]->value());
        });
    }
    arcBox_[2]->setToolTip(QStringLiteral("Where the text starts, in degrees"));
    arcBox_[3]->setToolTip(QStringLiteral("Where the text ends, in degrees"));
}

bool TTEXT_setup_Form::eventFilter(QObject* watched, QEvent* e)
{
    // fontsizeBox keeps typed digits only; Backspace counts as a typed
    // character and goes too (Delete and a selection overwritten still work).
    if (e->type() == QEvent::KeyPress && size_ && watched == size_->lineEdit()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        if (k->key() == Qt::Key_Backspace)
            return true;
        // Returning true swallows the key. Keys without text, such as the arrows, and control
        // characters, such as those from Ctrl shortcuts, pass on to the line edit.
        if (!text.isEmpty() && text[0].isPrint() && !TTextFontModel::SizeKeyAccepted(text[0]))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TTEXT_setup_Form::keyPressEvent(QKeyEvent* e)
{
    // The dialog's own Escape would close it keeping every edit.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Clicking the button reuses its handler, so Escape also takes back the edits through the
        // model before rejecting.
        cancel_->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Opens the colour prompt on the swatch's present colour and stores the answer. The colour is
// copied out before the prompt opens, and a prompt that returns no colour leaves the model
// unchanged.
void TTEXT_setup_Form::PickColor(TFontSwatch swatch)
{
    const TTextFontView& v = model_.View();
    const TColor now = swatch == TFontSwatch::Text ? v.TextColor
                       : swatch == TFontSwatch::Shadow ? v.ShadowColor
                                                       : v.StrokeFillColor;
    const std::optional<QColor> chosen = CurrentPrompt().Color(this, WinColor(now, 255), QStringLiteral("Color"));
    if (chosen)
        model_.SetColor(swatch, ToWinColor(*chosen));
}

// Copies the model's view into every control with showing_ set, so the signals raised on the way
// are ignored. It returns early nowhere, which matters because a flag left set would silence all
// later edits.
void TTEXT_setup_Form::ShowView()
{
    const TTextFontView& v = model_.View();
    showing_ = true;
    bold_->setChecked(v.Bold);
    italic_->setChecked(v.Italic);
    for (int i = 0; i < 3; ++i)
        align_[i]->setChecked(v.Align == i);
    // A missing name is inserted at the top once; later calls find it there. Inserting before the
    // lookup is what gives setCurrentIndex a valid position instead of -1.
    if (family_->currentText() != v.FontName) {
        // A face no longer installed is shown as the layer names it.
        if (family_->findText(v.FontName) < 0)
            family_->insertItem(0, v.FontName);
        family_->setCurrentIndex(family_->findText(v.FontName));
    }
    // Skipping an equal text keeps the cursor in place while the user types a size.
    if (size_->currentText() != v.FontSizeText)
        size_->setCurrentText(v.FontSizeText);
    // The order has to match swatch_: text, shadow, stroke fill. A different order would paint a
    // colour on a button that edits another one.
    const TColor colors[3] = {v.TextColor, v.ShadowColor, v.StrokeFillColor};
    for (int i = 0; i < 3; ++i)
        swatch_[i]->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid rgb(120,120,120); }")
                .arg(WinColor(colors[i], 255).name()));
    charSpacing_->setValue(v.CharSpacing);
    lineSpacing_->setValue(v.LineSpacing);
    scaleW_->setValue(v.ScaleW);
    scaleH_->setValue(v.ScaleH);
    shadowOn_->setChecked(v.ShadowOn);
    shadowOffset_->setValue(v.ShadowOffset);
    strokeOn_->setChecked(v.StrokeOn);
    strokeWidth_->setValue(v.StrokeWidth);
    strokeFill_->setChecked(v.StrokeFill);
    arcOn_->setChecked(v.ArcOn);
    for (int i = 0; i < 4; ++i)
        arcBox_[i]->setValue(v.ArcBox[i]);
    showing_ = false;
}

// Refreshes the controls before activating the model, so the dialog opens on the model's present
// values, whatever it showed last time.
void TTEXT_setup_Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ShowView();
    model_.Activate();
}

// OK, Cancel and Escape all end here. The model is closed before the base class hides the dialog
// and ends exec, so the code after exec finds it already closed.
void TTEXT_setup_Form::done(int r)
{
    model_.Close();
    QDialog::done(r);
}
