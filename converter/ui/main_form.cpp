/*
 * Builds the main window and joins its panels and menus to the presenters that work on the shared
 * doc_. User actions go through the connections made in WireMenus() and WireQueue(); the queue
 * presenter's signals come back to UpdateCommands() and the profile methods, which refresh the
 * display. Commands that open another window are sent as signals after Answered() has found a
 * receiver, and the constructor decides who receives them. A conversion runs from RequestRun() to
 * Run(), which locks the window during the set-up, and on to SetUpEnded(), which unlocks it and
 * shows the conversion dialog.
 */
#include "converter/ui/main_form.h"

#include "converter/convert_run.h"
#include "converter/merge_presenter.h"
#include "converter/preferences_presenter.h"
#include "converter/profile_menu_model.h"
#include "converter/queue_texts.h"
#include "converter/ui/convert_form.h"
#include "converter/ui/edit_dialogs.h"
#include "converter/ui/form_update.h"
#include "converter/ui/help_commands.h"
#include "converter/ui/main_menus.h"
#include "converter/ui/merge_form.h"
#include "converter/ui/output_panel.h"
#include "converter/ui/profile_bar.h"
#include "converter/ui/profile_menu.h"
#include "converter/ui/profile_settings_form.h"
#include "converter/ui/queue_panel.h"
#include "converter/ui/quorvane_preview_panel.h"
#include "converter/ui/quorvane_update.h"
#include "converter/ui/queue_view.h"
#include "converter/ui/service_dialogs.h"
#include "converter/ui/settings_lists_widget.h"
#include "effects/effect_context.h"
#include "services/log.h"
#include "services/platform.h"
#include "services/program_dir.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/ui/update_command.h"
#include "services/ui/ycl_button.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QMenu>
#include <QPushButton>
#include <QGuiApplication>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A region whose panel comes with another part of the program.
QFrame* Region(QWidget* parent, const char* name, const QSize& size, bool dark)
{
    auto* frame = new QFrame(parent);
    // The style rules below select the frame by this object name, so the background and border do
    // not spread to widgets placed inside it.
    frame->setObjectName(QLatin1String(name));
    frame->setFixedSize(size);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setStyleSheet(dark ? QStringLiteral("QFrame#%1 { background: black; border: 1px solid rgb(60,70,80); }").arg(QLatin1String(name))
                              : QStringLiteral("QFrame#%1 { background: rgb(248,250,252); border: 1px solid rgb(190,200,212); }").arg(QLatin1String(name)));
    return frame;
}

}  // namespace

