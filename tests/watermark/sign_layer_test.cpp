// Shape layers: rotation of stored points, keys, painting with opacity and
// the editor's decorations, and the hit test, checked on pixels and points.
#include "watermark/layers/compositor.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/shape_geometry.h"
#include "watermark/layers/sign_layer.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr TColor Red = 0x0000FF;  // Windows colour values: red in the low byte
constexpr TColor Blue = 0xFF0000;

QImage Black(int w = 100, int h = 100)
{
    QImage f(w, h, QImage::Format_RGB32);
    f.fill(qRgb(0, 0, 0));
    return f;
}

std::unique_ptr<TSignLayer> Shape(int type, const QPolygonF& points)
{
    auto s = std::make_unique<TSignLayer>(type);
    s->Settings.Points = ToFixedPoints(points);
    s->Settings.LineColor = Red;
    s->Settings.LineWidth = 2;
    return s;
}

bool SamePoints(const TArrayOfFixedPoint& a, const TArrayOfFixedPoint& b, int tolerance = 1)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].X - b[i].X) > tolerance || std::abs(a[i].Y - b[i].Y) > tolerance)
            return false;
    return true;
}

} // namespace

TEST(SignLayer, NewLayerHasOnePointAndUnsetColour)
{
    TSignLayer s(stCurve);
    EXPECT_EQ(s.Kind, 2);
    EXPECT_EQ(s.Settings.Points.size(), 1u);
    EXPECT_EQ(s.Settings.LineColor, -1);
    EXPECT_EQ(s.SelPoint, -1);
    EXPECT_FALSE(s.Drawing);
}

TEST(SignLayer, FixedPointRoundsToNearest)
{
    EXPECT_EQ(ToFixedPoint(QPointF(1.5, -2.25)), (TFixedPoint{0x18000, -0x24000}));
    EXPECT_EQ(ToFixedPoint(QPointF(1.0 / 131072.0 * 3, 0)).X, 2); // 1.5 units: to even
    EXPECT_EQ(FromFixedPoint(TFixedPoint{0x28000, 0x10000}), QPointF(2.5, 1.0));
}

TEST(SignLayer, TurningWithoutKeysRewritesPointsAndTurnsBack)
{
    auto s = Shape(stLine, {{100, 100}, {150, 100}, {150.3, 160.7}});
    const TArrayOfFixedPoint original = s->Settings.Points;
    QImage f = Black(300, 300);
    s->Settings.RotationTotal = 90;
    s->Draw(f, true, 0);
    EXPECT_EQ(s->Settings.AppliedRotation, 90);
    // Counter-clockwise on screen about the first point.
    EXPECT_EQ(s->Settings.Points[0], original[0]);
    EXPECT_TRUE(SamePoints({s->Settings.Points[1]}, {ToFixedPoint(QPointF(100, 50))}));
    s->Draw(f, true, 0); // unchanged rotation: nothing more turns
    EXPECT_TRUE(SamePoints({s->Settings.Points[1]}, {ToFixedPoint(QPointF(100, 50))}));
    s->Settings.RotationTotal = 0;
    s->Draw(f, true, 0);
    EXPECT_EQ(s->Settings.AppliedRotation, 0);
    EXPECT_TRUE(SamePoints(s->Settings.Points, original));
}

TEST(SignLayer, KeysHoldUnrotatedPointsAndDrawTurnsThem)
{
    auto s = Shape(stLine, {{100, 100}, {150, 100}});
    QImage f = Black(300, 300);
    s->Settings.RotationTotal = 90;
    s->Draw(f, true, 0);
    s->Settings.KeyTime = 0;
    s->AddKey();
    EXPECT_TRUE(SamePoints(s->LastKey->Points, ToFixedPoints({{100, 100}, {150, 100}})));
    s->Settings.RotationTotal = 0;
    s->LastKey->RotationTotal = 180;
    s->Draw(f, true, 1'000'000); // after the last key: its points turned by its rotation
    EXPECT_EQ(s->Settings.RotationTotal, 180);
    EXPECT_TRUE(SamePoints(s->Settings.Points, ToFixedPoints({{100, 100}, {50, 100}})));

    // Rectangles turn about their centre only when drawn: keys keep the corners.
    auto r = Shape(stRectangle, {{10, 10}, {50, 30}});
    r->Settings.RotationTotal = 45;
    r->Draw(f, true, 0);
    r->AddKey();
    EXPECT_EQ(r->LastKey->Points, ToFixedPoints({{10, 10}, {50, 30}}));
}

