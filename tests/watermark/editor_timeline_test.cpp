// The editors' timeline without widgets: the key marks and the current key,
// the key buttons, the scales, the cursor and key mouse rules, the key
// commands and the auto-scroll, driven through the editor model with a fake
// decoder.
#include "tests/watermark/fake_editor_decoder.h"
#include "watermark/job/editor_model.h"
#include "watermark/job/layer_keys.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/text_layer.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t Second = 1000000;

struct TimelineTest : ::testing::Test {
    TessalineDocument doc;
    FakeEditorDecoder* decoder = nullptr;
    std::unique_ptr<TEditorModel> model;

    // A text editor on a video of `duration` µs with one text layer.
    void Open(int64_t duration = 600 * Second, int kind = LayerText)
    {
        TList_item item;
        item.FileName = QStringLiteral("/videos/ten-minutes.mp4");
        item.Duration = duration;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
        if (doc.LayerList.empty())
            doc.LayerList.push_back(std::make_unique<TTextLayer>(QStringList{QStringLiteral("Mark")}));
        auto d = std::make_unique<FakeEditorDecoder>();
        d->duration = duration;
        decoder = d.get();
        model = std::make_unique<TEditorModel>(doc, kind, std::move(d));
        ASSERT_TRUE(model->Activate());
    }
    TTimelineModel& T() { return model->Timeline(); }
    TLayerKeys Keys(int layer = 0) { return TLayerKeys(doc.LayerList[layer].get()); }
    // A key at `time` on layer 0 with the given opacity.
    void Key(int64_t time, int opacity = 255)
    {
        auto& l = static_cast<TTextLayer&>(*doc.LayerList[0]);
        l.Settings.Opacity = opacity;
        Keys().AddAt(time);
    }
    // Hovering and pressing at (x, y), as the widget passes the mouse on.
    void Press(int x, int y, bool shift = false)
    {
        T().MouseMove(x, y);
        T().MouseDown(x, y, shift);
    }
};

} // namespace

TEST_F(TimelineTest, WithoutALayerOfTheEditorsKindNoMarksAndTheKeyCommandsDoNothing)
{
    doc.LayerList.push_back(std::make_unique<TImageLayer>(QImage(8, 8, QImage::Format_RGB32), QString(), QImage()));
    Open(600 * Second, LayerText);
    ASSERT_EQ(doc.CurrentLayer, 0); // the image layer
    TLayerKeys image(doc.LayerList[0].get());
    image.AddAt(0);
    T().Paint();
    EXPECT_TRUE(T().Marks().empty());
    EXPECT_EQ(T().State().Buttons, TKeyButtons{}); // as they were: all disabled

    T().AddKey();
    T().PlaceCursor(10);
    T().DelKey();
    T().NextKey();
    T().PrevKey();
    EXPECT_EQ(image.Count(), 1);
    EXPECT_EQ(image.Time(0), 0);

    // The cursor still moves and the video still seeks.
    T().MouseMove(200, 46);
    EXPECT_EQ(T().Cursor(), TTimelineCursor::Default); // no hand over another kind's keys
    Press(110, 30);
    T().MouseUp();
    EXPECT_EQ(T().State().TimeCursorX, 110);
    EXPECT_EQ(decoder->seeks.back(), 120 * Second);
}

TEST_F(TimelineTest, AKeyOnTheCursorPixelIsCurrentAndOnePixelAwayReenablesAdd)
{
    Open();
    T().PlaceCursor(60); // one minute
    T().AddKey();
    ASSERT_EQ(Keys().Count(), 1);
    EXPECT_EQ(Keys().Time(0), 60 * Second);
    EXPECT_EQ(Keys().CurKey(), 0);
    EXPECT_EQ(T().State().Buttons, (TKeyButtons{false, true, false, false}));
    EXPECT_EQ(T().Marks(), (std::vector<TKeyMark>{{50, true}}));

    T().PlaceCursor(61);
    T().Paint();
    EXPECT_EQ(Keys().CurKey(), -1);
    EXPECT_EQ(T().State().Buttons, (TKeyButtons{true, false, false, false}));
    EXPECT_EQ(T().Marks(), (std::vector<TKeyMark>{{50, false}}));

    // Two keys on one pixel: the later one in the sorted order is current.
    Key(61 * Second + 100000, 10); // 61.1 s: pixel 51 too
    Key(61 * Second, 20);          // added later, sorted before it
    T().Paint();
    EXPECT_EQ(Keys().Time(1), 61 * Second);
    EXPECT_EQ(Keys().Time(2), 61 * Second + 100000);
    EXPECT_EQ(Keys().CurKey(), 2);
    EXPECT_EQ(T().State().Buttons, (TKeyButtons{false, true, false, true}));
}

