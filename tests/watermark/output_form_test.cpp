// The run dialog as a user meets it: its choices and defaults, the
// destination folder, and the buttons following the run.
#include "services/after_done_choice.h"
#include "services/ini_file.h"
#include "tests/support/temp_program_dir.h"
#include "tests/watermark/scripted_job.h"
#include "watermark/ui/output_form.h"
#include "watermark/ui/run_tray.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The form owns the job, so the raw pointer is good only while the form lives. The form's callback
// reads choice through this, which is why choice is declared before the form and outlives it.
struct FormFixture {
    TempProgramDir dir;
    PromptScope prompts;
    AfterDoneChoice choice{0};
    ScriptedJob* job;
    std::unique_ptr<TOutPut_form> form;

    FormFixture()
    {
        // The default output folder has to exist, as a run into a missing folder is refused.
        QDir().mkpath(dir.path() + "OutputVideo");
        auto j = std::make_unique<ScriptedJob>();
        // The pointer is taken before the move, which leaves j empty.
        job = j.get();
        form = std::make_unique<TOutPut_form>(nullptr, [this] { return choice.index(); }, std::move(j));
        // Two sources, so that the clip counter and the overall percentage have something to
        // divide.
        std::vector<TSourceFields> sources(2);
        sources[0].FileName = dir.path() + "a.avi";
        sources[1].FileName = dir.path() + "b.avi";
        form->Prepare(sources, [](int, QImage&, int, int64_t) {});
    }
    template <typename T>
    T* Find(const char* name)
    {
        // Gives null when no child has both this name and this type.
        return form->findChild<T*>(QString::fromLatin1(name));
    }
};

}  // namespace

TEST(OutputForm, ControlsWithTheirItemsAndDefaults)
{
    FormFixture f;
    EXPECT_EQ(f.form->windowTitle(), "Output Process");
    struct Combo {
        const char* name;
        int count;
        QString current;
    };
    const Combo combos[] = {
        {"ComboBox_format", 12, "AVI  (*.avi) Audio Video Interleaved"},
        {"cboFrameSize", 30, "Keep Original"},
        {"VideoBitrate", 27, "Keep Original"},
        {"Video_Encoder", 5, "Auto"},
        {"grpFrameRate", 8, "29.97"},
        {"grpAspectRatio", 5, "Auto"},
        {"Norm", 3, "Auto"},
        {"grpAudioChannels", 4, "Stereo"},
        {"AudioBitrate", 14, "128"},
        {"Audio_Encoder", 5, "Auto"},
        {"Audio_SampleRate", 6, "48000"},
        {"AudioVolume", 9, "Keep Original"},
    };
    for (const Combo& c : combos) {
        auto* combo = f.Find<QComboBox>(c.name);
        // A missing control ends the test here, before the pointer is used.
        ASSERT_NE(combo, nullptr) << c.name;
        EXPECT_EQ(combo->count(), c.count) << c.name;
        EXPECT_EQ(combo->currentText(), c.current) << c.name;
    }
    EXPECT_TRUE(f.Find<QRadioButton>("RadioButton2")->isChecked());
    // The space at the end is part of the label, and the comparison is exact.
    EXPECT_EQ(f.Find<QRadioButton>("RadioButton2")->text(), "To Folder ");
    EXPECT_EQ(f.Find<QRadioButton>("RadioButton1")->text(), "Original Image Folder(s)");
    EXPECT_EQ(f.Find<QLineEdit>("Edit1")->text(), f.dir.path() + "OutputVideo/") << "OutputDIR's default";
    for (const char* name : {"openfolderbutton", "run_button", "pause", "back_button", "YCLButton2"})
        EXPECT_NE(f.Find<QPushButton>(name), nullptr) << name;
}

