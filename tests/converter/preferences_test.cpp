// quorvane's "Preferences" as a user meets them: the defaults of a fresh
// program folder, every control written to "Setup.ini" the moment it
// changes, Cancel and "Default", the browsers, a program folder that takes
// no writes, "Statistics" following the snapshots, and the "After Done"
// menu and list kept in step.
#include "converter/preferences_presenter.h"
#include "converter/convert_run.h"
#include "converter/quorvane_preview_presenter.h"
#include "converter/ui/main_form.h"
#include "converter/ui/main_menus.h"
#include "converter/ui/preferences_form.h"
#include "converter/ui/service_dialogs.h"
#include "services/after_done_choice.h"
#include "services/ini_file.h"
#include "tests/converter/fake_prober.h"
#include "tests/support/fake_preview_player.h"
#include "tests/support/temp_program_dir.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the real dialog and presenter on a temporary program folder, with prompts answered from a
// script. The member order matters: the form refers to the presenter, which works with afterDone,
// so destruction in reverse order takes the form down first. The folder and afterDone outlive
// Start(), which lets a test prepare a state and then "restart" the program on it.
struct PreferencesTest : ::testing::Test {
    TempProgramDir program;
    PromptScope prompts;
    AfterDoneChoice afterDone{0};
    std::unique_ptr<TPreferencesPresenter> presenter;
    std::unique_ptr<TForm_Preferences> form;