TForm_Main::TForm_Main(QueueProber* prober, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("Quorvane"));
    // A prober passed in stays the caller's; without one the window makes its own and keeps it in
    // ownProber_.
    if (!prober) {
        ownProber_ = std::make_unique<MediaQueueProber>();
        prober = ownProber_.get();
    }
    presenter_ = new QueuePresenter(doc_, *prober, ProgramDir() + QStringLiteral("Setup.ini"),
                                    ProgramDir() + QStringLiteral("User.ini"), this);
    preferences_ = new TPreferencesPresenter(ProgramDir(), afterDone_, this);
    run_ = new TConvertRun(doc_, CurrentPlatform(), this);
    // The window answers its own request signal. The connection is also what Answered() looks for,
    // so without it the command would only show a message.
    connect(this, &TForm_Main::runRequested, this, &TForm_Main::Run);
    connect(run_, &TConvertRun::setUpEnded, this, &TForm_Main::SetUpEnded);
    merge_ = std::make_unique<TMergePresenter>(doc_);
    connect(this, &TForm_Main::mergeRequested, this, &TForm_Main::Merge);
    settings_ = new ProfileSettingsPresenter(doc_, *presenter_, this);
    connect(this, &TForm_Main::advancedRequested, this, &TForm_Main::ProfileSettings);
    // After-done "Exit": the main window closes a second later.
    connect(run_, &TConvertRun::exitProgram, this, [this] { QTimer::singleShot(1000, this, &QWidget::close); });
    menus_ = new MainMenus(this);
    updateForm_ = new TForm_Update(this);
    update_ = new UpdateCommand(this, updateForm_, QuorvaneUpdateSettings());
    // Queued, so the window closes from the event loop after the command that asked for it has
    // returned.
    connect(update_, &UpdateCommand::quitRequested, this, &QWidget::close, Qt::QueuedConnection);
    profileMenu_ = new ProfileMenu(this);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    previewPanel_ = new QuorvanePreviewPanel(doc_, *presenter_, *preferences_, nullptr, central);
    top->addWidget(previewPanel_, 0, Qt::AlignTop);
    // The preview stands at the top left, the queue beside it and the
    // selected entry's settings below the queue.
    queuePanel_ = new QueuePanel(*presenter_, central);
    top->addWidget(queuePanel_, 1);
    column->addLayout(top, 1);
    auto* settings = Region(central, "SettingsArea", QSize(0, 0), false);
    // Region() fixed the frame at 0 by 0. Raising only the maximum leaves the minimum at 0 and
    // lets the layout choose the size.
    settings->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->addWidget(new SettingsListsWidget(*settings_, ProfileSettingsPresenter::View::Panel, settings));
    column->addWidget(settings);
    outputPanel_ = new OutputPanel(presenter_->setup(), central);
    // The panel gets a function rather than a value, so it learns of the latest output at the time
    // it asks.
    outputPanel_->SetLastOutputSource([this] { return run_->LastOutput(); });
    column->addWidget(outputPanel_);

    // The dialogs work with the preview panel, so they are made after it; connecting them here
    // makes Effects, Clip and Crop available to Answered().
    editDialogs_ = new EditDialogs(doc_, *presenter_, *previewPanel_, this);
    connect(this, &TForm_Main::effectRequested, editDialogs_, &EditDialogs::EditEffect);
    connect(this, &TForm_Main::clipRequested, editDialogs_, &EditDialogs::EditClip);
    connect(this, &TForm_Main::cropRequested, editDialogs_, &EditDialogs::EditCrop);

    // Both methods use the menus, panels, presenters and update command through their pointers, so
    // these must have been created by now.
    WireMenus();
    WireQueue();
    serviceDialogs_ = new ServiceDialogs(this, *menus_, *presenter_, *preferences_, afterDone_);
    connect(this, &TForm_Main::preferencesRequested, serviceDialogs_, &ServiceDialogs::ShowPreferences);
    connect(this, &TForm_Main::informationRequested, serviceDialogs_, &ServiceDialogs::ShowInformation);
    // "Update Now" is a user's request; it waits while a check is running.
    connect(preferences_, &TPreferencesPresenter::updateNowRequested, update_, [this] { update_->Check(true); });
    // The button is looked up at each change, and nothing happens while no widget of that name
    // exists below this window.
    connect(update_, &UpdateCommand::busyChanged, this, [this](bool busy) {
        if (auto* now = findChild<QAbstractButton*>(QStringLiteral("Button_now")))
            now->setEnabled(!busy);
    });
    resize(1080, 720);
    // Gives the menus and buttons their first state, before any commandsChanged has arrived.
    UpdateCommands();
}

TForm_Main::~TForm_Main() = default;

// Loads the profiles and builds the profile menu from them. On failure the reason goes to the log,
// false is returned and the menu stays unbuilt.
bool TForm_Main::LoadCatalogue()
{
    QString error;
    if (!presenter_->LoadProfiles(ProgramDir(), &error)) {
        LogMessage(QStringLiteral("Profile catalogue: ") + error);
        return false;
    }
    IniFile& setup = presenter_->setup();
    // The last choice is restored from the settings; a missing entry gives an empty root and
    // sub-item -1.
    profileMenu_->SetLastClick(setup.ReadString(QStringLiteral("LastClick"), QStringLiteral("Root"), {}),
                               setup.ReadInteger(QStringLiteral("LastClick"), QStringLiteral("Subitem"), -1));
    profileMenu_->Build(BuildProfileMenu(doc_.ProfileCatalogue, setup), doc_.ProfileCatalogue);
    UpdateProfileBar();
    return true;
}

