#pragma once
// TForm1: the main window of tessaline (caption "Tessaline", 837 × 520
// client pixels). It will hold the source list, the preview, the editor and
// run buttons; for now it is the program's frame.
// Thread: interface thread.
#include <QMainWindow>

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};