TEST(SignLayer, FilledClosedPolylineAtHalfOpacityShowsFillAndOutline)
{
    auto s = Shape(stLine, {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
    s->Settings.Closed = true;
    s->Settings.Filled = true;
    s->Settings.FillColor = Blue;
    s->Settings.LineWidth = 4;
    s->Settings.Opacity = 128;
    QImage f = Black();
    s->Draw(f, true, 0);
    const QRgb inside = f.pixel(50, 50);
    EXPECT_NEAR(qBlue(inside), 128, 1);
    EXPECT_EQ(qRed(inside), 0);
    const QRgb edge = f.pixel(50, 20); // outline over the fill: both show
    EXPECT_GT(qRed(edge), 100);
    EXPECT_GT(qBlue(edge), 20);
    EXPECT_LT(qRed(edge), 250);
    const QRgb outer = f.pixel(50, 18); // outer half of the pen: outline only
    EXPECT_GT(qRed(outer), 100);
    EXPECT_EQ(qBlue(outer), 0);
    EXPECT_EQ(f.pixel(5, 5), qRgb(0, 0, 0));

    s->Settings.Opacity = 0;
    QImage g = Black();
    s->Draw(g, true, 0);
    EXPECT_EQ(g, Black());
}

TEST(SignLayer, TooFewPointsDrawNothingAndArrowHeadsAreFilled)
{
    const QImage black = Black();
    struct Case {
        int type;
        QPolygonF points;
        bool visible;
    } cases[] = {
        {stLine, {{50, 50}}, false},
        {stCurve, {{10, 10}, {90, 90}}, false},
        {stCurve, {{10, 10}, {50, 90}, {90, 10}}, true},
        {stRectangle, {{10, 10}}, false},
        {stEllipse, {{10, 10}, {90, 60}}, true},
    };
    for (const Case& c : cases) {
        auto s = Shape(c.type, c.points);
        QImage f = black;
        s->Draw(f, true, 0);
        EXPECT_EQ(f != black, c.visible) << "type " << c.type << " with " << c.points.size();
    }

    auto line = Shape(stLine, {{20, 50}, {80, 50}});
    line->Settings.LineWidth = 1;
    line->Settings.ArrowSize = 12;
    QImage plain = black;
    line->Draw(plain, true, 0);
    EXPECT_EQ(plain.pixel(74, 51), qRgb(0, 0, 0));
    line->Settings.Arrow = true;
    QImage arrow = black;
    line->Draw(arrow, true, 0);
    EXPECT_GT(qRed(arrow.pixel(74, 51)), 200);
    EXPECT_EQ(arrow.pixel(84, 50), qRgb(0, 0, 0)); // nothing beyond the tip
}

TEST(SignLayer, HandlesOnlyWhileEditingUnrotatedInTheEditor)
{
    // A square turned by 90 degrees about its centre looks the same, so only
    // the handles tell the frames apart.
    struct Case {
        bool pointEdit;
        bool final;
        int rotation;
        bool handles;
    } cases[] = {
        {true, false, 0, true}, {true, true, 0, false}, {true, false, 90, false}, {false, false, 0, false},
    };
    for (const Case& c : cases) {
        auto s = Shape(stRectangle, {{30, 30}, {70, 70}});
        s->PointEdit = c.pointEdit;
        s->SelPoint = 1;
        s->Settings.RotationTotal = c.rotation;
        QImage f = Black();
        f.fill(qRgb(100, 100, 100));
        s->Draw(f, c.final, 0);
        // Half-side round(100/320) + 7 = 7: white around point 0, red around 1.
        EXPECT_EQ(f.pixel(34, 26) == qRgb(255, 255, 255), c.handles) << c.pointEdit << c.final << c.rotation;
        EXPECT_EQ(f.pixel(74, 66) == qRgb(255, 0, 0), c.handles);
        EXPECT_EQ(f.pixel(30 - 7, 26) == qRgb(0, 0, 0), c.handles); // black outline
    }
}

TEST(SignLayer, DrawingFrameIsDashedRedAndBlack)
{
    auto s = Shape(stLine, {{50, 50}});
    s->Drawing = true;
    QImage f = Black(320, 240);
    f.fill(qRgb(0, 200, 0));
    s->Draw(f, true, 0);
    int red = 0, black = 0, other = 0;
    for (int x = 40; x < 250; ++x) {
        const QRgb c = f.pixel(x, 1);
        red += c == qRgb(255, 0, 0);
        black += c == qRgb(0, 0, 0);
        other += c != qRgb(255, 0, 0) && c != qRgb(0, 0, 0);
    }
    EXPECT_EQ(other, 0);
    EXPECT_NEAR(double(red) / (red + black), 4.0 / 7.0, 0.05);
    EXPECT_EQ(f.pixel(160, 120), qRgb(0, 200, 0));
    // Width round(320/320) + 7 = 8 along the edge, the right one at W - 2.
    EXPECT_NE(f.pixel(160, 2), qRgb(0, 200, 0));
    EXPECT_EQ(f.pixel(160, 12), qRgb(0, 200, 0));
    EXPECT_NE(f.pixel(318, 120), qRgb(0, 200, 0));
}

TEST(SignLayer, HitTestToleranceAndSegments)
{
    struct Case {
        int type;
        QPolygonF points;
        int rotation;
        QPointF p;
        bool hit;
    } cases[] = {
        {stLine, {{0, 0}, {100, 0}}, 0, {50, 4.9}, true},
        {stLine, {{0, 0}, {100, 0}}, 0, {50, 5}, false},         // the grown box is open
        {stLine, {{0, 0}, {100, 100}}, 0, {53, 47}, true},       // 4.24 from the line
        {stLine, {{0, 0}, {100, 100}}, 0, {54, 46}, false},      // 5.66 from the line
        {stLine, {{0, 0}, {100, 0}}, 0, {104.9, 0}, true},
        {stLine, {{0, 0}, {100, 0}}, 0, {105, 0}, false},        // strictly inside the grown box
        {stLine, {{10, 10}, {10, 10}}, 0, {10, 10}, false},      // zero length never hits
        {stLine, {{0, 0}, {100, 0}, {100, 100}}, 0, {50, 50}, false}, // no closing segment
        {stCurve, {{0, 0}, {50, 100}, {100, 0}}, 0, {50, 50}, true},  // the curve, not its control point
        {stCurve, {{0, 0}, {50, 100}, {100, 0}}, 0, {50, 100}, false},
        {stRectangle, {{100, 100}, {200, 150}}, 0, {150, 100}, true},
        // Turned 90 degrees about (150, 125): sides at x 125 and 175, y 75 and 175.
        {stRectangle, {{100, 100}, {200, 150}}, 90, {125, 125}, true},
        {stRectangle, {{100, 100}, {200, 150}}, 90, {150, 75}, true},
        {stRectangle, {{100, 100}, {200, 150}}, 90, {150, 100}, false},
        {stRectangle, {{100, 100}, {200, 150}}, 90, {102, 125}, false},
        {stEllipse, {{0, 0}, {100, 50}}, 0, {100, 25}, true},
        {stEllipse, {{0, 0}, {100, 50}}, 0, {50, 25}, false},
        {stEllipse, {{0, 0}, {100, 50}}, 90, {50, -25}, true},   // turned: top at 25 - 50
        {stEllipse, {{0, 0}, {100, 50}}, 90, {100, 25}, false},
    };
    for (const Case& c : cases) {
        auto s = Shape(c.type, c.points);
        s->Settings.RotationTotal = c.rotation;
        EXPECT_EQ(HitTest(*s, c.p), c.hit) << "type " << c.type << " rotation " << c.rotation << " at "
                                           << c.p.x() << "," << c.p.y();
    }
}

TEST(ShapeGeometry, SplineEndsOnTheLastPointAndEllipseCloses)
{
    const QPolygonF curve = QuadraticSpline({{0, 0}, {50, 100}, {100, 0}, {150, 100}});
    ASSERT_GT(curve.size(), 4);
    EXPECT_EQ(curve.front(), QPointF(0, 0));
    EXPECT_EQ(curve.back(), QPointF(150, 100));
    EXPECT_TRUE(PolylineHit(curve, QPointF(75, 50))); // the midpoint between inner points
    const QPolygonF e = EllipseOutline({0, 0}, {100, 60});
    EXPECT_EQ(e.front(), e.back());
    for (const QPointF& p : e) // on the ellipse within a fraction of a pixel
        EXPECT_NEAR(std::pow((p.x() - 50) / 50, 2) + std::pow((p.y() - 30) / 30, 2), 1.0, 0.01);
}

// A picture and a shape in one stack: the compositor draws the last index
// first, so the layer at index 0 covers the other where they overlap.
TEST(SignLayer, StackedWithAPictureTheTopLayerCovers)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    TLayerList stack;
    auto image = std::make_unique<TImageLayer>(picture, QString(), QImage());
    image->Settings.PosX = 10;
    image->Settings.PosY = 10;
    auto shape = Shape(stRectangle, {{20, 20}, {80, 80}});
    shape->Settings.Filled = true;
    shape->Settings.FillColor = Red;
    stack.push_back(std::move(shape)); // index 0: on top
    stack.push_back(std::move(image));
    QImage f = Black();
    CompositeFrame(stack, f, 0);
    EXPECT_EQ(f.pixel(30, 30), qRgb(255, 0, 0));               // both: the shape on top
    EXPECT_GT(qBlue(f.pixel(15, 15)), 250);                    // the picture alone
    std::swap(stack[0], stack[1]);
    f = Black();
    CompositeFrame(stack, f, 0);
    EXPECT_GT(qBlue(f.pixel(30, 30)), 250);                    // now the picture is on top
    EXPECT_EQ(qRed(f.pixel(30, 30)), 0);                       // the shape's red is gone
}

// Long outlines are stroked in overlapping pieces: at half opacity the
// overlaps must not show as darker joints.
TEST(SignLayer, TranslucentLongLineIsEven)
{
    QPolygonF points;
    for (int i = 0; i <= 40; ++i)
        points << QPointF(10 + i * 7, 50 + (i % 2) * 0.0001); // 40 segments, nearly straight
    auto s = Shape(stLine, points);
    s->Settings.LineWidth = 6;
    s->Settings.Opacity = 128;
    QImage f = Black(300, 100);
    s->Draw(f, true, 0);
    const QRgb first = f.pixel(20, 50);
    EXPECT_NEAR(qRed(first), 128, 1);
    for (int x = 20; x < 280; ++x)
        ASSERT_EQ(f.pixel(x, 50), first) << "at " << x;
    EXPECT_EQ(f.pixel(150, 56), qRgb(0, 0, 0));
}

// Points drawn from keys carry the evaluated turn; once the keys are
// deleted, turning the layer back to 0 gives the keys' unrotated points, and
// a key added then holds them unrotated as well. Whole turns leave the
// points exactly as they were.
TEST(SignLayer, PointsStayRightWhenKeysAreDeleted)
{
    auto s = Shape(stLine, {{100, 100}, {160, 100}, {160, 130}});
    const TArrayOfFixedPoint unrotated = s->Settings.Points;
    s->Settings.KeyTime = 0;
    s->AddKey();
    s->Settings.RotationTotal = 90;
    s->Settings.KeyTime = 2'000'000;
    s->AddKey();
    QImage f = Black(300, 300);
    s->Draw(f, true, 1'000'000);
    ASSERT_EQ(s->Settings.RotationTotal, 45);
    s->Settings.CurKey = -1;
    s->DeleteKey(1);
    s->DeleteKey(0);
    ASSERT_TRUE(s->KeyList.empty());

    s->Draw(f, true, 0); // no keys, same rotation: nothing more turns
    EXPECT_TRUE(SamePoints({s->Settings.Points[1]},
                           {ToFixedPoint(QPointF(100 + 60 / std::sqrt(2.0), 100 - 60 / std::sqrt(2.0)))}));
    s->AddKey();
    EXPECT_TRUE(SamePoints(s->LastKey->Points, unrotated));
    s->DeleteKey(0);
    s->Settings.RotationTotal = 0;
    s->Draw(f, true, 0);
    EXPECT_TRUE(SamePoints(s->Settings.Points, unrotated));

    const TArrayOfFixedPoint before = s->Settings.Points;
    s->Settings.RotationTotal = 720;
    s->Draw(f, true, 0);
    EXPECT_EQ(s->Settings.Points, before);
}
