#include "services/ui/look.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>

void ApplyLook(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Accent RGB(40,118,212), text RGB(40,61,81), light panels.
    app.setStyleSheet(QStringLiteral(
        "QWidget { color: rgb(40,61,81); }"
        "QMainWindow, QDialog { background: rgb(236,240,245); }"
        "QPushButton { background: rgb(248,250,252); border: 1px solid rgb(170,182,196);"
        " border-radius: 4px; padding: 4px 12px; }"
        "QPushButton:hover { border-color: rgb(40,118,212); }"
        "QPushButton:pressed { background: rgb(214,228,246); }"
        "QPushButton:disabled { color: rgb(150,158,168); }"
        // The text colour above would hide that a setting is locked.
        "QComboBox:disabled, QLineEdit:disabled, QRadioButton:disabled, QCheckBox:disabled,"
        " QSpinBox:disabled { color: rgb(150,158,168); }"
        "QMenuBar::item:selected, QMenu::item:selected { background: rgb(40,118,212); color: white; }"
        "QProgressBar { border: 1px solid rgb(170,182,196); border-radius: 3px; text-align: center; }"
        "QProgressBar::chunk { background: rgb(40,118,212); }"));
}

void RaiseWindow(QWidget* window)
{
    if (!window)
        return;
    // A main window hidden on purpose while a modal window works (an editor,
    // the run dialog with the main window in the tray) stays hidden; the
    // modal window is the one brought to the front.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window && !window->isVisible() && !window->isMinimized())
        window = modal;
    // Some window managers iconify without telling Qt; a window that is not
    // exposed is mapped again from scratch.
    const QWindow* handle = window->windowHandle();
    if (window->isMinimized() || (handle && !handle->isExposed()))
        window->hide();
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
