// The editors' frame as widgets: its controls by name and size, the key bar
// following the timeline, the timeline's painting in both scales, a failing
// source, and the main window hidden while the frame is up.
#include "services/ui/scripted_prompt.h"
#include "tests/watermark/fake_editor_decoder.h"
#include "watermark/job/layer_keys.h"
#include "watermark/job/timeline_painter.h"
#include "watermark/layers/text_layer.h"
#include "watermark/ui/editor_frame.h"
#include "watermark/ui/layer_list_delegate.h"
#include "watermark/ui/layer_list_model.h"
#include "watermark/ui/time_line.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Times are in microseconds.
constexpr int64_t Second = 1000000;

// Gives each test a document with one ten-minute source and one text layer, and replaces the
// application's prompt by a scripted one, so that messages are recorded and no box waits for a
// click.
struct FrameTest : ::testing::Test {
    TessalineDocument doc;
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<Prompt> previous;

    void SetUp() override
    {
        auto p = std::make_unique<ScriptedPrompt>();
        // Taken before the move, because SetPrompt becomes the owner.
        prompt = p.get();
        previous = SetPrompt(std::move(p));
        TList_item item;
        item.FileName = QStringLiteral("/videos/ten-minutes.mp4");
        item.Duration = 600 * Second;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
        auto text = std::make_unique<TTextLayer>(QStringList{QStringLiteral("Hello")});
        text->Settings.FontName = QStringLiteral("Arial");
        doc.LayerList.push_back(std::move(text));
    }
    // Puts the former prompt back for later tests. The scripted one ends here, so prompt must not
    // be used afterwards.
    void TearDown() override { SetPrompt(std::move(previous)); }

    std::unique_ptr<FakeEditorDecoder> Decoder(bool fail = false)
    {
        auto d = std::make_unique<FakeEditorDecoder>();
        d->duration = 600 * Second;
        d->failOpen = fail;
        return d;
    }
    // Finds a control by its object name. The result is null when no child has both that name and
    // the type W.
    template <class W = QWidget>
    static W* Child(QWidget& w, const char* name)
    {
        return w.findChild<W*>(QString::fromLatin1(name));
    }
};

// The colour at timeline pixel (x, y) of a painting of the visible window.
QImage PaintTimeline(const TTimelineModel& model)
{
    // Paints into an image as wide as the whole timeline, so the tests can read pixels by timeline
    // coordinates. The clip leaves only the scrolled window open, as on screen, and all outside it
    // stays black.
    const TTimelineState& s = model.State();
    QImage image(model.Width(), TTimelineModel::Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setClipRect(s.ScrollPos, 0, model.ViewWidth(), TTimelineModel::Height);
    TTimelinePainter painter;
    painter.Paint(p, model, TTimelineModel::Height);
    return image;
}

} // namespace

TEST_F(FrameTest, TheFrameHasItsControlsAndTheKeyBarFollowsTheTimeline)
{
    TEditorFrame frame(doc, LayerText, Decoder());
    frame.show();
    QSignalSpy views(&frame.Model(), &TEditorModel::viewChanged);
    // Activation is not finished when show() returns. The wait runs the event loop until the model
    // reports its view, and the checks below depend on that.
    ASSERT_TRUE(views.wait(5000)); // activation
    EXPECT_EQ(frame.objectName(), "TADD_TEXT_Form");
    EXPECT_EQ(frame.windowTitle(), "Text Watermark");
    EXPECT_EQ(frame.size(), QSize(896, 585));
    EXPECT_EQ(Child(frame, "TEXT_DISPLAY")->size(), QSize(481, 361));
    for (const char* name : {"JD_Button", "JD_WIDTH", "Play_Button", "Pause_Button", "Stop_Button", "speed_box",
                             "Label10", "Label12", "ADD_KEY", "DEL_KEY", "PRV_KEY", "NEXT_KEY", "Min_BUTTON",
                             "SEC_button", "ScrollBox1", "TimeLine", "layer_list", "lock_1", "lock_2",
                             "SpeedButton2", "SpeedButton3", "SpeedButton4", "YCLButton10", "ADD_TEXT_BUTTON",
                             "Opacity_JD", "Rotate_JD", "TITLE_JD", "ROTATE_X", "TITLE_box", "text_x", "text_y"})
        EXPECT_NE(Child(frame, name), nullptr) << name;
    EXPECT_EQ(Child<QComboBox>(frame, "speed_box")->count(), 6);
    EXPECT_TRUE(Child(frame, "Play_Button")->isVisible());
    EXPECT_FALSE(Child(frame, "Pause_Button")->isVisible());
    EXPECT_EQ(Child(frame, "TimeLine")->size(), QSize(520, 80));
    EXPECT_FALSE(Child(frame, "layer_list")->isHidden()); // on its page beside the text panel
    EXPECT_EQ(doc.CurrentLayer, 0);

    auto* add = Child<QAbstractButton>(frame, "ADD_KEY");
    auto* del = Child<QAbstractButton>(frame, "DEL_KEY");
    // There is no key yet, so one can be added at the cursor and none deleted. After the click the
    // cursor stands on the new key and the two buttons change places.
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    add->click();
    EXPECT_EQ(TLayerKeys(doc.LayerList[0].get()).Count(), 1);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(del->isEnabled());

    // A click on the timeline moves the cursor off the key.
    QTest::mouseClick(Child(frame, "TimeLine"), Qt::LeftButton, {}, QPoint(110, 30));
    EXPECT_EQ(doc.Timeline.TimeCursorX, 110);
    EXPECT_TRUE(add->isEnabled());
    // The ruler has a margin of 10 pixels at each end, which leaves 500 of 520 for 600 s. Pixel
    // 110 is 100 into it: 100 × 600 / 500 = 120 s.
    EXPECT_EQ(Child<QLabel>(frame, "Label10")->text(), "00:02:00");

    Child<QAbstractButton>(frame, "Min_BUTTON")->click();
    EXPECT_TRUE(doc.Timeline.SecondScale);
    EXPECT_FALSE(Child(frame, "Min_BUTTON")->isVisible());
    EXPECT_TRUE(Child(frame, "SEC_button")->isVisible());
    // 50 pixels for each second: 600 × 50 plus the two margins.
    EXPECT_EQ(Child(frame, "TimeLine")->width(), 30020);
    // The cursor keeps its time through the change of scale: 120 × 50 + 10.
    EXPECT_EQ(doc.Timeline.TimeCursorX, 6010);
    frame.accept();
}

