// The shape editor without widgets (fake decoder): drawing each kind point by
// point and how a drawing ends, the instructions, selecting and point-edit
// mode, the grab tolerance, moving a shape or a point (also on a key and
// after a rotation) and the panel's options; then the panel in the frame.
#include "services/ui/scripted_prompt.h"
#include "tests/watermark/fake_editor_decoder.h"
#include "watermark/job/layer_keys.h"
#include "watermark/job/shape_editor_model.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/layers/text_layer.h"
#include "watermark/ui/editor_frame.h"
#include "watermark/ui/shape_editor_panel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int64_t Second = 1000000;

struct ShapeTest : ::testing::Test {
    TessalineDocument doc;
    std::unique_ptr<TEditorModel> model;
    std::unique_ptr<TShapeEditorModel> shapes;

    void Open(QSize frame = {160, 120})
    {
        TList_item item;
        item.FileName = QStringLiteral("/videos/a.mp4");
        item.Duration = 100 * Second;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
        auto d = std::make_unique<FakeEditorDecoder>();
        d->duration = 100 * Second;
        d->frameSize = frame;
        model = std::make_unique<TEditorModel>(doc, LayerSign, std::move(d));
        shapes = std::make_unique<TShapeEditorModel>(*model);
        ASSERT_TRUE(model->Activate());
    }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        shapes->MouseMove(p, false);
        shapes->MouseDown(p, b, false);
        shapes->MouseUp(b);
    }
    void Drag(QPoint from, QPoint to, bool shift = false)
    {
        shapes->MouseMove(from, false);
        shapes->MouseDown(from, Qt::LeftButton, shift);
        shapes->MouseMove(to, shift);
        shapes->MouseUp(Qt::LeftButton);
    }
    // A shape drawn through `points` and ended with a right click.
    TSignLayer& Draw(int type, std::initializer_list<QPoint> points)
    {
        shapes->SetType(type);
        shapes->AddShape();
        QPoint last;
        for (QPoint p : points)
            Click(last = p);
        if (shapes->Drawing())
            Click(last, Qt::RightButton);
        return Shape(0);
    }
    TSignLayer& Shape(int i) { return static_cast<TSignLayer&>(*doc.LayerList[i]); }
    static QPointF At(const TSignLayer& s, int i) { return FromFixedPoint(s.Settings.Points[i]); }
};

} // namespace

