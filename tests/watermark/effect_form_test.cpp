// tessaline's effect dialog: the value knob's arithmetic, the position
// slider's, the two views from a real clip played on the worker, Cancel,
// reset and the old-film lines, the failures, and the main window's command.
#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"
#include "watermark/job/effect_form_model.h"
#include "watermark/job/tessaline_document.h"
#include "watermark/ui/effect_form.h"
#include "watermark/ui/main_form.h"
#include "tests/watermark/fake_source_prober.h"
#include "services/program_dir.h"
#include "services/ui/knob_slider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QShowEvent>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int64_t Second = 1000000;

// A source clip of `frames` frames at 25 fps listed as the current source.
struct EffectFormTest : ::testing::Test {
    TempProgramDir program;
    PromptScope prompts;
    TessalineDocument doc;
    TEffectContext context{7};

    void AddSource(int frames = 25, int width = 160, int height = 120)
    {
        ClipSpec spec;
        spec.width = width;
        spec.height = height;
        spec.frames = frames;
        spec.audio = false;
        TList_item item;
        item.FileName = MakeTestClip(program.path(), QStringLiteral("source.mp4"), spec);
        item.Duration = int64_t(frames) * Second / 25;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
    }

    // Waits until the model shows a pair of pictures for which `done` holds.
    template <class F>
    static bool WaitPictures(TEffectFormModel& model, F done, int ms = 10000)
    {
        QSignalSpy spy(&model, &TEffectFormModel::picturesChanged);
        QElapsedTimer clock;
        clock.start();
        while (!(!model.Left().isNull() && done())) {
            if (clock.elapsed() > ms)
                return false;
            spy.wait(200);
        }
        return true;
    }
    static bool WaitFirst(TEffectFormModel& model)
    {
        return WaitPictures(model, [] { return true; });
    }
    // The next pair delivered after the values changed.
    static bool WaitNext(TEffectFormModel& model)
    {
        QSignalSpy spy(&model, &TEffectFormModel::picturesChanged);
        return spy.wait(10000);
    }

    template <class W = QWidget>
    static W* Child(QWidget& w, const char* name)
    {
        return w.findChild<W*>(QString::fromLatin1(name));
    }
};

