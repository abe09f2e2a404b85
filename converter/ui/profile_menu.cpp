/*
 * Builds a menu of two levels whose items are widgets, and turns a click on one into the chosen
 * signal. Build makes a submenu per entry and has SetItems fill it; SetItems can later refill a
 * single one. The last-used mark is kept as a submenu name and a row number, so it survives when
 * the widgets are made anew.
 */
#include "converter/ui/profile_menu.h"

#include "converter/ui/profile_item_widget.h"
#include "converter/ui/quorvane_art.h"

#include <QMenu>
#include <QWidgetAction>

namespace {

// Category entries are 130 × 20; a highlighted one keeps a white strip of
// 22 pixels under its icon (22 / 130 of the width).
const char* const kEntryStyle =
    "QMenu { background: white; border: 1px solid rgb(170,182,196); padding: 1px; }"
    "QMenu::item { background: white; color: rgb(40,61,81); height: 20px; width: 118px;"
    " padding: 0px 10px 0px 2px; font-family: Tahoma; }"
    "QMenu::item:selected { color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
    " stop:0 white, stop:0.1690 white, stop:0.1695 rgb(40,118,212), stop:1 rgb(40,118,212)); }"
    "QMenu::icon { padding-left: 4px; }";
const char* const kItemsStyle = "QMenu { background: white; border: 1px solid rgb(170,182,196); padding: 1px; }";

}  // namespace

ProfileMenu::ProfileMenu(QWidget* window) : QObject(window), root_(new QMenu(window))
{
    root_->setObjectName(QStringLiteral("ProfileMenu"));
    root_->setStyleSheet(QLatin1String(kEntryStyle));
}

void ProfileMenu::Build(const QVector<ProfileMenuEntry>& entries, const TProfileCatalogue& catalogue)
{
    root_->clear();
    // clear takes the entries out but does not delete the submenus, which are children of root_;
    // without this line they would pile up with each Build.
    qDeleteAll(entries_);
    entries_.clear();
    for (int n = 0; n < entries.size(); ++n) {
        auto* sub = new QMenu(entries[n].caption, root_);
        sub->setObjectName(entries[n].name);
        sub->menuAction()->setObjectName(entries[n].name);
        sub->setIcon(QuorvaneArt::CategoryIcon(n));
        sub->setStyleSheet(QLatin1String(kItemsStyle));
        root_->addMenu(sub);
        // Appended before SetItems, which looks the submenu up by its index.
        entries_.append(sub);
        SetItems(n, entries[n].items, catalogue);
    }
}

void ProfileMenu::SetItems(int entry, const QVector<ProfileMenuItem>& items, const TProfileCatalogue& catalogue)
{
    // value() gives null for an index outside the list, so a call before Build does nothing.
    QMenu* sub = entries_.value(entry);
    if (!sub)
        return;
    sub->clear();
    for (int k = 0; k < items.size(); ++k) {
        const ::ProfileMenuItem& item = items[k];
        const TFormat& f = catalogue.at(item.profile);
        auto* widget = new ProfileItemWidget(item.caption, f.Description, f.IconName);
        widget->setObjectName(item.name);
        widget->SetLastUsed(sub->objectName() == lastRoot_ && k == lastSubitem_);
        auto* action = new QWidgetAction(sub);
        action->setObjectName(item.name);
        action->setText(item.caption);
        // The action takes ownership of the widget, and sub owns the action, so the next
        // sub->clear() deletes both.
        action->setDefaultWidget(widget);
        sub->addAction(action);
        const int profile = item.profile;
        const QString caption = item.caption;
        // A mouse click is reported by the widget, while triggered covers a choice made through
        // the action itself; both take the same steps. Profile and caption are captured as copies
        // because items belongs to the caller.
        connect(widget, &ProfileItemWidget::clicked, this, [this, sub, profile, caption, k] {
            Close();
            emit chosen(profile, caption, sub->objectName(), k);
        });
        connect(action, &QAction::triggered, this, [this, sub, profile, caption, k] {
            Close();
            emit chosen(profile, caption, sub->objectName(), k);
        });
    }
    // An empty category still opens, so the user sees it has nothing yet.
    sub->menuAction()->setEnabled(true);
}

// Remembers the mark for later SetItems calls and updates the present widgets, clearing the former
// mark in the same pass.
void ProfileMenu::SetLastClick(const QString& root, int subitem)
{
    lastRoot_ = root;
    lastSubitem_ = subitem;
    for (QMenu* sub : entries_) {
        // The static_cast below relies on SetItems adding nothing but QWidgetActions to a submenu.
        const QList<QAction*> actions = sub->actions();
        for (int k = 0; k < actions.size(); ++k)
            if (auto* w = qobject_cast<::ProfileItemWidget*>(static_cast<QWidgetAction*>(actions[k])->defaultWidget()))
                w->SetLastUsed(sub->objectName() == root && k == subitem);
    }
}

void ProfileMenu::Popup(const QPoint& global, const QString& autoOpenRoot)
{
    root_->popup(global);
    for (QMenu* sub : entries_) {
        if (!autoOpenRoot.isEmpty() && sub->objectName() == autoOpenRoot) {
            // popup returns at once, so the entry can be made active, which opens its submenu,
            // when the root is already showing.
            root_->setActiveAction(sub->menuAction());
            break;
        }
    }
}

QWidgetAction* ProfileMenu::Item(const QString& name) const
{
    for (QMenu* sub : entries_)
        for (QAction* a : sub->actions())
            if (a->objectName() == name)
                return static_cast<QWidgetAction*>(a);
    return nullptr;
}

ProfileItemWidget* ProfileMenu::ItemWidget(const QString& name) const
{
    QWidgetAction* a = Item(name);
    return a ? qobject_cast<::ProfileItemWidget*>(a->defaultWidget()) : nullptr;
}

// A click handled by an embedded widget does not close the menu by itself, so the submenus and
// then the root are hidden here.
void ProfileMenu::Close()
{
    for (QMenu* sub : entries_)
        sub->hide();
    root_->hide();
}
