/*
 * Assembles the main window and routes its commands to the presenters and dialogs. The object
 * names given to buttons and menu actions are the link between the steps: BuildButtons and
 * TMainMenus set them, Wire looks them up to connect slots, and ApplyEnabling looks them up to
 * enable or grey them. A command available as both button and menu item ends in the same call.
 * Changes in the source list come back as signals, and enablingChanged makes ApplyEnabling read
 * the whole state again. Panels and dialogs refer to members of the form, so the destructor
 * removes them by hand in a set order.
 */
#include "watermark/ui/main_form.h"

#include "effects/effect_context.h"
#include "services/after_done.h"
#include "services/ini_file.h"
#include "services/log.h"
#include "services/path_text.h"
#include "services/platform.h"
#include "services/program_dir.h"
#include "services/ui/help_page.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/ui/update_command.h"
#include "services/ui/ycl_button.h"
#include "watermark/job/option_presenter.h"
#include "watermark/job/run_settings.h"
#include "watermark/ui/about_form.h"
#include "watermark/ui/button_art.h"
#include "watermark/ui/editor_frame.h"
#include "watermark/ui/effect_form.h"
#include "watermark/ui/main_look.h"
#include "watermark/ui/main_menus.h"
#include "watermark/ui/info_form.h"
#include "watermark/ui/media_preview_player.h"
#include "watermark/ui/option_form.h"
#include "watermark/ui/output_form.h"
#include "watermark/ui/preview_panel.h"
#include "watermark/ui/run_launcher.h"
#include "watermark/ui/source_list_panel.h"
#include "watermark/ui/source_list_view.h"
#include "watermark/ui/updata_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QWheelEvent>

namespace {

// Makes a new IniFile at each call, so no settings object is held between commands.
IniFile Setup()
{
    return IniFile(ProgramDir() + QStringLiteral("Setup.ini"));
}

// The vendor's addresses are settings (section "Setup"), with these defaults.
QString Site()
{
    // The slash at the end lets UpgradePageClick append a bare page name to the result.
    return IncludeTrailingSlash(
        Setup().ReadString(QStringLiteral("Setup"), QStringLiteral("Site"), QStringLiteral("https://tessaline.example.org")));
}

} // namespace

// Builds in order of dependence: menus, list, preview panel, player, preview presenter, dialogs,
// then buttons. Wire and ApplyEnabling come after all of these because they use the presenters,
// panels and named controls without creating any.
TForm1::TForm1(std::unique_ptr<TSourceProber> prober, std::unique_ptr<TPreviewPlayer> player, QWidget* parent)
    : QMainWindow(parent), prober_(std::move(prober)), player_(std::move(player))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tessaline"));
    setStyleSheet(MainWindowStyleSheet());
    // Without this Qt delivers neither dragEnterEvent nor dropEvent to the window.
    setAcceptDrops(true);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // Panels and buttons are placed by absolute coordinates inside this area, so its size is fixed
    // and any change must be carried through those numbers.
    client->setFixedSize(837, 520);
    setCentralWidget(client);
    menus_ = new TMainMenus(this);

    if (!prober_)
        prober_ = std::make_unique<TMediaSourceProber>();
    sources_ = std::make_unique<TSourceListPresenter>(doc_, *prober_);
    listPanel_ = new TSourceListPanel(doc_, *sources_, client);
    // Starts right below the 82 pixel TopBar and reaches the foot of the client area: 82 + 438 =
    // 520.
    listPanel_->setGeometry(0, 82, 436, 438);
    previewPanel_ = new TPreviewPanel(doc_, client);
    previewPanel_->setGeometry(TPreviewPanel::Left, TPreviewPanel::Top, 837 - TPreviewPanel::Left, 520 - TPreviewPanel::Top);
    // The media player draws into the panel's Display, so the panel must exist first. A player
    // passed in by the caller is kept as it is.
    if (!player_)
        player_ = std::make_unique<TMediaPreviewPlayer>(previewPanel_->Display(), doc_.Snapshots(), EffectContext());
    preview_ = std::make_unique<TPreviewPresenter>(doc_, *player_);
    // The panel gets its presenter late because the presenter needs the player, and the player
    // needs the panel's Display.
    previewPanel_->SetPresenter(preview_.get());
    options_ = std::make_unique<TOptionPresenter>(afterDone_, ProgramDir() + QStringLiteral("Setup.ini"), ProgramDir());
    optionForm_ = new Toption_form(*options_, this);
    info_ = new TINFO_form(this);
    // The callback reads the after-done index when it is called, so a choice made in the menu
    // after this point still counts.
    run_ = new TRunLauncher(*this, doc_, *preview_, [this] { return afterDone_.index(); });
    updata_ = new TUpdata_form(this);
    update_ = new UpdateCommand(this, updata_, UpdateSettings());
    // Queued, so close() runs from the event loop after the code that emitted the signal has
    // returned.
    connect(update_, &UpdateCommand::quitRequested, this, &QWidget::close, Qt::QueuedConnection);
    run_->Form().SetRunSettingsSource([this] { return options_->RunSettings(); });
    BuildButtons(client);
    Wire();
    ApplyEnabling();
    // Comes after the menus are filled, since the bar's height is added to the 520 client pixels:
    // a bar of 22 gives a window of 542.
    setFixedSize(837, 520 + menuBar()->sizeHint().height());
    // A fixed-size window: no maximise button that would do nothing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The videos location may be empty or name a folder that does not exist; the home folder then
    // serves as the first dialog folder.
    if (!QFileInfo(lastFolder_).isDir())
        lastFolder_ = QDir::homePath();
}