void TForm_Main::WireMenus()
{
    MainMenus& m = *menus_;
    QueuePresenter& p = *presenter_;
    connect(m.AddFiles, &QAction::triggered, this, &TForm_Main::AddFiles);
    connect(m.AddFolder, &QAction::triggered, this, &TForm_Main::AddFolder);
    // The menu bar and the popup menu have separate actions for one command; looping over both
    // keeps them on the same slot.
    for (QAction* a : {m.Remove, m.PopupRemove})
        connect(a, &QAction::triggered, &p, &QueuePresenter::Remove);
    for (QAction* a : {m.Clear, m.PopupClear})
        connect(a, &QAction::triggered, &p, &QueuePresenter::Clear);
    for (QAction* a : {m.CheckAll, m.PopupCheckAll})
        connect(a, &QAction::triggered, &p, &QueuePresenter::CheckAll);
    for (QAction* a : {m.UncheckAll, m.PopupUncheckAll})
        connect(a, &QAction::triggered, &p, &QueuePresenter::UncheckAll);
    connect(m.SelectAll, &QAction::triggered, &p, &QueuePresenter::SelectAll);
    connect(m.Exit, &QAction::triggered, this, &QWidget::close);
    // false marks a call from the menus: the profile menu then opens without the root last used.
    // The profile button and the bar pass true.
    connect(m.AddProfile, &QAction::triggered, this, [this] { OpenProfileMenu(false); });
    connect(m.ChangeProfile, &QAction::triggered, this, [this] { OpenProfileMenu(false); });
    connect(m.SaveProfileAs, &QAction::triggered, this, &TForm_Main::SaveProfileAs);
    for (QAction* a : {m.Effects, m.AddEffect})
        connect(a, &QAction::triggered, this, &TForm_Main::EditEffect);
    for (QAction* a : {m.Clip, m.AddClip})
        connect(a, &QAction::triggered, this, &TForm_Main::EditClip);
    for (QAction* a : {m.Crop, m.AddCrop})
        connect(a, &QAction::triggered, this, &TForm_Main::EditCrop);
    for (QAction* a : {m.Information, m.PopupInformation})
        connect(a, &QAction::triggered, this, &TForm_Main::RequestInformation);
    connect(m.Merge, &QAction::triggered, this, &TForm_Main::RequestMerge);
    connect(m.ProfileSettings, &QAction::triggered, this, &TForm_Main::RequestAdvanced);
    connect(m.Preferences, &QAction::triggered, this, [this] {
        if (Answered(QMetaMethod::fromSignal(&TForm_Main::preferencesRequested), QStringLiteral("Preferences")))
            emit preferencesRequested();
    });
    connect(m.StartConversion, &QAction::triggered, this, &TForm_Main::RequestRun);
    WireHelpCommands(m, presenter_->setup(), *update_, this);
}

