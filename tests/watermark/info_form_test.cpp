// The "Video Info" dialog with the real engine on clips made here: a clip
// with sound fills every box, a video-only clip leaves the audio boxes
// empty, and a file that is no video closes the dialog with a message.
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"
#include "watermark/ui/info_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The members are built from top to bottom and destroyed in reverse, so the program folder and the
// prompt scope exist before the form and outlive it.
struct InfoTest : ::testing::Test {
    TempProgramDir program;
    PromptScope prompts;
    TINFO_form form;

    // Loads a file and waits up to 20 s for its boxes. QSignalSpy::wait counts just the signals
    // that arrive while it runs, so filled has to come later through the event loop, not from
    // inside ShowFile. A failed ASSERT_TRUE leaves this helper alone; the calling test goes on
    // with its own checks.
    void Show(const QString& path)
    {
        QSignalSpy filled(&form, &TINFO_form::filled);
        form.ShowFile(path);
        ASSERT_TRUE(filled.wait(20000)) << prompts.prompt().messages().join("; ").toStdString();
    }
};

} // namespace

TEST_F(InfoTest, AClipWithSoundFillsEveryBox)
{
    ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.frameRateNum = 30000;
    spec.frameRateDen = 1001;
    spec.frames = 30;
    spec.sampleRate = 48000;
    spec.channels = 1;
    const QString clip = MakeTestClip(program.path(), "with sound.mp4", spec);
    Show(clip);
    EXPECT_EQ(form.windowTitle(), "Video Info");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Edit1->text(), "with sound.mp4");
    // 30 frames at 30000/1001 fps last 30 × 1001 / 30000 = 1.001 s, so one whole second is certain
    // and the fraction is left open.
    EXPECT_TRUE(form.Edit2->text().startsWith("00:00:01.")) << form.Edit2->text().toStdString();
    EXPECT_FALSE(form.Edit3->text().isEmpty());
    EXPECT_FALSE(form.edit5->text().isEmpty());
    // The back-reference demands the two digits of the seconds twice: 07:08:0909 fits, 07:08:0910
    // does not.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d,\\d\\d:\\d\\d:(\\d\\d)\\1$").match(form.edit6->text()).hasMatch())
        << form.edit6->text().toStdString();
    EXPECT_FALSE(form.edit7->text().isEmpty());
    EXPECT_FALSE(form.edit7->text().contains(','));
    EXPECT_EQ(form.edit8->text(), "320 X 240 pixels");
    EXPECT_EQ(form.edit9->text(), "29.97 fps");
    EXPECT_FALSE(form.edit10->text().isEmpty());
    EXPECT_TRUE(form.edit11->text().endsWith(" kbps")) << form.edit11->text().toStdString();
    EXPECT_EQ(form.edit12->text(), "48000 Hz");
    EXPECT_EQ(form.edit13->text(), "1");
    form.Button1->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(InfoTest, AVideoOnlyClipLeavesTheAudioBoxesEmpty)
{
    ClipSpec spec;
    spec.audio = false;
    const QString clip = MakeTestClip(program.path(), "silent.avi", spec);
    Show(clip);
    // The spec changes nothing but the sound, so 25 fps and 160 X 120 are the defaults of
    // ClipSpec.
    EXPECT_EQ(form.edit9->text(), "25 fps");
    EXPECT_EQ(form.edit8->text(), "160 X 120 pixels");
    for (QLineEdit* e : {form.edit10, form.edit11, form.edit12, form.edit13})
        EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
}

TEST_F(InfoTest, AFileThatIsNoVideoClosesTheDialogWithAMessage)
{
    program.write("notes.mp4", "this is text, not a video");
    QSignalSpy failed(&form, &TINFO_form::failed);
    form.ShowFile(program.file("notes.mp4"));
    ASSERT_TRUE(failed.wait(20000));
    EXPECT_FALSE(form.isVisible());
    // Asserted, not just expected, because the next check reads entry 0.
    ASSERT_EQ(prompts.prompt().messages().size(), 1);
    EXPECT_TRUE(prompts.prompt().messages()[0].startsWith("The file \"" + program.file("notes.mp4") +
                                                          "\" can not be opened"));
    // Opening the next file starts from empty boxes.
    const QString clip = MakeTestClip(program.path(), "next.avi", {});
    Show(clip);
    EXPECT_EQ(form.Edit1->text(), "next.avi");
}