// How a drawing ends, by kind: a rectangle or an ellipse on its second left
// click; a line or a curve on a right click or Esc, which drop the rubber
// point; too few points remove the shape.
TEST_F(ShapeTest, ADrawingEndsByKindAndTooFewPointsRemoveTheShape)
{
    enum End { Complete, Right, Esc };
    struct Case {
        const char* name;
        int type;
        std::vector<QPoint> clicks;
        End end;
        bool kept;
        std::vector<QPointF> points;
        double posX, posY;
    };
    const Case cases[] = {
        {"rectangle on the second click", stRectangle, {{10, 20}, {90, 70}}, Complete, true, {{10, 20}, {90, 70}}, 50, 50},
        {"ellipse on the second click", stEllipse, {{30, 30}, {60, 90}}, Complete, true, {{30, 30}, {60, 90}}, 50, 50},
        {"rectangle with one corner", stRectangle, {{10, 20}}, Right, false, {}, 0, 0},
        {"line of two clicks", stLine, {{40, 90}, {120, 30}}, Right, true, {{40, 90}, {120, 30}}, 25.0, 25.0},
        {"line of two clicks, Esc", stLine, {{40, 90}, {120, 30}}, Esc, true, {{40, 90}, {120, 30}}, 25.0, 25.0},
        {"line of one click", stLine, {{40, 90}}, Right, false, {}, 0, 0},
        {"line of one click, Esc", stLine, {{40, 90}}, Esc, false, {}, 0, 0},
        {"right click before any point", stLine, {}, Right, false, {}, 0, 0},
        {"Esc before any point", stEllipse, {}, Esc, false, {}, 0, 0},
        {"curve of two clicks", stCurve, {{10, 10}, {50, 50}}, Right, false, {}, 0, 0},
        {"curve of three clicks", stCurve, {{16, 60}, {80, 12}, {150, 60}}, Esc, true, {{16, 60}, {80, 12}, {150, 60}}, 10.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.LayerList.clear();
        doc.SourceList.clear();
        Open();
        shapes->SetType(c.type);
        shapes->AddShape();
        ASSERT_EQ(model->Rows(), 1);
        EXPECT_EQ(shapes->Cursor(), TShapeCursor::Cross);
        EXPECT_TRUE(Shape(0).Drawing);
        for (QPoint p : c.clicks)
            Click(p);
        if (c.end == Complete) {
            EXPECT_FALSE(shapes->Drawing());
        } else {
            EXPECT_TRUE(shapes->Drawing());
            shapes->MouseMove({140, 100}, false); // the rubber point
            if (c.end == Right)
                Click({140, 100}, Qt::RightButton);
            else
                EXPECT_TRUE(shapes->Escape());
        }
        EXPECT_FALSE(shapes->Drawing());
        EXPECT_FALSE(shapes->AddingPoints());
        EXPECT_EQ(shapes->Cursor(), TShapeCursor::Default);
        EXPECT_FALSE(shapes->Escape()); // nothing left to end
        ASSERT_EQ(model->Rows(), c.kept ? 1 : 0);
        if (!c.kept) {
            EXPECT_EQ(doc.CurrentLayer, -1);
            continue;
        }
        const TSignLayer& s = Shape(0);
        EXPECT_FALSE(s.Drawing);
        EXPECT_TRUE(s.PointEdit); // the finished shape is selected for editing
        ASSERT_EQ(s.Settings.Points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(At(s, int(i)), c.points[i]) << i;
        EXPECT_DOUBLE_EQ(s.Settings.PosX, c.posX);
        EXPECT_DOUBLE_EQ(s.Settings.PosY, c.posY);
        EXPECT_EQ(doc.CurrentLayer, 0);
    }
}

TEST_F(ShapeTest, AFailedShapeLeavesTheOtherLayersAndTheSelectionOnTheTopRow)
{
    doc.LayerList.push_back(std::make_unique<TTextLayer>(QStringList{QStringLiteral("Below")}));
    Open();
    shapes->SetType(stCurve);
    shapes->AddShape();
    ASSERT_EQ(model->Rows(), 2);
    Click({10, 10});
    Click({20, 20});
    Click({20, 20}, Qt::RightButton);
    ASSERT_EQ(model->Rows(), 1);
    EXPECT_EQ(doc.LayerList[0]->Kind, LayerText);
    EXPECT_EQ(doc.CurrentLayer, 0);
    // Closing the editor in the middle of a drawing ends it the same way.
    shapes->SetType(stRectangle);
    shapes->AddShape();
    Click({10, 10});
    shapes->Close();
    EXPECT_EQ(model->Rows(), 1);
    EXPECT_FALSE(shapes->Drawing());
    // So does starting the next shape: a line of two points stays.
    shapes->SetType(stLine);
    shapes->AddShape();
    Click({10, 10});
    Click({30, 40});
    shapes->AddShape();
    ASSERT_EQ(model->Rows(), 3);
    EXPECT_TRUE(Shape(0).Drawing);
    EXPECT_FALSE(Shape(1).Drawing);
    EXPECT_EQ(Shape(1).Settings.Points.size(), 2u);
    // A shape deleted from the list while being drawn is forgotten.
    Click({50, 50});
    model->DeleteLayer();
    ASSERT_EQ(model->Rows(), 2);
    EXPECT_FALSE(shapes->Drawing());
    EXPECT_EQ(shapes->Cursor(), TShapeCursor::Default);
    Click({60, 60});
    shapes->MouseMove({70, 70}, false);
    EXPECT_EQ(Shape(0).Settings.Points.size(), 2u);
}

TEST_F(ShapeTest, PointsOutsideThePictureAreHeldAtItsEdge)
{
    Open();
    TSignLayer& s = Draw(stRectangle, {{-30, 10}, {400, 500}});
    EXPECT_EQ(At(s, 0), QPointF(0, 10));
    EXPECT_EQ(At(s, 1), QPointF(159, 119));
}

TEST_F(ShapeTest, TheInstructionsShowForTheFirstShapeOfARunOnly)
{
    Open();
    shapes->AddShape();
    EXPECT_FALSE(shapes->HintVisible()); // not before the mouse moves
    shapes->MouseMove({50, 50}, false);
    EXPECT_TRUE(shapes->HintVisible());
    EXPECT_EQ(TShapeEditorModel::HintLines(),
              QStringList({"1: Left click to start creating a shape.", "2: Right click to finish."}));
    Click({50, 50});
    EXPECT_FALSE(shapes->HintVisible()); // gone with the first point
    Click({90, 90});
    Click({90, 90}, Qt::RightButton);

    shapes->AddShape();
    shapes->MouseMove({50, 50}, false);
    EXPECT_FALSE(shapes->HintVisible());
    shapes->Close();
    // Nor when the editor opens again in the same run.
    TShapeEditorModel again(*model);
    again.AddShape();
    again.MouseMove({50, 50}, false);
    EXPECT_FALSE(again.HintVisible());
    again.Close();
}

TEST_F(ShapeTest, AClickSelectsTheShapeUnderItAndAClickOutsideLeavesPointEdit)
{
    Open();
    TSignLayer& low = Draw(stLine, {{10, 60}, {150, 60}});
    TSignLayer& top = Draw(stRectangle, {{40, 20}, {120, 100}});
    EXPECT_TRUE(top.PointEdit);
    EXPECT_FALSE(low.PointEdit);

    Click({80, 62}); // on the line, inside the rectangle but off its sides
    EXPECT_EQ(doc.CurrentLayer, 1);
    EXPECT_TRUE(low.PointEdit);
    EXPECT_FALSE(top.PointEdit);

    // Filled, the rectangle is taken by its inside too.
    top.Settings.Filled = true;
    Click({80, 62});
    EXPECT_EQ(doc.CurrentLayer, 0);
    EXPECT_TRUE(top.PointEdit);
    top.Settings.Filled = false;
    model->SelectRow(1);

    Click({80, 5});
    EXPECT_FALSE(low.PointEdit);
    EXPECT_FALSE(top.PointEdit);
    EXPECT_EQ(doc.CurrentLayer, 1); // the row stays selected
    // An unrelated change of the controls does not bring the handles back.
    model->KnobAt(TKnob::Opacity, 700);
    EXPECT_FALSE(low.PointEdit);

    // Hidden or frozen-out shapes are not hit.
    top.Visible = false;
    Click({40, 30});
    EXPECT_EQ(doc.CurrentLayer, 1);
    EXPECT_FALSE(top.PointEdit);
    top.Visible = true;
    model->SetFrozen(true);
    Click({40, 30});
    EXPECT_EQ(doc.CurrentLayer, 1);
    EXPECT_FALSE(top.PointEdit);
    // Choosing a row in the list puts its shape in point-edit mode.
    model->SetFrozen(false);
    model->SelectRow(0);
    EXPECT_TRUE(top.PointEdit);
    EXPECT_FALSE(low.PointEdit);
    shapes->Close();
    EXPECT_FALSE(top.PointEdit);
}

TEST_F(ShapeTest, TheGrabToleranceGrowsWithTheFrameWidthWhileHoveringKeepsSeven)
{
    for (auto [width, tolerance] : {std::pair{160, 7}, {320, 8}, {640, 9}, {1280, 11}, {1920, 13}})
        EXPECT_EQ(TShapeEditorModel::GrabTolerance(width), tolerance) << width;

    struct Case {
        QSize frame;
        int grabbed; // pressing 10 px from point 0 and 2 px from point 1
    };
    for (const Case& c : {Case{{1280, 720}, 0}, Case{{320, 240}, 1}}) {
        SCOPED_TRACE(c.frame.width());
        doc.LayerList.clear();
        doc.SourceList.clear();
        Open(c.frame);
        TSignLayer& s = Draw(stLine, {{100, 100}, {112, 100}, {112, 150}});
        ASSERT_TRUE(s.PointEdit);
        shapes->MouseMove({119, 150}, false);
        EXPECT_EQ(shapes->Cursor(), TShapeCursor::Hand); // 7 px, bounds included
        shapes->MouseMove({120, 150}, false);
        EXPECT_NE(shapes->Cursor(), TShapeCursor::Hand);
        shapes->MouseMove({110, 100}, false);
        EXPECT_EQ(shapes->Cursor(), TShapeCursor::Hand);
        shapes->MouseDown({110, 100}, Qt::LeftButton, false);
        EXPECT_EQ(s.SelPoint, c.grabbed);
        shapes->MouseUp(Qt::LeftButton);
    }
}

TEST_F(ShapeTest, DraggingMovesTheWholeShapeOrOnePoint)
{
    Open();
    TSignLayer& s = Draw(stLine, {{40, 90}, {120, 30}});
    ASSERT_DOUBLE_EQ(s.Settings.PosX, 25.0);
    // The whole shape, from a point on the line between its ends.
    Drag({80, 60}, {96, 72});
    EXPECT_EQ(At(s, 0), QPointF(56, 102));
    EXPECT_EQ(At(s, 1), QPointF(136, 42));
    EXPECT_DOUBLE_EQ(s.Settings.PosX, 35.0);
    EXPECT_DOUBLE_EQ(s.Settings.PosY, 35.0);
    EXPECT_DOUBLE_EQ(model->View().PosX, 35.0); // sign_x
    // One point, grabbed with the hand.
    Drag({136, 42}, {150, 20});
    EXPECT_EQ(s.SelPoint, 1);
    EXPECT_EQ(At(s, 0), QPointF(56, 102));
    EXPECT_EQ(At(s, 1), QPointF(150, 20));
    // With Shift only the axis the pointer mostly took.
    Drag({150, 20}, {140, 24}, true);
    EXPECT_EQ(At(s, 1), QPointF(140, 20));
    Drag({98, 61}, {101, 51}, true); // the whole shape, up
    EXPECT_EQ(At(s, 0), QPointF(56, 92));
    EXPECT_EQ(At(s, 1), QPointF(140, 10));
}

TEST_F(ShapeTest, DraggingOnAKeyMovesThatKeysPoints)
{
    Open();
    TSignLayer& s = Draw(stLine, {{20, 60}, {100, 60}});
    TTimelineModel& t = model->Timeline();
    t.PlaceCursor(10);
    t.AddKey();
    t.PlaceCursor(20);
    t.AddKey();
    t.Paint();
    ASSERT_EQ(s.KeyList.size(), 2u);
    ASSERT_EQ(s.Settings.CurKey, 1);
    const TArrayOfFixedPoint first = s.KeyList[0]->Points;

    Drag({60, 60}, {70, 80});
    const TArrayOfFixedPoint& moved = s.KeyList[1]->Points;
    EXPECT_EQ(FromFixedPoint(moved[0]), QPointF(30, 80));
    EXPECT_EQ(FromFixedPoint(moved[1]), QPointF(110, 80));
    EXPECT_EQ(s.KeyList[0]->Points, first);
    EXPECT_EQ(At(s, 0), QPointF(30, 80)); // drawn from the key at the cursor

    // A grabbed point goes into the key as well.
    Drag({110, 80}, {115, 90});
    EXPECT_EQ(FromFixedPoint(s.KeyList[1]->Points[1]), QPointF(115, 90));
    EXPECT_EQ(At(s, 1), QPointF(115, 90));
    EXPECT_EQ(s.KeyList[0]->Points, first);
}

TEST_F(ShapeTest, ARotatedShapeMovesWholeAndItsPointsAreGrabbedOnceTurnedBack)
{
    Open();
    TSignLayer& s = Draw(stLine, {{40, 80}, {80, 80}});
    model->KnobAt(TKnob::Rotate, 591); // 90 degrees
    ASSERT_EQ(s.Settings.RotationTotal, 90);
    EXPECT_EQ(At(s, 1), QPointF(40, 40)); // turned on screen about the first point

    // No hand over the turned point (its handle is hidden): pressing there
    // takes the whole shape, and the point lands where the pointer let go.
    shapes->MouseMove({40, 40}, false);
    EXPECT_EQ(shapes->Cursor(), TShapeCursor::FourArrows);
    Drag({40, 40}, {50, 45});
    EXPECT_EQ(s.SelPoint, -1);
    EXPECT_EQ(At(s, 1), QPointF(50, 45));
    EXPECT_EQ(At(s, 0), QPointF(50, 85));

    // Turned back, the point is where it was before the turn, moved along.
    model->KnobAt(TKnob::Rotate, 551);
    EXPECT_EQ(At(s, 1), QPointF(90, 85));
    Drag({90, 85}, {100, 70});
    EXPECT_EQ(s.SelPoint, 1);
    EXPECT_EQ(At(s, 1), QPointF(100, 70));
    EXPECT_EQ(At(s, 0), QPointF(50, 85));
}

TEST_F(ShapeTest, ANewShapeTakesThePanelsValuesAndTheOptionsEditTheSelectedShape)
{
    Open();
    shapes->SetType(stRectangle);
    shapes->SetRectFill(true);
    shapes->SetFillColor(TFillSwatch::Rectangle, 0x00FF00);
    shapes->SetDrawColor(0xFF0000);
    shapes->SetLineWidth(5.4);
    TSignLayer& r = Draw(stRectangle, {{10, 10}, {60, 60}});
    EXPECT_EQ(r.ShapeType, stRectangle);
    EXPECT_TRUE(r.Settings.Filled);
    EXPECT_EQ(r.Settings.FillColor, 0x00FF00);
    EXPECT_EQ(r.Settings.LineColor, 0xFF0000);
    EXPECT_EQ(r.Settings.LineWidth, 5);
    EXPECT_EQ(r.Settings.Opacity, 255);

    // The line row: arrow and closed exclude each other, on the panel and
    // in a selected line.
    TSignLayer& l = Draw(stLine, {{10, 100}, {150, 100}});
    EXPECT_EQ(shapes->Panel().Type, stLine);
    shapes->SetLineClose(true);
    EXPECT_TRUE(l.Settings.Closed);
    EXPECT_FALSE(shapes->Panel().LineArrowSizeEnabled());
    shapes->SetLineArrow(true);
    EXPECT_TRUE(l.Settings.Arrow);
    EXPECT_FALSE(l.Settings.Closed);
    EXPECT_FALSE(shapes->Panel().LineClose);
    EXPECT_FALSE(shapes->Panel().LineFillEnabled());
    shapes->SetLineArrowSize(2000);
    EXPECT_EQ(l.Settings.ArrowSize, 1000);

    // A type's options do not reach a selected shape of another type; the
    // line colour and width reach any.
    shapes->SetFillColor(TFillSwatch::Rectangle, 0x123456);
    EXPECT_NE(l.Settings.FillColor, 0x123456);
    shapes->SetLineWidth(9);
    EXPECT_EQ(l.Settings.LineWidth, 9);
    // Selecting the rectangle loads its values into the panel.
    model->SelectRow(1);
    EXPECT_EQ(shapes->Panel().Type, stRectangle);
    EXPECT_EQ(shapes->Panel().RectFillColor, 0x00FF00);
    EXPECT_EQ(shapes->Panel().LineWidth, 5);
}

// ---- the panel in the frame --------------------------------------------------

TEST(ShapePanelTest, TheFrameDrawsARectangleWithTheMouseAndEscEndsALineWithoutClosing)
{
    TessalineDocument doc;
    TList_item item;
    item.FileName = QStringLiteral("/videos/a.mp4");
    item.Duration = 100 * Second;
    doc.SourceList.push_back(item);
    doc.CurrentSource = 0;
    auto d = std::make_unique<FakeEditorDecoder>();
    d->duration = 100 * Second;
    TEditorFrame frame(doc, LayerSign, std::move(d));
    frame.show();
    QSignalSpy views(&frame.Model(), &TEditorModel::viewChanged);
    ASSERT_TRUE(views.wait(5000)); // activation
    for (const char* name : {"SIGN_DISPLAY", "ADD_Sign_BUTTON", "YCLButton11", "line_radio", "BZ_RADIO", "R_RADIO",
                             "CIR_RADIO", "line_arrow", "line_arrow_size", "line_close", "line_fill", "line_color",
                             "curve_arrow", "curve_arrow_size", "R_FILL", "R_FILLCOLOR", "CIR_FILL", "CIR_FILLCOLOR",
                             "DRAW_COLOR", "LINE_WIDTH"})
        EXPECT_NE(frame.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    auto* panel = dynamic_cast<TShapeEditorPanel*>(frame.KindPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(frame.findChild<QSpinBox*>(QStringLiteral("LINE_WIDTH"))->value(), 2);
    EXPECT_EQ(frame.findChild<QSpinBox*>(QStringLiteral("line_arrow_size"))->value(), 8);
    EXPECT_FALSE(frame.findChild<QWidget*>(QStringLiteral("sign_x"))->isVisible());

    QWidget* preview = frame.findChild<QWidget*>(QStringLiteral("SIGN_DISPLAY"));
    // The 160 × 120 frame fills the preview at a scale of about 3.
    auto at = [](int x, int y) { return QPoint(x * 3 + 1, y * 3 + 1); };
    frame.findChild<QAbstractButton*>(QStringLiteral("R_RADIO"))->click();
    EXPECT_TRUE(frame.findChild<QWidget*>(QStringLiteral("R_FILL"))->isVisibleTo(&frame));
    EXPECT_FALSE(frame.findChild<QWidget*>(QStringLiteral("line_close"))->isVisibleTo(&frame));
    frame.findChild<QAbstractButton*>(QStringLiteral("ADD_Sign_BUTTON"))->click();
    ASSERT_TRUE(panel->Shapes().Drawing());
    EXPECT_EQ(preview->cursor().shape(), Qt::CrossCursor);
    QTest::mouseClick(preview, Qt::LeftButton, {}, at(20, 20));
    QTest::mouseClick(preview, Qt::LeftButton, {}, at(100, 80));
    ASSERT_EQ(doc.LayerList.size(), 1u);
    const auto& r = static_cast<const TSignLayer&>(*doc.LayerList[0]);
    EXPECT_FALSE(r.Drawing);
    EXPECT_EQ(FromFixedPoint(r.Settings.Points[1]), QPointF(100, 80));
    EXPECT_EQ(r.ShapeType, stRectangle);

    frame.findChild<QAbstractButton*>(QStringLiteral("line_radio"))->click();
    frame.findChild<QAbstractButton*>(QStringLiteral("ADD_Sign_BUTTON"))->click();
    QTest::mouseClick(preview, Qt::LeftButton, {}, at(10, 110));
    QTest::mouseClick(preview, Qt::LeftButton, {}, at(150, 110));
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_TRUE(frame.isVisible()); // Esc ended the drawing, not the dialog
    EXPECT_FALSE(panel->Shapes().Drawing());
    ASSERT_EQ(doc.LayerList.size(), 2u);
    EXPECT_EQ(static_cast<const TSignLayer&>(*doc.LayerList[0]).Settings.Points.size(), 2u);
    frame.accept();
    EXPECT_FALSE(static_cast<const TSignLayer&>(*doc.LayerList[0]).PointEdit);
}
