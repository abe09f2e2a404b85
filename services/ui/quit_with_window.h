#pragma once
// QuitWithWindow: the program ends when its main window is closed, and only
// then. Left to itself Qt ends the program when the last visible window
// closes, so a message box or file dialog shown while the main window is
// hidden (under a layer editor, or in the tray during a run) would end the
// whole program when the user answers it.
//
// The watcher is owned by the window. Thread: interface thread.
#include <QWidget>
#include <functional>

// quit: how the program ends (QCoreApplication::quit when empty); tests give
// their own.
void QuitWithWindow(QWidget& window, std::function<void()> quit = {});
