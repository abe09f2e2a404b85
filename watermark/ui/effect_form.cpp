/*
 * Runs the effect dialog as a thin face over its form model: clicks and knob moves become model
 * calls, and the model answers with viewChanged and picturesChanged, which refresh the controls
 * and the two views. The constructor builds everything once; each real opening then activates the
 * model from the event loop. Every way of closing passes through done(), which tells the model to
 * keep or drop the edits. A single timer delivers the delayed error message and may close the
 * dialog after it.
 */
#include "watermark/ui/effect_form.h"

#include "effects/ui/effect_view.h"
#include "services/log.h"
#include "services/program_dir.h"
#include "services/ui/knob_slider.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"
#include "watermark/ui/button_art.h"

#include <QFrame>
#include <QShowEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kWidth = 645;
constexpr int kHeight = 452;
// Two views fill the width evenly: the left one covers 12 to 318, the right one 327 to 633,
// leaving 12 pixels before the edge at 645.
constexpr QSize kView(306, 230);

} // namespace

// A tag out of range is clamped, so -1 gives "Brightness". The clamp follows EffectCount and not
// the table's length, so a new effect needs its name added here as well.
QString Teffect_form::EffectName(int tag)
{
    static const char* const names[] = {"Brightness", "Contrast", "Saturation", "Mosaic", "Blur",
                                        "Sharpen",    "Emboss",   "Noise",      "Old Film"};
    return QString::fromLatin1(names[std::clamp(tag, 0, TEffectFormModel::EffectCount - 1)]);
}

// The model is made in the initialiser list because the Build functions connect widgets to it.
// ShowView comes last, since it touches widgets from all of them.
Teffect_form::Teffect_form(TessalineDocument& doc, TEffectContext& context, QWidget* parent)
    : QDialog(parent), model_(std::make_unique<TEffectFormModel>(doc, context))
{
    setObjectName(QStringLiteral("effect_form"));
    setWindowTitle(QStringLiteral("Effect"));
    setModal(true);
    setFixedSize(kWidth, kHeight);
    // Only the dialog's own labels: message boxes it parents keep their look.
    setStyleSheet(QStringLiteral("#effect_form { background: rgb(34,38,45); }"
                                 "#effect_form > QLabel { color: rgb(225,232,240); }"));
    BuildViews();
    BuildPlayer();
    BuildEffects();
    BuildButtons();
    model_->Player().SetViewSize(kView);
    timer2_.setObjectName(QStringLiteral("Timer2"));
    timer2_.setSingleShot(true);
    timer2_.setInterval(500);
    // The message appears in both uses of the timer; only closing depends on the flag. Visibility
    // is tested after the message, so a dialog that is no longer showing is not rejected again.
    connect(&timer2_, &QTimer::timeout, this, [this] {
        ShowTips(MessageParent(), QStringLiteral("Open File Error!"));
        if (timer2Closes_ && isVisible())
            reject();
    });
    connect(model_.get(), &TEffectFormModel::viewChanged, this, &Teffect_form::ShowView);
    connect(model_.get(), &TEffectFormModel::picturesChanged, this, &Teffect_form::ShowPictures);
    connect(model_.get(), &TEffectFormModel::openFailed, this, [this](const QString& error) {
        LogMessage(QStringLiteral("Effect dialog: ") + error);
        StartTimer2(true);
    });
    ShowView();
}

Teffect_form::~Teffect_form()
{
    // The player's worker goes before the widgets it delivers to.
    model_->Player().Close();
}

void Teffect_form::BuildViews()
{
    auto view = [this](const char* name, int x, const QString& caption) {
        auto* v = new TEffectView(this);
        v->setObjectName(QString::fromLatin1(name));
        v->setGeometry(x, 12, kView.width(), kView.height());
        auto* l = new QLabel(caption, this);
        l->setGeometry(x, 243, kView.width(), 16);
        l->setAlignment(Qt::AlignCenter);
        return v;
    };
    image32_ = view("Image32", 12, QStringLiteral("Original"));
    image_ = view("Image", 327, QStringLiteral("With effects"));
}