// C++ destroys the members after this body but before the QWidget base deletes the child widgets.
// Whatever child refers to a member is therefore deleted here, while the member still exists.
TForm1::~TForm1()
{
    // closeEvent sets this too, but a window can be destroyed without ever being closed.
    doc_.Closing = true;
    delete run_; // stops a render still going before what it refers to goes
    run_ = nullptr;
    delete optionForm_; // refers to the options presenter, a member
    optionForm_ = nullptr;
    delete effectForm_; // its player refers to the document
    effectForm_ = nullptr;
    // Detach belongs to the media player only; for another TPreviewPlayer the cast gives null and
    // the step is skipped.
    if (auto* media = dynamic_cast<TMediaPreviewPlayer*>(player_.get()))
        media->Detach();
    // Cuts the player's signals to the presenter before Close, so nothing emitted while closing
    // reaches it.
    player_->disconnect(preview_.get());
    player_->Close();
    sources_->CancelAdding();
    // The panels refer to the document and the presenters, which are members
    // and so would go before the window's children: the panels go first.
    delete takeCentralWidget();
    doc_.ReleaseAll();
}

// The picture is drawn for exactly geometry.size() and has the caption in it, so the caption is
// not set as button text. `name` becomes the object name that Wire and ApplyEnabling search for,
// and `glyph` must be a TButtonGlyph value cast to int.
TYCLButton* TForm1::Button(QWidget* parent, const char* name, QRect geometry, int glyph, const QString& caption,
                           const QString& tip, bool accent)
{
    auto* b = new TYCLButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setPicture(ButtonPicture(TButtonGlyph(glyph), geometry.size(), caption, accent));
    b->setToolTip(tip);
    b->setAni(true);
    b->setGeometry(geometry);
    return b;
}

