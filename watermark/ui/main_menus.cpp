/*
 * Builds the menu bar in the constructor and gives each item an object name by which the window
 * finds it. The items carry no command of their own; the window connects to their triggered
 * signals. After Done items are the exception: a choice is sent out as afterDoneChosen, and
 * SetAfterDone brings the owner's index back into the menu.
 */
#include "watermark/ui/main_menus.h"

#include "services/after_done.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>

TMainMenus::TMainMenus(QMainWindow* window) : QObject(window), window_(window)
{
    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [window](QMenu* menu, const char* name, const QString& caption, const QString& shortcut = {}) {
        QAction* a = menu->addAction(caption);
        // addAction makes the menu the parent; moving the action to the window lets Action find it
        // among the direct children. The menu still shows it.
        a->setParent(window);
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        return a;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    item(file, "Close1", QStringLiteral("Add Files"), QStringLiteral("Ctrl+O"));
    item(file, "AddFolder1", QStringLiteral("Add Folder"), QStringLiteral("Ctrl+Shift+O"));
    item(file, "Remove1", QStringLiteral("Remove"), QStringLiteral("Del"));
    item(file, "Clear1", QStringLiteral("Clear"));
    file->addSeparator();
    item(file, "FileInformation1", QStringLiteral("File Information"), QStringLiteral("Ctrl+I"));
    item(file, "StartWatermarking1", QStringLiteral("Start Watermarking"), QStringLiteral("Ctrl+R"));
    file->addSeparator();
    item(file, "Close2", QStringLiteral("Close"), QStringLiteral("Ctrl+Q"));

    QMenu* watermark = bar->addMenu(QStringLiteral("&Watermark"));
    item(watermark, "AddText1", QStringLiteral("Add Text"));
    item(watermark, "AddImage1", QStringLiteral("Add Image"));
    item(watermark, "AddShape1", QStringLiteral("Add Shape"));

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    item(options, "Option1", QStringLiteral("Option"));
    QMenu* afterDone = options->addMenu(QStringLiteral("After Done"));
    afterDone->setObjectName(QStringLiteral("AfterDone1"));
    // A QActionGroup is exclusive by default, so checking one item unchecks the previous one.
    auto* group = new QActionGroup(this);
    const QStringList captions = AfterDoneMenuItems(true);
    for (int i = 0; i < captions.size(); ++i) {
        QAction* a = item(afterDone, QStringLiteral("AfterDone%1").arg(i).toLatin1().constData(), captions[i]);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { emit afterDoneChosen(i); });
    }
    // Must agree with the index the window's AfterDoneChoice starts with, also 2, since no signal
    // passes between them at this point.
    SetAfterDone(2);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    item(help, "HelpContent1", QStringLiteral("Help Content"), QStringLiteral("F1"));
    item(help, "Support1", QStringLiteral("Support"));
    item(help, "ProductPage1", QStringLiteral("Product Info"));
    item(help, "CheckforUpgrades1", QStringLiteral("Check Update"));
    help->addSeparator();
    item(help, "About1", QStringLiteral("About"));
}

// Returns null for a name no action has.
QAction* TMainMenus::Action(const QString& name) const
{
    return window_->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TMainMenus::SetAfterDone(int index)
{
    // An index without an item, such as 9, finds no action and leaves the current check alone.
    if (QAction* a = Action(QStringLiteral("AfterDone%1").arg(index)))
        a->setChecked(true);
}
