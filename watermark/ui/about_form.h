#pragma once
// TAboutBox ("About"): the program's name, a line about it, "Version: "
// and the version label `ver` ("2.4"), and one OK button. The update check
// reads the running version from the label (Version()).
//
// Made by the main window when asked for. Thread: interface thread.
#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The text of `ver`: the running program's version.
    static QString Version();

    QLabel* ver;
};
