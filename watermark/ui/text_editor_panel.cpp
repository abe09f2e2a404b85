/*
 * Lays out the text editor's controls and ties each one to a setter of TTextEditorModel. Edits run
 * from widget to model, and the model's viewChanged brings ShowView back to copy the whole view
 * into the widgets. The showing_ flag separates the two directions: while it is set, the edit
 * handlers do nothing. Font settings go through a separate dialog working on the model's Font(),
 * created once with the panel and reused at each opening.
 */
#include "watermark/ui/text_editor_panel.h"

#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"
#include "watermark/ui/editor_knob_panel.h"
#include "watermark/ui/text_setup_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>

namespace {

// The presets' arrows, top row first, and what they do.
const char16_t* const kPresetGlyphs[9] = {u"↖", u"↑", u"↗", u"←", u"•", u"→", u"↙", u"↓", u"↘"};
// Parallel to kPresetGlyphs: entry i of both tables describes preset i + 1, so they must be
// reordered together.
const char* const kPresetTips[9] = {"Top left", "Top centre", "Top right", "Middle left", "Centre",
                                    "Middle right", "Bottom left", "Bottom centre", "Bottom right"};

} // namespace

// The model is made first because the handlers and the font dialog refer to it. ShowView comes
// last, since it writes to the memo and to every control made by BuildScrolling.
TTextEditorPanel::TTextEditorPanel(TEditorModel& editor, TEditorKnobPanel& knobs, QWidget* parent)
    : TEditorKindPanel(parent), model_(std::make_unique<TTextEditorModel>(editor))
{
    setObjectName(QStringLiteral("text_panel"));
    setWindowTitle(QStringLiteral("Text"));
    setAttribute(Qt::WA_StyledBackground);
    resize(388, 166);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setGeometry(4, 4, 266, 72);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo_->setToolTip(QStringLiteral("The watermark's text; each line of the memo is a line of the watermark"));
    // setPlainText in ShowView raises this signal too; without the flag the shown text would be
    // sent back to the model as an edit.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_)
            model_->SetMemo(memo_->toPlainText());
    });

    auto* font = new QPushButton(QStringLiteral("Font..."), this);
    font->setObjectName(QStringLiteral("Font_Button"));
    font->setToolTip(QStringLiteral("Font, colour, shadow, stroke and distorted text"));
    font->setGeometry(4, 80, 100, 24);
    connect(font, &QPushButton::clicked, this, &TTextEditorPanel::OpenFontDialog);

    // The 3 × 3 grid of position presets beside the memo.
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(kPresetGlyphs[i]), this);
        b->setObjectName(QStringLiteral("YCLButton%1").arg(i + 1));
        b->setToolTip(QString::fromLatin1(kPresetTips[i]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; font-size: 15px; }"));
        // Column is i % 3 and row is i / 3. For i = 5 that is column 2, row 1, so x = 350 and y =
        // 28: the "Middle right" button, which sends Preset(6).
        b->setGeometry(280 + (i % 3) * 35, 4 + (i / 3) * 24, 33, 22);
        connect(b, &QPushButton::clicked, this, [this, i] { model_->Preset(i + 1); });
    }

    BuildScrolling();

    font_ = new TTEXT_setup_Form(model_->Font(), this);
    connect(model_.get(), &TTextEditorModel::viewChanged, this, &TTextEditorPanel::ShowView);
    connect(model_.get(), &TTextEditorModel::notice, this, [this](const QString& text) {
        // The message's carriage return is a line break on this desktop too.
        QString shown = text;
        shown.replace(QChar(u'\r'), QChar(u'\n'));
        ShowTips(this, shown);
    });
    // AddButton may return null, in which case there is nothing to connect.
    if (TYCLButton* add = knobs.AddButton())
        connect(add, &QAbstractButton::clicked, model_.get(), &TTextEditorModel::AddLayer);
    ShowView();
}

TTextEditorPanel::~TTextEditorPanel() = default;

// Makes a check box whose changes go to the model setter given as a member pointer. The pointer is
// captured by value, so one helper serves all the panel's boxes.
QCheckBox* TTextEditorPanel::Check(const char* name, const QString& text, QRect geometry,
                                   void (TTextEditorModel::*set)(bool))
{
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(geometry);
    connect(c, &QCheckBox::toggled, this, [this, set](bool on) {
        if (!showing_)
            (model_.get()->*set)(on);
    });
    return c;
}

