#pragma once
// TForm_Preferences: quorvane's "Preferences" dialog, made once at start and
// shown modally from "Preferences...". Its controls show the preferences
// presenter's values and hand every change to it at once (the presenter
// writes "Setup.ini"): the after-done list `ComboBox1`, the priority group
// `grpPriority` (radio buttons `Priority_0` … `Priority_5`), the completion
// sound switch `CheckBox_sound` with its file box `Edit_sound` and browse
// button `YCLButton2`, the snapshot folder `Edit_snapshot` with its browse
// button `YCLButton1` and "Open" (`Button_open`), the format list
// `ComboBox2`, the counter `Edit_count` ("Statistics", digits only) with "Zero"
// (`Button_zero`), the clip modes `Clip_1` "Accuracy" and `Clip_2` "Speed",
// the update switch `CheckBox_update`, the interval list `ComboBox3`,
// "Update Now" (`Button_now`), "Default" (`Button_default`), "OK" and
// "Cancel". Showing remembers the values; Cancel (also Esc and the close
// box) puts them back.
//
// Owner: the main window (parent); the presenter outlives it. Thread:
// interface thread.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPreferencesPresenter;

class TForm_Preferences : public QDialog {
    Q_OBJECT
public:
    TForm_Preferences(TPreferencesPresenter& presenter, QWidget* parent);

    TPreferencesPresenter& presenter() { return presenter_; }

    // Cancel: the values of the moment the dialog showed come back.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();
    void BrowseSound();
    void BrowseSnapshotFolder();
    void OpenSnapshotFolder();

    TPreferencesPresenter& presenter_;
    bool updating_ = false;  // the controls are being filled: no handler acts
    QComboBox* afterDone_;
    QButtonGroup* priority_;
    QCheckBox* sound_;
    QLineEdit* soundFile_;
    QPushButton* soundBrowse_;
    QLineEdit* snapshotFolder_;
    QComboBox* format_;
    QLineEdit* counter_;
    QRadioButton* accuracy_;
    QRadioButton* speed_;
    QCheckBox* update_;
    QComboBox* interval_;
};
