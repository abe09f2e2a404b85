#pragma once
// TForm_ProfileSettings: the dialog "Profile settings" (the "Advanced"
// button, Edit -> "Profile Settings"): the eleven settings lists of the
// first selected entry with "Save as", "Default", "OK" and "Cancel". Every
// choice is stored in the entry at once; "Cancel" (or closing the window)
// gives the entry back what it had when the dialog opened.
//
// Owner: whoever opens it, modally; the presenter must have opened its
// dialog state (ProfileSettingsPresenter::OpenDialog) first. Thread:
// interface thread.
#include "converter/profile_settings_presenter.h"

#include <QDialog>

class QPushButton;
class SettingsListsWidget;

class TForm_ProfileSettings : public QDialog {
    Q_OBJECT
public:
    TForm_ProfileSettings(ProfileSettingsPresenter& presenter, QWidget* parent = nullptr);

    SettingsListsWidget* lists() const { return lists_; }
    QPushButton* SaveAs_Button;
    QPushButton* Default_Button;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;

    void accept() override;
    void reject() override;

signals:
    // "Save as": the main window asks for the name and saves the entry's
    // settings as a user profile.
    void saveAsRequested();

private:
    ProfileSettingsPresenter& presenter_;
    SettingsListsWidget* lists_;
};
