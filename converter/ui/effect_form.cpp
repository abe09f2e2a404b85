/*
 * Builds the effect dialog and ties its controls to a presenter, which holds the region and the
 * values, and to a preview, which supplies the pictures. Sliders, number boxes and the frame
 * report to the presenter; its viewChanged comes back through Apply() to refresh the controls, and
 * its blockChanged goes on to the preview, whose picturesReady ends in ShowPictures(). A session
 * begins in Activate() and is ended once by Finish(), with finished_ as the guard. The caller
 * opens the overlay clip before Run(), and this dialog closes it again.
 */
#include "converter/ui/effect_form.h"

#include "converter/effect_preview.h"
#include "converter/ui/crop_view.h"
#include "effects/effect_context.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The box both pictures are fitted into; Activate() passes it to FitPicture() with the size of the
// source.
const QSize kViewSize(280, 209);
}  // namespace

TForm_effect::TForm_effect(QuorvaneDocument& doc, TEffectContext& context, QWidget* parent)
    : QDialog(parent), doc_(doc), context_(context)
{
    setObjectName(QStringLiteral("Form_effect"));
    setWindowTitle(QStringLiteral("Effect"));
    presenter_ = new TEffectPresenter(doc, kViewSize, this);
    preview_ = new TEffectPreview(context, this);
    auto* column = new QVBoxLayout(this);
    // Without autoDefault no button answers Enter, so finishing a number in a spin box with Enter
    // does not press OK or Restore.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    auto* views = new QGridLayout;
    left_ = new CropView(true, this);
    left_->setObjectName(QStringLiteral("Image32"));
    left_->setToolTip(QStringLiteral("Drag the frame or its edges to choose where the effects apply"));
    left_->SetShadeOutside(false);  // the original stays as it is
    right_ = new CropView(false, this);
    right_->setObjectName(QStringLiteral("Image"));
    right_->setToolTip(QStringLiteral("The picture with the effects"));
    QPushButton* wholeFrame = button("bsSkinButton6", QStringLiteral("Restore"));
    wholeFrame->setToolTip(QStringLiteral("Apply the effects to the whole picture"));
    // The views side by side in the middle of the dialog, which is as wide
    // as the effects' tabs.
    views->addWidget(new QLabel(QStringLiteral("Original"), this), 0, 1);
    views->addWidget(new QLabel(QStringLiteral("With effects"), this), 0, 2);
    views->addWidget(left_, 1, 1);
    views->addWidget(right_, 1, 2);
    views->addWidget(wholeFrame, 2, 1, Qt::AlignLeft);
    // Columns 0 and 3 are empty and share the spare width equally, which keeps the views centred.
    views->setColumnStretch(0, 1);
    views->setColumnStretch(3, 1);
    column->addLayout(views);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    for (int k = 0; k < TEffectPresenter::kTabs; ++k) {
        const TEffectTab& tab = TEffectPresenter::Tabs()[k];
        auto* page = new QWidget(tabs_);
        auto* row = new QHBoxLayout(page);
        auto* caption = new QLabel(QString::fromLatin1(tab.Caption) + QLatin1Char(':'), page);
        auto* edit = new QSpinBox(page);
        edit->setObjectName(QLatin1String(tab.Edit));
        // The number box takes the presenter's typed range while the slider takes the tab's own,
        // so the two controls can have different limits for one value.
        edit->setRange(TEffectPresenter::kTypedMinimum, TEffectPresenter::kTypedMaximum);
        edit->setMinimumWidth(70);
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setObjectName(QLatin1String(tab.Slider));
        slider->setRange(tab.Minimum, tab.Maximum);
        // A page step is a twentieth of the range but at least 1: a range of -100 to 100 gives 10,
        // while 0 to 10 would give 10 / 20 = 0 and is raised to 1.
        slider->setPageStep(std::max(1, (tab.Maximum - tab.Minimum) / 20));
        auto* restore = new QPushButton(QStringLiteral("Restore"), page);
        // The button's name is "Restore" plus what follows the first 12 characters of the slider's
        // name, so renaming the sliders changes these names too.
        restore->setObjectName(QStringLiteral("Restore%1").arg(QLatin1String(tab.Slider).mid(12)));
        restore->setAutoDefault(false);
        restore->setToolTip(QStringLiteral("Set %1 back to 0").arg(QLatin1String(tab.Caption)));
        row->addWidget(caption);
        row->addWidget(edit);
        row->addWidget(slider, 1);
        row->addWidget(restore);
        tabs_->addTab(page, QString::fromLatin1(tab.Caption));
        // Kept under the tab's index, which is also the index SetValue(), Value() and
        // RestoreValue() use; Apply() relies on this match.
        sliders_[k] = slider;
        edits_[k] = edit;
        // A slider and its number box never set each other directly. Both tell the presenter, and
        // Apply() brings them into step; filling_ keeps changes made by Apply() from being sent
        // back.
        connect(slider, &QSlider::valueChanged, this, [this, k](int v) {
            if (!filling_)
                presenter_->SetValue(k, v);
        });
        connect(edit, &QSpinBox::valueChanged, this, [this, k](int v) {
            if (!filling_)
                presenter_->SetValue(k, v);
        });
        connect(restore, &QPushButton::clicked, this, [this, k] { presenter_->RestoreValue(k); });
    }
    // Every effect's tab in sight, none behind scroll arrows.
    tabs_->setUsesScrollButtons(false);
    tabs_->tabBar()->setExpanding(false);
    // Measured after the last tab is added, because the tab bar's size hint grows with each one.
    tabs_->setMinimumWidth(tabs_->tabBar()->sizeHint().width() + 8);
    column->addWidget(tabs_);

    auto* bottom = new QHBoxLayout;
    previewCheck_ = new QCheckBox(QStringLiteral("Preview"), this);
    previewCheck_->setObjectName(QStringLiteral("PREVIEW_CHECK"));
    // Checked before toggled is connected below, so nothing starts to play during construction;
    // Activate() passes the state on itself.
    previewCheck_->setChecked(true);
    previewCheck_->setToolTip(QStringLiteral("Play the file in both views"));
    QPushButton* defaults = button("bsSkinButton14", QStringLiteral("Default"));
    defaults->setToolTip(QStringLiteral("Set every effect back to 0"));
    QPushButton* ok = button("Button_OK", QStringLiteral("OK"));
    QPushButton* cancel = button("button_cancel", QStringLiteral("Cancel"));
    bottom->addWidget(previewCheck_);
    bottom->addWidget(defaults);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    column->addLayout(bottom);

    TEffectPresenter* p = presenter_;
    connect(p, &TEffectPresenter::viewChanged, this, &TForm_effect::Apply);
    connect(p, &TEffectPresenter::blockChanged, preview_, &TEffectPreview::SetBlock);
    connect(preview_, &TEffectPreview::picturesReady, this, &TForm_effect::ShowPictures);
    // Clearing the check box also calls SetPlaying(false) through toggled, and the reason for the
    // failure is left in its tool tip.
    connect(preview_, &TEffectPreview::playingFailed, this, [this](const QString& message) {
        previewCheck_->setChecked(false);
        previewCheck_->setToolTip(message);
    });
    connect(left_, &CropView::frameChanged, p, &TEffectPresenter::SetFrame);
    connect(wholeFrame, &QPushButton::clicked, p, &TEffectPresenter::RestoreFrame);
    connect(defaults, &QPushButton::clicked, p, &TEffectPresenter::Default);
    connect(previewCheck_, &QCheckBox::toggled, preview_, &TEffectPreview::SetPlaying);
    // accept() and reject() both pass through done(), where the session is ended.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TForm_effect::~TForm_effect()
{
    // The worker stops before the widgets it reports to go.
    preview_->Close();
}

// A session still open is first ended as cancelled. On an error finished_ stays true, so a later
// Finish() has no effect and the presenter is not started.
MediaError TForm_effect::Activate(const QModelIndex& entry)
{
    Finish(false);
    MediaError none;
    none.message = QStringLiteral("No file is selected.");
    if (!entry.isValid())
        return none;
    const QString path = doc_.Queue.Row(entry).SourcePath;
    if (MediaError e = preview_->Open(path); e.IsError())
        return e;
    // The pictures come at the size they are shown.
    const QRect p = TEffectPresenter::FitPicture(preview_->SourceSize(), kViewSize);
    preview_->SetShownSize(p.size());
    // Both views get the same rectangle, so a point in the original lies at the same place in the
    // picture with effects.
    left_->SetPictureRect(p);
    right_->SetPictureRect(p);
    // The old film starts from the overlay clip's start (without the clip it
    // is left out of the preview).
    context_.RewindOverlayClip();
    finished_ = false;
    // The presenter gets the size of the source, not the reduced size that the preview was given
    // above.
    presenter_->Activate(entry, preview_->SourceSize());
    Apply();
    preview_->SetPlaying(previewCheck_->isChecked());
    return {};
}

// Safe to call again: only the first call after a successful Activate() does the work. The preview
// is closed before the presenter keeps or puts back the values.
void TForm_effect::Finish(bool accepted)
{
    if (finished_)
        return;
    finished_ = true;
    preview_->Close();
    if (accepted)
        presenter_->Accept();
    else
        presenter_->Cancel();
    // The conversion opens the clip again when it starts.
    context_.CloseOverlayClip();
}

// OK, Cancel, Escape and the window's close box all arrive here, so Finish() runs before the
// dialog hides and exec() returns.
void TForm_effect::done(int result)
{
    Finish(result == QDialog::Accepted);
    QDialog::done(result);
}

int TForm_effect::Run(const QModelIndex& entry)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MediaError error = Activate(entry);
    QApplication::restoreOverrideCursor();
    if (error.IsError()) {
        // Finish() would not do this, since a failed Activate() leaves no session open.
        context_.CloseOverlayClip();  // opened for this session by the main window
        ShowTips(parentWidget() ? parentWidget() : this, error.Text());
        return QDialog::Rejected;
    }
    // The size must be settled first, because centring depends on it.
    adjustSize();
    CentreOnScreen(this);
    return exec();
}

// Copies the presenter's state into the controls. filling_ matters most when a value lies outside
// a slider's range: with a maximum of 100 and a value of 150 the slider stops at 100, and without
// the flag that 100 would replace the 150.
void TForm_effect::Apply()
{
    left_->SetFrame(presenter_->Frame());
    filling_ = true;
    for (int k = 0; k < TEffectPresenter::kTabs; ++k) {
        const int v = presenter_->Value(k);
        if (sliders_[k]->value() != v)
            sliders_[k]->setValue(v);
        if (edits_[k]->value() != v)
            edits_[k]->setValue(v);
    }
    filling_ = false;
}

void TForm_effect::ShowPictures()
{
    // One call fetches both pictures, so the two views are filled from the same result.
    const TEffectPreview::Pictures latest = preview_->Latest();
    left_->SetPicture(latest.Source);
    right_->SetPicture(latest.Effected);
}
