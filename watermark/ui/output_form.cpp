/*
 * Lets the user choose output settings, then starts, pauses and stops a run and shows its
 * progress. Clicks go to the run controller, whose changed signal brings ShowView to copy the
 * controller's view into the controls. Two flags carry the dialog's life: DialogActive lasts from
 * the first show until done, also while the window is hidden in the tray, and closing_ records
 * that closing is settled, so the controller is not asked again. Prepare has to come before the
 * dialog is shown, because the first show passes the number of sources to the controller.
 */
#include "watermark/ui/output_form.h"

#include "services/path_text.h"
#include "services/platform.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "watermark/job/encoder_render_job.h"
#include "watermark/job/run_settings.h"
#include "watermark/ui/run_tray.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets the index before the caller can connect anything, so the initial choice triggers no
// handler.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int index)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the folder
    // field would then click one of them, possibly starting a run.
    b->setAutoDefault(false);
    return b;
}

QProgressBar* Bar(QWidget* parent, const char* name)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    // ShowView passes the view's gauge values on unscaled, so they have to be in 0 to 100;
    // QProgressBar ignores a value outside its range.
    b->setRange(0, 100);
    return b;
}

// Label and combo side by side in a grid row.
void Row(QGridLayout* grid, int row, const QString& label, QComboBox* combo)
{
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(combo, row, 1);
}

}  // namespace

// The order matters: the controller must exist before the tray, which takes a reference to it, and
// before BuildControls, which connects the pause button to it. ShowView comes last because it
// writes to the finished controls.
TOutPut_form::TOutPut_form(QWidget* mainWindow, TRunController::AfterDoneIndexFn afterDone,
                           std::unique_ptr<TRenderJob> job)
    : QDialog(mainWindow), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("OutPut_form"));
    setWindowTitle(QStringLiteral("Output Process"));
    setWindowModality(Qt::ApplicationModal);
    // Without a job from the caller, runs use the encoder job.
    if (!job)
        job = std::make_unique<TEncoderRenderJob>();
    run_ = std::make_unique<TRunController>(std::move(job), std::move(afterDone), CurrentPlatform());
    tray_ = new TRunTray(*run_, this);
    BuildControls();

    Timer2.setObjectName(QStringLiteral("Timer2"));
    // One shot after a millisecond moves the closing into a later turn of the event loop, after
    // the controller's runEnded signal has been handled.
    Timer2.setSingleShot(true);
    Timer2.setInterval(1);
    connect(&Timer2, &QTimer::timeout, this, [this] {
        // The controller hears of the timer before the dialog closes. closing_ is set before done,
        // as on the other closing paths, so a close arriving meanwhile is accepted without another
        // question.
        run_->Timer2Fired();
        tray_->Hide();
        closing_ = true;
        done(QDialog::Accepted);
    });
    connect(run_.get(), &TRunController::changed, this, &TOutPut_form::ShowView);
    connect(run_.get(), &TRunController::restoreWindows, this, &TOutPut_form::RestoreWindows);
    connect(run_.get(), &TRunController::runEnded, this, [this] {
        // A dialog that is hidden or already closed starts no timer, so done is not called for it
        // a second time. The tray icon goes in both cases.
        if (isVisible())
            Timer2.start();
        tray_->Hide();
    });
    connect(run_.get(), &TRunController::exitProgram, this, &TOutPut_form::exitRequested);
    // Queued: the box waits until the run's event handler has returned.
    connect(
        run_.get(), &TRunController::soundFailed, this, [this](const QString& problem) { ShowTips(this, problem); },
        Qt::QueuedConnection);
    connect(tray_, &TRunTray::openWindow, this, &TOutPut_form::RestoreWindows);
    connect(tray_, &TRunTray::exitChosen, this, &TOutPut_form::TrayExit);
    ShowView();
}

TOutPut_form::~TOutPut_form() = default;

