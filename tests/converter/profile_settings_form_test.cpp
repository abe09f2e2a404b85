// The settings lists as a user meets them: the panel of the main window and
// the "Profile settings" dialog, by object name and caption, driven with the
// keyboard; and an entry changed in the panel converting with its new
// settings (real engine).
#include "tests/converter/set_up_run.h"
#include "converter/ui/main_form.h"
#include "converter/ui/output_panel.h"
#include "converter/ui/profile_settings_form.h"
#include "converter/ui/queue_panel.h"
#include "converter/ui/queue_view.h"
#include "converter/ui/settings_lists_widget.h"
#include "media/media_decoder.h"
#include "services/ini_file.h"
#include "tests/converter/catalogue_test_support.h"
#include "tests/converter/fake_prober.h"
#include "tests/converter/run_fixture.h"
#include "tests/support/media_assert.h"
#include "tests/support/temp_program_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using View = ProfileSettingsPresenter::View;

struct SettingsFormFixture : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    FakeProber prober;
    // The form keeps a pointer to the prober. Members are destroyed in reverse order, so being
    // declared last makes the form go before the prober and the program folder.
    std::unique_ptr<TForm_Main> form;

    void SetUp() override
    {
        CatalogueEntry video;
        video.name = QStringLiteral("AVI Video");
        // With 0 no rate is fixed by the profile, so the frame rate list has nothing to select and
        // shows its placeholder text instead. The panel test checks that text.
        video.frameRate = 0;  // keeps the source's, as most profiles do
        video.audioBitrateList = QStringLiteral("96 kbps,128 kbps,192 kbps");
        CatalogueEntry audio;
        audio.name = QStringLiteral("MP3 Audio");
        // A size of 0 by 0 marks a profile without picture. It stands second in the file, which
        // makes it profile 1 for ApplyProfile.
        audio.width = audio.height = 0;
        dir.write("format.dat", CatalogueText({video, audio}));
        // The prober answers for these paths, so no media files are needed. The first has picture
        // and sound, the second sound only.
        prober.Add("/v/a.avi", 60000000, true, true);
        prober.Add("/v/song.mp3", 60000000, false, true);
        form = std::make_unique<TForm_Main>(&prober);
        ASSERT_TRUE(form->LoadCatalogue());
    }
    // Files are added in the background, so the helper keeps the event loop running until the
    // presenter is done or five seconds have passed. Without the wait the entries would not be
    // there for the next line.
    void Add(const QStringList& paths)
    {
        form->presenter().AddFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->presenter().IsAdding(); }, 5000));
    }
    // Returns the live entry and not a copy: it shows what a list has just changed, and a value
    // needed for a later comparison has to be copied out first.
    TTree& Row(int k) { return form->document().Queue.Row(form->document().Queue.EntryIndex(k)); }
    // A function that returns a value cannot use the ASSERT macros, so a missing list is reported
    // here and the null pointer handed on. Callers that must not go on check it again.
    QComboBox* Combo(QWidget* in, const char* name) const
    {
        auto* c = in->findChild<QComboBox*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The caption of the label standing for combo.
    static QString Caption(QComboBox* combo)
    {
        // A label belongs to a list through its buddy and not through its position. The search
        // covers the parent's whole subtree and gives an empty caption when no label points to the
        // list.
        for (QLabel* l : combo->parentWidget()->findChildren<QLabel*>())
            if (l->buddy() == combo)
                return l->text();
        return {};
    }
};

struct NameCaption {
    const char* name;
    const char* caption;
};

}  // namespace