TEST_F(TimelineTest, ClickingAKeyRetimesItToThePixelGridAndLoadsIt)
{
    Open(); // 10 minutes, minute scale: 500 pixels, 1.2 s each
    Key(61 * Second, 51);
    T().Paint();
    ASSERT_EQ(T().KeyPixel(61 * Second), 51);
    T().MouseMove(65, 50); // over the diamond (51 + 2 … 51 + 18)
    EXPECT_EQ(T().Cursor(), TTimelineCursor::Hand);
    T().MouseDown(65, 50, false);
    T().MouseUp();
    EXPECT_EQ(Keys().Time(0), 61200000);
    EXPECT_EQ(T().State().TimeCursorX, 61);
    EXPECT_EQ(Keys().CurKey(), 0);
    EXPECT_EQ(decoder->seeks.back(), 61200000);
    EXPECT_EQ(decoder->FrameTime(), 61200000);
    EXPECT_EQ(model->View().OpacityLabel, 20); // the key's 51 of 255
    EXPECT_EQ(model->View().CurrentTime, 61200000);
}

TEST_F(TimelineTest, ShiftDragCopiesTheKeyAndDraggingOnMovesOnlyTheCopy)
{
    Open();
    Key(60 * Second);
    T().PlaceCursor(60);
    T().Paint();
    Press(65, 46, true);
    T().MouseMove(85, 46);
    ASSERT_EQ(Keys().Count(), 2);
    EXPECT_EQ(Keys().Time(0), 60 * Second);  // left in place
    EXPECT_EQ(Keys().Time(1), 84 * Second);  // pixel 70
    EXPECT_EQ(Keys().CurKey(), 1);
    T().MouseMove(95, 46);
    T().MouseUp();
    ASSERT_EQ(Keys().Count(), 2);
    EXPECT_EQ(Keys().Time(0), 60 * Second);
    EXPECT_EQ(Keys().Time(1), 96 * Second);
    EXPECT_EQ(T().State().TimeCursorX, 90);

    // Without Shift the key itself moves, and never off the timeline.
    Press(95, 46);
    T().MouseMove(95 - 100, 46); // pixel −20: ignored
    EXPECT_EQ(Keys().Time(1), 96 * Second);
    T().MouseMove(75, 46);
    T().MouseUp();
    EXPECT_EQ(Keys().Count(), 2);
    EXPECT_EQ(Keys().Time(1), 72 * Second);
}

TEST_F(TimelineTest, TheCursorDragStaysBetweenTheMargins)
{
    Open();
    const int w = T().Width();
    ASSERT_EQ(w, 520);
    Press(12, 5); // on the marker (5 … 15, 0 … 13)
    EXPECT_EQ(T().Cursor(), TTimelineCursor::Split);
    EXPECT_EQ(T().State().TimeCursorX, 12);
    T().MouseMove(9, 5); // cursor at 9: ignored
    EXPECT_EQ(T().State().TimeCursorX, 12);
    T().MouseMove(w - 10, 5); // cursor at W − 10: ignored
    EXPECT_EQ(T().State().TimeCursorX, 12);
    T().MouseMove(w - 11, 5);
    EXPECT_EQ(T().State().TimeCursorX, w - 11);
    EXPECT_DOUBLE_EQ(T().State().TimeTicks, (w - 21) * 60.0);
    T().MouseUp();
    EXPECT_EQ(decoder->seeks.back(), 598800000);

    // A click on the end line seeks past the last frame: the backward
    // search finds it.
    Press(w - 10, 30);
    T().MouseUp();
    EXPECT_EQ(T().State().TimeCursorX, w - 10);
    EXPECT_EQ(decoder->FrameTime(), 600 * Second - 40000);
    EXPECT_EQ(model->View().CurrentTime, 600 * Second - 40000);
}

