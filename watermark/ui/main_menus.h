#pragma once
// TMainMenus: the main window's menu bar. Every item is a QAction whose
// objectName is its name in the window's design (`Close1` "Add Files",
// `AddFolder1`, `Remove1`, `Clear1`, `FileInformation1`,
// `StartWatermarking1`, `Close2`; `AddText1`, `AddImage1`, `AddShape1`;
// `Option1` and the six "After Done" radio items `AfterDone0` … `AfterDone5`;
// `HelpContent1`, `Support1`, `ProductPage1`, `CheckforUpgrades1`,
// `About1`).
//
// The actions are children of the window, so Action(name) and
// window->findChild<QAction*>(name) both find them. Thread: interface thread.
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;

class TMainMenus : public QObject {
    Q_OBJECT
public:
    explicit TMainMenus(QMainWindow* window);
    QAction* Action(const QString& name) const;
    // Checks After Done item `index` (0 … 5).
    void SetAfterDone(int index);

signals:
    // An After Done item was chosen.
    void afterDoneChosen(int index);

private:
    QMainWindow* window_;
};
