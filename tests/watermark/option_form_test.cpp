// The options dialog on the main window, offscreen: defaults of a fresh
// program folder and the file made by the first change, each control's key,
// Cancel and Reset All, the After Done list and the menu in step, the live
// values handed to a run, and settings files the program cannot use.
#include "services/after_done.h"
#include "tests/support/fake_preview_player.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"
#include "tests/watermark/fake_source_prober.h"
#include "watermark/job/option_presenter.h"
#include "watermark/ui/main_form.h"
#include "watermark/ui/main_menus.h"
#include "watermark/ui/option_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, so a missing file and an empty one look the
// same to the caller.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are destroyed in reverse order, so the form goes first, while the prompt scope and the
// program folder it was made under still exist.
struct OptionTest : ::testing::Test {
    TempProgramDir program;
    PromptScope prompts;
    std::unique_ptr<TForm1> form;

    // Call this after the test has put its Setup.ini in place. When a form already exists, reset
    // it first: the assignment builds the new form before it destroys the old one, so two would be
    // alive at once.
    void Make()
    {
        form = std::make_unique<TForm1>(std::make_unique<FakeSourceProber>(), std::make_unique<FakePreviewPlayer>());
    }
    // The reference belongs to the current form and dangles after form.reset().
    Toption_form& Dialog() { return form->OptionForm(); }
    // Shows the dialog as OptionClick would, without its nested loop.
    Toption_form& Open()
    {
        Dialog().show();
        return Dialog();
    }
    QString Setup() const { return program.file("Setup.ini"); }
    // Opens the file afresh on each call, so it sees what is on disk and not what a control holds.
    // The default of -100 keeps a missing key apart from a stored 0, which several tests expect.
    int FileInt(const char* key) const { return IniFile(Setup()).ReadInteger("Setup", key, -100); }
    QString FileText(const char* key) const { return IniFile(Setup()).ReadString("Setup", key, "<none>"); }
};

} // namespace

TEST_F(OptionTest, AFreshFolderShowsTheDefaultsAndTheFirstChangeMakesTheFile)
{
    Make();
    Toption_form& d = Open();
    EXPECT_EQ(d.windowTitle(), "Option");
    EXPECT_EQ(d.ComboBox1->currentText(), "Open Destination Folder");
    EXPECT_EQ(d.Priority->checkedId(), 3);
    EXPECT_EQ(d.Priority->checkedButton()->text(), "Normal");
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.Edit1->text(), program.file("Complete.wav"));
    EXPECT_TRUE(d.CheckBox2->isChecked());
    EXPECT_EQ(d.ComboBox3->currentText(), "Every Week");
    // Has to be checked before the click below, which makes the file.
    EXPECT_FALSE(QFile::exists(Setup())) << "showing writes nothing";

    d.findChild<QRadioButton*>("Priority5")->click();
    // Comparing the whole content shows that only the changed key is written; the other defaults
    // stay out of the file.
    EXPECT_EQ(ReadAll(Setup()), "[Setup]\nThreadMode=5\n");
}