TEST_F(SettingsFormFixture, PanelListsCarryTheirNamesAndChangeTheEntry)
{
    // The lists are found by object name because captions are not unique: "Encoder:" stands for
    // both the video and the audio encoder.
    const NameCaption lists[] = {
        {"Video_size", "Resolution:"},      {"Video_Encoder", "Encoder:"},     {"AspectRatio", "Aspect Ratio:"},
        {"Norm", "Norm:"},                  {"Video_FrameRate", "Frame Rate:"}, {"video_quality", "Video Bit Rate:"},
        {"Channels", "Channels:"},          {"Audio_Encoder", "Encoder:"},     {"Audio_Volume", "Volume:"},
        {"audio_quality", "Bit Rate:"},     {"Audio_SampleRate", "Sample Rate:"}};
    for (const NameCaption& l : lists) {
        QComboBox* c = Combo(form.get(), l.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Caption(c), QLatin1String(l.caption)) << l.name;
        EXPECT_FALSE(c->isEnabled()) << l.name;  // nothing to change yet
    }
    form->show();
    // Geometry and visibility mean something only once the window is on screen. Before that
    // isVisible is false for each child, and the check on "Norm" would pass without proving
    // anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(Combo(form.get(), "Norm")->isVisible());
    // The panel stands below the queue, across its width.
    auto* panel = form->findChild<QWidget*>(QStringLiteral("SettingsPanel"));
    ASSERT_NE(panel, nullptr);
    QWidget* tree = form->queuePanel().tree();
    // Both rectangles are mapped to the form's coordinates, since the tree and the panel may have
    // different parents.
    const QRect treeRect(tree->mapTo(form.get(), QPoint(0, 0)), tree->size());
    const QRect panelRect(panel->mapTo(form.get(), QPoint(0, 0)), panel->size());
    // QRect::bottom is the last row inside the rectangle, top + height - 1, so a panel starting
    // directly below the tree passes.
    EXPECT_GE(panelRect.top(), treeRect.bottom());
    EXPECT_LE(panelRect.left(), treeRect.left());
    EXPECT_GE(panelRect.right(), treeRect.right());

    Add({"/v/a.avi"});
    QComboBox* bitrate = Combo(form.get(), "audio_quality");
    EXPECT_TRUE(bitrate->isEnabled());
    EXPECT_EQ(bitrate->currentText(), "128 kbps");
    const QString estimate = Row(0).EstimatedSize;
    bitrate->setFocus();
    // The list holds 96, 128 and 192 kbps and stands on 128, so one step down selects 192 kbps,
    // stored as 192000. The estimated size depends on the bit rates and has to change with it.
    QTest::keyClick(bitrate, Qt::Key_Down);
    EXPECT_EQ(Row(0).AudioBitrate, 192000);
    EXPECT_NE(Row(0).EstimatedSize, estimate);
    // Most profiles keep the source's frame rate, which the list says.
    EXPECT_EQ(Combo(form.get(), "Video_FrameRate")->placeholderText(), "Same as source");

    Add({"/v/song.mp3"});
    form->presenter().SelectAll();
    // The profile goes to both entries because both are selected. The next call then narrows the
    // selection to the song, whose settings the panel shows from there on.
    form->presenter().ApplyProfile(1);
    form->document().Selection.setCurrentIndex(form->document().Queue.EntryIndex(1),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (const char* video : {"Video_size", "Video_Encoder", "Video_FrameRate", "video_quality"}) {
        EXPECT_EQ(Combo(form.get(), video)->count(), 0) << video;
        EXPECT_FALSE(Combo(form.get(), video)->isEnabled()) << video;
    }
    EXPECT_FALSE(Combo(form.get(), "AspectRatio")->isEnabled());  // no picture to shape
    EXPECT_TRUE(Combo(form.get(), "audio_quality")->isEnabled());
}

// Cancel takes back the entry's settings, and a change made in the dialog is in force before OK:
// the panel follows at once, and "Save as" stores the changed value.
TEST_F(SettingsFormFixture, DialogCancelRestoresAndSaveAsWritesAUserProfile)
{
    Add({"/v/a.avi"});
    // An ASSERT inside the lambda leaves only the lambda and not the test. This flag, set just
    // before Cancel is clicked, proves that the checks ran through to the end.
    bool checked = false;
    // ProfileSettings does not return while the dialog is open, so the checks are queued
    // beforehand and run in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TForm_ProfileSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Profile settings");
        EXPECT_EQ(dialog->SaveAs_Button->text(), "Save as");
        EXPECT_EQ(dialog->Default_Button->text(), "Default");
        EXPECT_EQ(dialog->OK_Button->text(), "OK");
        EXPECT_EQ(dialog->Cancel_Button->text(), "Cancel");
        EXPECT_TRUE(dialog->SaveAs_Button->isEnabled());
        for (const char* name : {"Video_size1", "video_quality1", "audio_quality1", "Audio_Volume", "Channels"})
            EXPECT_NE(dialog->findChild<QComboBox*>(QLatin1String(name)), nullptr) << name;
        // The dialog's names and captions are not those of the panel throughout: this list is
        // "video_quality1" with "Bit Rate:", in the panel it is "video_quality" with "Video Bit
        // Rate:".
        EXPECT_EQ(Caption(Combo(dialog, "video_quality1")), "Bit Rate:");

        QComboBox* size = Combo(dialog, "Video_size1");
        EXPECT_EQ(size->currentText(), "640*480");
        size->setFocus();
        QTest::keyClick(size, Qt::Key_Down);
        EXPECT_EQ(Row(0).OutWidth, 320);
        EXPECT_EQ(Combo(form.get(), "Video_size")->currentText(), "320*240");  // the panel follows

        // The name has to be waiting before the click, because "Save as" asks for it while the
        // click is being handled.
        prompts.prompt().texts.enqueue(QStringLiteral("Small AVI"));
        QTest::mouseClick(dialog->SaveAs_Button, Qt::LeftButton);
        const IniFile user(dir.file("User.ini"));
        EXPECT_EQ(user.ReadString("Save_1", "Name", {}), "Small AVI");
        EXPECT_EQ(user.ReadInteger("Save_1", "Width", 0), 320);
        checked = true;
        // Closes the dialog, which lets ProfileSettings return. The entry then goes back from 320
        // to 640, the width it had when the dialog opened.
        QTest::mouseClick(dialog->Cancel_Button, Qt::LeftButton);
    });
    form->ProfileSettings();
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Row(0).OutWidth, 640);
    EXPECT_EQ(Combo(form.get(), "Video_size")->currentText(), "640*480");
}