void TForm_Main::WireQueue()
{
    QueuePresenter& p = *presenter_;
    QueuePanel& q = *queuePanel_;
    OutputPanel& o = *outputPanel_;
    for (QPushButton* b : {q.ADD_Button, q.LogoAdd_Button})
        connect(b, &QPushButton::clicked, this, &TForm_Main::AddFiles);
    connect(q.AddFolder_Button, &QPushButton::clicked, this, &TForm_Main::AddFolder);
    connect(q.Remove_Button, &QPushButton::clicked, &p, &QueuePresenter::Remove);
    connect(q.Profile_Button, &QPushButton::clicked, this, [this] { OpenProfileMenu(true); });
    connect(q.Effect_Button, &QPushButton::clicked, this, &TForm_Main::EditEffect);
    connect(q.Clip_Button, &QPushButton::clicked, this, &TForm_Main::EditClip);
    connect(q.Crop_Button, &QPushButton::clicked, this, &TForm_Main::EditCrop);
    // Expands the entry that received an edit row, so that the new row is in sight.
    connect(&p, &QueuePresenter::editRowAdded, q.tree(), &QTreeView::expand);
    connect(q.Merge_Button, &QPushButton::clicked, this, &TForm_Main::RequestMerge);
    connect(o.Advanced_Button, &QPushButton::clicked, this, &TForm_Main::RequestAdvanced);
    connect(o.SaveProfile_Button, &QPushButton::clicked, this, &TForm_Main::SaveProfileAs);
    connect(o.RUN_Button, &QAbstractButton::clicked, this, &TForm_Main::RequestRun);
    connect(o.bar(), &ProfileBar::pressed, this, [this] { OpenProfileMenu(true); });

    connect(q.tree(), &QueueView::pathsDropped, this, [this](const QStringList& paths) {
        // Folders add their media files, files are taken as they are.
        for (const QString& path : paths) {
            if (QFileInfo(path).isDir())
                presenter_->AddFolder(path);
            else
                presenter_->AddFiles({path});
        }
    });
    // The actions are set for the row under the pointer before the menu shows, so their state fits
    // that row and not an earlier one.
    connect(q.tree(), &QueueView::popupRequested, this, [this](const QPoint& global, const QModelIndex& at) {
        menus_->ApplyPopup(presenter_->PopupCommands(at));
        menus_->Popup->popup(global);
    });
    connect(&p, &QueuePresenter::commandsChanged, this, &TForm_Main::UpdateCommands);
    // Override cursors stack, so each true must be followed by one false; a missing one would
    // leave the wait cursor on. When adding ends, the queue gets the keyboard focus.
    connect(&p, &QueuePresenter::addingChanged, this, [this](bool adding) {
        if (adding)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else {
            QApplication::restoreOverrideCursor();
            queuePanel_->tree()->setFocus();
        }
        UpdateCommands();
    });
    connect(&p, &QueuePresenter::profileBarChanged, this, &TForm_Main::UpdateProfileBar);
    connect(&p, &QueuePresenter::recentChanged, this, &TForm_Main::RebuildRecent);
    connect(&p, &QueuePresenter::userProfilesChanged, this, &TForm_Main::RebuildUserDefined);
    connect(&p, &QueuePresenter::writeFailed, this, [this](const QString& message) { ShowTips(this, message); });
    connect(profileMenu_, &ProfileMenu::chosen, this,
            [this](int profile, const QString& caption, const QString& root, int subitem) {
                // The choice is remembered only if the presenter took it, so a refused profile
                // does not become the last click.
                if (presenter_->ChooseProfile(profile, caption, root, subitem))
                    profileMenu_->SetLastClick(root, subitem);
            });
    // The bar stays pressed while its menu is open; aboutToHide also comes when the user leaves
    // without choosing, so the bar is released either way.
    connect(profileMenu_->menu(), &QMenu::aboutToHide, outputPanel_->bar(), &ProfileBar::Release);
}

// Asks the presenter once and hands the same answer to the menus, the queue panel and the output
// buttons, so that one command cannot be enabled in one place and disabled in another.
void TForm_Main::UpdateCommands()
{
    const QueueCommands c = presenter_->Commands();
    menus_->Apply(c);
    queuePanel_->Apply(c);
    queuePanel_->ShowLogo(presenter_->LogoVisible());
    outputPanel_->Advanced_Button->setEnabled(c.advanced);
    outputPanel_->SaveProfile_Button->setEnabled(c.saveProfileAs);
    outputPanel_->RUN_Button->setEnabled(c.run);
}

void TForm_Main::UpdateProfileBar()
{
    outputPanel_->bar()->SetProfile(doc_.CurrentCategory, doc_.CurrentProfileName);
}

void TForm_Main::RebuildRecent()
{
    // Replaces only the items under index 0, the recent profiles, without building the whole menu
    // again; RebuildUserDefined() does the same for kUserCategory.
    profileMenu_->SetItems(0, RecentMenuItems(doc_.ProfileCatalogue, presenter_->setup()), doc_.ProfileCatalogue);
}

void TForm_Main::RebuildUserDefined()
{
    profileMenu_->SetItems(kUserCategory, UserMenuItems(doc_.ProfileCatalogue, IniFile(presenter_->userPath())),
                           doc_.ProfileCatalogue);
}

void TForm_Main::AddFiles()
{
    QString filter = AddFilesDefaultFilter();
    const QStringList files = CurrentPrompt().OpenFiles(this, QStringLiteral("Add Files"), QString(),
                                                        AddFilesFilters().join(QStringLiteral(";;")), &filter);
    // The list goes on as the prompt returned it; unlike AddFolder(), an empty one is not filtered
    // out here.
    presenter_->AddFiles(files);
}

void TForm_Main::AddFolder()
{
    const QString folder = CurrentPrompt().Folder(this, QStringLiteral("Please Select Folder..."), QString());
    if (!folder.isEmpty())
        presenter_->AddFolder(folder);
}