    void SetUp() override { Start(); }
    // The program starts (again): the dialog reads the file.
    void Start()
    {
        // The old form must go before the assignment below destroys the presenter it refers to.
        form.reset();
        presenter = std::make_unique<TPreferencesPresenter>(program.path(), afterDone);
        form = std::make_unique<TForm_Preferences>(*presenter, nullptr);
    }
    template <typename W>
    W* Control(const char* name) const
    {
        W* w = form->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Near the left edge: a radio button or check box stretched by its
    // layout takes clicks on its mark and text only.
    void Click(const char* name)
    {
        QAbstractButton* b = Control<QAbstractButton>(name);
        // A button 100 pixels wide is hit at x = 8, one 10 wide at x = 5, so the point stays
        // inside narrow ones as well.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
    }
    void Type(const char* name, const QString& text)
    {
        QLineEdit* box = Control<QLineEdit>(name);
        // Selecting first makes the keys replace the old text. Sending real key events also puts
        // each character through the box's own input check, which the "4x1" case relies on.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Opened afresh at each call, so a check sees what is in the file now and not what the
    // presenter holds in memory.
    IniFile Setup() const { return IniFile(program.file("Setup.ini")); }
    QString Key(const char* key) const { return Setup().ReadString("Setup", QLatin1String(key), "(missing)"); }
};

}  // namespace

TEST_F(PreferencesTest, AFreshProgramFolderShowsTheDefaultsAndTheFirstChangeCreatesSetupIni)
{
    form->show();
    EXPECT_EQ(form->windowTitle(), "Preferences");
    EXPECT_EQ(Control<QComboBox>("ComboBox1")->currentText(), "No Action");
    EXPECT_TRUE(Control<QRadioButton>("Priority_3")->isChecked());
    EXPECT_EQ(Control<QRadioButton>("Priority_3")->text(), "Normal");
    EXPECT_TRUE(Control<QCheckBox>("CheckBox_sound")->isChecked());
    EXPECT_EQ(Control<QLineEdit>("Edit_sound")->text(), program.path() + "Complete.wav");
    EXPECT_EQ(Control<QLineEdit>("Edit_snapshot")->text(), program.path() + "Snapshot");
    EXPECT_EQ(Control<QComboBox>("ComboBox2")->currentText(), "JPEG (High Quality)");
    EXPECT_EQ(Control<QLineEdit>("Edit_count")->text(), "0");
    EXPECT_TRUE(Control<QRadioButton>("Clip_1")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("Clip_2")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("CheckBox_update")->isChecked());
    EXPECT_EQ(Control<QComboBox>("ComboBox3")->currentText(), "Every Week");
    // Showing the dialog must not write anything; the file appears with the click below.
    EXPECT_FALSE(QFileInfo::exists(program.file("Setup.ini")));

    Click("Priority_1");
    ASSERT_TRUE(Setup().SectionExists("Setup"));
    EXPECT_EQ(Key("ThreadMode"), "1");
    EXPECT_EQ(Key("Sound"), "(missing)");  // only what changed is written
    EXPECT_EQ(presenter->RunSettings().ThreadMode, 1);
}

TEST_F(PreferencesTest, EveryControlWritesItsKeyTheMomentItChangesAndIsReadAgainAtTheNextStart)
{
    form->show();
    struct Case {
        const char* key;
        std::function<void()> change;
        QString stored;
    };
    const QString shots = program.path() + "shots";
    const QString bell = program.path() + "bell.wav";
    // The order counts: the sound file is typed before the Sound box is switched off, since that
    // disables Edit_sound and it would no longer take keys. ComboBox3 is changed after its switch
    // went off, which works because setCurrentIndex does not need an enabled widget.
    const Case cases[] = {
        {"ThreadMode", [&] { Click("Priority_5"); }, "5"},
        {"SoundFile", [&] { Type("Edit_sound", bell); }, bell},
        {"Sound", [&] { Click("CheckBox_sound"); }, "0"},
        {"Snapshot", [&] { Type("Edit_snapshot", shots); }, shots},
        {"Snapshot_format", [&] { Control<QComboBox>("ComboBox2")->setCurrentIndex(3); }, "3"},
        {"ClipMode", [&] { Click("Clip_2"); }, "0"},
        {"Update", [&] { Click("CheckBox_update"); }, "0"},
        {"Autoupdate", [&] { Control<QComboBox>("ComboBox3")->setCurrentIndex(2); }, "2"},
    };
    for (const Case& c : cases) {
        c.change();
        // Checked right after each change and before OK, so the write can't come from closing the
        // dialog.
        EXPECT_EQ(Key(c.key), c.stored) << c.key;
    }
    // The switches rule their boxes.
    EXPECT_FALSE(Control<QLineEdit>("Edit_sound")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("YCLButton2")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>("ComboBox3")->isEnabled());
    Click("Button_ok");
    EXPECT_FALSE(form->isVisible());

    // The new presenter can know these values just from the file, so the checks below cover
    // reading as well as writing.
    Start();
    const TQuorvanePreferences& v = presenter->Values();
    EXPECT_EQ(v.ThreadMode, 5);
    EXPECT_FALSE(v.Sound);
    EXPECT_EQ(v.SoundFile, bell);
    EXPECT_EQ(v.SnapshotFolder, shots);
    EXPECT_EQ(v.SnapshotFormat, 3);
    EXPECT_FALSE(v.ClipAccuracy);
    EXPECT_FALSE(v.Update);
    EXPECT_EQ(v.AutoUpdate, 2);
    EXPECT_TRUE(Control<QRadioButton>("Clip_2")->isChecked());
    EXPECT_EQ(Control<QLineEdit>("Edit_sound")->text(), bell);
}

TEST_F(PreferencesTest, CancelPutsBackWhatTheDialogShowedAndOkKeepsTheChanges)
{
    // The stored 2 differs from the default 3, so putting back the old value can't be mistaken for
    // a reset to defaults.
    ASSERT_TRUE(Setup().WriteInteger("Setup", "ThreadMode", 2));
    Start();
    form->show();
    Click("Priority_4");
    Control<QComboBox>("ComboBox1")->setCurrentIndex(5);
    Click("Clip_2");
    Type("Edit_snapshot", program.path() + "elsewhere");
    // The change must already be in the file, or the checks after Cancel would pass without Cancel
    // having restored anything.
    ASSERT_EQ(Key("ThreadMode"), "4");

    Click("Button_cancel");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Key("ThreadMode"), "2");
    // ClipMode was not in the file before this test: Cancel writes the earlier value out rather
    // than removing the key.
    EXPECT_EQ(Key("ClipMode"), "1");
    EXPECT_EQ(Key("Snapshot"), program.path() + "Snapshot");
    EXPECT_EQ(afterDone.index(), 0);
    EXPECT_TRUE(Control<QRadioButton>("Priority_2")->isChecked());
    EXPECT_EQ(presenter->RunSettings().ThreadMode, 2);

    // Esc is Cancel too; a change confirmed with OK stays for the next
    // opening's Cancel.
    form->show();
    Click("Priority_0");
    Click("Button_ok");
    form->show();
    Click("Priority_5");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    // 0 is the value confirmed with OK. A 2 here would mean Cancel went back to the first
    // opening's values, a 5 that Esc restored nothing.
    EXPECT_EQ(Key("ThreadMode"), "0");
}