// The button is off while the queue is empty. Adding a file is enough to turn it on, as the new
// entry becomes the selected one without a further click.
TEST_F(SettingsFormFixture, AdvancedOpensTheDialogOnTheSelectedEntry)
{
    OutputPanel& o = form->outputPanel();
    EXPECT_FALSE(o.Advanced_Button->isEnabled());
    Add({"/v/a.avi"});
    ASSERT_TRUE(o.Advanced_Button->isEnabled());
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        title = modal->windowTitle();
        QComboBox* volume = modal->findChild<QComboBox*>(QStringLiteral("Audio_Volume"));
        ASSERT_NE(volume, nullptr);
        volume->setFocus();
        // A new entry keeps its original volume, and the item below that one is 255.
        QTest::keyClick(volume, Qt::Key_Down);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OK_Button")), Qt::LeftButton);
    });
    // The click returns only when the dialog has been closed by the queued lambda, so the title
    // and the entry can be checked right after it.
    QTest::mouseClick(o.Advanced_Button, Qt::LeftButton);
    EXPECT_EQ(title, "Profile settings");
    EXPECT_EQ(Row(0).Volume, 255);  // OK keeps the change
}

// An entry changed in the panel converts with its new settings.
TEST_F(RunFixture, ASettingChangedInThePanelReachesTheOutput)
{
    ProfileSettingsPresenter panel(doc, *presenter);
    AddFiles({Clip(QStringLiteral("changed.avi"))});
    ASSERT_EQ(doc.Queue.EntryCount(), 1);
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    // The lists are read anew for each choice, and a text the list does not hold gives index -1
    // and fails here instead of reaching Choose.
    auto choose = [&](SettingsList l, const QString& text) {
        const int index = int(panel.Lists(View::Panel)[l].items.indexOf(text));
        ASSERT_GE(index, 0) << text.toStdString();
        panel.Choose(View::Panel, l, index);
    };
    choose(SettingsList::Size, QStringLiteral("320*240"));
    choose(SettingsList::SampleRate, QStringLiteral("22050 Hz"));
    choose(SettingsList::Channels, QStringLiteral("1 Channel Mono"));
    choose(SettingsList::FrameRate, QStringLiteral("30 fps"));

    ASSERT_TRUE(SetUpRun(*run, settings)) << prompt->messages().join('|').toStdString();
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    MediaDecoder out;
    // The output is opened and measured as a file, since the entry alone would only prove that the
    // panel stored the settings.
    ASSERT_TRUE(Succeeded(out.Open(run->LastOutput()))) << run->LastOutput().toStdString();
    EXPECT_EQ(out.VideoInfo().width, 320);
    EXPECT_EQ(out.VideoInfo().height, 240);
    // The rate is a fraction of two numbers. The cast comes before the division so that 30000 /
    // 1001, say, would count as 29.97 and fail, not be cut to a whole number.
    EXPECT_EQ(double(out.VideoInfo().frameRateNum) / out.VideoInfo().frameRateDen, 30.0);
    EXPECT_EQ(out.AudioInfo().sampleRate, 22050);
    EXPECT_EQ(out.AudioInfo().channels, 1);
}

