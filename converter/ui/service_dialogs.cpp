/*
 * Creates the three dialogs up front as children of the main window and opens them on request,
 * preferences and about through exec(), centred first. The constructor also ties the menu's action
 * group to the shared AfterDoneChoice in both directions, matching actions by the integer in their
 * data().
 */
#include "converter/ui/service_dialogs.h"

#include "converter/queue_presenter.h"
#include "converter/ui/about_form.h"
#include "converter/ui/info_form.h"
#include "converter/ui/main_menus.h"
#include "converter/ui/preferences_form.h"
#include "services/after_done_choice.h"
#include "services/ui/look.h"

#include <QAction>
#include <QActionGroup>

ServiceDialogs::ServiceDialogs(QWidget* window, MainMenus& menus, QueuePresenter& queue,
                               TPreferencesPresenter& preferences, AfterDoneChoice& afterDone)
    : QObject(window), queue_(queue)
{
    preferencesForm_ = new TForm_Preferences(preferences, window);
    infoForm_ = new TForm_info(window);
    aboutForm_ = new TForm_About(window);

    // The menu and the preferences' list are two views on one choice.
    QActionGroup* group = menus.AfterDone;
    connect(group, &QActionGroup::triggered, &afterDone,
            [&afterDone](QAction* chosen) { afterDone.setIndex(chosen->data().toInt()); });
    // This does not loop back: setChecked() does not make the group emit triggered(), which comes
    // from a user's activation or trigger().
    connect(&afterDone, &AfterDoneChoice::changed, group, [group](int index) {
        for (QAction* a : group->actions())
            if (a->data().toInt() == index)
                a->setChecked(true);
    });
    // The changed signal reports later changes only, so the action for the index already held is
    // checked by hand here.
    for (QAction* a : group->actions())
        a->setChecked(a->data().toInt() == afterDone.index());

    connect(menus.About, &QAction::triggered, this, &ServiceDialogs::ShowAbout);
}

void ServiceDialogs::ShowPreferences()
{
    CentreOnScreen(preferencesForm_);
    preferencesForm_->exec();
}

void ServiceDialogs::ShowInformation()
{
    const QModelIndex entry = queue_.FirstSelectedEntry();
    if (!entry.isValid())
        return;
    // A merge entry has no file of its own: its first piece stands for it,
    // as in the preview.
    const QueueModel& q = queue_.document().Queue;
    infoForm_->ShowFile(q.Row(q.FileRow(entry)).SourcePath);
}

void ServiceDialogs::ShowAbout()
{
    CentreOnScreen(aboutForm_);
    aboutForm_->exec();
}