TEST_F(PreferencesTest, ClipModeZeroShowsSpeedAndReachesTheRun)
{
    ASSERT_TRUE(Setup().WriteInteger("Setup", "ClipMode", 0));
    Start();
    EXPECT_TRUE(Control<QRadioButton>("Clip_2")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("Clip_1")->isChecked());
    // The stored number maps straight to the flag: ClipMode 0 is ClipAccuracy false, 1 is true.
    EXPECT_FALSE(presenter->RunSettings().Build.ClipAccuracy);
    form->show();
    Click("Clip_1");
    EXPECT_EQ(Key("ClipMode"), "1");
    EXPECT_TRUE(presenter->RunSettings().Build.ClipAccuracy);
}

TEST_F(PreferencesTest, DefaultResetsEverythingButTheCounter)
{
    // ThreadMode 0 stands against the default 3, and Sound, ClipMode and Update are off against
    // on, so a setting that the button skipped would fail the comparison. The first element names
    // std::pair so that the rest can be plain braces.
    for (const auto& [key, value] : {std::pair{"ThreadMode", "0"}, {"Sound", "0"}, {"SoundFile", "/x/y.wav"},
                                     {"Snapshot", "/x"}, {"Snapshot_format", "4"}, {"ClipMode", "0"},
                                     {"Update", "0"}, {"Autoupdate", "2"}, {"Snapshot_count", "9"}})
        ASSERT_TRUE(Setup().WriteString("Setup", QLatin1String(key), QLatin1String(value)));
    afterDone.setIndex(3);
    Start();
    form->show();
    Click("Button_default");
    TQuorvanePreferences expected = DefaultQuorvanePreferences(program.path());
    expected.SnapshotCount = 9;
    EXPECT_EQ(presenter->Values(), expected);
    EXPECT_EQ(afterDone.index(), 0);
    // Reading the file again shows that the defaults were written, not just displayed.
    Start();
    EXPECT_EQ(presenter->Values(), expected);
}

TEST_F(PreferencesTest, TheBrowsersFillTheirBoxesAndCancellingThemChangesNothing)
{
    form->show();
    ScriptedPrompt& p = prompts.prompt();
    const QString bell = program.path() + "sounds/bell.wav";
    // The answer is queued before the click, because the browser asks during it and takes the next
    // one in line.
    p.files.enqueue({bell});
    Click("YCLButton2");
    ASSERT_EQ(p.asked.size(), 1);
    EXPECT_EQ(p.asked[0].kind, "OpenFile");
    EXPECT_EQ(p.asked[0].filter, "Wave File (*.wav)");
    EXPECT_EQ(Control<QLineEdit>("Edit_sound")->text(), bell);
    EXPECT_EQ(Key("SoundFile"), bell);

    p.folders.enqueue(program.path() + "shots");
    Click("YCLButton1");
    EXPECT_EQ(p.asked.last().kind, "Folder");
    EXPECT_EQ(p.asked.last().text, program.path() + "Snapshot");
    EXPECT_EQ(Key("Snapshot"), program.path() + "shots");

    Click("YCLButton1");  // nothing queued: the folder dialog is cancelled
    Click("YCLButton2");
    EXPECT_EQ(Key("Snapshot"), program.path() + "shots");
    EXPECT_EQ(Key("SoundFile"), bell);
}

TEST_F(PreferencesTest, OpenShowsTheSnapshotFolderAndAMissingOneIsReported)
{
    form->show();
    TestPlatform().clear();
    Click("Button_open");  // the default folder beside the program is made
    EXPECT_TRUE(QFileInfo(program.path() + "Snapshot").isDir());
    EXPECT_EQ(TestPlatform().calls(), QStringList{"OpenPath:" + program.path() + "Snapshot/"});

    TestPlatform().clear();
    // A folder the user typed is not made for them, unlike the default one: it is reported by
    // name, and the platform is not asked to open it.
    Type("Edit_snapshot", program.path() + "gone");
    Click("Button_open");
    EXPECT_TRUE(TestPlatform().calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(program.path() + "gone"));
    ASSERT_EQ(prompts.prompt().messages().size(), 1);
    EXPECT_TRUE(prompts.prompt().messages()[0].contains(program.path() + "gone"));
}

TEST_F(PreferencesTest, AFolderThatTakesNoWritesIsReportedOnceAndTheValuesStillCount)
{
    // A folder named "Setup.ini" stands where the file would be written.
    ASSERT_TRUE(QDir().mkpath(program.file("Setup.ini")));
    Start();
    form->show();
    Click("Priority_0");
    Type("Edit_sound", program.path() + "x.wav");
    const QStringList messages = prompts.prompt().messages();
    // One message covers the radio click and the typed path together, though neither could be
    // saved.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to write to " + program.file("Setup.ini"));
    // The run takes its values from memory, so the failed writes don't undo the choices made in
    // this session.
    const TRunSettings run = presenter->RunSettings();
    EXPECT_EQ(run.ThreadMode, 0);
    EXPECT_EQ(run.SoundFile, program.path() + "x.wav");
    EXPECT_TRUE(QFileInfo(program.file("Setup.ini")).isDir());
}