void TOutPut_form::BuildControls()
{
    ComboBox_format = Combo(this, "ComboBox_format", FormatItems(), 0);
    // A default-constructed TOutputChoices supplies the starting index of the combos below, so the
    // defaults are kept in one place. The format is the exception and starts at index 0.
    const TOutputChoices d;
    cboFrameSize = Combo(this, "cboFrameSize", FrameSizeItems(), d.FrameSize);
    VideoBitrate = Combo(this, "VideoBitrate", VideoBitrateItems(), d.VideoBitrate);
    Video_Encoder = Combo(this, "Video_Encoder", VideoEncoderItems(), d.VideoEncoder);
    grpFrameRate = Combo(this, "grpFrameRate", FrameRateItems(), d.FrameRate);
    grpAspectRatio = Combo(this, "grpAspectRatio", AspectItems(), d.Aspect);
    Norm = Combo(this, "Norm", NormItems(), d.Norm);
    // Norm gets no row in the layouts and stays hidden, yet Choices still reads it, so its default
    // index reaches the run.
    Norm->hide();
    grpAudioChannels = Combo(this, "grpAudioChannels", AudioChannelItems(), d.AudioChannels);
    AudioBitrate = Combo(this, "AudioBitrate", AudioBitrateItems(), d.AudioBitrate);
    Audio_Encoder = Combo(this, "Audio_Encoder", AudioEncoderItems(), d.AudioEncoder);
    Audio_SampleRate = Combo(this, "Audio_SampleRate", SampleRateItems(), d.SampleRate);
    AudioVolume = Combo(this, "AudioVolume", VolumeItems(), d.Volume);

    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel(QStringLiteral("Output Format :")));
    format->addWidget(ComboBox_format, 1);

    // The boxes, labels and radio buttons made without a parent get one when their layout is
    // installed on a widget or added to one that is. Both radio buttons end up in destBox, and
    // sharing a parent makes them exclude each other.
    auto* videoBox = new QGroupBox(QStringLiteral("Video"));
    auto* video = new QGridLayout(videoBox);
    Row(video, 0, QStringLiteral("Resolution:"), cboFrameSize);
    Row(video, 1, QStringLiteral("Bit Rate(Quality):"), VideoBitrate);
    Row(video, 2, QStringLiteral("Encoder:"), Video_Encoder);
    Row(video, 3, QStringLiteral("Frame Rate:"), grpFrameRate);
    Row(video, 4, QStringLiteral("Aspect Ratio:"), grpAspectRatio);
    auto* audioBox = new QGroupBox(QStringLiteral("Audio"));
    auto* audio = new QGridLayout(audioBox);
    Row(audio, 0, QStringLiteral("Channels:"), grpAudioChannels);
    Row(audio, 1, QStringLiteral("Bit Rate(Kbps):"), AudioBitrate);
    Row(audio, 2, QStringLiteral("Encoder:"), Audio_Encoder);
    Row(audio, 3, QStringLiteral("Sample Rate(Hz):"), Audio_SampleRate);
    Row(audio, 4, QStringLiteral("Volume:"), AudioVolume);
    auto* settings = new QHBoxLayout;
    settings->addWidget(videoBox);
    settings->addWidget(audioBox);

    RadioButton1 = new QRadioButton(QStringLiteral("Original Image Folder(s)"));
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("To Folder "));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Checked before the toggled connections at the end are made; otherwise FolderChoiceChanged
    // would call ShowView while later controls do not exist yet.
    RadioButton2->setChecked(true);
    Edit1 = new QLineEdit(ReadRunSettings().OutputDir);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    openfolderbutton = Button(this, "openfolderbutton", QStringLiteral("..."));
    auto* destBox = new QGroupBox(QStringLiteral("Output Folder"));
    auto* dest = new QGridLayout(destBox);
    dest->addWidget(RadioButton1, 0, 0, 1, 3);
    dest->addWidget(RadioButton2, 1, 0);
    dest->addWidget(Edit1, 1, 1);
    dest->addWidget(openfolderbutton, 1, 2);

    Label20 = new QLabel;
    Label20->setObjectName(QStringLiteral("Label20"));
    Gauge = Bar(this, "Gauge");
    Main_Gauge = Bar(this, "Main_Gauge");
    Label16 = new QLabel;
    Label16->setObjectName(QStringLiteral("Label16"));
    Label19 = new QLabel;
    Label19->setObjectName(QStringLiteral("Label19"));
    auto* progressBox = new QGroupBox(QStringLiteral("Progress"));
    auto* progress = new QGridLayout(progressBox);
    progress->addWidget(Label20, 0, 0, 1, 4);
    progress->addWidget(new QLabel(QStringLiteral("Current Progress:")), 1, 0);
    progress->addWidget(Gauge, 1, 1, 1, 3);
    progress->addWidget(new QLabel(QStringLiteral("Total Progress:")), 2, 0);
    progress->addWidget(Main_Gauge, 2, 1, 1, 3);
    progress->addWidget(new QLabel(QStringLiteral("Elapsed Time:")), 3, 0);
    progress->addWidget(Label16, 3, 1);
    progress->addWidget(new QLabel(QStringLiteral("Remaining Time:")), 3, 2);
    progress->addWidget(Label19, 3, 3);

    run_button = Button(this, "run_button", QStringLiteral("Start"));
    pause = Button(this, "pause", QStringLiteral("Pause"));
    back_button = Button(this, "back_button", QStringLiteral("Background"));
    YCLButton2 = Button(this, "YCLButton2", QStringLiteral("Stop"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {run_button, pause, back_button, YCLButton2})
        buttons->addWidget(b);

    auto* all = new QVBoxLayout(this);
    all->addLayout(format);
    all->addLayout(settings);
    all->addWidget(destBox);
    all->addWidget(progressBox);
    all->addLayout(buttons);
    setFixedSize(600, 540);

    connect(run_button, &QPushButton::clicked, this, &TOutPut_form::RunClick);
    connect(pause, &QPushButton::clicked, run_.get(), &TRunController::PauseClicked);
    connect(back_button, &QPushButton::clicked, this, &TOutPut_form::BackClick);
    connect(YCLButton2, &QPushButton::clicked, this, &TOutPut_form::StopClick);
    connect(openfolderbutton, &QPushButton::clicked, this, &TOutPut_form::OpenFolderClick);
    // One switch toggles both buttons, so the handler runs twice. ShowView only copies state, and
    // the second pass gives the same result.
    connect(RadioButton1, &QRadioButton::toggled, this, &TOutPut_form::FolderChoiceChanged);
    connect(RadioButton2, &QRadioButton::toggled, this, &TOutPut_form::FolderChoiceChanged);
}

