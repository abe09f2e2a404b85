// "Start Watermarking" from the main window on the real engine: the question
// when nothing is to be stamped, the dialog, the render from the document's
// layers, and the after-done action with the last output.
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"
#include "media/media_decoder.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/ui/main_form.h"
#include "watermark/ui/output_form.h"
#include "watermark/ui/run_launcher.h"
#include "tests/support/media_assert.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(RunLauncher, StartAsksWhenNothingIsStampedThenRendersTheDocumentsLayers)
{
    TempProgramDir program;
    PromptScope prompts;
    QDir(program.path()).mkdir("OutputVideo");
    TestPlatform().clear();
    ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = 25;
    const QString clip = MakeTestClip(program.path(), "holiday.mp4", spec);

    TForm1 form;
    form.show();
    QSignalSpy added(&form.Sources(), &TSourceListPresenter::addingFinished);
    prompts.prompt().files.enqueue({clip});
    form.AddFilesClick();
    ASSERT_TRUE(added.wait(30000));
    TOutPut_form& dialog = form.Runs().Form();

    prompts.prompt().answers.enqueue(PromptAnswer::Cancel);
    QTest::mouseClick(form.findChild<QAbstractButton*>("RUN_Button"), Qt::LeftButton);
    ASSERT_EQ(prompts.prompt().messages().size(), 1);
    EXPECT_TRUE(prompts.prompt().messages()[0].startsWith("No any changes"));
    EXPECT_FALSE(dialog.isVisible()) << "Cancel goes back to the main window";

    // A white box layer, edited after the dialog opened: the render uses the
    // stack as it was when the run was started.
    auto box = std::make_unique<TSignLayer>(stRectangle);
    box->Settings.Points = ToFixedPoints(QPolygonF{QPointF(10, 10), QPointF(50, 40)});
    box->Settings.LineColor = 0xFFFFFF;
    box->Settings.FillColor = 0xFFFFFF;
    box->Settings.Filled = true;
    form.Document().LayerList.push_back(std::move(box));
    QTest::mouseClick(form.findChild<QAbstractButton*>("RUN_Button"), Qt::LeftButton);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts.prompt().messages().size(), 1) << "no question with a layer";
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit1")->text(), program.path() + "OutputVideo/");

    QSignalSpy closed(&dialog, &QDialog::finished);
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("run_button"), Qt::LeftButton);
    form.Document().LayerList.clear();
    ASSERT_TRUE(closed.wait(60000));
    const QString out = program.path() + "OutputVideo/holiday_(new).avi";
    EXPECT_TRUE(QFileInfo(out).size() > 0);
    EXPECT_EQ(form.Document().LastOutputFile, out);
    EXPECT_TRUE(TestPlatform().calls().contains("ShowInFileManager:" + out)) << "after-done: open the destination";

    MediaDecoder decoder;
    ASSERT_TRUE(Succeeded(decoder.Open(out)));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    EXPECT_GT(qGray(decoder.FrameImage().pixel(30, 25)), 200) << "the box is in the render";
}