// Drags a knob slider's knob by dx pixels with the mouse.
void DragKnob(KnobSlider* knob, int dx)
{
    const int centre = 6 + knob->position() - knob->minimum();
    const QPoint from(centre, knob->height() / 2);
    QTest::mousePress(knob, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(knob, from + QPoint(dx * step / 4, 0));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

} // namespace

TEST(EffectFormArithmetic, ValueKnobMapsPixelsToValuesAndBack)
{
    struct Case {
        int effect, left, value;
    };
    // Knob position → value, rounding halves to even.
    const Case fromKnob[] = {
        {0, 316, 0},   {0, 524, 255},  {0, 108, -255}, {0, 420, 128},  {0, 212, -128}, // 127.5 → 128
        {1, 524, 255}, {2, 108, -255}, {3, 524, 100},  {3, 108, 0},    {3, 160, 12},   // 12.5 → 12
        {4, 524, 10},  {5, 316, 5},    {6, 108, 0},    {7, 524, 255},  {8, 524, 10},
    };
    for (const Case& c : fromKnob)
        EXPECT_EQ(TEffectFormModel::ValueFromKnob(c.effect, c.left), c.value)
            << "effect " << c.effect << " at " << c.left;
    // Value → knob position.
    const Case toKnob[] = {
        {0, 316, 0},  {0, 524, 255}, {0, 108, -255}, {3, 523, 100}, {3, 108, 0},
        {4, 150, 1},  {4, 232, 3},   {8, 523, 10},   {7, 523, 255}, {2, 420, 127}, // 41.5 → 42, 124.5 → 124
    };
    for (const Case& c : toKnob)
        EXPECT_EQ(TEffectFormModel::KnobForValue(c.effect, c.value), c.left)
            << "effect " << c.effect << " value " << c.value;
}

TEST(EffectFormArithmetic, PositionSliderStandsForTimeAndBack)
{
    const int64_t d = 57 * Second; // round(D / 570) = 100000
    EXPECT_EQ(TEffectFormModel::TimeAtSlider(38, d), 0);
    EXPECT_EQ(TEffectFormModel::TimeAtSlider(338, d), 300 * 100000);
    EXPECT_EQ(TEffectFormModel::TimeAtSlider(607, d), 569 * 100000);
    EXPECT_EQ(TEffectFormModel::SliderForTime(0, d), 37);
    EXPECT_EQ(TEffectFormModel::SliderForTime(d / 2, d), 571 / 2 + 37);
    EXPECT_EQ(TEffectFormModel::SliderForTime(d, d), 607); // 608 limited to the track
    EXPECT_EQ(TEffectFormModel::SliderForTime(5 * Second, 0), 38);
}

// With no values the right view is the left one; with values it is the
// effect pass of the left one.
TEST_F(EffectFormTest, RightViewIsTheEffectPassOfTheLeftOne)
{
    AddSource();
    TEffectFormModel model(doc, context);
    ASSERT_TRUE(model.Activate());
    ASSERT_TRUE(WaitFirst(model));
    EXPECT_EQ(model.FrameSize(), QSize(160, 120));
    EXPECT_EQ(model.Left().size(), QSize(160, 120));
    EXPECT_EQ(model.Right(), model.Left());

    model.ToggleMirror();
    ASSERT_TRUE(WaitNext(model));
    EXPECT_EQ(model.Right(), model.Left().mirrored(true, false));
    EXPECT_NE(model.Right(), model.Left());

    model.SelectEffect(0);
    model.KnobAt(420); // Brightness 128
    ASSERT_TRUE(WaitNext(model));
    EXPECT_EQ(doc.EffectValues.Brightness, 128);
    QImage expected;
    QImage left = model.Left();
    TEffectContext fresh(1);
    ApplyEffects(left, doc.EffectValues, fresh, EffectWait::Wait, &expected);
    EXPECT_EQ(model.Right(), expected);
    model.Close();
}

TEST_F(EffectFormTest, CancelRestoresEveryValueAndOkPublishesThem)
{
    AddSource();
    doc.EffectValues.Noise = 40;
    doc.EffectValues.Flip = 1;
    const TEffect_values opened = doc.EffectValues;
    TEffectFormModel model(doc, context);
    ASSERT_TRUE(model.Activate());
    EXPECT_TRUE(model.View().Flip);
    for (int tag : {1, 3, 7}) {
        model.SelectEffect(tag);
        model.KnobAt(400);
    }
    model.ToggleMirror();
    model.ToggleFlip();
    EXPECT_EQ(doc.EffectValues.Mosaic, TEffectFormModel::ValueFromKnob(3, 400));
    EXPECT_TRUE(model.View().Mirror);
    model.Cancel();
    EXPECT_EQ(doc.EffectValues, opened);
    EXPECT_FALSE(model.View().Mirror);
    EXPECT_TRUE(model.View().Flip);
    EXPECT_EQ(model.View().Value, 40); // Noise was the current effect
    EXPECT_EQ(doc.Snapshots()->Current()->EffectValues, opened);

    ASSERT_TRUE(model.Activate());
    model.SelectEffect(2);
    model.KnobAt(524);
    model.Ok();
    EXPECT_EQ(doc.EffectValues.Saturation, 255);
    // What the preview and the render apply.
    EXPECT_EQ(doc.Snapshots()->Current()->EffectValues, doc.EffectValues);
}

// Reset on Old Film sets it to 0 but keeps the scratch lines; the next change
// of the old-film value makes them anew.
TEST_F(EffectFormTest, ResetOnOldFilmKeepsTheScratchLines)
{
    AddSource();
    TEffectFormModel model(doc, context);
    ASSERT_TRUE(model.Activate());
    ASSERT_TRUE(WaitFirst(model));
    model.SelectEffect(8);
    model.KnobAt(TEffectFormModel::KnobForValue(8, 3));
    ASSERT_EQ(doc.EffectValues.OldFilm, 3);
    ASSERT_EQ(context.ScratchLines().Count(), 3);
    const TOLDLine* first = &context.ScratchLines().At(0);

    model.Reset();
    EXPECT_EQ(doc.EffectValues.OldFilm, 0);
    EXPECT_EQ(model.View().ValueKnob, 108);
    EXPECT_EQ(model.View().Value, 0);
    EXPECT_EQ(context.ScratchLines().Count(), 3);
    EXPECT_EQ(&context.ScratchLines().At(0), first);

    model.KnobAt(TEffectFormModel::KnobForValue(8, 5));
    EXPECT_EQ(context.ScratchLines().Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(context.ScratchLines().At(i).X, 0);
        EXPECT_LT(context.ScratchLines().At(i).X, 160); // the frame's width
    }
    model.Close();
}

// Reset All switches every value off and puts the knob at the current
// effect's zero; the toggles show "off".
TEST_F(EffectFormTest, ResetAllSwitchesEverythingOff)
{
    AddSource();
    TEffectFormModel model(doc, context);
    ASSERT_TRUE(model.Activate());
    model.SelectEffect(1);
    model.KnobAt(500);
    model.ToggleMirror();
    model.ToggleFlip();
    model.SelectEffect(4);
    model.KnobAt(300);
    model.SelectEffect(0);
    model.KnobAt(200);
    model.ResetAll();
    EXPECT_EQ(doc.EffectValues, TEffect_values{});
    EXPECT_EQ(model.View().ValueKnob, 316);
    EXPECT_FALSE(model.View().Mirror);
    EXPECT_FALSE(model.View().Flip);
    model.Close();
}

// Playing moves the position slider with the frames; Stop goes back to the
// first frame; the slider seeks, also past the last frame.
TEST_F(EffectFormTest, PlayStopAndScrub)
{
    AddSource(30); // 1.2 s, frame numbers below the pattern's wrap at 32
    TEffectFormModel model(doc, context);
    ASSERT_TRUE(model.Activate());
    ASSERT_TRUE(WaitFirst(model));
    model.Play();
    EXPECT_FALSE(model.View().PlayVisible);
    ASSERT_TRUE(WaitPictures(model, [&] { return model.View().SliderLeft > 200; }));
    EXPECT_EQ(model.View().PlayedWidth, model.View().SliderLeft - 38);
    model.Stop();
    EXPECT_TRUE(model.View().PlayVisible);
    EXPECT_EQ(model.View().SliderLeft, 38);
    ASSERT_TRUE(WaitPictures(model, [&] { return PatternFrameNumber(model.Left()) == 0; }));

    model.SliderDown();
    model.SliderAt(TEffectFormModel::SliderForTime(Second, model.Duration())); // frame 25
    model.SliderUp();
    ASSERT_TRUE(WaitPictures(model, [&] { return std::abs(PatternFrameNumber(model.Left()) - 25) <= 1; }));
    model.SliderAt(607); // past the end: the frames before the end are tried
    ASSERT_TRUE(WaitPictures(model, [&] { return PatternFrameNumber(model.Left()) >= 27; }));
    model.Close();
}

// The dialog by its widgets: Mosaic's knob dragged fully right gives 100 and
// the Mosaic button puts the knob at 523.
TEST_F(EffectFormTest, MosaicKnobFullyRightGives100AndTheButtonPlacesItAt523)
{
    AddSource();
    Teffect_form form(doc, context);
    form.show();
    ASSERT_TRUE(WaitFirst(form.Model()));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Effect"));
    EXPECT_FALSE(Child(form, "YCLButton0")->isEnabled()); // Brightness chosen
    QTest::mouseClick(Child<QAbstractButton>(form, "YCLButton3"), Qt::LeftButton);
    EXPECT_FALSE(Child(form, "YCLButton3")->isEnabled());
    EXPECT_TRUE(Child(form, "YCLButton0")->isEnabled());
    auto* knob = Child<KnobSlider>(form, "EJD_BUTTON");
    EXPECT_EQ(knob->position(), 108);
    DragKnob(knob, 600);
    EXPECT_EQ(knob->position(), 524);
    EXPECT_EQ(doc.EffectValues.Mosaic, 100);
    EXPECT_EQ(Child<QLabel>(form, "Label1")->text(), QStringLiteral("100"));
    QTest::mouseClick(Child<QAbstractButton>(form, "YCLButton0"), Qt::LeftButton);
    EXPECT_EQ(knob->position(), 316);
    QTest::mouseClick(Child<QAbstractButton>(form, "YCLButton3"), Qt::LeftButton);
    EXPECT_EQ(knob->position(), 523);
    EXPECT_EQ(Child<QLabel>(form, "Label1")->text(), QStringLiteral("100"));
    // The right view shows the blocks.
    ASSERT_TRUE(WaitPictures(form.Model(), [&] { return form.Model().Right() != form.Model().Left(); }));
    QTest::mouseClick(Child<QAbstractButton>(form, "OK_BUTTON"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(doc.Snapshots()->Current()->EffectValues.Mosaic, 100);
}

// Cancel, Escape and the close button put back every value and the mirror
// toggle; OK keeps them.
TEST_F(EffectFormTest, CancelEscapeAndCloseRestoreTheValuesAndTheMirrorToggle)
{
    AddSource();
    Teffect_form form(doc, context);
    const std::function<void()> closers[] = {
        [&] { QTest::mouseClick(Child<QAbstractButton>(form, "CANCEL_BUTTON"), Qt::LeftButton); },
        [&] { QTest::keyClick(&form, Qt::Key_Escape); },
        [&] { form.close(); },
    };
    for (const auto& close : closers) {
        doc.EffectValues = TEffect_values{};
        doc.EffectValues.Blur = 2;
        form.show();
        ASSERT_TRUE(WaitFirst(form.Model()));
        EXPECT_TRUE(Child(form, "Image_sp1")->isVisible());
        QTest::mouseClick(Child<QAbstractButton>(form, "Image_sp1"), Qt::LeftButton);
        EXPECT_TRUE(Child(form, "Image_sp2")->isVisible());
        EXPECT_FALSE(Child(form, "Image_sp1")->isVisible());
        QTest::mouseClick(Child<QAbstractButton>(form, "YCLButton4"), Qt::LeftButton);
        DragKnob(Child<KnobSlider>(form, "EJD_BUTTON"), 200);
        QTest::mouseClick(Child<QAbstractButton>(form, "YCLButton2"), Qt::LeftButton);
        DragKnob(Child<KnobSlider>(form, "EJD_BUTTON"), -150);
        EXPECT_EQ(doc.EffectValues.Mirror, 1);
        EXPECT_GT(doc.EffectValues.Blur, 2);
        EXPECT_LT(doc.EffectValues.Saturation, 0);
        close();
        EXPECT_FALSE(form.isVisible());
        TEffect_values expected;
        expected.Blur = 2;
        EXPECT_EQ(doc.EffectValues, expected);
        EXPECT_TRUE(Child(form, "Image_sp1")->isVisibleTo(&form));
        EXPECT_FALSE(Child(form, "Image_sp2")->isVisibleTo(&form));
    }
    EXPECT_TRUE(prompts.prompt().messages().isEmpty());
}

// The window coming back from being minimised is no new opening: the edits
// stay and Cancel still restores the values the dialog opened with.
TEST_F(EffectFormTest, ComingBackFromMinimisedKeepsTheCopyForCancel)
{
    AddSource();
    doc.EffectValues.Blur = 2;
    Teffect_form form(doc, context);
    form.show();
    ASSERT_TRUE(WaitFirst(form.Model()));
    QTest::mouseClick(Child<QAbstractButton>(form, "YCLButton7"), Qt::LeftButton);
    DragKnob(Child<KnobSlider>(form, "EJD_BUTTON"), 200);
    ASSERT_GT(doc.EffectValues.Noise, 0);
    QShowEvent back;
    QSpontaneKeyEvent::setSpontaneous(&back);
    // Straight to the window, as the platform delivers it (sendEvent would
    // clear the spontaneous mark).
    static_cast<QObject&>(form).event(&back);
    QTest::qWait(50);
    EXPECT_FALSE(Child(form, "YCLButton7")->isEnabled()); // Noise still chosen
    QTest::mouseClick(Child<QAbstractButton>(form, "CANCEL_BUTTON"), Qt::LeftButton);
    TEffect_values expected;
    expected.Blur = 2;
    EXPECT_EQ(doc.EffectValues, expected);
}

// A source that cannot be opened: "Open File Error!" half a second later
// and the dialog closes.
TEST_F(EffectFormTest, ASourceThatCannotBeOpenedClosesTheDialog)
{
    program.write(QStringLiteral("broken.mp4"), "not a video at all");
    TList_item item;
    item.FileName = program.file(QStringLiteral("broken.mp4"));
    item.Duration = Second;
    doc.SourceList.push_back(item);
    doc.CurrentSource = 0;
    Teffect_form form(doc, context);
    form.show();
    QSignalSpy finished(&form, &QDialog::finished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(prompts.prompt().messages(), QStringList{QStringLiteral("Open File Error!")});
    EXPECT_FALSE(form.isVisible());
}

// A missing "data/oldfilm.dat": the two messages, and the dialog still works.
TEST_F(EffectFormTest, AMissingOldFilmClipIsToldAndTheOtherEffectsWork)
{
    AddSource();
    Teffect_form form(doc, context);
    form.OpenOverlayClip();
    ASSERT_EQ(prompts.prompt().asked.size(), 1);
    EXPECT_EQ(prompts.prompt().asked[0].text, QStringLiteral("Can not find required files, please reinstall!"));
    EXPECT_EQ(prompts.prompt().asked[0].caption, QStringLiteral("Tips"));
    EXPECT_FALSE(context.OverlayClipOpen());
    QTest::qWait(700);
    EXPECT_EQ(prompts.prompt().messages().value(1), QStringLiteral("Open File Error!"));

    form.show();
    ASSERT_TRUE(WaitFirst(form.Model()));
    form.Model().ToggleFlip();
    ASSERT_TRUE(WaitPictures(form.Model(), [&] { return form.Model().Right() != form.Model().Left(); }));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompts.prompt().messages().size(), 2);
}

TEST_F(EffectFormTest, TheShippedOldFilmClipOpens)
{
    Teffect_form form(doc, context);
    SetProgramDir(QStringLiteral(TOOLSET_PROGRAM_DIR "/"));
    form.OpenOverlayClip();
    SetProgramDir(program.path());
    EXPECT_TRUE(context.OverlayClipOpen());
    EXPECT_TRUE(prompts.prompt().messages().isEmpty());
}

// The main window's Effect button opens the dialog on its document.
TEST_F(EffectFormTest, TheMainWindowsEffectButtonOpensTheDialog)
{
    TForm1 main(std::make_unique<FakeSourceProber>(), nullptr);
    AddSource();
    main.Document().SourceList = doc.SourceList;
    main.Document().CurrentSource = 0;
    main.Document().EffectValues.Emboss = 4;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(300, [&] {
            auto* dialog = qobject_cast<Teffect_form*>(QApplication::activeModalWidget());
            seen = dialog && dialog->Model().Values().Emboss == 4;
            if (dialog) {
                dialog->Model().ToggleMirror();
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("OK_BUTTON")), Qt::LeftButton);
            }
        });
    });
    main.EffectClick();
    EXPECT_TRUE(seen);
    EXPECT_EQ(main.Document().EffectValues.Mirror, 1);
    EXPECT_EQ(main.Document().Snapshots()->Current()->EffectValues.Mirror, 1);
}
