// The editors' frame without widgets: activation, the knobs, the position
// slider, the layer list and moving a layer on the preview (fake decoder);
// seeking and playing on a real clip, also while editing.
#include "tests/support/test_clips.h"
#include "tests/watermark/fake_editor_decoder.h"
#include "watermark/job/editor_model.h"
#include "watermark/job/layer_keys.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/layers/text_layer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int64_t Second = 1000000;

// Makes a white text layer. Its position is in percent of the frame, so 10 is 16 pixels in a frame
// 160 wide.
std::unique_ptr<TTextLayer> Text(const QString& line, double x, double y)
{
    auto t = std::make_unique<TTextLayer>(QStringList{line});
    t->Settings.FontName = QStringLiteral("Arial");
    t->Settings.FontSize = 24;
    t->Settings.TextColor = 0xFFFFFF;
    t->Settings.PosX = x;
    t->Settings.PosY = y;
    return t;
}

// The model takes the decoder over, and decoder only looks into it, so it is good as long as model
// lives. doc is declared first and therefore outlives the model that works on it.
struct EditorTest : ::testing::Test {
    TessalineDocument doc;
    FakeEditorDecoder* decoder = nullptr;
    std::unique_ptr<TEditorModel> model;

    void Source(const QString& path, int64_t duration)
    {
        TList_item item;
        item.FileName = path;
        item.Duration = duration;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
    }
    // Layers that activation should find must be in doc before this call.
    void Open(int kind = LayerText, int64_t duration = 100 * Second)
    {
        Source(QStringLiteral("/videos/a.mp4"), duration);
        auto d = std::make_unique<FakeEditorDecoder>();
        d->duration = duration;
        decoder = d.get();
        model = std::make_unique<TEditorModel>(doc, kind, std::move(d));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(model->Activate());
    }
    // The cast is unchecked, so row i must hold a text layer.
    TTextLayer& TextAt(int i) { return static_cast<TTextLayer&>(*doc.LayerList[i]); }
    // Runs one whole drag. Only the distance counts: the knob moves by to − from from where it
    // stands, so the start value is free.
    void Knob(TKnob knob, int from, int to)
    {
        model->KnobDown(from);
        model->KnobMove(knob, to);
        model->KnobUp();
    }
};

} // namespace

TEST_F(EditorTest, ActivationPutsTheControlsHomeAndSelectsTheTopRow)
{
    doc.LayerList.push_back(Text("Top", 10, 10));
    doc.LayerList.push_back(Text("Below", 50, 50));
    TextAt(0).Settings.Opacity = 255;
    TextAt(0).Settings.Angle = 90;
    TextAt(0).Settings.RotationTotal = 270;
    // A cursor left over from earlier work, which activation must bring back to the start at 10.
    doc.Timeline.TimeCursorX = 300;
    Open();
    const TEditorView& v = model->View();
    EXPECT_EQ(doc.CurrentLayer, 0);
    EXPECT_TRUE(v.ListVisible);
    EXPECT_EQ(v.SelectedRow, 0);
    EXPECT_EQ(v.SliderLeft, 26);
    EXPECT_TRUE(v.PlayVisible);
    // The knob tracks run from 551 to 711, and opacity 255 is the right end.
    EXPECT_EQ(v.OpacityKnob, 711);
    EXPECT_EQ(v.OpacityLabel, 100);
    EXPECT_EQ(v.RotateKnob, 591); // 90° of 360 over 160 pixels
    // The multiplier is not stored by itself but worked out from the total: 270 / 90.
    EXPECT_EQ(v.RotateX, 3);
    EXPECT_EQ(v.PosX, 10);
    EXPECT_EQ(doc.Timeline.TimeCursorX, 10);
    EXPECT_EQ(v.TotalTime, 100 * Second);
    EXPECT_FALSE(model->Preview().isNull());
}

TEST_F(EditorTest, NoLayersLeaveTheListHiddenAndTheKnobsChangeNothing)
{
    Open();
    EXPECT_FALSE(model->View().ListVisible);
    // The move would end at 661, well inside the track, so it is the missing layer alone that
    // keeps the knob at 711.
    Knob(TKnob::Opacity, 100, 50);
    EXPECT_EQ(model->View().OpacityKnob, 711);
}