TEST_F(TimelineTest, SwitchingTheScaleKeepsTheCursorsTime)
{
    Open();
    T().PlaceCursor(60);
    T().SwitchScale(true);
    EXPECT_EQ(T().State().TimeCursorX, 3010);
    EXPECT_DOUBLE_EQ(T().State().TimeTicks, 3000.0);
    EXPECT_EQ(T().Width(), 30020);
    EXPECT_EQ(T().State().CursorMarkRect, (TDrawnRect{3005, 0, 3015, 13}));
    T().PlaceCursor(3046); // 60.72 s: back to the nearest minute pixel
    T().SwitchScale(false);
    EXPECT_EQ(T().State().TimeCursorX, 61);
    EXPECT_DOUBLE_EQ(T().State().TimeTicks, 3036.0);
}

TEST_F(TimelineTest, NextAndPreviousKeyEnablingAndJumps)
{
    Open();
    Key(0);
    T().Paint();
    EXPECT_EQ(T().State().Buttons, (TKeyButtons{false, true, false, false})); // one key
    Key(120 * Second);
    Key(240 * Second);
    Key(244 * Second); // its mark overlaps the one before
    struct Case {
        int cursor;
        TKeyButtons buttons;
    } cases[] = {{10, {false, true, true, false}},
                 {110, {false, true, true, true}},
                 {213, {false, true, false, true}},
                 {111, {true, false, false, false}}};
    for (const Case& c : cases) {
        T().PlaceCursor(c.cursor);
        T().Paint();
        EXPECT_EQ(T().State().Buttons, c.buttons) << c.cursor;
    }
    T().PlaceCursor(110);
    T().Paint();
    T().NextKey(); // to 240 s, not to the overlapping 244 s
    EXPECT_EQ(T().State().TimeCursorX, 210);
    EXPECT_EQ(Keys().CurKey(), 2);
    EXPECT_EQ(decoder->seeks.back(), 240 * Second);
    T().PrevKey();
    T().PrevKey();
    EXPECT_EQ(T().State().TimeCursorX, 10);
    EXPECT_EQ(Keys().CurKey(), 0);
    T().PrevKey(); // none before the first
    EXPECT_EQ(T().State().TimeCursorX, 10);
    EXPECT_EQ(T().Cursor(), TTimelineCursor::Default);
}

TEST_F(TimelineTest, DeletingTheCurrentKey)
{
    Open();
    Key(0);
    Key(60 * Second);
    T().PlaceCursor(60);
    T().Paint();
    T().DelKey();
    ASSERT_EQ(Keys().Count(), 1);
    EXPECT_EQ(Keys().Time(0), 0);
    EXPECT_EQ(T().State().Buttons, (TKeyButtons{true, false, false, false}));
    T().DelKey(); // no key at the cursor
    EXPECT_EQ(Keys().Count(), 1);
}

TEST_F(TimelineTest, TheCursorLeavingTheWindowScrollsItToThirtyPixels)
{
    Open(600 * Second);
    T().SwitchScale(true); // 30 020 pixels
    T().SetViewWidth(892);
    T().FollowTime(20 * Second); // x 1010: out on the right
    EXPECT_EQ(T().State().TimeCursorX, 1010);
    EXPECT_EQ(T().State().ScrollPos, 980);
    T().FollowTime(25 * Second); // x 1260: still in view
    EXPECT_EQ(T().State().ScrollPos, 980);
    T().FollowTime(5 * Second); // x 260: out on the left
    EXPECT_EQ(T().State().ScrollPos, 230);
    T().FollowTime(599 * Second); // the end of the timeline comes first
    EXPECT_EQ(T().State().ScrollPos, 30020 - 892);
    model->Stop();
    EXPECT_EQ(T().State().ScrollPos, 0);
    EXPECT_EQ(T().State().TimeCursorX, 10);
}

TEST_F(TimelineTest, ALayerIsNotDrawnBeforeItsFirstKey)
{
    Open(20 * Second);
    auto& text = static_cast<TTextLayer&>(*doc.LayerList[0]);
    text.Settings.FontName = QStringLiteral("Arial");
    text.Settings.FontSize = 30;
    text.Settings.TextColor = 0xFFFFFF;
    text.Settings.PosX = 10;
    text.Settings.PosY = 20;
    T().SwitchScale(true);
    Key(2 * Second);
    model->Redraw();
    EXPECT_EQ(model->Preview(), model->Frame()); // before the key: nothing drawn

    T().PlaceCursor(10);
    T().AddKey(); // a key at 0: visible from the start
    EXPECT_EQ(Keys().Count(), 2);
    EXPECT_NE(model->Preview(), model->Frame());
}