// The number counterpart of Check. The range is set before the signal is connected: raising the
// minimum to 1 moves the box's initial 0 to 1, and that change must not reach the model as an
// edit.
QSpinBox* TTextEditorPanel::Spin(const char* name, int min, int max, QRect geometry,
                                 void (TTextEditorModel::*set)(int))
{
    auto* s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setGeometry(geometry);
    connect(s, &QSpinBox::valueChanged, this, [this, set](int v) {
        if (!showing_)
            (model_.get()->*set)(v);
    });
    return s;
}

void TTextEditorPanel::BuildScrolling()
{
    scrollOn_ = Check("CheckBox14", QStringLiteral("Enable Scrolling"), {4, 110, 126, 22},
                      &TTextEditorModel::SetScrollOn);
    scrollLength_ = Spin("bsSkinSpinEdit1", 1, TTextEditorModel::ScrollLengthMax, {132, 109, 76, 24},
                         &TTextEditorModel::SetScrollLength);
    scrollLength_->setSuffix(QStringLiteral(" px"));
    scrollLength_->setToolTip(QStringLiteral("Length of the scrolling window"));
    scrollDirection_ = new QComboBox(this);
    scrollDirection_->setObjectName(QStringLiteral("SCROLL_HVBox"));
    // Item positions are the direction values exchanged with the model: 0 horizontal, 1 vertical.
    // Filling the box selects its first item, so the handler is connected only afterwards.
    scrollDirection_->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
    scrollDirection_->setGeometry(212, 109, 92, 24);
    connect(scrollDirection_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!showing_)
            model_->SetScrollDirection(i);
    });
    scrollSpeed_ = Spin("bsSkinSpinEdit2", 1, TTextEditorModel::ScrollSpeedMax, {308, 109, 76, 24},
                        &TTextEditorModel::SetScrollSpeed);
    scrollSpeed_->setSuffix(QStringLiteral(" ms"));
    scrollSpeed_->setToolTip(QStringLiteral("Milliseconds per pixel moved: a larger number scrolls slower"));

    scrollLoop_ = Check("CheckBox3", QStringLiteral("Loop"), {4, 138, 60, 22}, &TTextEditorModel::SetScrollLoop);
    scrollLoop_->setToolTip(QStringLiteral("The text follows itself without a gap"));
    fadeB_ = Check("checkbox2", QStringLiteral("Fade in"), {70, 138, 76, 22}, &TTextEditorModel::SetScrollFadeB);
    fadeB_->setToolTip(QStringLiteral("The text fades in where it enters the window"));
    fadeA_ = Check("checkbox1", QStringLiteral("Fade out"), {152, 138, 86, 22}, &TTextEditorModel::SetScrollFadeA);
    fadeA_->setToolTip(QStringLiteral("The text fades out where it leaves the window"));
    // Placed on the Font_Button row, to the right of that button, not with the scrolling controls
    // below.
    autoSize_ = Check("AutoSizeCheck", QStringLiteral("Auto text size to adapt each videos."), {112, 81, 272, 22},
                      &TTextEditorModel::SetAutoSize);
    autoSize_->setToolTip(QStringLiteral("Auto text size to adapt each videos."));
}

// Copies the model's view into the widgets. Qt calls these handlers directly from the setters, so
// holding showing_ for the length of the copy is enough to keep a half-updated panel from writing
// back.
void TTextEditorPanel::ShowView()
{
    const TTextPanelView& v = model_->View();
    showing_ = true;
    // Rewriting the memo resets its cursor and undo history, so it is left alone when the text
    // already matches, as it does when the user's own typing caused the refresh.
    if (memo_->toPlainText() != v.Memo) {
        memo_->setPlainText(v.Memo);
        memo_->moveCursor(QTextCursor::End);
    }
    scrollOn_->setChecked(v.ScrollOn);
    scrollLength_->setValue(v.ScrollLength);
    scrollDirection_->setCurrentIndex(v.ScrollDirection);
    scrollSpeed_->setValue(v.ScrollSpeed);
    scrollLoop_->setChecked(v.ScrollLoop);
    fadeA_->setChecked(v.ScrollFadeA);
    fadeB_->setChecked(v.ScrollFadeB);
    autoSize_->setChecked(v.AutoSize);
    showing_ = false;
}

// Runs the dialog modally and returns once it is closed. In a frame 1000 pixels wide the 338-pixel
// dialog is put at x = 654, leaving 8 pixels at the right and top. If the panel is itself the
// top-level window, the dialog is not moved.
void TTextEditorPanel::OpenFontDialog()
{
    // Playback stops for the dialog and stays stopped after it.
    model_->Editor().Pause();
    // Over the settings column, so the preview stays in sight while the
    // dialog is up.
    if (QWidget* frame = window(); frame && frame != this)
        font_->move(frame->mapToGlobal(QPoint(frame->width() - font_->width() - 8, 8)));
    font_->exec();
}
