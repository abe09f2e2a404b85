#pragma once
// TForm_About: quorvane's "About" box: the program's name, "Version" and the
// version label `ver` ("3", the number the update check compares with), and
// one "OK". Made once at start, shown centred and modal.
//
// Owner: the main window (parent). Thread: interface thread.
#include <QDialog>

class QLabel;

class TForm_About : public QDialog {
    Q_OBJECT
public:
    // The text of `ver`.
    static QString VersionText();

    explicit TForm_About(QWidget* parent);

    QLabel* ver;
};
