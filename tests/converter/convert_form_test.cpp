// The "Converting" dialog as a view on the run: captions, the tray, the
// preview fitted into its area, and closing.
#include "tests/converter/set_up_run.h"
#include "converter/ui/convert_form.h"
#include "run_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

TEST(ConvertForm, PreviewFitsWithItsProportions)
{
    struct Case {
        QSize picture;
        QRect rect;
    };
    // Worked for the 278 x 210 area: 1920 x 1080 takes the full width, so its height is 278 × 1080
    // / 1920 = 156 and (210 − 156) / 2 = 27 is left above. 480 x 640 takes the full height, its
    // width 157.5 rounds to 158 and 60 is left beside it. A picture without size gives a null
    // rectangle.
    const Case cases[] = {
        {{1920, 1080}, {0, 27, 278, 156}},  // wider: full width, centred vertically
        {{480, 640}, {60, 0, 158, 210}},    // taller: full height, centred across
        {{278, 210}, {0, 0, 278, 210}},
        {{0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPreviewRect(c.picture, {278, 210}), c.rect) << c.picture.width() << "x" << c.picture.height();
}

TEST_F(RunFixture, DialogShowsTheRunAndClosesAtFinish)
{
    AddFiles({Clip(QStringLiteral("a.avi")), Clip(QStringLiteral("b.avi"))});
    for (int row = 0; row < 2; ++row)
        SetProfile(row, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(SetUpRun(*run, settings));
    QWidget mainWindow;
    mainWindow.show();
    TForm_Convert dialog(*run, &mainWindow, &mainWindow);  // a child of the window it disables, as in the program
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Converting"));
    EXPECT_EQ(dialog.Preview->size(), QSize(278, 210));
    EXPECT_TRUE(dialog.ShowPreview_Check->isChecked());
    EXPECT_EQ(dialog.PreviewPicture().pixelColor(139, 105), QColor(Qt::black));
    dialog.show();  // activation presses "Start"
    EXPECT_FALSE(mainWindow.isEnabled());
    // Qt disables children along with their parent, so the dialog has to come out enabled although
    // the window above it is not; otherwise no button could be pressed.
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(dialog.First_Button->isEnabled());
    EXPECT_EQ(dialog.First_Button->text(), QStringLiteral("Pause"));
    EXPECT_TRUE(dialog.Clip_Label->text().startsWith(QStringLiteral("Current Clip [1/2]: ")));
    EXPECT_TRUE(dialog.Background_Button->isEnabled());
    EXPECT_TRUE(dialog.TrayPause->isEnabled());

    QTest::mouseClick(dialog.First_Button, Qt::LeftButton);
    EXPECT_EQ(dialog.First_Button->text(), QStringLiteral("Resume"));
    EXPECT_EQ(dialog.TrayPause->text(), QStringLiteral("Resume"));
    // Button and tray item act on the same run, so a pause made with one is undone with the other
    // and both captions follow. It also gets the run going again for RunToEnd.
    dialog.TrayPause->trigger();
    EXPECT_EQ(dialog.First_Button->text(), QStringLiteral("Pause"));

    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(dialog.First_Button->text(), QStringLiteral("Finish"));
    EXPECT_FALSE(dialog.Cancel_Button->isEnabled());
    EXPECT_EQ(dialog.Total_Bar->format(), QStringLiteral("100 %"));
    EXPECT_EQ(dialog.Tray->toolTip(), QStringLiteral("100 % Processed"));
    // After the end this button closes the dialog without the stop question and gives the main
    // window back.
    QTest::mouseClick(dialog.First_Button, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_TRUE(prompt->messages().isEmpty());
}

TEST_F(RunFixture, ClosingWhileRunningAsksAndCancelKeepsTheDialog)
{
    ClipSpec longer;
    // Ten seconds of video, at 50 frames for 2 s, so the run is not over before the click that
    // pauses it.
    longer.frames = 250;
    AddFiles({Clip(QStringLiteral("a.avi"), longer)});
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(SetUpRun(*run, settings));
    TForm_Convert dialog(*run, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.First_Button, Qt::LeftButton);  // paused, so the run is still going
    // The answer is queued before the click because the question is asked and answered inside it;
    // one answer serves one question.
    prompt->answers.enqueue(PromptAnswer::Cancel);
    QTest::mouseClick(dialog.Cancel_Button, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    prompt->answers.enqueue(PromptAnswer::Ok);
    QTest::mouseClick(dialog.Cancel_Button, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompt->messages(), (QStringList{TConvertRun::StopQuestion(), TConvertRun::StopQuestion()}));
    EXPECT_EQ(Entry(0).State, QStringLiteral("Ready"));
}