TEST_F(FrameTest, AKnobDragRedrawsThePreviewOncePerMove)
{
    TEditorFrame frame(doc, LayerText, Decoder());
    frame.show();
    QSignalSpy views(&frame.Model(), &TEditorModel::viewChanged);
    ASSERT_TRUE(views.wait(5000)); // activation
    QWidget* knob = Child(frame, "Opacity_JD");
    // Made after activation, so the redraws of opening the frame are not counted.
    QSignalSpy redraws(&frame.Model(), &TEditorModel::previewChanged);
    const int y = knob->height() / 2;
    // Widget x 6 + (left - 551): a press on the track at left 631, then two
    // moves to 641 and 651.
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(86, y));
    QTest::mouseMove(knob, QPoint(96, y));
    QTest::mouseMove(knob, QPoint(106, y));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(106, y));
    // The knob ends at 651, 100 of 160 pixels along its track: 62.5 percent, cut to 62.
    EXPECT_EQ(Child<QLabel>(frame, "Label5")->text(), "62"); // opacity 159 of 255
    // Press, two moves and release together give three redraws, so none of the moves is drawn
    // twice.
    EXPECT_EQ(redraws.count(), 3);
    EXPECT_FALSE(frame.Model().Flags().Dragging);
    frame.accept();
}

TEST_F(FrameTest, TheTimelinePaintsItsRulerCursorAndKeysInBothScales)
{
    TEditorModel model(doc, LayerText, Decoder());
    ASSERT_TRUE(model.Activate());
    TTimelineModel& t = model.Timeline();
    TLayerKeys(doc.LayerList[0].get()).AddAt(120 * Second); // pixel 100
    // 120 s lies 100 pixels into the ruler, and the margin of 10 puts the key at 110, exactly
    // under the cursor.
    t.PlaceCursor(110);
    // Must come before the painting: this call settles which key is the current one, and the
    // painter colours the diamond by it.
    t.Paint();
    QImage image = PaintTimeline(t);
    EXPECT_EQ(image.pixel(110, 70), qRgb(255, 0, 0));      // the cursor line
    EXPECT_EQ(image.pixel(110, 46), qRgb(255, 255, 255));  // the current key's diamond
    EXPECT_EQ(image.pixel(10, 70), qRgb(0, 100, 0));       // the start line
    EXPECT_EQ(image.pixel(509, 70), qRgb(0, 100, 0));      // the end line (W − 11)
    // 60 s × 500 / 600 + 10 = 60.
    EXPECT_EQ(image.pixel(60, 40), qRgb(0, 100, 0));       // the major tick of minute 1
    // 75 pixels past the margin are 90 s, halfway between minutes 1 and 2.
    EXPECT_EQ(image.pixel(85, 36), qRgb(0, 100, 0));       // a middle tick
    EXPECT_EQ(image.pixel(5, 40), qRgb(0, 0, 0));          // the left margin

    // One pixel beside the key is enough for it to lose its white colour.
    t.PlaceCursor(111);
    t.Paint();
    image = PaintTimeline(t);
    EXPECT_EQ(image.pixel(110, 46), qRgb(0, 255, 0)); // no longer current

    // The second scale, scrolled far: the ruler is right where it shows.
    t.SwitchScale(true);
    // The window is much narrower than the 30020 pixels of this scale, so most of the ruler is
    // clipped away.
    t.SetViewWidth(892);
    t.FollowTime(400 * Second); // x 20 010
    // The view scrolls until the cursor stands 30 pixels from its left edge. The window then
    // covers 19980 to 20871, which holds seconds 401 (20060) and 410 (20510) but not the key at
    // 6010.
    ASSERT_EQ(t.State().ScrollPos, 20010 - 30);
    image = PaintTimeline(t);
    EXPECT_EQ(image.pixel(20010, 70), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10 + 50 * 401, 40), qRgb(0, 100, 0)); // second 401
    EXPECT_EQ(image.pixel(10 + 50 * 410, 40), qRgb(0, 100, 0)); // second 410
    // Three pixels beside the tick the ruler is empty, so the ticks are lines and not a filled
    // band.
    EXPECT_EQ(image.pixel(10 + 50 * 410 + 3, 40), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(6010 + 8, 46), qRgb(0, 0, 0)); // the key is far out of view
}

