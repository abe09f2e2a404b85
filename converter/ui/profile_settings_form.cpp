/*
 * Puts the settings lists and four buttons around one shared presenter. The lists work on the
 * presenter directly, so the dialog carries no values itself; on closing it tells the presenter
 * whether to keep or drop the changes. Default goes straight to the presenter, while saving a
 * profile is passed on as the signal saveAsRequested.
 */
#include "converter/ui/profile_settings_form.h"

#include "converter/ui/settings_lists_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TForm_ProfileSettings::TForm_ProfileSettings(ProfileSettingsPresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter)
{
    setObjectName(QStringLiteral("Form_ProfileSettings"));
    setWindowTitle(QStringLiteral("Profile settings"));
    auto* column = new QVBoxLayout(this);
    lists_ = new SettingsListsWidget(presenter_, ProfileSettingsPresenter::View::Dialog, this);
    column->addWidget(lists_);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default, so one with the focus would take Enter;
        // switched off, Enter goes to OK.
        b->setAutoDefault(false);
        return b;
    };
    SaveAs_Button = button("SaveAs_Button", QStringLiteral("Save as"));
    SaveAs_Button->setToolTip(QStringLiteral("Save these settings as your own profile"));
    SaveAs_Button->setEnabled(presenter_.CanSaveProfile());
    Default_Button = button("Default_Button", QStringLiteral("Default"));
    Default_Button->setToolTip(QStringLiteral("The settings of the profile"));
    OK_Button = button("OK_Button", QStringLiteral("OK"));
    OK_Button->setDefault(true);
    Cancel_Button = button("Cancel_Button", QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(SaveAs_Button);
    row->addWidget(Default_Button);
    row->addStretch(1);
    row->addWidget(OK_Button);
    row->addWidget(Cancel_Button);
    column->addLayout(row);

    connect(SaveAs_Button, &QPushButton::clicked, this, &TForm_ProfileSettings::saveAsRequested);
    connect(Default_Button, &QPushButton::clicked, &presenter_, &ProfileSettingsPresenter::Default);
    connect(OK_Button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(600);
}

// The presenter accepts before the dialog closes, so its work is done when a modal caller
// continues.
void TForm_ProfileSettings::accept()
{
    presenter_.Accept();
    QDialog::accept();
}

// Esc and the close box arrive here too, so they count as Cancel.
void TForm_ProfileSettings::reject()
{
    presenter_.Cancel();
    QDialog::reject();
}