TEST_F(EditorTest, AFailingSourceIsReported)
{
    // Builds its own model, because Open requires activation to succeed.
    Source(QStringLiteral("/videos/broken.mp4"), Second);
    auto d = std::make_unique<FakeEditorDecoder>();
    d->failOpen = true;
    TEditorModel m(doc, LayerText, std::move(d));
    EXPECT_FALSE(m.Activate());
}

TEST_F(EditorTest, TheBackwardSearchOfATruncatedFileEndsSoon)
{
    Open(LayerText, 7200 * Second); // stated two hours, frames for 100 s
    // Set after Open, so the file looks whole during activation.
    decoder->decodableUntil = 100 * Second;
    // Drops the seeks of activation, so that the count below covers this one search.
    decoder->seeks.clear();
    EXPECT_TRUE(model->Seek(3000 * Second));
    EXPECT_GE(decoder->FrameTime(), 0);
    EXPECT_LT(decoder->FrameTime(), 100 * Second);
    // The target lies 2900 s behind the last frame, and stepping back one second at a time would
    // take about that many seeks. The bound demands longer steps.
    EXPECT_LT(decoder->seeks.size(), 200u);

    // A file with no frame at all: the search ends at 0.
    decoder->decodableUntil = 0;
    EXPECT_FALSE(model->Seek(10 * Second));
    // The search stops exactly at the start and never asks for a negative time.
    EXPECT_EQ(decoder->seeks.back(), 0);
}

TEST_F(EditorTest, KnobsGiveTheirValuesAndWriteIntoTheCurrentKey)
{
    doc.LayerList.push_back(Text("Mark", 10, 10));
    Open();
    TLayerKeys keys(doc.LayerList[0].get());
    keys.AddAt(0); // the cursor is on it
    // Settles which key is current. Without it the new key would not yet count as the one under
    // the cursor, and the knobs write into the current key.
    model->Timeline().Paint();
    ASSERT_EQ(keys.CurKey(), 0);

    // 711 − 500 = 211. A move that leaves the track is ignored as a whole, not cut to the nearest
    // end.
    Knob(TKnob::Opacity, 1000, 500); // left 211: outside, stays
    EXPECT_EQ(model->View().OpacityKnob, 711);
    EXPECT_EQ(TextAt(0).Settings.Opacity, 255);
    // 711 − 160 = 551, the left end, which is still allowed.
    Knob(TKnob::Opacity, 1000, 840); // 551
    EXPECT_EQ(TextAt(0).Settings.Opacity, 0);
    EXPECT_EQ(TextAt(0).KeyList[0]->Opacity, 0);
    EXPECT_EQ(model->View().OpacityLabel, 0);

    Knob(TKnob::Rotate, 0, 40); // 591: 90°
    // The angle is multiplied into the total: 90 × 3 = 270. Layer and current key both receive it.
    model->SetRotateX(3);
    EXPECT_EQ(TextAt(0).Settings.Angle, 90);
    EXPECT_EQ(TextAt(0).Settings.RotationTotal, 270);
    EXPECT_EQ(TextAt(0).KeyList[0]->RotationTotal, 270);
    Knob(TKnob::Rotate, 0, 200); // 791: outside, stays at 591
    EXPECT_EQ(model->View().RotateKnob, 591);
    Knob(TKnob::Rotate, 0, 120); // 711: 360°
    EXPECT_EQ(model->View().AngleLabel, 360);
    // The multiplier of 3 stays in force when the angle changes: 360 × 3.
    EXPECT_EQ(TextAt(0).Settings.RotationTotal, 1080);

    Knob(TKnob::Tile, 0, 72); // 711: 100, not keyed
    EXPECT_EQ(TextAt(0).Settings.TileSpacing, 100);
    EXPECT_EQ(model->View().TileLabel, 100);
    // The spacing belongs to the layer as a whole, so the key keeps its 0.
    EXPECT_EQ(TextAt(0).KeyList[0]->TileSpacing, 0);

    // A layer without keys: loading it gives the multiplier back.
    doc.LayerList.push_back(Text("Plain", 50, 50));
    model->SelectRow(1);
    // The angle is 0 here, so no multiplier can be worked out from the total, and 1 is shown.
    EXPECT_EQ(model->View().RotateX, 1);
    Knob(TKnob::Rotate, 0, 80); // 631: 180°
    model->SetRotateX(3);
    EXPECT_EQ(TextAt(1).Settings.RotationTotal, 540);
    // Leaving the row and coming back makes the panel load from the layer again: 540 / 180 gives
    // the 3 that was set.
    model->SelectRow(0);
    model->SelectRow(1);
    EXPECT_EQ(model->View().RotateX, 3);
    EXPECT_EQ(model->View().AngleLabel, 180);
    EXPECT_EQ(TextAt(0).KeyList[0]->Angle, 360); // another layer's key is untouched
}