TEST_F(PreferencesTest, UpdateNowAsksTheUpdateCheckOrSaysItIsMissing)
{
    form->show();
    Click("Button_now");
    EXPECT_EQ(prompts.prompt().messages(), QStringList{"The Update function is not available yet."});
    int asked = 0;
    // Connecting a receiver is what changes the outcome: with no one listening the click ends in
    // the message, with a receiver it emits the signal and adds no message.
    QObject::connect(presenter.get(), &TPreferencesPresenter::updateNowRequested, [&] { ++asked; });
    Click("Button_now");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prompts.prompt().messages().size(), 1);
}

TEST_F(PreferencesTest, StatisticsFollowsTheSnapshotsAndZero)
{
    QuorvaneDocument doc;
    FakePreviewPlayer player;
    player.picture = QImage(32, 24, QImage::Format_RGB32);
    player.picture.fill(Qt::darkGreen);
    // The preview works with the same presenter as the dialog, which is how its snapshots reach
    // the counter box and the file.
    TQuorvanePreviewPresenter preview(doc, player, *presenter);
    TTree e;
    e.SourcePath = "/videos/clip.avi";
    e.Duration = 10000000;
    preview.SelectEntry(doc.Queue.AppendEntry(e));
    preview.Play();
    form->show();

    ASSERT_TRUE(preview.Snapshot());
    ASSERT_TRUE(preview.Snapshot());
    EXPECT_EQ(Control<QLineEdit>("Edit_count")->text(), "2");
    EXPECT_EQ(Key("Snapshot_count"), "2");

    Click("Button_zero");
    EXPECT_EQ(Control<QLineEdit>("Edit_count")->text(), "0");
    EXPECT_EQ(Key("Snapshot_count"), "0");
    // Numbering starts again without replacing the pictures already taken.
    ASSERT_TRUE(preview.Snapshot());
    // After the reset the next number would be 1, but clip_1 and clip_2 are still there, so the
    // picture becomes clip_3 and the counter moves to 3 with it.
    EXPECT_TRUE(QFileInfo::exists(program.file("Snapshot/clip_3.JPG")));
    EXPECT_EQ(Control<QLineEdit>("Edit_count")->text(), "3");

    // The counter can be set by hand; what is not a number is not taken.
    Type("Edit_count", "4x1");
    // The x is refused while 4 and 1 are taken, so the counter is 41 and the next picture is
    // number 42.
    EXPECT_EQ(Key("Snapshot_count"), "41");
    ASSERT_TRUE(preview.Snapshot());
    EXPECT_TRUE(QFileInfo::exists(program.file("Snapshot/clip_42.JPG")));
    EXPECT_EQ(Control<QLineEdit>("Edit_count")->text(), "42");
}

TEST(PreferencesMenuLink, ShutDownChosenInTheMenuShowsInTheDialogAndBack)
{
    TempProgramDir program;
    PromptScope prompts;
    FakeProber prober;
    TForm_Main window(&prober);
    QActionGroup* menu = window.menus().AfterDone;
    QComboBox* list = window.serviceDialogs().Preferences()->findChild<QComboBox*>("ComboBox1");
    ASSERT_NE(list, nullptr);
    auto menuChoice = [menu] { return menu->checkedAction() ? menu->checkedAction()->text() : QString(); };
    EXPECT_EQ(menuChoice(), "No Action");
    EXPECT_EQ(list->currentIndex(), 0);

    // Index 5 is "Shut Down", as the text read from the list below confirms: menu and list run in
    // the same order.
    menu->actions().at(5)->trigger();
    // The dialog opens from the menu with "Shut Down" selected.
    QString shown;
    // The Preferences trigger below returns after the dialog has closed, so this look inside is
    // queued first and runs from the dialog's own event loop. Without accept() the dialog would
    // stay open and the test would hang.
    QTimer::singleShot(0, [&] {
        shown = list->currentText();
        list->setCurrentIndex(2);
        window.serviceDialogs().Preferences()->accept();
    });
    window.menus().Preferences->trigger();
    EXPECT_EQ(shown, "Shut Down");
    EXPECT_EQ(menuChoice(), "Open Destination Folder");
    EXPECT_EQ(window.preferences().RunSettings().AfterDone, 2);
}
