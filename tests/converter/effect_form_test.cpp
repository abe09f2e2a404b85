// The effect dialog with its preview worker on a real clip: a typed value
// moves its slider and redraws the right view, the frame dragged on the
// left view confines the effects to the region at once when the preview is
// not playing, "Preview" plays the file, and no values leave the right view
// equal to the left.
#include "converter/effect_preview.h"
#include "converter/ui/effect_form.h"
#include "effects/effect_context.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct EffectFormTest : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    QuorvaneDocument doc;
    TEffectContext context{1};
    TForm_effect form{doc, context};

    // A 160 × 120 clip of flat grey 100 with a white square at its centre.
    QModelIndex AddGreyClip(int frames = 10)
    {
        ClipSpec spec;
        spec.frames = frames;
        spec.audio = false;
        const QString path = MakeTestClip(dir.path(), QStringLiteral("grey.avi"), spec, [](QImage& f, int) {
            f.fill(QColor(100, 100, 100));
            QPainter(&f).fillRect(70, 50, 20, 20, Qt::white);
        });
        TTree e;
        e.SourcePath = path;
        e.DisplayName = QStringLiteral("grey.avi");
        return doc.Queue.AppendEntry(e);
    }
    // Waits for a pair made after `after` and returns it.
    TEffectPreview::Pictures NextPictures(uint64_t after)
    {
        QSignalSpy ready(&form.preview(), &TEffectPreview::picturesReady);
        while (form.preview().Latest().Serial <= after) {
            if (!ready.wait(5000))
                break;
        }
        return form.preview().Latest();
    }
    // Waits for the first pair (the latest, or one made later) that fits;
    // changes reach the worker at once, so the pair drawn with them comes.
    TEffectPreview::Pictures PicturesWhere(const std::function<bool(const TEffectPreview::Pictures&)>& fits)
    {
        TEffectPreview::Pictures p = form.preview().Latest();
        while (!(p.Serial > 0 && fits(p))) {
            const uint64_t seen = p.Serial;
            p = NextPictures(seen);
            if (p.Serial == seen) {
                ADD_FAILURE() << "no fitting picture came";
                break;
            }
        }
        return p;
    }
    void Mouse(QWidget* w, QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static int Grey(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }
};

}  // namespace

TEST_F(EffectFormTest, NoValuesLeaveTheRightViewEqualToTheLeft)
{
    const QModelIndex entry = AddGreyClip();
    form.findChild<QCheckBox*>("PREVIEW_CHECK")->setChecked(false);
    ASSERT_FALSE(form.Activate(entry).IsError());
    const TEffectPreview::Pictures first = NextPictures(0);
    ASSERT_FALSE(first.Source.isNull());
    // Shown at the size of the picture in the view (160 × 120 fits as 278 × 209).
    EXPECT_EQ(first.Source.size(), QSize(278, 209));
    EXPECT_EQ(first.Effected, first.Source);
    form.Finish(false);
}

TEST_F(EffectFormTest, TypingSevenForBlurMovesTheSliderAndRedrawsTheRightView)
{
    const QModelIndex entry = AddGreyClip();
    form.findChild<QCheckBox*>("PREVIEW_CHECK")->setChecked(false);
    ASSERT_FALSE(form.Activate(entry).IsError());
    NextPictures(0);
    auto* edit = form.findChild<QSpinBox*>("Edit5");
    ASSERT_TRUE(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(form.findChild<QSlider*>("bsSkinSlider5")->value(), 7);
    EXPECT_EQ(form.presenter().Value(4), 7);
    // The square's edge is blurred; the flat grey far from it is not.
    const TEffectPreview::Pictures after =
        PicturesWhere([](const TEffectPreview::Pictures& p) { return p.Effected != p.Source; });
    EXPECT_NEAR(Grey(after.Effected, 20, 20), Grey(after.Source, 20, 20), 2);
    // A number past the slider's range shows the slider's limit again.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("50"));
    EXPECT_EQ(form.findChild<QSlider*>("bsSkinSlider5")->value(), 10);
    EXPECT_EQ(edit->value(), 10);
    form.Finish(true);
    EXPECT_EQ(doc.Queue.Row(entry).Blur, 10);
}

TEST_F(EffectFormTest, ADraggedFrameConfinesTheEffectsToItsRegionAtOnce)
{
    const QModelIndex entry = AddGreyClip();
    form.findChild<QCheckBox*>("PREVIEW_CHECK")->setChecked(false);
    ASSERT_FALSE(form.Activate(entry).IsError());
    form.findChild<QSlider*>("bsSkinSlider1")->setValue(200);  // Brightness
    // The whole picture is brighter at first.
    TEffectPreview::Pictures p = PicturesWhere([](const TEffectPreview::Pictures& p) {
        return Grey(p.Effected, 30, 100) > Grey(p.Source, 30, 100) + 80;
    });
    EXPECT_GT(Grey(p.Effected, 250, 100), Grey(p.Source, 250, 100) + 80);
    // The frame's left edge dragged to the middle of the picture (P is 1 …
    // 279 across).
    QWidget* view = form.findChild<QWidget*>("Image32");
    Mouse(view, QEvent::MouseButtonPress, QPointF(2, 100));
    Mouse(view, QEvent::MouseMove, QPointF(80, 100));
    Mouse(view, QEvent::MouseMove, QPointF(141, 100));
    Mouse(view, QEvent::MouseButtonRelease, QPointF(141, 100));
    EXPECT_EQ(form.presenter().Region(), (TEffectRect{80, 0, 160, 120}));
    EXPECT_FALSE(doc.Queue.Row(entry).EffectWholeFrame);
    p = PicturesWhere([](const TEffectPreview::Pictures& p) {
        return Grey(p.Effected, 30, 100) == Grey(p.Source, 30, 100);  // left of the region
    });
    EXPECT_GT(Grey(p.Effected, 250, 100), Grey(p.Source, 250, 100) + 80);  // inside it
    form.Finish(false);
    EXPECT_FALSE(doc.Queue.Row(entry).EffectOn);
    EXPECT_EQ(doc.Queue.Row(entry).Brightness, 0);
}

TEST_F(EffectFormTest, PreviewPlaysTheFileInALoop)
{
    const QModelIndex entry = AddGreyClip(4);
    ASSERT_TRUE(form.findChild<QCheckBox*>("PREVIEW_CHECK")->isChecked());
    ASSERT_FALSE(form.Activate(entry).IsError());
    EXPECT_TRUE(form.preview().Playing());
    // Four frames at 25 per second: well within a second it has looped.
    int64_t last = -1;
    bool looped = false;
    uint64_t serial = 0;
    for (int i = 0; i < 40 && !looped; ++i) {
        const TEffectPreview::Pictures p = NextPictures(serial);
        serial = p.Serial;
        looped = last > 0 && p.Time < last;
        last = p.Time;
    }
    EXPECT_TRUE(looped);
    form.findChild<QCheckBox*>("PREVIEW_CHECK")->setChecked(false);
    EXPECT_FALSE(form.preview().Playing());
    form.Finish(false);
    EXPECT_FALSE(form.preview().IsOpen());
}