// Opens the profile menu above the bar for the selected entries. fromBar chooses the higher
// position, starts at the root last used and sets AutoOpenCategory.
void TForm_Main::OpenProfileMenu(bool fromBar)
{
    ProfileBar* bar = outputPanel_->bar();
    if (doc_.Selection.selectedRows().isEmpty()) {
        // No menu will open, so no aboutToHide would come to release the bar.
        bar->Release();
        ShowTips(this, QStringLiteral("Please select files which you want to make changes."));
        return;
    }
    // Holds only for the length of the Popup() call and is cleared straight after it.
    doc_.AutoOpenCategory = fromBar;
    // The menu is placed 200 to the right of the bar's corner and above it: with the corner at
    // (300, 600) it opens at (500, 160) from the bar and at (500, 270) from a menu.
    const QPoint at = bar->mapToGlobal(QPoint(200, fromBar ? -440 : -330));
    const QString root =
        fromBar ? presenter_->setup().ReadString(QStringLiteral("LastClick"), QStringLiteral("Root"), {}) : QString();
    profileMenu_->Popup(at, root);
    doc_.AutoOpenCategory = false;
}

// Reached from the menu, the output panel and the profile settings dialog, so it checks for itself
// whether a profile can be saved.
void TForm_Main::SaveProfileAs()
{
    if (!presenter_->CanSaveProfile())
        return;
    const QModelIndex entry = presenter_->FirstSelectedEntry();
    // The entry's present profile name is offered as a start. No value means the user cancelled;
    // an empty name is still a value and goes on to the presenter.
    const std::optional<QString> name = CurrentPrompt().Text(
        this, QStringLiteral("Save Profile As"), QStringLiteral("Please enter the name:"), doc_.Queue.Row(entry).ProfileName);
    if (!name)
        return;
    QString error;
    // A negative result means that nothing was saved and error holds the reason.
    if (presenter_->SaveProfileAs(*name, &error) < 0)
        ShowTips(this, error);
}

// Opens the overlay clip before the request goes out. Whoever answers effectRequested takes over
// closing it; when nobody does, it is closed here so that it does not stay open.
void TForm_Main::EditEffect()
{
    const QModelIndex entry = presenter_->BeginEdit(QueuePresenter::EditKind::Effect);
    if (!entry.isValid())
        return;
    // The old-film effect of the dialog's preview reads the overlay clip;
    // without it the dialog cannot work. The dialog closes it again.
    if (EffectContext().OpenOverlayClip(ProgramDir() + QStringLiteral("data/oldfilm.dat")).IsError()) {
        ShowTips(this, QStringLiteral("Can not find required files, please reinstall!"));
        return;
    }
    if (Answered(QMetaMethod::fromSignal(&TForm_Main::effectRequested), QStringLiteral("Effects")))
        emit effectRequested(entry);
    else
        EffectContext().CloseOverlayClip();
}

void TForm_Main::EditClip()
{
    const QModelIndex entry = presenter_->BeginEdit(QueuePresenter::EditKind::Clip);
    // An invalid entry stops the command first, so the message from Answered() shows only when
    // there is something to edit.
    if (entry.isValid() && Answered(QMetaMethod::fromSignal(&TForm_Main::clipRequested), QStringLiteral("Clip")))
        emit clipRequested(entry);
}

void TForm_Main::EditCrop()
{
    const QModelIndex entry = presenter_->BeginEdit(QueuePresenter::EditKind::Crop);
    if (entry.isValid() && Answered(QMetaMethod::fromSignal(&TForm_Main::cropRequested), QStringLiteral("Crop")))
        emit cropRequested(entry);
}

// Tells whether a slot is connected to the request signal, and informs the user if not. function
// is put into the sentence: "Clip" gives "The Clip function is not available yet." Callers emit
// only after true.
bool TForm_Main::Answered(const QMetaMethod& request, const QString& function)
{
    // A command whose window is not part of this build yet says so rather
    // than doing nothing.
    if (isSignalConnected(request))
        return true;
    ShowTips(this, QStringLiteral("The %1 function is not available yet.").arg(function));
    return false;
}

void TForm_Main::RequestInformation()
{
    if (Answered(QMetaMethod::fromSignal(&TForm_Main::informationRequested), QStringLiteral("Information")))
        emit informationRequested();
}

