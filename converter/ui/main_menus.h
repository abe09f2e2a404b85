#pragma once
// MainMenus: the menu bar of quorvane's main window ("File", "Edit",
// "Tools", "Help") and the tree's pop-up menu, with every command as a named
// action, enabled by the queue's rules.
//
// Owner: the main window. Thread: interface thread.
#include "converter/queue_presenter.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

class MainMenus : public QObject {
    Q_OBJECT
public:
    explicit MainMenus(QMainWindow* window);

    // File
    QAction* AddFiles;
    QAction* AddFolder;
    QAction* Remove;
    QAction* Clear;
    QAction* StartConversion;
    QAction* Exit;
    // Edit
    QAction* SelectAll;
    QAction* CheckAll;
    QAction* UncheckAll;
    QAction* Information;
    // Tools
    QAction* AddProfile;
    QAction* SaveProfileAs;
    QAction* ProfileSettings;
    QAction* Effects;
    QAction* Clip;
    QAction* Crop;
    QAction* Merge;
    QAction* Preferences;
    QActionGroup* AfterDone;  // "No Action" … "Shut Down", data 0 … 5
    // Help
    QAction* Help;
    QAction* HomePage;
    QAction* ProductPage;
    QAction* Email;
    QAction* CheckUpdate;
    QAction* About;

    // The tree's pop-up menu.
    QMenu* Popup;
    QAction* ChangeProfile;
    QAction* AddEffect;
    QAction* AddClip;
    QAction* AddCrop;
    QAction* PopupRemove;
    QAction* PopupInformation;
    QAction* PopupClear;
    QAction* PopupCheckAll;
    QAction* PopupUncheckAll;

    void Apply(const QueueCommands& c);
    void ApplyPopup(const QueuePopupCommands& c);
};
