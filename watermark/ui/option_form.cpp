/*
 * Shows the program's options as a dialog and passes edits to the presenter, keeping no settings
 * of its own. A control's signal goes through a guard to a presenter setter, and the presenter's
 * changed signal leads back to ShowValues, which copies the values into the controls. updating_
 * breaks that circle, so filling a control is not taken for a user edit. The constructor has to
 * build the controls before it wires and fills them.
 */
#include "watermark/ui/option_form.h"

#include "services/after_done.h"
#include "services/ui/prompt.h"
#include "watermark/job/option_presenter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

Toption_form::Toption_form(TOptionPresenter& presenter, QWidget* parent) : QDialog(parent), presenter_(presenter)
{
    setObjectName(QStringLiteral("option_form"));
    setWindowTitle(QStringLiteral("Option"));
    setModal(true);
    Build();
    Wire();
    ShowValues();
    // expandedTo takes the larger value per dimension, so a layout hint of 400 by 380 gives 440 by
    // 380; the 0 leaves the height to the layout.
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
}

void Toption_form::Build()
{
    auto* root = new QVBoxLayout(this);
    root->setSpacing(10);

    auto* after = new QHBoxLayout;
    after->addWidget(new QLabel(QStringLiteral("After Done:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(AfterDoneListItems());
    after->addWidget(ComboBox1, 1);
    root->addLayout(after);

    grpPriority = new QGroupBox(QStringLiteral("Thread Priority"), this);
    grpPriority->setObjectName(QStringLiteral("grpPriority"));
    auto* radios = new QGridLayout(grpPriority);
    Priority = new QButtonGroup(grpPriority);
    const QStringList priorities = TOptionPresenter::PriorityItems();
    // The button id is the index in PriorityItems and also the thread mode exchanged with the
    // presenter, so the order of that list carries meaning. Three buttons go in a row: index 4
    // lands in row 1, column 1.
    for (int i = 0; i < priorities.size(); ++i) {
        auto* r = new QRadioButton(priorities[i], grpPriority);
        r->setObjectName(QStringLiteral("Priority%1").arg(i));
        Priority->addButton(r, i);
        radios->addWidget(r, i / 3, i % 3);
    }
    root->addWidget(grpPriority);

    auto* sound = new QGroupBox(QStringLiteral("Sound"), this);
    auto* soundRows = new QGridLayout(sound);
    CheckBox1 = new QCheckBox(QStringLiteral("Play a sound when a video is finished"), sound);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = new QLineEdit(sound);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    openfolderbutton = new QPushButton(QStringLiteral("..."), sound);
    openfolderbutton->setObjectName(QStringLiteral("openfolderbutton"));
    openfolderbutton->setToolTip(QStringLiteral("Choose the sound file"));
    openfolderbutton->setFixedWidth(34);
    soundRows->addWidget(CheckBox1, 0, 0, 1, 2);
    soundRows->addWidget(Edit1, 1, 0);
    soundRows->addWidget(openfolderbutton, 1, 1);
    root->addWidget(sound);

    auto* update = new QGroupBox(QStringLiteral("Update"), this);
    auto* updateRows = new QGridLayout(update);
    CheckBox2 = new QCheckBox(QStringLiteral("Check for updates automatically"), update);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    ComboBox3 = new QComboBox(update);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems(TOptionPresenter::IntervalItems());
    Button_now = new QPushButton(QStringLiteral("Update Now"), update);
    Button_now->setObjectName(QStringLiteral("Button_now"));
    updateRows->addWidget(CheckBox2, 0, 0, 1, 2);
    updateRows->addWidget(ComboBox3, 1, 0);
    updateRows->addWidget(Button_now, 1, 1);
    root->addWidget(update);

    auto* buttons = new QHBoxLayout;
    Button_reset = new QPushButton(QStringLiteral("Reset All"), this);
    Button_reset->setObjectName(QStringLiteral("Button_reset"));
    Button_reset->setToolTip(QStringLiteral("After Done, priority and sound back to their defaults"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(Button_reset);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
}

void Toption_form::Wire()
{
    // Each control hands its change to the presenter unless ShowValues is
    // filling it (the presenter writes the key).
    auto guard = [this](auto action) {
        // The flag is read when the signal arrives, not when the connection is made. The generic
        // parameters let one guard take an index, a bool, a text or an id with a bool.
        return [this, action](auto... args) {
            if (!updating_)
                action(args...);
        };
    };
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            guard([this](int i) { presenter_.SetAfterDone(i); }));
    // Moving from one radio button to another toggles both. Without the test for on, the id of the
    // button going off would be sent as a mode too.
    connect(Priority, &QButtonGroup::idToggled, this, guard([this](int id, bool on) {
                if (on)
                    presenter_.SetThreadMode(id);
            }));
    connect(CheckBox1, &QCheckBox::toggled, this, guard([this](bool on) { presenter_.SetSoundOn(on); }));
    connect(Edit1, &QLineEdit::textChanged, this, guard([this](const QString& t) { presenter_.SetSoundFile(t); }));
    connect(CheckBox2, &QCheckBox::toggled, this, guard([this](bool on) { presenter_.SetUpdateOn(on); }));
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, guard([this](int i) { presenter_.SetInterval(i); }));
    connect(openfolderbutton, &QPushButton::clicked, this, &Toption_form::BrowseSound);
    connect(Button_now, &QPushButton::clicked, &presenter_, &TOptionPresenter::UpdateNow);
    connect(Button_reset, &QPushButton::clicked, &presenter_, &TOptionPresenter::ResetAll);
    connect(OKButton, &QPushButton::clicked, this, &Toption_form::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &Toption_form::reject);
    connect(&presenter_, &TOptionPresenter::changed, this, &Toption_form::ShowValues);
    // Queued: the box comes after the control's own handling has finished.
    connect(
        &presenter_, &TOptionPresenter::writeFailed, this,
        [this](const QString& message) { ShowTips(isVisible() ? this : parentWidget(), message); },
        Qt::QueuedConnection);
}

// The setters below emit their change signals before they return, so updating_ must stay set until
// the last one has run. A control filled outside that span would write its value back to the
// presenter.
void Toption_form::ShowValues()
{
    const TOptionValues v = presenter_.Values();
    updating_ = true;
    ComboBox1->setCurrentIndex(v.AfterDone);
    // A mode without a button gives null, and the group then keeps the selection it had.
    if (QAbstractButton* b = Priority->button(v.ThreadMode))
        b->setChecked(true);
    CheckBox1->setChecked(v.SoundOn);
    // setText moves the cursor to the end even when the text is the same, which would disturb
    // someone typing in the middle of the name.
    if (Edit1->text() != v.SoundFile)
        Edit1->setText(v.SoundFile);
    CheckBox2->setChecked(v.UpdateOn);
    ComboBox3->setCurrentIndex(v.Interval);
    Edit1->setEnabled(presenter_.SoundFileEnabled());
    openfolderbutton->setEnabled(presenter_.SoundFileEnabled());
    ComboBox3->setEnabled(presenter_.IntervalEnabled());
    updating_ = false;
}

void Toption_form::showEvent(QShowEvent* e)
{
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Taking soundAtShow_ again then would make OkClick miss an edit made before.
    if (!e->spontaneous()) {
        presenter_.Activate();
        ShowValues();
        soundAtShow_ = presenter_.Values().SoundFile;
    }
    QDialog::showEvent(e);
}

void Toption_form::BrowseSound()
{
    const QFileInfo current(Edit1->text());
    const QString file = CurrentPrompt().OpenFile(this, QStringLiteral("Open"), current.absolutePath(),
                                                  QStringLiteral("Wave File (*.wav)"));
    if (file.isEmpty())
        return;
    // The choice is set first because SoundProblem takes no file and reports on what the presenter
    // holds. The file stays set even when a problem is shown.
    presenter_.SetSoundFile(file);
    const QString problem = presenter_.SoundProblem();
    if (!problem.isEmpty())
        ShowTips(this, problem);
}

void Toption_form::OkClick()
{
    // A typed file name is checked once the user is done with it; the
    // choice is kept either way.
    const QString problem = presenter_.SoundProblem();
    // A problem with an unchanged file name is not reported: a.wav at show and still a.wav now
    // closes silently, while a change to a faulty b.wav brings the message first.
    if (!problem.isEmpty() && presenter_.Values().SoundFile != soundAtShow_)
        ShowTips(this, problem);
    accept();
}

void Toption_form::reject()
{
    // Cancelling comes before the base call, which hides the dialog and emits rejected, so a
    // listener to that signal finds the presenter already cancelled.
    presenter_.Cancel();
    QDialog::reject();
}