TEST_F(EditorTest, ThePositionSliderStaysInsideItsTrackAndSeeks)
{
    Open(LayerText, 433 * Second);
    model->SliderDown(100);
    model->SliderMove(99); // 25: outside
    EXPECT_EQ(model->View().SliderLeft, 26);
    // The refused move still became the new reference point: 26 + (199 − 99) = 126. Measured from
    // the press at 100 it would be 125.
    model->SliderMove(199); // 126
    EXPECT_EQ(model->View().SliderLeft, 126);
    EXPECT_EQ(model->View().TrackWidth, 98);
    EXPECT_EQ(decoder->seeks.back(), 99 * Second);
    EXPECT_EQ(model->View().CurrentTime, 99 * Second);
    // 82.5 + 10, cut to 92.
    EXPECT_EQ(doc.Timeline.TimeCursorX, 92); // 361 × 99 / 433 + 10
    // 126 + 334 = 460, the first position past the right end.
    model->SliderMove(199 + 334); // 460: outside
    EXPECT_EQ(model->View().SliderLeft, 126);
    model->SliderUp();
    EXPECT_FALSE(model->Flags().Dragging);
}

TEST_F(EditorTest, TheLayerListDeletesMovesAndTogglesVisibility)
{
    doc.LayerList.push_back(Text("A", 10, 10));
    // A shape between two texts: the editor opened here is the one for text, so this row is of
    // another kind.
    doc.LayerList.push_back(std::make_unique<TSignLayer>(stRectangle));
    doc.LayerList.push_back(Text("C", 10, 10));
    Open();
    // Follows the layer itself, as its index changes with each move.
    TLayer* c = doc.LayerList[2].get();

    model->SelectRow(2);
    model->MoveUp();
    EXPECT_EQ(doc.LayerList[1].get(), c);
    EXPECT_EQ(doc.CurrentLayer, 1);
    model->MoveUp();
    EXPECT_EQ(doc.LayerList[0].get(), c);
    model->MoveUp(); // already on top
    EXPECT_EQ(doc.CurrentLayer, 0);
    model->MoveDown();
    model->MoveDown();
    model->MoveDown(); // already at the bottom
    EXPECT_EQ(doc.LayerList[2].get(), c);
    EXPECT_EQ(doc.CurrentLayer, 2);

    model->ToggleVisible(2);
    EXPECT_FALSE(c->Visible);
    model->ToggleVisible(2);
    EXPECT_TRUE(c->Visible);

    // Deleting the last row selects the one above, which is a shape: nothing.
    model->DeleteLayer();
    EXPECT_EQ(model->Rows(), 2);
    // -1 means that no layer is selected.
    EXPECT_EQ(doc.CurrentLayer, -1);
    model->DeleteLayer(); // nothing selected
    EXPECT_EQ(model->Rows(), 2);
    // A row of another kind can be selected; the panel does nothing with it.
    model->SelectRow(1);
    EXPECT_EQ(doc.CurrentLayer, 1);
    // The knob would go to 701, inside the track, so the refusal comes from the kind of the layer
    // and not from the range.
    Knob(TKnob::Opacity, 0, -10);
    EXPECT_EQ(static_cast<TSignLayer&>(*doc.LayerList[1]).Settings.Opacity, 255);
    // Deleting, unlike the knobs, also works on a row of another kind. The row above is a text, so
    // it becomes the current one.
    model->DeleteLayer();
    EXPECT_EQ(doc.CurrentLayer, 0);
    EXPECT_EQ(model->Rows(), 1);
}