TEST(OutputForm, ActivationRunPauseAndTheEndFollowTheRun)
{
    FormFixture f;
    f.form->show();
    EXPECT_EQ(f.Find<QLabel>("Label20")->text(), "Current Clip [1/2]: ");
    EXPECT_EQ(f.Find<QLabel>("Label16")->text(), "00:00:00");
    EXPECT_EQ(f.Find<QProgressBar>("Main_Gauge")->format(), "0 %");
    // Pause is hidden and Back disabled until a run starts; both are checked again once it has.
    EXPECT_FALSE(f.Find<QPushButton>("pause")->isVisible());
    EXPECT_FALSE(f.Find<QPushButton>("back_button")->isEnabled());

    f.Find<QComboBox>("ComboBox_format")->setCurrentIndex(2);  // MP4
    QTest::mouseClick(f.Find<QPushButton>("run_button"), Qt::LeftButton);
    // The sources are queued through the event loop; the run then starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Find<QPushButton>("pause")->isVisible(); }, 10000));
    // Checked with ASSERT because the next line indexes the list.
    ASSERT_EQ(f.job->tasks.size(), 2u);
    // The name is built from the source's base name, "_(new)" and the chosen format's extension:
    // a.avi becomes a_(new).mp4.
    EXPECT_EQ(f.job->tasks[0].second, f.dir.path() + "OutputVideo/a_(new).mp4");
    EXPECT_FALSE(f.Find<QPushButton>("run_button")->isVisible());
    EXPECT_TRUE(f.Find<QPushButton>("pause")->isVisible());
    EXPECT_TRUE(f.Find<QPushButton>("back_button")->isEnabled());
    EXPECT_FALSE(f.Find<QComboBox>("ComboBox_format")->isEnabled());
    EXPECT_FALSE(f.Find<QLineEdit>("Edit1")->isEnabled());

    // File numbers count from 0, so this is the second of two files at 40 of 100. Its own gauge
    // shows 40, and the overall one counts the first file as whole: (100 + 40) / 2 = 70 %.
    emit f.job->progress(1, 40, 100);
    EXPECT_EQ(f.Find<QProgressBar>("Gauge")->value(), 40);
    EXPECT_EQ(f.Find<QProgressBar>("Main_Gauge")->format(), "70 %");

    EXPECT_EQ(f.Find<QPushButton>("YCLButton2")->text(), "Stop");
    QTest::mouseClick(f.Find<QPushButton>("pause"), Qt::LeftButton);
    // Run and Pause take turns: while paused, the run button comes back with the text "Resume",
    // and the tray item has to change with it.
    EXPECT_TRUE(f.Find<QPushButton>("run_button")->isVisible());
    EXPECT_EQ(f.Find<QPushButton>("run_button")->text(), "Resume");
    EXPECT_EQ(f.form->Tray().Pause1()->text(), "Resume");
    f.form->Tray().Pause1()->trigger();  // resume from the tray
    EXPECT_TRUE(f.Find<QPushButton>("pause")->isVisible());
    EXPECT_EQ(f.form->Tray().Pause1()->text(), "Pause");

    // Both files finish before the run as a whole ends, in the order a real run would report them.
    f.job->Finish(0);
    f.job->Finish(1);
    f.job->End(true);
    // The dialog may close at once or after a timer, and the test accepts either.
    EXPECT_TRUE(f.form->Timer2.isActive() || !f.form->isVisible());
    QSignalSpy finished(f.form.get(), &QDialog::finished);
    // Waits only while the dialog is still open. If it has closed already, the signal came before
    // the spy was made and the wait would run out.
    if (f.form->isVisible()) {
        ASSERT_TRUE(finished.wait(5000));
    }
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(f.prompts.prompt().messages(), QStringList{"Watermarking process has finished!"});

    // The next showing starts afresh.
    f.form->show();
    EXPECT_TRUE(f.Find<QPushButton>("run_button")->isVisible());
    EXPECT_EQ(f.Find<QPushButton>("run_button")->text(), "Start");
    // The same button reads "Stop" during a run and "Close" outside one.
    EXPECT_EQ(f.Find<QPushButton>("YCLButton2")->text(), "Close");
    EXPECT_TRUE(f.Find<QComboBox>("ComboBox_format")->isEnabled());
    EXPECT_EQ(f.Find<QComboBox>("ComboBox_format")->currentIndex(), 2) << "the choices stay for the program's run";
}