// These are the combos ShowView locks with SettingsEnabled. A new setting needs an entry here and
// a line in Choices, or it stays editable during a run or never reaches the request.
QList<QComboBox*> TOutPut_form::SettingCombos() const
{
    return {ComboBox_format, cboFrameSize, VideoBitrate, Video_Encoder, grpFrameRate, grpAspectRatio,
            Norm, grpAudioChannels, AudioBitrate, Audio_Encoder, Audio_SampleRate, AudioVolume};
}

// The values are plain list positions, so whoever reads them depends on the item order in the
// lists that filled the combos. A combo without a selection gives -1.
TOutputChoices TOutPut_form::Choices() const
{
    TOutputChoices c;
    c.Format = ComboBox_format->currentIndex();
    c.FrameSize = cboFrameSize->currentIndex();
    c.VideoBitrate = VideoBitrate->currentIndex();
    c.VideoEncoder = Video_Encoder->currentIndex();
    c.FrameRate = grpFrameRate->currentIndex();
    c.Aspect = grpAspectRatio->currentIndex();
    c.Norm = Norm->currentIndex();
    c.AudioChannels = grpAudioChannels->currentIndex();
    c.AudioBitrate = AudioBitrate->currentIndex();
    c.AudioEncoder = Audio_Encoder->currentIndex();
    c.SampleRate = Audio_SampleRate->currentIndex();
    c.Volume = AudioVolume->currentIndex();
    return c;
}

// Only stores the values. The count is used at the next first show, and the sources and hook are
// copied into the request on a click of the run button.
void TOutPut_form::Prepare(std::vector<TSourceFields> sources, EncoderJob::FrameHook hook)
{
    sources_ = std::move(sources);
    hook_ = std::move(hook);
}

void TOutPut_form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events also come when the dialog returns from the tray or is restored. Opening sets the
    // flag, BackClick hides the window without clearing it, and the show in RestoreWindows then
    // returns here, so the controller is not activated in the middle of a run.
    if (DialogActive)
        return;
    DialogActive = true;
    closing_ = false;
    run_->Activate(int(sources_.size()));
}

void TOutPut_form::ShowView()
{
    const TRunView& v = run_->view();
    Gauge->setValue(v.Gauge);
    Gauge->setFormat(v.GaugeText);
    Main_Gauge->setValue(v.MainGauge);
    Main_Gauge->setFormat(v.MainGaugeText);
    Label20->setText(v.ClipText);
    Label16->setText(v.ElapsedText);
    Label19->setText(v.RemainingText);
    run_button->setVisible(v.RunShown);
    pause->setVisible(v.PauseShown);
    back_button->setEnabled(v.BackEnabled);
    // While a run is under way the run button only comes back to resume it,
    // and the stop button stops it; outside a run they start and close.
    run_button->setText(v.BackEnabled ? QStringLiteral("Resume") : QStringLiteral("Start"));
    YCLButton2->setText(v.BackEnabled ? QStringLiteral("Stop") : QStringLiteral("Close"));
    RadioButton1->setEnabled(v.SettingsEnabled);
    RadioButton2->setEnabled(v.SettingsEnabled);
    // The folder field needs both conditions: settings unlocked and "To Folder" chosen. This is
    // why a change of the radio buttons has to run ShowView again.
    Edit1->setEnabled(v.SettingsEnabled && RadioButton2->isChecked());
    openfolderbutton->setEnabled(v.SettingsEnabled && RadioButton2->isChecked());
    for (QComboBox* c : SettingCombos())
        c->setEnabled(v.SettingsEnabled);
}