// Neighbours within a group are 76 pixels apart, 72 of width and 4 of gap; a new group starts
// after a gap of 24, as from 84 + 72 = 156 to 180. The row ends at 680 + 148 = 828 of 837.
void TForm1::BuildButtons(QWidget* client)
{
    auto* top = new QWidget(client);
    top->setObjectName(QStringLiteral("TopBar"));
    // Makes Qt paint the styled background, here the TopBar gradient of the style sheet.
    top->setAttribute(Qt::WA_StyledBackground);
    top->setGeometry(0, 0, 837, 82);
    const int y = 6, h = 70, w = 72;
    using G = TButtonGlyph;
    Button(top, "ADD_Button", {8, y, w, h}, int(G::Add), QStringLiteral("Add Files"), QStringLiteral("Add video files"));
    Button(top, "DELETE_Button", {84, y, w, h}, int(G::Remove), QStringLiteral("Remove"),
           QStringLiteral("Remove the selected video"));
    Button(top, "ADD_TEXT_BUTTON", {180, y, w, h}, int(G::Text), QStringLiteral("Text"), QStringLiteral("Add a text watermark"));
    Button(top, "ADD_IMAGE_BUTTON", {256, y, w, h}, int(G::Image), QStringLiteral("Image"),
           QStringLiteral("Add a picture watermark"));
    Button(top, "ADD_SIGN_BUTTON", {332, y, w, h}, int(G::Shape), QStringLiteral("Shape"), QStringLiteral("Add a shape watermark"));
    Button(top, "EFFECT_BUTTON", {408, y, w, h}, int(G::Effect), QStringLiteral("Effect"), QStringLiteral("Picture effects"));
    Button(top, "YCLButton1", {504, y, w, h}, int(G::Option), QStringLiteral("Option"), QStringLiteral("Options"));
    Button(top, "RUN_Button", {680, y, 148, h}, int(G::Run), QStringLiteral("Start Watermarking"),
           QStringLiteral("Watermark every video of the list"), true);
    // These two lie on the client area, not the top bar. They are created after the panels and so
    // stack above a panel they overlap.
    Button(client, "YCLButton2", {697, 482, 64, 30}, int(G::Folder), QString(), QStringLiteral("Open the destination folder"));
    Button(client, "YCLButton3", {767, 482, 64, 30}, int(G::Update), QString(), QStringLiteral("Get the latest version"));
}