TEST_F(FrameTest, ASourceThatCannotBeOpenedSaysSoAndCloses)
{
    TEditorFrame frame(doc, LayerImage, Decoder(true));
    // Connected before show(), so that an early close cannot be missed.
    QSignalSpy finished(&frame, &QDialog::finished);
    frame.show();
    ASSERT_TRUE(finished.wait(5000));
    // The whole list is compared, so a second message would fail too.
    EXPECT_EQ(prompt->messages(), QStringList{"Open File Error!"});
    EXPECT_EQ(frame.objectName(), "TADD_IMAGE_FORM");
    EXPECT_EQ(doc.LayerList.size(), 1u); // the layers are unchanged
}

TEST_F(FrameTest, TheMainWindowIsPausedAndHiddenWhileTheFrameIsUp)
{
    QWidget main;
    main.show();
    TEditorFrame frame(doc, LayerSign, Decoder());
    bool paused = false, hiddenDuring = false;
    // Must be set before ExecOver, which does not return until the frame is closed. The timer
    // fires inside its event loop, looks at the main window and closes the frame; without it the
    // test would hang.
    QTimer::singleShot(200, &frame, [&] {
        hiddenDuring = !main.isVisible();
        frame.Timeline(); // still alive
        frame.accept();
    });
    frame.ExecOver(&main, [&] { paused = true; });
    EXPECT_TRUE(paused);
    EXPECT_TRUE(hiddenDuring);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(frame.objectName(), "TADD_SIGN_FORM");
    // The frame is closed by now, so isVisible() would be false for any child. isVisibleTo asks
    // whether the control would show along with the frame.
    EXPECT_FALSE(Child(frame, "sign_x")->isVisibleTo(&frame));
}

TEST(LayerListRows, SelectedRowsOfTheEditorsKindAreBlueAndHiddenLayersShowTheStruckEye)
{
    TessalineDocument doc;
    doc.LayerList.push_back(std::make_unique<TTextLayer>(QStringList{QStringLiteral("A rather long first line of text")}));
    doc.LayerList.push_back(std::make_unique<TTextLayer>(QStringList{QStringLiteral("Hidden")}));
    doc.LayerList[1]->Visible = false;
    TLayerListModel model(doc);
    TLayerListDelegate delegate(doc, LayerText);
    // Paints one row alone, with a delegate for the given editor kind, so the same row can be seen
    // from a text editor and from an image editor.
    auto paint = [&](int row, bool selected, int kind) {
        TLayerListDelegate d(doc, kind);
        QImage image(300, 46, QImage::Format_RGB32);
        // Magenta is neither of the expected row colours, so a background left unpainted is
        // noticed.
        image.fill(Qt::magenta);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 46);
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        option.fontMetrics = QFontMetrics(QFont());
        d.paint(&p, option, model.index(row));
        return image;
    };
    EXPECT_EQ(delegate.sizeHint({}, model.index(0)).height(), 46);
    EXPECT_EQ(paint(0, true, LayerText).pixel(2, 2), qRgb(40, 118, 212));
    EXPECT_EQ(paint(0, true, LayerImage).pixel(2, 2), qRgb(235, 235, 235)); // another kind: not drawn selected
    EXPECT_EQ(paint(0, false, LayerText).pixel(2, 2), qRgb(235, 235, 235));
    // The eye: the hidden layer's is struck through in red.
    auto reds = [](const QImage& image) {
        int n = 0;
        // Counts strongly red pixels in the 24 × 24 square of the eye. Magenta would count as
        // well, so a result of 0 also shows that the row painted over the whole square.
        for (int y = 10; y < 34; ++y)
            for (int x = 9; x < 33; ++x)
                n += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_EQ(reds(paint(0, false, LayerText)), 0);
    // A lower bound instead of an exact number, so the check does not hang on the exact pixels of
    // the stroke.
    EXPECT_GT(reds(paint(1, false, LayerText)), 10);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "A rather long first line of text");
}