TEST_F(OptionTest, EachControlWritesItsKeyAtOnceAndSwitchesItsNeighbours)
{
    Make();
    Toption_form& d = Open();
    d.CheckBox1->click();
    // The key is written by the click itself, with no OK needed.
    EXPECT_EQ(FileInt("Sound"), 0);
    EXPECT_FALSE(d.Edit1->isEnabled());
    EXPECT_FALSE(d.openfolderbutton->isEnabled());
    d.CheckBox1->click();
    EXPECT_TRUE(d.Edit1->isEnabled());

    // A single typed character is enough to save: it lands at the end of the default path, giving
    // Complete.wavx.
    QTest::keyClicks(d.Edit1, "x");
    EXPECT_EQ(FileText("SoundFile"), program.file("Complete.wavx"));

    d.CheckBox2->click();
    EXPECT_EQ(FileInt("Updata"), 0);
    EXPECT_FALSE(d.ComboBox3->isEnabled());
    d.CheckBox2->click();
    d.ComboBox3->setCurrentIndex(2);
    EXPECT_EQ(FileInt("Autoupdata"), 2);
    EXPECT_TRUE(d.ComboBox3->isEnabled());

    // The browse button's file goes into the box (and the file); a file
    // that will not play is said so, and kept.
    MakeTestWave(program.file("ding.wav"));
    // The answer has to be queued before the click that asks for it.
    prompts.prompt().files.enqueue({program.file("ding.wav")});
    d.openfolderbutton->click();
    EXPECT_EQ(d.Edit1->text(), program.file("ding.wav"));
    EXPECT_EQ(FileText("SoundFile"), program.file("ding.wav"));
    // Stops the test here if no question was asked, as last() needs a list that is not empty.
    ASSERT_FALSE(prompts.prompt().asked.isEmpty());
    EXPECT_EQ(prompts.prompt().asked.last().filter, "Wave File (*.wav)");
    EXPECT_TRUE(prompts.prompt().messages().isEmpty());
    program.write("noise.wav", "not a sound");
    prompts.prompt().files.enqueue({program.file("noise.wav")});
    d.openfolderbutton->click();
    EXPECT_EQ(FileText("SoundFile"), program.file("noise.wav"));
    // The playable file before left no message, so the only one here belongs to noise.wav.
    ASSERT_EQ(prompts.prompt().messages().size(), 1);
    EXPECT_TRUE(prompts.prompt().messages()[0].startsWith("The sound file \"" + program.file("noise.wav") +
                                                          "\" can not be played"));

    // The next start reads them back.
    form.reset();
    Make();
    // The dialog is fetched again because d referred to the form that was just destroyed.
    EXPECT_EQ(Open().Edit1->text(), program.file("noise.wav"));
    EXPECT_EQ(Dialog().ComboBox3->currentIndex(), 2);
}

TEST_F(OptionTest, CancelPutsTheRememberedValuesBackIntoControlsAndFile)
{
    // Only two keys are given, so the After Done choice starts from its default, which Cancel has
    // to bring back as well.
    program.write("Setup.ini", "[Setup]\nThreadMode=1\nSound=1\n");
    Make();
    Toption_form& d = Open();
    EXPECT_EQ(d.Priority->checkedId(), 1);
    d.findChild<QRadioButton*>("Priority4")->click();
    d.CheckBox1->click();
    d.ComboBox1->setCurrentIndex(AfterDoneShutDown);
    // The change is already on disk before Cancel, so Cancel has to write the old value back; just
    // dropping the edits would leave 4 in the file.
    EXPECT_EQ(FileInt("ThreadMode"), 4);
    d.CancelButton->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(FileInt("ThreadMode"), 1);
    EXPECT_EQ(FileInt("Sound"), 1);
    EXPECT_EQ(form->AfterDone().index(), AfterDoneOpenFolder);
    EXPECT_EQ(Open().Priority->checkedId(), 1);

    // OK keeps what was changed; the next Cancel goes back to that.
    d.findChild<QRadioButton*>("Priority0")->click();
    // OK makes 0 the value to return to. The later change to 2 is undone by Escape, which acts as
    // Cancel, and the file ends at 0 and not at the 1 it started with.
    d.OKButton->click();
    Open();
    d.findChild<QRadioButton*>("Priority2")->click();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(FileInt("ThreadMode"), 0);
}

TEST_F(OptionTest, ResetAllLeavesTheUpdateSettings)
{
    // Every value differs from its default, so a key that is reset can be told from one that is
    // left alone: ThreadMode goes from 0 to 3, while Updata stays 0 and Autoupdata stays 2.
    program.write("Setup.ini", "[Setup]\nThreadMode=0\nSound=0\nSoundFile=/x.wav\nUpdata=0\nAutoupdata=2\n");
    Make();
    Toption_form& d = Open();
    d.Button_reset->click();
    // Reset All chooses "No Action", which is not what a fresh folder starts with: there the list
    // shows "Open Destination Folder".
    EXPECT_EQ(d.ComboBox1->currentText(), "No Action");
    EXPECT_EQ(d.Priority->checkedId(), 3);
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.Edit1->text(), program.file("Complete.wav"));
    EXPECT_FALSE(d.CheckBox2->isChecked());
    EXPECT_EQ(d.ComboBox3->currentIndex(), 2);
    EXPECT_EQ(FileInt("ThreadMode"), 3);
    EXPECT_EQ(FileInt("Sound"), 1);
    EXPECT_EQ(FileText("SoundFile"), program.file("Complete.wav"));
    EXPECT_EQ(FileInt("Updata"), 0);
}