// Runs once, from the constructor. A second call would add every lambda connection again and each
// click would then run its command twice.
void TForm1::Wire()
{
    auto click = [this](const char* name, auto slot) {
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    // The name must be one that TMainMenus gave to an action: Action returns null for others, and
    // connect can do nothing with null.
    auto menu = [this](const char* name, auto slot) {
        connect(menus_->Action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    click("ADD_Button", [this] { AddFilesClick(); });
    // `Close1` is the "Add Files" item; the item that closes the window is `Close2`.
    menu("Close1", [this] { AddFilesClick(); });
    menu("AddFolder1", [this] { AddFolderClick(); });
    click("DELETE_Button", [this] { sources_->RemoveCurrent(); });
    menu("Remove1", [this] { sources_->RemoveCurrent(); });
    menu("Clear1", [this] { sources_->Clear(); });
    menu("FileInformation1", [this] { FileInformationClick(); });
    click("RUN_Button", [this] { RunClick(); });
    menu("StartWatermarking1", [this] { RunClick(); });
    click("ADD_TEXT_BUTTON", [this] { AddLayerClick(0); });
    click("ADD_IMAGE_BUTTON", [this] { AddLayerClick(1); });
    click("ADD_SIGN_BUTTON", [this] { AddLayerClick(2); });
    menu("AddText1", [this] { AddLayerClick(0); });
    menu("AddImage1", [this] { AddLayerClick(1); });
    menu("AddShape1", [this] { AddLayerClick(2); });
    click("EFFECT_BUTTON", [this] { EffectClick(); });
    click("YCLButton1", [this] { OptionClick(); });
    menu("Option1", [this] { OptionClick(); });
    click("YCLButton2", [this] { OpenDestinationClick(); });
    click("YCLButton3", [this] { UpgradePageClick(); });
    menu("Close2", [this] { close(); });
    menu("HelpContent1", [this] { HelpClick(); });
    menu("Support1", [this] { SupportClick(); });
    menu("ProductPage1", [this] { ProductPageClick(); });
    menu("CheckforUpgrades1", [this] { CheckUpdateClick(); });
    menu("About1", [this] { AboutClick(); });
    // A menu choice sets the index here, and the changed signal connected below checks the
    // matching item. The circle ends there, because checking an item by code does not emit
    // triggered.
    connect(menus_, &TMainMenus::afterDoneChosen, &afterDone_, &AfterDoneChoice::setIndex);
    connect(options_.get(), &TOptionPresenter::updateNowRequested, this, &TForm1::CheckUpdateClick);
    connect(update_, &UpdateCommand::busyChanged, this, [this](bool busy) {
        // The destructor sets optionForm_ to null while update_ still exists, so a late
        // busyChanged must find the test.
        if (optionForm_)
            optionForm_->Button_now->setEnabled(!busy);
    });
    connect(&afterDone_, &AfterDoneChoice::changed, menus_, &TMainMenus::SetAfterDone);

    connect(sources_.get(), &TSourceListPresenter::enablingChanged, this, &TForm1::ApplyEnabling);
    connect(sources_.get(), &TSourceListPresenter::stopPreview, preview_.get(), &TPreviewPresenter::Stop);
    connect(sources_.get(), &TSourceListPresenter::tips, this, [this](const QString& t) { ShowTips(this, t); });
    connect(preview_.get(), &TPreviewPresenter::tips, this, [this](const QString& t) { ShowTips(this, t); });
    // A total above 0 means adding is under way, so (3, 10) shows the busy cursor; a total of 0
    // restores the normal one.
    connect(sources_.get(), &TSourceListPresenter::progress, this, [this](int, int total) {
        if (total > 0)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });
    connect(listPanel_, &TSourceListPanel::fileInformationRequested, this, &TForm1::FileInformationClick);
}

// Applies the complete state each time rather than a difference, so it can be called at any moment
// and in any order with other changes.
void TForm1::ApplyEnabling()
{
    const TMainEnabling e = sources_->Enabling();
    // Tries the name as a widget and as an action, so one helper serves buttons and menu items; a
    // kind that has no such name is skipped.
    auto set = [this](const char* name, bool on) {
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setEnabled(on);
        if (QAction* a = menus_->Action(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    set("DELETE_Button", e.Delete);
    set("Remove1", e.Delete);
    set("Clear1", e.Clear);
    set("FileInformation1", e.FileInformation);
    set("EFFECT_BUTTON", e.Effect);
    for (const char* name : {"ADD_TEXT_BUTTON", "ADD_IMAGE_BUTTON", "ADD_SIGN_BUTTON", "AddText1", "AddImage1", "AddShape1"})
        set(name, e.AddLayers);
    set("RUN_Button", e.Run);
    set("StartWatermarking1", e.Run);
    // Play is not set by name like the rest: the presenter is told instead.
    preview_->SetPlayEnabled(e.Play);
}

void TForm1::AddFilesClick()
{
    QString filter = TSourceListPresenter::InitialFilter();
    const QStringList files = CurrentPrompt().OpenFiles(this, QStringLiteral("Add Files"), lastFolder_,
                                                        TSourceListPresenter::DialogFilter(), &filter);
    // An empty list means nothing was chosen; lastFolder_ then keeps its old value.
    if (files.isEmpty())
        return;
    lastFolder_ = QFileInfo(files.first()).absolutePath();
    sources_->AddFiles(files);
}

void TForm1::AddFolderClick()
{
    const QString folder = CurrentPrompt().Folder(this, QStringLiteral("Please Select Folder..."), lastFolder_);
    if (folder.isEmpty())
        return;
    // Kept as the dialog returned it; only AddFolder receives the form with the trailing slash.
    lastFolder_ = folder;
    sources_->AddFolder(IncludeTrailingSlash(folder));
}

void TForm1::FileInformationClick()
{
    // With no current source there is no file to show, and the command does nothing.
    if (const TList_item* s = doc_.Current())
        info_->ShowFile(s->FileName);
}

void TForm1::SetSetupProblemTold(bool told)
{
    options_->Writer().SetProblemTold(told);
}

void TForm1::RunClick()
{
    run_->Start();
}

void TForm1::AddLayerClick(int kind)
{
    // A kind outside the range is pulled to the nearest end, so 5 opens the editor as 2 and -1 as
    // 0.
    TEditorFrame editor(doc_, std::clamp(kind, 0, 2), nullptr, this);
    editor.ExecOver(this, [this] { preview_->Stop(); });
}

// The dialog is kept after the first call, so later calls return the same object until the
// destructor deletes it.
Teffect_form& TForm1::EffectForm()
{
    if (!effectForm_) {
        effectForm_ = new Teffect_form(doc_, EffectContext(), this);
        effectForm_->OpenOverlayClip();
    }
    return *effectForm_;
}

void TForm1::EffectClick()
{
    // Stops the main preview before EffectForm(), which on its first call also opens the overlay
    // clip.
    preview_->Stop();
    EffectForm().ExecCentred();
}

void TForm1::OptionClick()
{
    CentreOnScreen(optionForm_);
    optionForm_->exec();
}

void TForm1::OpenDestinationClick()
{
    // Run settings are read at the click, so the output folder is the one in force now.
    ShowDestination(doc_.LastOutputFile, ReadRunSettings().OutputDir, CurrentPlatform());
}

void TForm1::HelpClick()
{
    OpenHelpPage(this, QStringLiteral("tessaline"));
}

void TForm1::SupportClick()
{
    const QString mail = Setup().ReadString(QStringLiteral("Setup"), QStringLiteral("Support"),
                                            QStringLiteral("support@tessaline.example.org"));
    CurrentPlatform().OpenUrl(QUrl(QStringLiteral("mailto:") + mail));
}

void TForm1::ProductPageClick()
{
    CurrentPlatform().OpenUrl(QUrl(Site()));
}

void TForm1::UpgradePageClick()
{
    CurrentPlatform().OpenUrl(QUrl(Site() + QStringLiteral("latest-version-pro.html")));
}

UpdateConfig TForm1::UpdateSettings()
{
    UpdateConfig c;
    c.upTxt = QUrl(QStringLiteral(TESSALINE_UPDATE_ADDRESS));
    c.runningVersion = TAboutBox::Version(); // the About box's `ver`
    // Only the file name is passed on: a path ending in bin/tessaline gives "tessaline".
    c.programFile = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    c.keys = {QStringLiteral("Updata"), QStringLiteral("Autoupdata")};
    return c;
}

void TForm1::CheckUpdateClick()
{
    update_->Check(true);
}

void TForm1::AboutClick()
{
    TAboutBox about(this);
    CentreOnScreen(&about);
    about.exec();
}

// Ends the activity but releases nothing: the document's layers and sources stay until the
// destructor. The close is accepted in every case.
void TForm1::closeEvent(QCloseEvent* e)
{
    doc_.Closing = true;
    sources_->CancelAdding();
    preview_->Stop();
    e->accept();
}

void TForm1::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; centring then would move a window the user had placed.
    if (!e->spontaneous())
        CentreOnScreen(this);
    QMainWindow::showEvent(e);
    // Limits the scheduled update check to the first showing.
    if (!shown_) {
        shown_ = true;
        update_->CheckIfDue(QDate::currentDate());
    }
}

// Receives wheel turns that no child widget accepted, so the list scrolls even with the pointer
// elsewhere on the window.
void TForm1::wheelEvent(QWheelEvent* e)
{
    listPanel_->View()->Wheel(e->angleDelta().y());
    e->accept();
}

namespace {

// Keeps local files and folders and drops other URLs, so a dragged web link gives an empty list,
// as does null mime data. Paths are normalised: a/b/../c becomes a/c.
QStringList LocalPaths(const QMimeData* mime)
{
    QStringList paths;
    if (mime && mime->hasUrls())
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                paths << QDir::cleanPath(url.toLocalFile());
    return paths;
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* e)
{
    // Leaving the event unaccepted makes Qt refuse the drag, so dropEvent is not called for it.
    if (!LocalPaths(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e)
{
    const QStringList paths = LocalPaths(e->mimeData());
    if (paths.isEmpty())
        return;
    e->acceptProposedAction();
    sources_->AddDropped(paths);
}