void TOutPut_form::FolderChoiceChanged()
{
    ShowView();
}

void TOutPut_form::RunClick()
{
    TRunRequest request;
    // Read at the click, so an option changed since the dialog opened still counts for this run.
    const TRunSettings settings = settingsSource_ ? settingsSource_() : ReadRunSettings();
    // The field is rewritten before request.Folder is read below, so the user sees the same text
    // the run receives. An empty field is passed on empty.
    if (RadioButton2->isChecked() && !Edit1->text().isEmpty())
        Edit1->setText(IncludeTrailingSlash(Edit1->text()));
    request.Sources = sources_;
    request.Choices = Choices();
    request.ToFolder = RadioButton2->isChecked();
    request.Folder = Edit1->text();
    request.ThreadMode = settings.ThreadMode;
    request.SoundOn = settings.SoundOn;
    request.SoundFile = settings.SoundFile;
    // This is the folder from the settings, passed beside the one in the field, and the two can
    // differ when the user has typed another folder.
    request.DestinationFolder = settings.OutputDir;
    request.Hook = hook_;
    // The same button serves as Start and Resume, so a request is built for both and the
    // controller decides what the click means.
    run_->RunClicked(request);
}

void TOutPut_form::StopClick()
{
    // False means the controller does not want the dialog closed, and it stays open. On true, done
    // is called directly rather than reject, since the answer is already known.
    if (run_->StopClicked()) {
        closing_ = true;
        tray_->Hide();
        done(QDialog::Rejected);
    }
}

void TOutPut_form::BackClick()
{
    // The run goes on; the windows go to the tray (or the task bar).
    if (TRunTray::Available()) {
        // The icon appears before the windows vanish, so there is a way back. hide does not end
        // the dialog: DialogActive stays true, which lets RestoreWindows show it again.
        tray_->Show();
        hide();
        if (mainWindow_)
            mainWindow_->hide();
    } else {
        if (mainWindow_)
            mainWindow_->showMinimized();
        showMinimized();
    }
}

void TOutPut_form::RestoreWindows()
{
    // The main window comes back before the dialog, which is then raised above it. showNormal also
    // undoes the minimising done by BackClick when there is no tray.
    if (mainWindow_ && !mainWindow_->isVisible())
        mainWindow_->show();
    if (mainWindow_)
        mainWindow_->showNormal();
    // A dialog already closed (the user stopped the run) stays closed: the
    // end of the run still arrives afterwards, and showing the dialog again
    // would start a new showing with the stop forgotten.
    if (DialogActive) {
        if (!isVisible())
            show();
        RaiseWindow(this);
    }
    tray_->Hide();
}

void TOutPut_form::TrayExit()
{
    // On refusal nothing changes and the icon stays.
    if (!run_->TrayExit())
        return;
    tray_->Hide();
    closing_ = true;
    // The application-modal dialog has to end before the main window is shown and closed, as it
    // would otherwise still block that window.
    done(QDialog::Rejected);
    if (mainWindow_) {
        mainWindow_->show();
        mainWindow_->close();
    }
}

void TOutPut_form::OpenFolderClick()
{
    const QString start = ReadRunSettings().OutputDir;
    const QString folder = CurrentPrompt().Folder(this, QStringLiteral("Please Select Folder..."), start);
    if (folder.isEmpty())
        return;
    const QString chosen = IncludeTrailingSlash(folder);
    // The field takes the folder before it is saved, so a failed write brings a message but the
    // choice still holds for the next run.
    Edit1->setText(chosen);
    QString error;
    if (!WriteOutputDir(chosen, &error))
        ShowTips(this, error);
}

void TOutPut_form::reject()
{
    // closing_ is tested first, so an agreed close skips the question to the controller. If the
    // controller refuses, nothing happens and the dialog stays open.
    if (closing_ || run_->CloseRequested()) {
        closing_ = true;
        tray_->Hide();
        QDialog::reject();
    }
}

void TOutPut_form::done(int result)
{
    // The closing paths of this dialog meet here: Timer2, stop, tray exit, reject and the close
    // event. With the flag cleared, a late RestoreWindows leaves the dialog closed and the next
    // show activates the controller anew.
    DialogActive = false;
    QDialog::done(result);
}

void TOutPut_form::closeEvent(QCloseEvent* event)
{
    // Follows the same rule as reject but does not call the base handler, which would go through
    // reject. Ignoring the event keeps the window open.
    if (closing_ || run_->CloseRequested()) {
        closing_ = true;
        tray_->Hide();
        done(QDialog::Rejected);
        event->accept();
    } else {
        event->ignore();
    }
}