TEST_F(OptionTest, AfterDoneListAndMenuShowOneChoice)
{
    Make();
    // "Shut Down" chosen in the menu shows in the dialog ...
    form->Menus().Action("AfterDone5")->trigger();
    EXPECT_EQ(Open().ComboBox1->currentText(), "Shut Down");
    // ... and a list item checks its menu item.
    Dialog().ComboBox1->setCurrentIndex(AfterDoneNone);
    // Checking one item has to uncheck the other, so both are looked at.
    EXPECT_TRUE(form->Menus().Action("AfterDone0")->isChecked());
    EXPECT_FALSE(form->Menus().Action("AfterDone5")->isChecked());
    EXPECT_EQ(form->AfterDone().index(), AfterDoneNone);
}

TEST_F(OptionTest, TheRunTakesTheLiveValuesAndUpdateNowAsksForTheCheck)
{
    // A folder in place of the settings file: the change is refused by the
    // file but still counts for this run.
    ASSERT_TRUE(QDir(program.path()).mkdir("Setup.ini"));
    Make();
    // Set before the first click, because a refused write otherwise brings up a message box.
    form->SetSetupProblemTold(true);
    Toption_form& d = Open();
    d.findChild<QRadioButton*>("Priority0")->click();
    d.CheckBox1->click();
    // Taken after the clicks. The defaults are 3 and sound on, and the file can store nothing, so
    // 0 and false can only come from the live controls.
    const TRunSettings s = form->Options().RunSettings();
    EXPECT_EQ(s.ThreadMode, 0);
    EXPECT_FALSE(s.SoundOn);
    EXPECT_EQ(s.SoundFile, program.file("Complete.wav"));

    // The spy records only signals sent after it is made, so it has to precede the click.
    QSignalSpy asked(&form->Options(), &TOptionPresenter::updateNowRequested);
    d.Button_now->click();
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(OptionTest, UnusableSettingsFilesStartWithDefaultsAndRefusalsAreToldOnce)
{
    const struct {
        const char* name;
        bool folder;
        QByteArray content;
    } cases[] = {
        {"a folder in its place", true, {}},
        {"values out of range or not numbers", false, "[Setup]\nThreadMode=17\nAutoupdata=x\nSound=maybe\n"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, whether file or folder; the call that does not fit
        // simply fails. Without this the mkdir below would fail on an existing entry.
        QFile::remove(Setup());
        QDir(program.path()).rmdir("Setup.ini");
        if (c.folder)
            ASSERT_TRUE(QDir(program.path()).mkdir("Setup.ini"));
        else
            program.write("Setup.ini", c.content);
        // Messages are counted per case, so those of the previous round must go.
        prompts.prompt().asked.clear();
        Make();
        Toption_form& d = Open();
        // 17 is out of range, and "x" and "maybe" are no numbers, so each of the three settings
        // falls back to its own default: 3, index 1 and checked.
        EXPECT_EQ(d.Priority->checkedId(), 3) << c.name;
        EXPECT_EQ(d.ComboBox3->currentIndex(), 1) << c.name;
        EXPECT_TRUE(d.CheckBox1->isChecked()) << c.name;
        // Two changes in a row, so that with the folder in place two writes are refused and the
        // single message expected below proves the telling happens once.
        d.findChild<QRadioButton*>("Priority1")->click();
        d.findChild<QRadioButton*>("Priority2")->click();
        QCoreApplication::processEvents(); // the box waits for the click's handling to end
        EXPECT_EQ(d.Priority->checkedId(), 2) << c.name << ": the control keeps its value";
        if (c.folder) {
            ASSERT_EQ(prompts.prompt().messages(), QStringList{"Unable to write to " + Setup()}) << c.name;
        } else {
            EXPECT_TRUE(prompts.prompt().messages().isEmpty()) << c.name;
            EXPECT_EQ(FileInt("ThreadMode"), 2) << c.name;
        }
        d.hide();
        // The form goes before the next round replaces the settings file and makes a new one.
        form.reset();
    }
}
