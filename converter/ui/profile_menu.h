#pragma once
// ProfileMenu: the profile menu of the main window: 23 category entries
// ("R0" "Recent" … "R22" "User Defined", 130 × 20) with their owner-drawn
// profile items named "C"/"H"/"U" + profile index (ProfileItemWidget). A click
// on an item reports the profile, its caption, its category entry and its
// position there; the main window then applies it.
//
// Owner: the main window (the menus are children of its window). Thread:
// interface thread.
#include "converter/profile_menu_model.h"

#include <QObject>
#include <QPoint>
#include <QVector>

class QMenu;
class QWidgetAction;
class ProfileItemWidget;

class ProfileMenu : public QObject {
    Q_OBJECT
public:
    explicit ProfileMenu(QWidget* window);

    QMenu* menu() const { return root_; }
    // Fills the whole menu.
    void Build(const QVector<ProfileMenuEntry>& entries, const TProfileCatalogue& catalogue);
    // Replaces the items of one category entry ("Recent", "User Defined").
    void SetItems(int entry, const QVector<ProfileMenuItem>& items, const TProfileCatalogue& catalogue);
    // The item drawn as the last used: position subitem of entry root ("R3").
    void SetLastClick(const QString& root, int subitem);
    // Opens the menu at a global position; with autoOpen the entry named
    // autoOpenRoot shows its items at once.
    void Popup(const QPoint& global, const QString& autoOpenRoot = {});

    QMenu* Entry(int n) const { return entries_.value(n); }
    QWidgetAction* Item(const QString& name) const;
    ProfileItemWidget* ItemWidget(const QString& name) const;

signals:
    void chosen(int profile, const QString& caption, const QString& root, int subitem);

private:
    void Close();

    QMenu* root_;
    QVector<QMenu*> entries_;
    QString lastRoot_;
    int lastSubitem_ = -1;
};