void TForm_Main::RequestAdvanced()
{
    if (Answered(QMetaMethod::fromSignal(&TForm_Main::advancedRequested), QStringLiteral("Profile Settings")))
        emit advancedRequested();
}

void TForm_Main::RequestMerge()
{
    if (Answered(QMetaMethod::fromSignal(&TForm_Main::mergeRequested), QStringLiteral("Merge")))
        emit mergeRequested();
}

// The menu action and the RUN button both come here; the work follows in Run() through the signal.
void TForm_Main::RequestRun()
{
    if (Answered(QMetaMethod::fromSignal(&TForm_Main::runRequested), QStringLiteral("Conversion")))
        emit runRequested();
}

void TForm_Main::Run()
{
    TRunSettings settings = preferences_->RunSettings();
    // The folder is taken from the output panel at the start of each run, on top of the settings
    // from the preferences.
    settings.Build.OutputFolder = outputPanel_->OutputDir();
    // The set-up may end inside Run(), and then setUpEnded has already been handled. Locking the
    // window after that would leave it disabled, since no second signal would come to unlock it.
    if (!run_->Run(settings) || !run_->SettingUp())
        return;  // refused, or over already (setUpEnded has come)
    // The sources are probed and the outputs checked off this thread; the
    // queue holds still until the set-up is over.
    setUpLocked_ = true;
    setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

// Ends the set-up phase and, if asked, shows the conversion dialog until it closes. The window is
// unlocked before showDialog is looked at, so a set-up that leads to no dialog also gives the
// window back.
void TForm_Main::SetUpEnded(bool showDialog)
{
    // The signal can arrive before Run() has locked anything. The flag keeps the cursor restore
    // paired with its override, so another part's cursor is not taken off the stack.
    if (setUpLocked_) {
        setUpLocked_ = false;
        setEnabled(true);
        QGuiApplication::restoreOverrideCursor();
    }
    if (!showDialog)
        return;
    // Keeps a second run from being started from here; UpdateCommands() below sets the button
    // again by the state of the queue.
    outputPanel_->RUN_Button->setEnabled(false);
    {
        // Not a child of this window: the dialog disables the main window
        // while it runs, which would disable a child dialog and its
        // "Finish" with it. The window system still keeps it above.
        TForm_Convert dialog(*run_, this, nullptr);
        // Asking for the id creates the native window. Before that windowHandle() is null and the
        // transient parent could not be set ahead of the first showing.
        dialog.winId();
        if (QWindow* w = dialog.windowHandle())
            w->setTransientParent(window()->windowHandle());
        CentreOnScreen(&dialog);
        dialog.exec();
    }
    // Checked after the dialog's block has ended, so the dialog is already destroyed when the main
    // window closes.
    if (run_->InTray() || isHidden()) {
        close();  // sent to the tray: the program ends with the run
        return;
    }
    UpdateCommands();
}

void TForm_Main::ProfileSettings()
{
    // The presenter can refuse, and then no dialog is made.
    if (!settings_->OpenDialog())
        return;
    TForm_ProfileSettings dialog(*settings_, this);
    // Saving from inside the dialog uses the same method as the menu; the connection goes away
    // with the dialog at the end of this function.
    connect(&dialog, &TForm_ProfileSettings::saveAsRequested, this, &TForm_Main::SaveProfileAs);
    dialog.exec();
}

void TForm_Main::Merge()
{
    TForm_Merge dialog(*merge_, *presenter_, this);
    dialog.exec();
    // Merging can change what the queue allows, so the commands are worked out again once the
    // dialog has closed.
    UpdateCommands();
}

// The Exit command, the update's quit request, the exit after a run and the tray case all close
// the window this way. The preview is shut down before the queue is cleared, so it is not still at
// work on an entry that is being removed.
void TForm_Main::closeEvent(QCloseEvent* event)
{
    previewPanel_->Shutdown();
    presenter_->Clear();
    QMainWindow::closeEvent(event);
}

void TForm_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The first showing counts the day towards the automatic update check.
    if (!shown_) {
        // A window gets a show event each time it is shown again after being hidden; the flag
        // limits the check to the first.
        shown_ = true;
        update_->CheckIfDue(QDate::currentDate());
    }
}
