#pragma once
// OutputPanel: the bottom of the main window: the profile bar with the
// "Advanced" button, the output folder box ("OutputDir" of Setup.ini) with
// its browse and open buttons, and the round run button.
//
// Owner: the main window. Thread: interface thread.
#include <QWidget>
#include <functional>

class IniFile;
class ProfileBar;
class QLineEdit;
class QPushButton;
class TYCLButton;

class OutputPanel : public QWidget {
    Q_OBJECT
public:
    OutputPanel(IniFile& setup, QWidget* parent = nullptr);

    ProfileBar* bar() const { return bar_; }
    QLineEdit* OutputDir_Edit;
    QPushButton* Browse_Button;
    QPushButton* Open_Button;
    QPushButton* Advanced_Button;
    QPushButton* SaveProfile_Button;
    TYCLButton* RUN_Button;

    // The folder of the box, as typed.
    QString OutputDir() const;
    // Where "Open" finds the output of the last finished file (empty: none).
    void SetLastOutputSource(std::function<QString()> source) { lastOutput_ = std::move(source); }
    // "Open": the last output selected in the file manager while it exists,
    // otherwise the output folder opened.
    void OpenFolder();

private:
    void Browse();
    void Store();

    IniFile& setup_;
    ProfileBar* bar_;
    std::function<QString()> lastOutput_;
};
