#pragma once
// TForm_Main: the main window of quorvane (caption "Quorvane"): the menus,
// the preview and settings regions at the top (filled by their own panels),
// the queue with its command buttons, the profile bar, the output folder box
// and the run button. It owns the program's document and the queue's
// presenter and only wires them to its panels: the rules live in
// QueuePresenter and ProfileSettingsPresenter, the regions in QueuePanel,
// OutputPanel, SettingsListsWidget, ProfileMenu and MainMenus.
//
// Thread: interface thread.
#include "converter/profile_settings_presenter.h"
#include "converter/queue_presenter.h"
#include "converter/quorvane_document.h"
#include "services/after_done_choice.h"

#include <QMainWindow>
#include <memory>

class EditDialogs;
class MainMenus;
class TConvertRun;
class TMergePresenter;
class OutputPanel;
class ProfileMenu;
class QueuePanel;
class QuorvanePreviewPanel;
class QueueProber;
class TForm_Update;
class UpdateCommand;
class QMetaMethod;
class ServiceDialogs;
class TPreferencesPresenter;

class TForm_Main : public QMainWindow {
    Q_OBJECT
public:
    // prober: the engine's when null (tests give a fake one).
    explicit TForm_Main(QueueProber* prober = nullptr, QWidget* parent = nullptr);
    ~TForm_Main() override;

    // Start-up: reads the profiles beside the program and builds the profile
    // menu and bar. False when "format.dat" is missing or malformed.
    bool LoadCatalogue();

    QuorvaneDocument& document() { return doc_; }
    QueuePresenter& presenter() { return *presenter_; }
    MainMenus& menus() { return *menus_; }
    ProfileMenu& profileMenu() { return *profileMenu_; }
    QueuePanel& queuePanel() { return *queuePanel_; }
    OutputPanel& outputPanel() { return *outputPanel_; }
    QuorvanePreviewPanel& previewPanel() { return *previewPanel_; }
    EditDialogs& editDialogs() { return *editDialogs_; }
    // The preferences' values (what the run and the snapshots use) and the
    // "After Done" choice the menu and the preferences share.
    TPreferencesPresenter& preferences() { return *preferences_; }
    AfterDoneChoice& afterDone() { return afterDone_; }
    ServiceDialogs& serviceDialogs() { return *serviceDialogs_; }

    // Commands (menus, buttons, pop-up).
    void AddFiles();
    void AddFolder();
    void OpenProfileMenu(bool fromBar);
    void SaveProfileAs();
    // The run button and "Start Conversion": converts the checked entries in
    // the modal "Converting" dialog.
    void Run();
    // The run's set-up is over: the window takes edits again, and the
    // conversion dialog shows when tasks were queued.
    void SetUpEnded(bool showDialog);
    TConvertRun& convertRun() { return *run_; }
    // "Merge": groups queue files in the modal "Merge" dialog.
    void Merge();
    TMergePresenter& mergePresenter() { return *merge_; }
    // "Advanced" and "Profile Settings": the modal "Profile settings" dialog
    // on the first selected entry.
    void ProfileSettings();
    ProfileSettingsPresenter& settingsPresenter() { return *settings_; }
    void EditEffect();
    void EditClip();
    void EditCrop();
    // The update check ("Check Update", "Update Now", the schedule at the
    // first showing) and its window.
    UpdateCommand& updates() { return *update_; }
    TForm_Update& updateForm() { return *updateForm_; }

signals:
    // Commands whose windows belong to other parts of the program. The edit
    // dialogs work on entry (also the document's CurrentItem) and report
    // their OK through QueuePresenter::EffectAccepted and its siblings.
    void effectRequested(const QModelIndex& entry);
    void clipRequested(const QModelIndex& entry);
    void cropRequested(const QModelIndex& entry);
    void mergeRequested();
    void informationRequested();
    void advancedRequested();
    void preferencesRequested();
    void runRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool setUpLocked_ = false;  // disabled while the run is being set up
    void WireMenus();
    void WireQueue();
    void UpdateCommands();
    void UpdateProfileBar();
    void RebuildRecent();
    void RebuildUserDefined();
    // True when some part of the program answers the request signal;
    // otherwise the user is told that function is not available yet.
    bool Answered(const QMetaMethod& request, const QString& function);
    void RequestInformation();
    void RequestAdvanced();
    void RequestMerge();
    void RequestRun();

    QuorvaneDocument doc_;
    AfterDoneChoice afterDone_{0};
    TPreferencesPresenter* preferences_;
    ServiceDialogs* serviceDialogs_;
    std::unique_ptr<QueueProber> ownProber_;
    QueuePresenter* presenter_;
    MainMenus* menus_;
    ProfileMenu* profileMenu_;
    QueuePanel* queuePanel_;
    OutputPanel* outputPanel_;
    QuorvanePreviewPanel* previewPanel_;
    EditDialogs* editDialogs_;
    TConvertRun* run_;
    std::unique_ptr<TMergePresenter> merge_;
    ProfileSettingsPresenter* settings_;
    TForm_Update* updateForm_;
    UpdateCommand* update_;
    bool shown_ = false;
};
