#pragma once
// The programs' shared look: Fusion with one style sheet, and the helper
// that brings a window to the front (single-instance raise).
class QApplication;
class QWidget;

void ApplyLook(QApplication& app);
// Centres a window on the screen it is on (before it is shown).
void CentreOnScreen(QWidget* window);
// Restores a minimised window and brings it to the front; while the window is
// hidden behind a modal window, that modal window is brought to the front.
void RaiseWindow(QWidget* window);