void Teffect_form::BuildPlayer()
{
    played_ = new QFrame(this);
    played_->setObjectName(QStringLiteral("JD_WIDTH"));
    played_->setStyleSheet(QStringLiteral("background: rgb(0,200,0);"));
    // Starts with no width; ShowView stretches it to the played part.
    played_->setGeometry(TEffectFormModel::TrackLeft, 280, 0, 3);
    slider_ = new KnobSlider(this);
    slider_->setObjectName(QStringLiteral("JD_Button"));
    slider_->setRange(TEffectFormModel::SliderMin, TEffectFormModel::SliderMax);
    // One pixel of range per pixel of widget: the knob's position is its
    // left in the dialog's coordinates, as the slider's arithmetic assumes.
    slider_->setGeometry(TEffectFormModel::SliderMin - 6, 262,
                         TEffectFormModel::SliderMax - TEffectFormModel::SliderMin + 12, 18);
    slider_->setToolTip(QStringLiteral("Position"));
    // ShowView also moves this slider, and showing_ keeps that from returning to the model as a
    // seek by the user.
    connect(slider_, &KnobSlider::positionChanged, this, [this](int left) {
        if (!showing_)
            model_->SliderAt(left);
    });
    connect(slider_, &KnobSlider::released, this, [this] { model_->SliderUp(); });

    auto button = [this](const char* name, TButtonGlyph glyph, QRect g, const QString& tip) {
        auto* b = new TYCLButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setPicture(ButtonPicture(glyph, g.size()));
        b->setGeometry(g);
        b->setToolTip(tip);
        return b;
    };
    // Play and Pause occupy the same rectangle; ShowView leaves exactly one of them visible.
    play_ = button("Play_Button", TButtonGlyph::Play, {12, 288, 30, 26}, QStringLiteral("Play"));
    pause_ = button("Pause_Button", TButtonGlyph::Pause, {12, 288, 30, 26}, QStringLiteral("Pause"));
    auto* stop = button("Stop_Button", TButtonGlyph::Stop, {46, 288, 30, 26}, QStringLiteral("Stop"));
    TEffectFormModel* model = model_.get();
    connect(play_, &QAbstractButton::clicked, model, &TEffectFormModel::Play);
    connect(pause_, &QAbstractButton::clicked, model, &TEffectFormModel::Pause);
    connect(stop, &QAbstractButton::clicked, model, &TEffectFormModel::Stop);
}

TYCLButton* Teffect_form::Choice(const char* name, const QString& caption, QRect geometry)
{
    auto* b = new TYCLButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setPicture(ChoiceButtonPicture(geometry.size(), caption));
    b->setGeometry(geometry);
    b->setAni(true);
    return b;
}

void Teffect_form::BuildEffects()
{
    // The tag is the one index shared by the button, its name, effects_ and SelectEffect. Buttons
    // are 70 pixels apart and 66 wide, so tag 8 covers 572 to 638, still inside the 645 of the
    // dialog.
    for (int tag = 0; tag < TEffectFormModel::EffectCount; ++tag) {
        const QByteArray name = "YCLButton" + QByteArray::number(tag);
        TYCLButton* b = Choice(name.constData(), EffectName(tag), {12 + tag * 70, 324, 66, 40});
        b->setProperty("Tag", tag);
        b->setToolTip(EffectName(tag));
        connect(b, &QAbstractButton::clicked, this, [this, tag] { model_->SelectEffect(tag); });
        effects_[tag] = b;
    }
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("EffectName"));
    name_->setGeometry(12, 378, 84, 20);
    knob_ = new KnobSlider(this);
    knob_->setObjectName(QStringLiteral("EJD_BUTTON"));
    // As with the player's slider, the widget is 6 pixels wider than the range on both sides, so
    // knob positions are dialog pixels.
    knob_->setRange(TEffectFormModel::KnobMin, TEffectFormModel::KnobMax);
    knob_->setGeometry(TEffectFormModel::KnobMin - 6, 379,
                       TEffectFormModel::KnobMax - TEffectFormModel::KnobMin + 12, 18);
    knob_->setToolTip(QStringLiteral("Value of the chosen effect"));
    // Every move recomputes the value, also one that leaves the knob at the
    // end of its range.
    connect(knob_, &KnobSlider::positionChanged, this, [this](int left) {
        if (!showing_)
            model_->KnobAt(left);
    });
    connect(knob_, &KnobSlider::dragged, this, [this](int left) {
        if (!showing_)
            model_->KnobAt(left);
    });
    connect(knob_, &KnobSlider::released, this, [this] { model_->KnobUp(); });
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(548, 378, 80, 20);
}

