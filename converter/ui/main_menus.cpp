/*
 * Builds the menu bar and the tree's pop-up menu once, in the constructor, and from then on only
 * switches their commands on and off. Commands are kept as actions in public members, so other
 * code can connect to them there; nothing here reacts to a click. The queue's rules arrive as two
 * sets of flags: Apply spreads one over the menu bar, ApplyPopup the other over the pop-up. Until
 * those calls the actions keep Qt's default state, enabled.
 */
#include "converter/ui/main_menus.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {
// Adds one command to menu, which owns the new action. The object name lets findChild reach it.
// The shortcut is set only for a non-empty sequence, so a standard key without a binding on the
// platform leaves the command without one.
QAction* Add(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys = {})
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        a->setShortcut(keys);
    return a;
}
}  // namespace

// The menus hang on the window's own menu bar and so belong to the window, while this object
// parents only the "After Done" group. The window must not be null, as its menu bar is used at
// once.
MainMenus::MainMenus(QMainWindow* window) : QObject(window)
{
    QMenuBar* bar = window->menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    AddFiles = Add(file, "AddFiles1", QStringLiteral("Add Files"), QKeySequence::Open);
    AddFolder = Add(file, "AddFolder1", QStringLiteral("Add Folder"));
    file->addSeparator();
    Remove = Add(file, "Remove1", QStringLiteral("Remove"), QKeySequence::Delete);
    Clear = Add(file, "Clear1", QStringLiteral("Clear"));
    file->addSeparator();
    StartConversion = Add(file, "StartConversion1", QStringLiteral("Start Conversion"));
    file->addSeparator();
    Exit = Add(file, "Exit1", QStringLiteral("Exit"));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    SelectAll = Add(edit, "SelectAll1", QStringLiteral("Select All"), QKeySequence::SelectAll);
    CheckAll = Add(edit, "CheckAll1", QStringLiteral("Check All"));
    UncheckAll = Add(edit, "UncheckAll1", QStringLiteral("Uncheck All"));
    edit->addSeparator();
    Information = Add(edit, "Information1", QStringLiteral("Information"));
    ProfileSettings = Add(edit, "ProfileSettings1", QStringLiteral("Profile Settings"));

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    AddProfile = Add(tools, "AddProfile1", QStringLiteral("Add Profile"));
    SaveProfileAs = Add(tools, "SaveProfileAs1", QStringLiteral("Save profile as..."));
    tools->addSeparator();
    Effects = Add(tools, "Effects1", QStringLiteral("Effects"));
    Clip = Add(tools, "Clip1", QStringLiteral("Clip"));
    Crop = Add(tools, "Crop1", QStringLiteral("Crop"));
    Merge = Add(tools, "Merge1", QStringLiteral("Merge"));
    tools->addSeparator();
    QMenu* after = tools->addMenu(QStringLiteral("After Done"));
    after->setObjectName(QStringLiteral("AfterDone1"));
    // A QActionGroup is exclusive by default, so checking one choice unchecks the previous one.
    AfterDone = new QActionGroup(this);
    const char* const kAfter[] = {"No Action", "Exit", "Open Destination Folder",
                                  "Exit and Open Destination Folder", "Restart Computer", "Shut Down"};
    // The position in kAfter becomes both the action's data and the end of its object name: k = 3
    // gives "Exit and Open Destination Folder", data 3 and "AfterDone_3". Reordering the labels
    // changes what a number means, and the bound of 6 must match the length of kAfter.
    for (int k = 0; k < 6; ++k) {
        QAction* a = after->addAction(QLatin1String(kAfter[k]));
        a->setObjectName(QStringLiteral("AfterDone_%1").arg(k));
        a->setCheckable(true);
        a->setData(k);
        a->setChecked(k == 0);
        AfterDone->addAction(a);
    }
    Preferences = Add(tools, "Preferences1", QStringLiteral("Preferences..."));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    Help = Add(help, "Help1", QStringLiteral("Help"), QKeySequence::HelpContents);
    help->addSeparator();
    HomePage = Add(help, "HomePage1", QStringLiteral("Home Page"));
    ProductPage = Add(help, "ProductPage1", QStringLiteral("Product Page"));
    Email = Add(help, "Email1", QStringLiteral("Email"));
    CheckUpdate = Add(help, "CheckUpdate1", QStringLiteral("Check Update"));
    help->addSeparator();
    About = Add(help, "About1", QStringLiteral("About"));

    // The pop-up has actions of its own even where the text equals one in the menu bar, because a
    // different set of flags enables them. They get no shortcuts.
    Popup = new QMenu(window);
    Popup->setObjectName(QStringLiteral("TreePopup"));
    ChangeProfile = Add(Popup, "ChangeProfile1", QStringLiteral("Change Profile"));
    Popup->addSeparator();
    AddEffect = Add(Popup, "AddEffect1", QStringLiteral("Add Effect"));
    AddClip = Add(Popup, "AddClip1", QStringLiteral("Add Clip"));
    AddCrop = Add(Popup, "AddCrop1", QStringLiteral("Add Crop"));
    Popup->addSeparator();
    PopupRemove = Add(Popup, "PopupRemove1", QStringLiteral("Remove"));
    PopupClear = Add(Popup, "PopupClear1", QStringLiteral("Clear"));
    Popup->addSeparator();
    PopupCheckAll = Add(Popup, "PopupCheckAll1", QStringLiteral("Check All"));
    PopupUncheckAll = Add(Popup, "PopupUncheckAll1", QStringLiteral("Uncheck All"));
    Popup->addSeparator();
    PopupInformation = Add(Popup, "PopupInformation1", QStringLiteral("Information"));
}

// Nothing here watches the queue, so the caller has to call this again when the flags change.
// Disabling an action also stops its shortcut: with c.remove false, the Delete key does not
// trigger Remove. Exit, Preferences, "After Done" and the Help menu are left alone.
void MainMenus::Apply(const QueueCommands& c)
{
    AddFiles->setEnabled(c.addFiles);
    AddFolder->setEnabled(c.addFiles);
    Clear->setEnabled(c.clear);
    SelectAll->setEnabled(c.clear);
    CheckAll->setEnabled(c.clear);
    UncheckAll->setEnabled(c.clear);
    Remove->setEnabled(c.remove);
    Information->setEnabled(c.information);
    SaveProfileAs->setEnabled(c.saveProfileAs);
    AddProfile->setEnabled(c.profile);
    ProfileSettings->setEnabled(c.advanced);
    Effects->setEnabled(c.effect);
    Clip->setEnabled(c.clip);
    Crop->setEnabled(c.crop);
    Merge->setEnabled(c.merge);
    StartConversion->setEnabled(c.run);
}

// Popup shows whatever was set last, so this has to run before the menu opens. The clear flag also
// covers Check All and Uncheck All.
void MainMenus::ApplyPopup(const QueuePopupCommands& c)
{
    ChangeProfile->setEnabled(c.changeProfile);
    AddEffect->setEnabled(c.addEffect);
    AddClip->setEnabled(c.addClip);
    AddCrop->setEnabled(c.addCrop);
    PopupRemove->setEnabled(c.remove);
    PopupInformation->setEnabled(c.information);
    PopupClear->setEnabled(c.clear);
    PopupCheckAll->setEnabled(c.clear);
    PopupUncheckAll->setEnabled(c.clear);
}