TEST(OutputForm, FolderChoiceAndBrowser)
{
    FormFixture f;
    f.form->show();
    // With the original folders chosen there is no folder to enter, so the box and its browse
    // button are switched off together.
    f.Find<QRadioButton>("RadioButton1")->setChecked(true);
    EXPECT_FALSE(f.Find<QLineEdit>("Edit1")->isEnabled());
    EXPECT_FALSE(f.Find<QPushButton>("openfolderbutton")->isEnabled());
    f.Find<QRadioButton>("RadioButton2")->setChecked(true);
    EXPECT_TRUE(f.Find<QPushButton>("openfolderbutton")->isEnabled());

    QDir().mkpath(f.dir.path() + "Chosen");
    // Queued without a slash at the end; the box and Setup.ini both have to show it with one.
    f.prompts.prompt().folders.enqueue(f.dir.path() + "Chosen");
    QTest::mouseClick(f.Find<QPushButton>("openfolderbutton"), Qt::LeftButton);
    EXPECT_EQ(f.prompts.prompt().asked.last().text, f.dir.path() + "OutputVideo/") << "starts at OutputDIR";
    EXPECT_EQ(f.Find<QLineEdit>("Edit1")->text(), f.dir.path() + "Chosen/");
    // The choice is saved as soon as it is made, before any run.
    EXPECT_EQ(IniFile(f.dir.file("Setup.ini")).ReadString("Setup", "OutputDIR", ""), f.dir.path() + "Chosen/");

    // This folder is never created, so Start has to end in the message, with no task handed to the
    // job.
    f.Find<QLineEdit>("Edit1")->setText(f.dir.path() + "Missing");
    QTest::mouseClick(f.Find<QPushButton>("run_button"), Qt::LeftButton);
    EXPECT_EQ(f.prompts.prompt().messages().last(), "Can not find the output folder, please reselect an output folder.");
    EXPECT_TRUE(f.job->tasks.empty());
}

TEST(OutputForm, StopAsksAndClosesAndTrayIconsFill)
{
    FormFixture f;
    f.form->show();
    QTest::mouseClick(f.Find<QPushButton>("run_button"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Find<QPushButton>("pause")->isVisible(); }, 10000));
    // One answer is queued for each click on Stop: No leaves the dialog open, Yes closes it and
    // stops the job.
    f.prompts.prompt().answers.enqueue(PromptAnswer::No);
    QTest::mouseClick(f.Find<QPushButton>("YCLButton2"), Qt::LeftButton);
    EXPECT_TRUE(f.form->isVisible());
    f.prompts.prompt().answers.enqueue(PromptAnswer::Yes);
    QTest::mouseClick(f.Find<QPushButton>("YCLButton2"), Qt::LeftButton);
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.job->stopped);
    // The end of the stopped run arrives once the dialog has closed (the job
    // had finished its last file meanwhile): the dialog stays closed and
    // nothing follows the stop.
    TestPlatform().clear();
    // The choice is read through the callback when it is needed, so setting it this late still
    // counts. It gives the end of the run something to do, without which the missing Shutdown call
    // would prove nothing.
    f.choice.setIndex(5);
    f.job->Finish(0);
    f.job->Finish(1);
    f.job->End(true);
    EXPECT_FALSE(f.form->isVisible());
    // The run still counts as stopped by the user, although the job reported both files finished
    // and a good end.
    EXPECT_TRUE(f.form->Run().StoppedByUser());
    EXPECT_FALSE(TestPlatform().calls().contains("Shutdown:"));

    // The icons are compared as images of one size, since QImage compares pixels. Steps 0, 5 and
    // 10 must differ from their neighbours for the icon to show progress.
    const QImage empty = TRunTray::Picture(0).pixmap(32, 32).toImage();
    const QImage half = TRunTray::Picture(5).pixmap(32, 32).toImage();
    EXPECT_NE(empty, half);
    EXPECT_NE(half, TRunTray::Picture(10).pixmap(32, 32).toImage());
}