void Teffect_form::BuildButtons()
{
    // Each pair shares one place, and the visible button's caption tells the present state. Both
    // buttons of a pair call the same toggle, and ShowView swaps them once the model has changed.
    sp1_ = Choice("Image_sp1", QStringLiteral("Mirror: off"), {12, 412, 96, 28});
    sp2_ = Choice("Image_sp2", QStringLiteral("Mirror: on"), {12, 412, 96, 28});
    cz1_ = Choice("Image_cz1", QStringLiteral("Flip: off"), {114, 412, 96, 28});
    cz2_ = Choice("Image_cz2", QStringLiteral("Flip: on"), {114, 412, 96, 28});
    for (TYCLButton* b : {sp1_, sp2_})
        connect(b, &QAbstractButton::clicked, model_.get(), &TEffectFormModel::ToggleMirror);
    for (TYCLButton* b : {cz1_, cz2_})
        connect(b, &QAbstractButton::clicked, model_.get(), &TEffectFormModel::ToggleFlip);
    sp1_->setToolTip(QStringLiteral("Mirror every row left to right"));
    sp2_->setToolTip(sp1_->toolTip());
    cz1_->setToolTip(QStringLiteral("Turn the picture upside down"));
    cz2_->setToolTip(cz1_->toolTip());

    auto push = [this](const char* name, const QString& text, QRect g) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(g);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them, such as Reset.
        b->setAutoDefault(false);
        return b;
    };
    auto* reset = push("RESET_BUTTON", QStringLiteral("Reset"), {292, 412, 80, 28});
    reset->setToolTip(QStringLiteral("Set the chosen effect to 0"));
    auto* resetAll = push("RESETALL_BUTTON", QStringLiteral("Reset All"), {378, 412, 84, 28});
    resetAll->setToolTip(QStringLiteral("Switch every effect off"));
    auto* ok = push("OK_BUTTON", QStringLiteral("OK"), {478, 412, 74, 28});
    auto* cancel = push("CANCEL_BUTTON", QStringLiteral("Cancel"), {558, 412, 75, 28});
    connect(reset, &QPushButton::clicked, model_.get(), &TEffectFormModel::Reset);
    connect(resetAll, &QPushButton::clicked, model_.get(), &TEffectFormModel::ResetAll);
    // Neither button calls the model directly: accept and reject both lead to done(), which does
    // it.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Failure here does not close the dialog: it gives its own message now and the timer's message
// half a second later.
void Teffect_form::OpenOverlayClip()
{
    if (model_->OpenOverlayClip(ProgramDir() + QStringLiteral("data/oldfilm.dat")).Ok())
        return;
    ShowTips(MessageParent(), QStringLiteral("Can not find required files, please reinstall!"));
    StartTimer2(false);
}

QWidget* Teffect_form::MessageParent()
{
    // Made at start the dialog is hidden: its messages go over the main window.
    return isVisible() || !parentWidget() ? static_cast<QWidget*>(this) : parentWidget();
}

// Positions the window before exec() shows it, then blocks until done() ends the loop and returns
// its result.
int Teffect_form::ExecCentred()
{
    CentreOnScreen(this);
    return exec();
}

void Teffect_form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show is the window coming back (from being minimised),
    // not an opening: the edits and the copy Cancel restores stay as they are.
    if (e->spontaneous())
        return;
    // Activation once the dialog is up, as the form's OnActivate.
    QTimer::singleShot(0, this, &Teffect_form::Activate);
}

void Teffect_form::Activate()
{
    // The call was queued by showEvent, and the dialog may have been closed before it ran.
    if (!isVisible())
        return;
    // Empties both views so that pictures from an earlier opening do not stand there while the new
    // source is opened.
    image32_->SetPicture({});
    image_->SetPicture({});
    if (!model_->Activate())
        StartTimer2(true);
}

// There is one timer and one flag, so the latest call wins. Starting a running timer restarts its
// 500 ms: a call with false followed 200 ms later by one with true gives one message, 700 ms after
// the first call, and then closes the dialog.
void Teffect_form::StartTimer2(bool closeDialog)
{
    timer2Closes_ = closeDialog;
    timer2_.start();
}

// The model is settled before QDialog::done hides the window and ends exec(). Any result other
// than Accepted, including Escape and the close button, counts as cancel.
void Teffect_form::done(int r)
{
    // A pending open error is dropped with the dialog it would have closed. The message about the
    // overlay clip stays due, and MessageParent then puts it over the main window.
    if (timer2Closes_)
        timer2_.stop();
    if (r == QDialog::Accepted)
        model_->Ok();
    else
        model_->Cancel();
    QDialog::done(r);
}

// Copies the model's view into the controls, with showing_ set so that the position handlers
// ignore the moves made here.
void Teffect_form::ShowView()
{
    const TEffectFormView& v = model_->View();
    showing_ = true;
    // The chosen effect's button is the disabled one, which marks it and stops a second click.
    // With Current 3, "Mosaic" is disabled and the knob's caption reads "Mosaic:".
    for (int tag = 0; tag < TEffectFormModel::EffectCount; ++tag)
        effects_[tag]->setEnabled(tag != v.Current);
    knob_->setPosition(v.ValueKnob);
    name_->setText(EffectName(v.Current) + QStringLiteral(":"));
    label1_->setText(QString::number(v.Value));
    sp1_->setVisible(!v.Mirror);
    sp2_->setVisible(v.Mirror);
    cz1_->setVisible(!v.Flip);
    cz2_->setVisible(v.Flip);
    play_->setVisible(v.PlayVisible);
    pause_->setVisible(!v.PlayVisible);
    // During a drag the slider belongs to the user; setting it from the model would pull it away
    // from the mouse.
    if (!slider_->isDragging())
        slider_->setPosition(v.SliderLeft);
    played_->setFixedWidth(v.PlayedWidth);
    showing_ = false;
}

// Left() is the picture under "Original", Right() the one under "With effects"; both are replaced
// together so the views stay a pair.
void Teffect_form::ShowPictures()
{
    image32_->SetPicture(model_->Left());
    image_->SetPicture(model_->Right());
}
