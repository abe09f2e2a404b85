/*
 * Lays out the profile row, the output folder row and the run button, and handles the folder
 * itself. The folder's text lives in OutputDir_Edit: it is read from the ini file at construction,
 * changed by typing or by Browse, and written back by Store. The Advanced, save and run buttons
 * are only created here, with no handler connected to them.
 */
#include "converter/ui/output_panel.h"

#include "converter/ui/profile_bar.h"
#include "converter/ui/quorvane_art.h"
#include "services/after_done.h"
#include "services/ini_file.h"
#include "services/platform.h"
#include "services/program_dir.h"
#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

OutputPanel::OutputPanel(IniFile& setup, QWidget* parent) : QWidget(parent), setup_(setup)
{
    setObjectName(QStringLiteral("OutputPanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    auto* profileLabel = new QLabel(QStringLiteral("Profile:"), this);
    bar_ = new ProfileBar(this);
    Advanced_Button = new QPushButton(QStringLiteral("Advanced"), this);
    Advanced_Button->setObjectName(QStringLiteral("Advanced_Button"));
    Advanced_Button->setToolTip(QStringLiteral("All settings of the selected file's profile"));
    SaveProfile_Button = new QPushButton(QStringLiteral("Save as..."), this);
    SaveProfile_Button->setObjectName(QStringLiteral("SaveProfile_Button"));
    SaveProfile_Button->setToolTip(QStringLiteral("Save the selected file's settings as your own profile"));
    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(bar_);
    profileRow->addWidget(Advanced_Button);
    profileRow->addWidget(SaveProfile_Button);
    profileRow->addStretch(1);

    auto* folderLabel = new QLabel(QStringLiteral("Output Folder:"), this);
    OutputDir_Edit = new QLineEdit(this);
    OutputDir_Edit->setObjectName(QStringLiteral("OutputDir_Edit"));
    // The default is joined without a separator, so ProgramDir has to end in one. It applies when
    // the ini file holds no value.
    OutputDir_Edit->setText(setup_.ReadString(QStringLiteral("Setup"), QStringLiteral("OutputDir"),
                                              ProgramDir() + QStringLiteral("Output")));
    Browse_Button = new QPushButton(QStringLiteral("Browse..."), this);
    Browse_Button->setObjectName(QStringLiteral("Browse_Button"));
    Open_Button = new QPushButton(QStringLiteral("Open"), this);
    Open_Button->setObjectName(QStringLiteral("Open_Button"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(OutputDir_Edit, 1);
    folderRow->addWidget(Browse_Button);
    folderRow->addWidget(Open_Button);

    RUN_Button = new TYCLButton(this);
    RUN_Button->setObjectName(QStringLiteral("RUN_Button"));
    RUN_Button->setPicture(QuorvaneArt::RunButtonPicture());
    RUN_Button->setAni(true);
    RUN_Button->setFixedSize(105, 105);
    RUN_Button->setToolTip(QStringLiteral("Start Conversion"));

    grid->addWidget(profileLabel, 0, 0);
    grid->addLayout(profileRow, 0, 1);
    grid->addWidget(folderLabel, 1, 0);
    grid->addLayout(folderRow, 1, 1);
    // Column 2 spans both rows, so the tall button stands beside them; column 1 takes the spare
    // width.
    grid->addWidget(RUN_Button, 0, 2, 2, 1, Qt::AlignCenter);
    grid->setColumnStretch(1, 1);

    connect(Browse_Button, &QPushButton::clicked, this, &OutputPanel::Browse);
    connect(Open_Button, &QPushButton::clicked, this, &OutputPanel::OpenFolder);
    // editingFinished comes on Enter or when the box loses focus, so the file is not written at
    // each keystroke.
    connect(OutputDir_Edit, &QLineEdit::editingFinished, this, &OutputPanel::Store);
}

// Reads the box and not the ini file, so an edit counts even before it is stored or when storing
// failed.
QString OutputPanel::OutputDir() const { return OutputDir_Edit->text(); }

// An empty answer leaves the folder unchanged. Store is called directly because setText does not
// emit editingFinished. On Windows the separators are turned round for display: D:/Video becomes
// D:\Video.
void OutputPanel::Browse()
{
    const QString folder =
        CurrentPrompt().Folder(window(), QStringLiteral("Please Select Folder..."), OutputDir_Edit->text());
    if (folder.isEmpty())
        return;
    OutputDir_Edit->setText(QDir::toNativeSeparators(folder));
    Store();
}

void OutputPanel::OpenFolder()
{
    const QString folder = OutputDir_Edit->text();
    // The folder of a first run may not exist yet; it is made rather than
    // reporting a folder the user never chose to make.
    if (!QDir().mkpath(folder)) {
        // mkpath also succeeds for a folder that already exists, so this is reached only when the
        // path can't be made, which includes an empty box.
        ShowTips(window(), QStringLiteral("Can not open the folder ") + folder);
        return;
    }
    // lastOutput_ may be unset; an empty path is then passed along with the folder.
    ShowDestination(lastOutput_ ? lastOutput_() : QString(), folder, CurrentPlatform());
}

// When writing fails the user sees the ini file's error, and the box keeps the new text for this
// session.
void OutputPanel::Store()
{
    if (!setup_.WriteString(QStringLiteral("Setup"), QStringLiteral("OutputDir"), OutputDir_Edit->text()))
        ShowTips(window(), setup_.lastError());
}
