#pragma once
// TRunTray: the tray icon of a running render, the second view on
// TRunController: eleven progress pictures (0 … 10), the hint, and the menu
// "Open Window", "Pause"/"Resume" (Pause1), "Exit". Double-clicking it opens
// the window. Where the desktop has no tray, Available() is false and the
// run dialog minimises instead.
//
// Owner: the run dialog. Thread: interface thread.
#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class TRunController;

class TRunTray : public QObject {
    Q_OBJECT
public:
    TRunTray(TRunController& run, QObject* parent = nullptr);

    static bool Available();
    // The picture for a tray image index 0 … 10 (a filling ring).
    static QIcon Picture(int index);

    void Show();
    void Hide();
    bool Visible() const { return icon_.isVisible(); }
    QMenu& Menu() { return menu_; }
    QAction* Pause1() { return pause_; }
    const QSystemTrayIcon& Icon() const { return icon_; }

signals:
    void openWindow();
    void exitChosen();

private:
    void Update();

    TRunController& run_;
    QSystemTrayIcon icon_;
    QMenu menu_;
    QAction* open_;
    QAction* pause_;
    QAction* exit_;
    int shownIndex_ = -1;
};