// A source of odd size kept at its own size: the encoder takes only even
// sizes, so the output is the nearest smaller even size instead of a refusal.
// Settings the encoder still refuses are named as such, not as a full disk.
TEST_F(RunFixture, AnOddSizedSourceConvertsAndARefusedSizeSaysWhatFailed)
{
    ProfileSettingsPresenter panel(doc, *presenter);
    ClipSpec odd;
    odd.width = 161;
    odd.height = 121;
    odd.frames = 10;
    // The source itself has to have the odd size, so it is not made with h264, the encoder under
    // test.
    odd.videoCodec = QStringLiteral("ffv1");
    AddFiles({Clip(QStringLiteral("odd.mkv"), odd), Clip(QStringLiteral("huge.avi"))});
    ASSERT_EQ(doc.Queue.EntryCount(), 2);
    SetProfile(0, Profile(QStringLiteral("Custom MP4 (Source Size)")));
    // The entry keeps 161 by 121. The fitting to even numbers is therefore left to the conversion,
    // and the output below has 160 by 120.
    ASSERT_EQ(QSize(Entry(0).OutWidth, Entry(0).OutHeight), QSize(161, 121));
    ASSERT_EQ(Entry(0).VideoEncoder, QStringLiteral("h264"));

    // Only checked entries take part in a run, so each half of the test converts just the clip it
    // is about.
    doc.Queue.SetChecked(doc.Queue.EntryIndex(1), false);
    ASSERT_TRUE(SetUpRun(*run, settings)) << prompt->messages().join('|').toStdString();
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    run->DialogClosed();
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join('|').toStdString();
    MediaDecoder out;
    ASSERT_TRUE(Succeeded(out.Open(run->LastOutput()))) << run->LastOutput().toStdString();
    EXPECT_EQ(out.VideoInfo().width, 160);
    EXPECT_EQ(out.VideoInfo().height, 120);
    // Width and height can be read from the header alone, so a frame is decoded to show that the
    // picture data is usable too.
    EXPECT_TRUE(out.DecodeNextFrame());

    // A size no encoder takes: the message names the entry and the refusal.
    doc.Queue.SetChecked(doc.Queue.EntryIndex(0), false);
    doc.Queue.SetChecked(doc.Queue.EntryIndex(1), true);
    SetProfile(1, Profile(QStringLiteral("MP4 - H.264 Video")));
    // Written straight into the entry, past the lists. The run has to cope with values no list
    // checked before.
    Entry(1).OutWidth = 20000;
    Entry(1).OutHeight = 15000;
    // The refusal comes while the run is being set up, before it is activated. No message was left
    // from the first half, so exactly one is expected, and no partly written output may stay in
    // the folder.
    EXPECT_FALSE(SetUpRun(*run, settings));
    ASSERT_EQ(prompt->messages().size(), 1);
    const QString message = prompt->messages()[0];
    EXPECT_FALSE(message.contains(QLatin1String("disk space"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("huge.avi"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("20000x15000"))) << message.toStdString();
    EXPECT_TRUE(QDir(settings.Build.OutputFolder).entryList({QStringLiteral("huge*")}, QDir::Files).isEmpty());
}

// As a user does it: a real clip, a resolution chosen in the panel, the run
// button, "Finish" at the end; the output has the chosen size.
TEST(SettingsFormEngine, APanelChangeConvertsAndTheRunDialogFinishes)
{
    TempProgramDir dir;
    PromptScope prompts;
    QFile shipped(QStringLiteral(TOOLSET_PROGRAM_DIR "/format.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The profile file is copied into the temporary program folder, so the test uses the real
    // profiles while the settings and user profiles of the installed program stay untouched.
    dir.write("format.dat", shipped.readAll());
    QFile overlay(QStringLiteral(TOOLSET_PROGRAM_DIR "/data/oldfilm.dat"));  // the run checks for it
    ASSERT_TRUE(overlay.open(QIODevice::ReadOnly));
    dir.write("data/oldfilm.dat", overlay.readAll());
    ClipSpec spec;
    spec.frames = 10;
    const QString clip = MakeTestClip(dir.path(), "clip.avi", spec);
    const QString out = dir.file("out");
    ASSERT_TRUE(QDir().mkpath(out));

    TForm_Main form;
    ASSERT_TRUE(form.LoadCatalogue());
    form.outputPanel().OutputDir_Edit->setText(out);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.presenter().AddFiles({clip});
    // A real file is read here instead of a fake answer, hence the longer limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.presenter().IsAdding(); }, 20000));
    QComboBox* size = form.findChild<QComboBox*>(QStringLiteral("Video_size"));
    ASSERT_NE(size, nullptr);
    ASSERT_EQ(size->currentText(), "640*480");
    size->setFocus();
    QTest::keyClick(size, Qt::Key_Down);
    ASSERT_EQ(size->currentText(), "320*240");

    bool finishEnabled = false;
    QTimer poll;
    // The dialog cannot be driven by one queued call, as it opens some time after Run and takes as
    // long as the conversion does. The timer looks again every 50 ms until the button says
    // "Finish".
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* finish = QApplication::activeModalWidget()
                           ? QApplication::activeModalWidget()->findChild<QPushButton*>("First_Button")
                           : nullptr;
        if (!finish || finish->text() != QLatin1String("Finish"))
            return;
        // Stopped before the click so that no further tick acts on a closing dialog. The wait
        // below also takes the stopped timer as the sign that the end was reached.
        poll.stop();
        finishEnabled = finish->isEnabled();
        // A click on a disabled button does nothing, and the modal dialog would hold the test
        // until its two-minute limit. It is closed instead, and finishEnabled stays false to
        // report the failure.
        if (finishEnabled)
            QTest::mouseClick(finish, Qt::LeftButton);
        else
            QApplication::activeModalWidget()->close();  // would leave the user stuck
    });
    poll.start(50);
    form.Run();
    // The set-up answers through the event loop; the dialog then runs to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poll.isActive() && !QApplication::activeModalWidget(); }, 120000));
    EXPECT_TRUE(form.isEnabled()) << "the window takes edits again";
    EXPECT_TRUE(finishEnabled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(prompts.prompt().messages().isEmpty()) << prompts.prompt().messages().join('|').toStdString();
    MediaDecoder decoder;
    // The output takes the source's name with "_(new)" added, so clip.avi becomes clip_(new).avi
    // in the chosen folder.
    ASSERT_TRUE(Succeeded(decoder.Open(out + "/clip_(new).avi")));
    EXPECT_EQ(decoder.VideoInfo().width, 320);
    EXPECT_EQ(decoder.VideoInfo().height, 240);
}
