/*
 * Builds the dialog's controls in code and keeps them in step with the presenter in both
 * directions. A change by the user goes through a handler straight to a setter of the presenter;
 * the presenter's changed signal leads back to Refresh, which fills the controls from Values().
 * The flag updating_ breaks that circle: while it is set, the wrapped handlers drop the signals
 * the controls send. Showing the dialog calls Activate and then Refresh; leaving through reject
 * calls Cancel first, while OK just closes.
 */
#include "converter/ui/preferences_form.h"

#include "converter/preferences_presenter.h"
#include "converter/quorvane_preview_presenter.h"
#include "services/after_done.h"
#include "services/platform.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// Hands the same pointer back with its own type, so a widget can be made, named and stored in one
// expression.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QPushButton(caption, parent), name);
}

}  // namespace

// The order is: create and fill the lists, connect, then Refresh. A combo box selects its first
// item as soon as one is added, and because the lists are filled before the connections exist,
// that change reaches no handler.
TForm_Preferences::TForm_Preferences(TPreferencesPresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter)
{
    setObjectName(QStringLiteral("Form_Preferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto* column = new QVBoxLayout(this);

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalGrid = new QGridLayout(general);
    generalGrid->addWidget(new QLabel(QStringLiteral("After Done:"), general), 0, 0);
    afterDone_ = Named(new QComboBox(general), "ComboBox1");
    // The row number is the value passed to SetAfterDone, so the order of this list carries
    // meaning.
    afterDone_->addItems(AfterDoneListItems());
    generalGrid->addWidget(afterDone_, 0, 1, 1, 2);
    sound_ = Named(new QCheckBox(QStringLiteral("Play a sound when a file is done"), general), "CheckBox_sound");
    generalGrid->addWidget(sound_, 1, 0, 1, 3);
    generalGrid->addWidget(new QLabel(QStringLiteral("Sound File:"), general), 2, 0);
    soundFile_ = Named(new QLineEdit(general), "Edit_sound");
    generalGrid->addWidget(soundFile_, 2, 1);
    soundBrowse_ = Button(general, "YCLButton2", QStringLiteral("Browse..."));
    generalGrid->addWidget(soundBrowse_, 2, 2);
    generalGrid->setColumnStretch(1, 1);
    column->addWidget(general);

    auto* priorityBox = Named(new QGroupBox(QStringLiteral("Priority"), this), "grpPriority");
    auto* priorityGrid = new QGridLayout(priorityBox);
    priority_ = new QButtonGroup(this);
    const QStringList priorities = TPreferencesPresenter::PriorityItems();
    for (int k = 0; k < priorities.size(); ++k) {
        auto* radio = new QRadioButton(priorities[k], priorityBox);
        radio->setObjectName(QStringLiteral("Priority_%1").arg(k));
        // The id is the position in PriorityItems and also the value of ThreadMode: a click passes
        // it to SetThreadMode, and Refresh finds the button by it.
        priority_->addButton(radio, k);
        // Three buttons to a row: k = 4 lands in row 4 / 3 = 1, column 4 % 3 = 1.
        priorityGrid->addWidget(radio, k / 3, k % 3);
    }
    column->addWidget(priorityBox);

    auto* snapshot = new QGroupBox(QStringLiteral("Snapshot"), this);
    auto* snapGrid = new QGridLayout(snapshot);
    snapGrid->addWidget(new QLabel(QStringLiteral("Snapshot Folder:"), snapshot), 0, 0);
    snapshotFolder_ = Named(new QLineEdit(snapshot), "Edit_snapshot");
    snapGrid->addWidget(snapshotFolder_, 0, 1);
    auto* folderButtons = new QHBoxLayout;
    QPushButton* folderBrowse = Button(snapshot, "YCLButton1", QStringLiteral("Browse..."));
    QPushButton* open = Button(snapshot, "Button_open", QStringLiteral("Open"));
    folderButtons->addWidget(folderBrowse);
    folderButtons->addWidget(open);
    snapGrid->addLayout(folderButtons, 0, 2);
    snapGrid->addWidget(new QLabel(QStringLiteral("Format:"), snapshot), 1, 0);
    format_ = Named(new QComboBox(snapshot), "ComboBox2");
    // One entry per format in the order of the table, because the row index is what
    // SetSnapshotFormat receives. A format that was skipped here would shift the ones after it.
    for (const TSnapshotFormat& f : SnapshotFormats())
        format_->addItem(f.Name.trimmed());
    snapGrid->addWidget(format_, 1, 1);
    snapGrid->addWidget(new QLabel(QStringLiteral("Statistics:"), snapshot), 2, 0);
    counter_ = Named(new QLineEdit(snapshot), "Edit_count");
    // Editable, so numbering can start anywhere; digits only.
    counter_->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), counter_));
    counter_->setToolTip(QStringLiteral("Snapshots taken; the next one is numbered one higher"));
    snapGrid->addWidget(counter_, 2, 1);
    QPushButton* zero = Button(snapshot, "Button_zero", QStringLiteral("Zero"));
    snapGrid->addWidget(zero, 2, 2, Qt::AlignLeft);
    snapGrid->setColumnStretch(1, 1);
    column->addWidget(snapshot);

    auto* clip = new QGroupBox(QStringLiteral("Clip Mode"), this);
    auto* clipRow = new QHBoxLayout(clip);
    // Both buttons have the parent clip, and Qt makes radio buttons with the same parent
    // exclusive, so this pair needs no button group.
    accuracy_ = Named(new QRadioButton(QStringLiteral("Accuracy"), clip), "Clip_1");
    speed_ = Named(new QRadioButton(QStringLiteral("Speed"), clip), "Clip_2");
    accuracy_->setToolTip(QStringLiteral("Cut exactly at the start of the clip (slower)"));
    speed_->setToolTip(QStringLiteral("Jump to the start of the clip when reading (faster, may start a little early)"));
    clipRow->addWidget(accuracy_);
    clipRow->addWidget(speed_);
    clipRow->addStretch(1);
    column->addWidget(clip);

    auto* updates = new QGroupBox(QStringLiteral("Update"), this);
    auto* updateRow = new QHBoxLayout(updates);
    update_ = Named(new QCheckBox(QStringLiteral("Check for updates automatically"), updates), "CheckBox_update");
    interval_ = Named(new QComboBox(updates), "ComboBox3");
    interval_->addItems(TPreferencesPresenter::IntervalItems());
    QPushButton* now = Button(updates, "Button_now", QStringLiteral("Update Now"));
    updateRow->addWidget(update_);
    updateRow->addWidget(interval_);
    updateRow->addStretch(1);
    updateRow->addWidget(now);
    column->addWidget(updates);

    auto* buttons = new QHBoxLayout;
    QPushButton* reset = Button(this, "Button_default", QStringLiteral("Default"));
    QPushButton* ok = Button(this, "Button_ok", QStringLiteral("OK"));
    QPushButton* cancel = Button(this, "Button_cancel", QStringLiteral("Cancel"));
    ok->setDefault(true);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    TPreferencesPresenter* p = &presenter_;
    // Wraps a handler so that it runs only while updating_ is false. The flag is read when the
    // signal arrives, not when the connection is made. Without it, Refresh would call the setters
    // while only some of the controls hold the new values.
    auto act = [this](auto handler) {
        return [this, handler](auto... args) {
            if (!updating_)
                handler(args...);
        };
    };
    connect(afterDone_, &QComboBox::currentIndexChanged, this, act([p](int i) { p->SetAfterDone(i); }));
    connect(priority_, &QButtonGroup::idClicked, this, act([p](int id) { p->SetThreadMode(id); }));
    connect(sound_, &QCheckBox::toggled, this, act([p](bool on) { p->SetSound(on); }));
    // textEdited comes from the user's typing and not from setText, so a path put in by Refresh
    // does not return as an edit.
    connect(soundFile_, &QLineEdit::textEdited, this, act([p](const QString& t) { p->SetSoundFile(t); }));
    connect(snapshotFolder_, &QLineEdit::textEdited, this,
            act([p](const QString& t) { p->SetSnapshotFolderPath(t); }));
    // An emptied box does not parse, so ok stays false and the presenter keeps its number until
    // digits are typed again.
    connect(counter_, &QLineEdit::textEdited, this, act([p](const QString& t) {
                bool ok = false;
                const int counter = t.toInt(&ok);
                if (ok)
                    p->SetSnapshotCounter(counter);
            }));
    connect(format_, &QComboBox::currentIndexChanged, this, act([p](int i) { p->SetSnapshotFormat(i); }));
    // Changing the mode toggles both buttons, one off and one on. Only the one going on reports,
    // so the presenter gets a single call per change.
    connect(accuracy_, &QRadioButton::toggled, this, act([p](bool on) {
                if (on)
                    p->SetClipAccuracy(true);
            }));
    connect(speed_, &QRadioButton::toggled, this, act([p](bool on) {
                if (on)
                    p->SetClipAccuracy(false);
            }));
    connect(update_, &QCheckBox::toggled, this, act([p](bool on) { p->SetUpdate(on); }));
    connect(interval_, &QComboBox::currentIndexChanged, this, act([p](int i) { p->SetAutoUpdate(i); }));
    connect(soundBrowse_, &QPushButton::clicked, this, &TForm_Preferences::BrowseSound);
    connect(folderBrowse, &QPushButton::clicked, this, &TForm_Preferences::BrowseSnapshotFolder);
    connect(open, &QPushButton::clicked, this, &TForm_Preferences::OpenSnapshotFolder);
    // Connected to the presenter directly, past the form: the counter box follows when changed
    // arrives and Refresh runs.
    connect(zero, &QPushButton::clicked, p, &TPreferencesPresenter::Zero);
    connect(now, &QPushButton::clicked, this, [this] {
        if (!presenter_.UpdateNow())
            ShowTips(this, QStringLiteral("The Update function is not available yet."));
    });
    connect(reset, &QPushButton::clicked, p, &TPreferencesPresenter::Reset);
    // Nothing is handed over on OK, because each edit reached the presenter when it was made.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TForm_Preferences::reject);
    connect(p, &TPreferencesPresenter::changed, this, &TForm_Preferences::Refresh);
    // A write can fail while the dialog is hidden; the message then belongs to the parent window.
    connect(p, &TPreferencesPresenter::writeFailed, this, [this](const QString& message) {
        ShowTips(isVisible() ? this : parentWidget(), message);
    });
    // The first fill runs with the connections in place; updating_ keeps it from sending the
    // values just read back to the presenter.
    Refresh();
    // Known before the first showing, so the dialog can be centred.
    setFixedSize(sizeHint());
}

