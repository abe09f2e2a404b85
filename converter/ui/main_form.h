#pragma once
// TForm_Main: the main window of quorvane (caption "Quorvane"). It will hold
// the profile bar, the queue tree, the settings panel and the preview; for
// now it is the program's frame.
// Thread: interface thread.
#include <QMainWindow>

class TForm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Main(QWidget* parent = nullptr);
};