TEST_F(EditorTest, APreviewDragMovesTheTopLayerUnderThePointerAndWritesTheKey)
{
    // Upper and Lower share one place, so the pointer is over both, and Far stays clear of them.
    doc.LayerList.push_back(Text("Upper", 20, 20));
    doc.LayerList.push_back(Text("Lower", 20, 20));
    doc.LayerList.push_back(Text("Far", 70, 70));
    Open();
    // Drawing sets the rectangles that the pointer is tested against.
    model->Redraw(); // DrawnRect of each layer
    // Taken from the lower layer on purpose: the point is surely inside it, and yet the upper one
    // must be hit.
    const TDrawnRect r = TextAt(1).Settings.DrawnRect;
    ASSERT_LT(r.Left, r.Right);
    const QPoint inside((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);

    // Selects a third layer first, so the press has to change the selection.
    model->SelectRow(2);
    model->PreviewMove(inside, false);
    EXPECT_TRUE(model->View().FourArrows);
    model->PreviewDown(inside);
    EXPECT_EQ(doc.CurrentLayer, 0); // the one drawn on top
    TLayerKeys(doc.LayerList[0].get()).AddAt(0);
    // The key was added after the press, and this makes it the current one before the move writes
    // into it.
    model->Timeline().Paint();
    model->PreviewMove(inside + QPoint(16, 12), false);
    model->PreviewUp();
    EXPECT_DOUBLE_EQ(TextAt(0).Settings.PosX, 30.0); // 16 of 160 pixels
    EXPECT_DOUBLE_EQ(TextAt(0).Settings.PosY, 30.0); // 12 of 120
    EXPECT_DOUBLE_EQ(TextAt(0).KeyList[0]->PosX, 30.0);
    EXPECT_DOUBLE_EQ(model->View().PosX, 30.0);

    // Shift keeps the drag on the axis it started along.
    model->Redraw();
    const TDrawnRect moved = TextAt(0).Settings.DrawnRect;
    const QPoint p((moved.Left + moved.Right) / 2, (moved.Top + moved.Bottom) / 2);
    model->PreviewDown(p);
    // 8 across and 2 down: the larger part decides, so the drag is held to the horizontal.
    model->PreviewMove(p + QPoint(8, 2), true);
    model->PreviewMove(p + QPoint(16, 4), true);
    model->PreviewUp();
    EXPECT_DOUBLE_EQ(TextAt(0).Settings.PosX, 40.0);
    // Without the lock the 4 pixels down would have given 33.3.
    EXPECT_DOUBLE_EQ(TextAt(0).Settings.PosY, 30.0);

    // Freeze others: only the selected layer can be hit; a tiled one never.
    model->SelectRow(2);
    model->SetFrozen(true);
    // Far is selected and does not lie under p, so while the others are frozen nothing is hit.
    EXPECT_EQ(model->LayerAt(p), -1);
    model->SetFrozen(false);
    EXPECT_EQ(model->LayerAt(p), 0);
    TextAt(0).Settings.Tile = true;
    // Only layer 0 is ruled out, because Lower may still reach under the point.
    EXPECT_NE(model->LayerAt(p), 0);
}

TEST(EditorFramePoint, InvertsTheFitAndCentreScaling)
{
    // 1920 × 1080 into 481 × 361: scale 481/1920, bands above and below.
    const QSize control(481, 361), frame(1920, 1080);
    const double scale = 481.0 / 1920.0;
    // The picture is 270.56 high in the control, which leaves a band of about 45.2 above and
    // below.
    const double top = (361 - 1080 * scale) / 2;
    EXPECT_EQ(TEditorModel::FramePoint({0, top}, control, frame), QPoint(0, 0));
    EXPECT_EQ(TEditorModel::FramePoint({240.5, 180.5}, control, frame), QPoint(960, 540));
    // The far corner gives the size itself, one past the last pixel: the result is not limited to
    // the frame.
    EXPECT_EQ(TEditorModel::FramePoint({481, top + 1080 * scale}, control, frame), QPoint(1920, 1080));
}

// ---- the real engine --------------------------------------------------------

namespace {

// Supplies a real clip whose frames carry their number as a pattern, so a test can tell from the
// pixels which frame is shown. The clip is deleted with the temporary folder.
struct ClipEditorTest : ::testing::Test {
    QTemporaryDir dir;
    TessalineDocument doc;
    void SetUp() override
    {
        ClipSpec spec;
        spec.frames = 50; // 2 s at 25 fps
        spec.audio = false;
        TList_item item;
        item.FileName = MakeTestClip(dir.path(), QStringLiteral("clip.mp4"), spec);
        item.Duration = 2 * Second;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
    }
};

} // namespace

TEST_F(ClipEditorTest, ASeekLandsOnTheFrameThePreviewThenShows)
{
    // No decoder is passed in, so the model uses its own and reads the clip.
    TEditorModel model(doc, LayerText);
    ASSERT_TRUE(model.Activate());
    TTimelineModel& t = model.Timeline();
    t.SwitchScale(true); // 100 pixels for 2 s: one pixel is 20 ms
    // The places cover the start, times between two frames (33 is 460 ms), times exactly on a
    // frame (58 is 960 ms), the last frame (108) and the end (110).
    for (int x : {10, 33, 58, 71, 108, 110}) {
        t.MouseMove(x, 30);
        t.MouseDown(x, 30, false);
        t.MouseUp();
        const int64_t time = model.Decoder().FrameTime();
        ASSERT_GE(time, 0) << x;
        // Adding half a frame rounds to the nearest number, and the pattern repeats after 32
        // frames: 1.96 s is frame 49 and shows 17.
        const int expected = static_cast<int>((time + 20000) / 40000) % 32;
        EXPECT_EQ(PatternFrameNumber(model.Frame()), expected) << x;
        EXPECT_EQ(PatternFrameNumber(model.Preview()), expected) << x;
        EXPECT_EQ(model.View().CurrentTime, time);
        // Rounds up to the next multiple of 40 ms: 460 ms becomes 480. Pixel 110 is left out,
        // since 2 s would round to a frame that the clip does not have.
        if (x < 110) { // the first frame at or after the cursor's time (1.96 s is the last)
            EXPECT_EQ(time, (t.SeekTime(x) + 39999) / 40000 * 40000) << x;
        }
    }
    EXPECT_EQ(model.Decoder().FrameTime(), 49 * 40000); // the end: the last frame
}

TEST_F(ClipEditorTest, PlayingWhileEditingDrawsEveryEditRaceFree)
{
    doc.LayerList.push_back(Text("Live", 10, 10));
    doc.LayerList.push_back(std::make_unique<TSignLayer>(stRectangle));
    TEditorModel model(doc, LayerText);
    ASSERT_TRUE(model.Activate());
    model.SetSpeed(0);
    model.Timeline().SwitchScale(true); // 100 pixels for the 2 s
    // Connected before Play, so the first frames are not missed.
    QSignalSpy frames(&model, &TEditorModel::previewChanged);
    model.Play();
    ASSERT_TRUE(model.Playing());
    EXPECT_FALSE(model.View().PlayVisible);
    int shown = 0;
    for (int i = 0; i < 12; ++i) {
        // Counts only signals that arrive during the wait, so each round of edits follows a new
        // redraw.
        ASSERT_TRUE(frames.wait(5000));
        // Edits on the interface thread while the worker draws.
        model.SetPosition(10 + i, 10 + i);
        model.KnobDown(0);
        // The distances add up over the rounds, 1 + 2 + … + 11 = 66 pixels. The knob gets from 711
        // to 645 and stays on its track, so none of the edits is refused.
        model.KnobMove(TKnob::Opacity, -i);
        model.KnobUp();
        // Lets the key list grow while frames are being drawn, one key for each of the first
        // twelve frame times.
        TLayerKeys(doc.LayerList[0].get()).AddAt(i * 40000);
        model.Redraw();
        ++shown;
    }
    EXPECT_GT(model.Player().FramesDrawn(), 0);
    // 10 is the cursor's place at the start.
    EXPECT_GT(doc.Timeline.TimeCursorX, 10); // the cursor followed the frames
    EXPECT_GT(model.View().CurrentTime, 0);
    // Stops the playing first, so that the frame and the time compared below belong together.
    model.Pause();
    EXPECT_FALSE(model.Playing());
    EXPECT_TRUE(model.View().PlayVisible);
    // Paused: edits are drawn over the frame on screen.
    EXPECT_EQ(PatternFrameNumber(model.Frame()), int((model.View().CurrentTime + 20000) / 40000) % 32);
    EXPECT_EQ(shown, 12);
}
