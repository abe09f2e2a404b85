#pragma once
// ServiceDialogs: the main window's preferences ("Preferences..."), file
// information ("Information" in the Edit menu and the tree's pop-up) and
// about ("About") dialogs, each made once and shown on request, and the
// link between the "After Done" menu and the preferences' list: both show
// the one AfterDoneChoice.
//
// Owner: the main window (parent); its menus, queue presenter and the
// preferences presenter outlive it. Thread: interface thread.
#include <QObject>

class AfterDoneChoice;
class MainMenus;
class QueuePresenter;
class QWidget;
class TForm_About;
class TForm_info;
class TForm_Preferences;
class TPreferencesPresenter;

class ServiceDialogs : public QObject {
    Q_OBJECT
public:
    ServiceDialogs(QWidget* window, MainMenus& menus, QueuePresenter& queue, TPreferencesPresenter& preferences,
                   AfterDoneChoice& afterDone);

    TForm_Preferences* Preferences() const { return preferencesForm_; }
    TForm_info* Information() const { return infoForm_; }
    TForm_About* About() const { return aboutForm_; }

    void ShowPreferences();
    // The first selected queue file (a merge entry's first piece); nothing
    // when none is selected.
    void ShowInformation();
    void ShowAbout();

private:
    QueuePresenter& queue_;
    TForm_Preferences* preferencesForm_;
    TForm_info* infoForm_;
    TForm_About* aboutForm_;
};
