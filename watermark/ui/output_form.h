#pragma once
// TOutPut_form ("Output Process"): the run dialog of tessaline. It holds the
// output settings, the destination folder, the gauges, the clip, elapsed and
// remaining texts and the run, pause, background and stop buttons; the run
// itself is TRunController's, which this dialog shows. The tray icon
// (TRunTray) is the other view on the same run.
//
// Created once by the main window and kept for the program's run; the main
// window calls Prepare, then open() (application-modal without a nested
// loop, so the dialog can go to the tray and come back while the run goes
// on). Thread: interface thread.
#include "watermark/job/run_controller.h"
#include "watermark/job/run_settings.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TRunTray;

class TOutPut_form : public QDialog {
    Q_OBJECT
public:
    // mainWindow is sent to the tray and restored; afterDone tells the
    // program's after-done choice when a run ends.
    TOutPut_form(QWidget* mainWindow, TRunController::AfterDoneIndexFn afterDone,
                 std::unique_ptr<TRenderJob> job = {});
    ~TOutPut_form() override;

    // The sources and the render hook of the next run (the hook's layers are
    // the render's own copies).
    void Prepare(std::vector<TSourceFields> sources, EncoderJob::FrameHook hook);
    // Where a run takes the thread priority and the completion sound from:
    // the options dialog's live values once it exists (a value the settings
    // file refused still counts); the settings file until then.
    void SetRunSettingsSource(std::function<TRunSettings()> source) { settingsSource_ = std::move(source); }

    TRunController& Run() { return *run_; }
    TRunTray& Tray() { return *tray_; }
    // The choices as the combos show them now.
    TOutputChoices Choices() const;

    // Controls by their names.
    QComboBox* ComboBox_format;
    QComboBox* cboFrameSize;
    QComboBox* VideoBitrate;
    QComboBox* Video_Encoder;
    QComboBox* grpFrameRate;
    QComboBox* grpAspectRatio;
    QComboBox* Norm;
    QComboBox* grpAudioChannels;
    QComboBox* AudioBitrate;
    QComboBox* Audio_Encoder;
    QComboBox* Audio_SampleRate;
    QComboBox* AudioVolume;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* Edit1;
    QPushButton* openfolderbutton;
    QProgressBar* Gauge;
    QProgressBar* Main_Gauge;
    QLabel* Label20;
    QLabel* Label16;
    QLabel* Label19;
    QPushButton* run_button;
    QPushButton* pause;
    QPushButton* back_button;
    QPushButton* YCLButton2;
    QTimer Timer2;

public slots:
    void reject() override;
    void done(int result) override;

signals:
    // After-done "Exit": the main window closes through its close timer.
    void exitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ShowView();
    void RunClick();
    void StopClick();
    void BackClick();
    void OpenFolderClick();
    void FolderChoiceChanged();
    void RestoreWindows();
    void TrayExit();
    QList<QComboBox*> SettingCombos() const;

    QWidget* mainWindow_;
    std::unique_ptr<TRunController> run_;
    TRunTray* tray_;
    std::vector<TSourceFields> sources_;
    EncoderJob::FrameHook hook_;
    std::function<TRunSettings()> settingsSource_;
    bool DialogActive = false;
    bool closing_ = false;  // a close the controller has agreed to
};