void TForm_Preferences::Refresh()
{
    const TQuorvanePreferences& v = presenter_.Values();
    // Set before the first control is touched and cleared after the last, since setCurrentIndex
    // and setChecked emit their change signals. It is a plain flag and not a count: a second
    // Refresh started in between would clear it too early.
    updating_ = true;
    afterDone_->setCurrentIndex(presenter_.AfterDone());
    // button() gives null for an id that no radio button has; the present choice then stays.
    if (QAbstractButton* b = priority_->button(v.ThreadMode))
        b->setChecked(true);
    sound_->setChecked(v.Sound);
    // A box the user is typing in keeps its cursor: only a value from
    // elsewhere (browse, Default, Cancel) is put in.
    if (soundFile_->text() != v.SoundFile) {
        soundFile_->setText(v.SoundFile);
        // setText leaves the cursor at the end; moving it to 0 shows the beginning of a long path.
        soundFile_->setCursorPosition(0);
    }
    soundFile_->setEnabled(presenter_.SoundFileEnabled());
    soundBrowse_->setEnabled(presenter_.SoundFileEnabled());
    if (snapshotFolder_->text() != v.SnapshotFolder) {
        snapshotFolder_->setText(v.SnapshotFolder);
        snapshotFolder_->setCursorPosition(0);
    }
    format_->setCurrentIndex(v.SnapshotFormat);
    bool typed = false;
    // Compared as numbers, so "007" stays as typed while the count is 7. The second test is needed
    // because toInt gives 0 on failure: with a count of 0 an empty box would look equal and stay
    // empty, but typed is false and "0" is put in.
    if (counter_->text().toInt(&typed) != v.SnapshotCount || !typed)
        counter_->setText(QString::number(v.SnapshotCount));
    // Both calls are needed. Qt ignores switching off the checked button of an exclusive pair, so
    // a change from Accuracy to Speed happens in the second line, which checks speed_ and thereby
    // clears accuracy_.
    accuracy_->setChecked(v.ClipAccuracy);
    speed_->setChecked(!v.ClipAccuracy);
    update_->setChecked(v.Update);
    interval_->setCurrentIndex(v.AutoUpdate);
    interval_->setEnabled(presenter_.IntervalEnabled());
    updating_ = false;
}

// Activate has to come before any editing, as it marks the values that Cancel returns to. Refresh
// then fills the controls before the dialog is seen.
void TForm_Preferences::showEvent(QShowEvent* event)
{
    presenter_.Activate();
    Refresh();
    QDialog::showEvent(event);
}

// The presenter restores its values before the dialog closes, so the caller of a modal showing
// finds them already back. QDialog leads Esc and the close box here as well.
void TForm_Preferences::reject()
{
    presenter_.Cancel();
    QDialog::reject();
}

// Starts in the folder of the present sound file. An empty answer means nothing was chosen and
// changes nothing; otherwise the path goes to the presenter, and the box follows through Refresh.
void TForm_Preferences::BrowseSound()
{
    const QString start = QFileInfo(presenter_.Values().SoundFile).absolutePath();
    const QString file =
        CurrentPrompt().OpenFile(this, QStringLiteral("Sound File"), start, QStringLiteral("Wave File (*.wav)"));
    if (!file.isEmpty())
        presenter_.SetSoundFile(file);
}

// The search starts at the default snapshot folder of the program folder, not at the folder now in
// the box.
void TForm_Preferences::BrowseSnapshotFolder()
{
    const QString start = DefaultQuorvanePreferences(presenter_.ProgramFolder()).SnapshotFolder;
    const QString folder = CurrentPrompt().Folder(this, QStringLiteral("Snapshot Folder"), start);
    if (!folder.isEmpty())
        presenter_.SetSnapshotFolderPath(folder);
}

// The returned path is checked on disk before it is opened, so a folder that could not be made
// leads to a tip. isDir is also false when an ordinary file has that name.
void TForm_Preferences::OpenSnapshotFolder()
{
    const QString folder = presenter_.MakeSnapshotFolder();
    if (!QFileInfo(folder).isDir())
        ShowTips(this, QStringLiteral("The snapshot folder %1 does not exist.").arg(folder));
    else
        CurrentPlatform().OpenPath(folder);
}
