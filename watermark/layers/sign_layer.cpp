#include "watermark/layers/sign_layer.h"

#include "services/rounding.h"
#include "watermark/layers/key_frames.h"
#include "watermark/layers/shape_geometry.h"
#include "watermark/layers/shape_painter.h"
#include "watermark/layers/turn.h"
#include "watermark/layers/win_color.h"

#include <QPainter>
#include <cmath>

TFixedPoint ToFixedPoint(const QPointF& p)
{
    return TFixedPoint{int32_t(RoundHalfEven(p.x() * FixedOne)), int32_t(RoundHalfEven(p.y() * FixedOne))};
}

QPointF FromFixedPoint(const TFixedPoint& p)
{
    return QPointF(FromFixed(p.X), FromFixed(p.Y));
}

QPolygonF FromFixedPoints(const TArrayOfFixedPoint& points)
{
    QPolygonF out;
    out.reserve(qsizetype(points.size()));
    for (const TFixedPoint& p : points)
        out << FromFixedPoint(p);
    return out;
}

TArrayOfFixedPoint ToFixedPoints(const QPolygonF& points)
{
    TArrayOfFixedPoint out;
    out.reserve(size_t(points.size()));
    for (const QPointF& p : points)
        out.push_back(ToFixedPoint(p));
    return out;
}

namespace {

// Points turned about the first one, rounded back to 16.16.
TArrayOfFixedPoint TurnAboutFirst(const TArrayOfFixedPoint& points, double degrees)
{
    // Whole turns leave the points exactly as they are.
    degrees = std::fmod(degrees, 360.0);
    if (points.empty() || degrees == 0.0)
        return points;
    QPolygonF p = FromFixedPoints(points);
    TurnCcw(p, p[0], degrees);
    return ToFixedPoints(p);
}

bool ClosedOutline(int shapeType, const TMySign_LAYER& s)
{
    return shapeType == stRectangle || shapeType == stEllipse || (shapeType == stLine && s.Closed);
}

} // namespace

TSignLayer::TSignLayer(int shapeType) : TKeyedLayer(LayerSign), ShapeType(shapeType)
{
    Settings.Points.assign(1, TFixedPoint{});
    Settings.LineColor = -1;
}

std::unique_ptr<TLayer> TSignLayer::Clone() const
{
    auto copy = std::make_unique<TSignLayer>(ShapeType);
    CopyKeyedTo(*copy);
    copy->Drawing = Drawing;
    copy->PointEdit = PointEdit;
    copy->SelPoint = SelPoint;
    return copy;
}

QPolygonF TSignLayer::Outline() const
{
    const TMySign_LAYER& s = Settings;
    const QPolygonF pts = FromFixedPoints(s.Points);
    switch (ShapeType) {
    case stLine:
        return pts;
    case stCurve:
        return QuadraticSpline(pts);
    case stRectangle:
    case stEllipse: {
        if (pts.size() < 2)
            return QPolygonF();
        QPolygonF outline = ShapeType == stRectangle ? RectangleCorners(pts[0], pts[1])
                                                     : EllipseOutline(pts[0], pts[1]);
        if (ShapeType == stRectangle)
            outline << outline[0];
        TurnCcw(outline, BoxCentre(pts[0], pts[1]), double(s.RotationTotal));
        return outline;
    }
    default:
        return QPolygonF();
    }
}

void TSignLayer::Draw(QImage& Frame, bool Final, int64_t Time)
{
    const TKeyEvaluation ev = EvaluateKeys(Settings, KeyList, Time);
    TMySign_LAYER& s = Settings;
    if (!ev.Drawn || s.Opacity <= 0 || Frame.isNull())
        return;
    const int opacity = std::min(s.Opacity, 255);
    const QColor line = WinColor(s.LineColor, opacity);
    const QColor fill = WinColor(s.FillColor, opacity);

    if (ShapeType == stLine || ShapeType == stCurve) {
        if (KeyList.empty()) {
            if (s.RotationTotal != s.AppliedRotation) {
                s.Points = TurnAboutFirst(s.Points, double(s.RotationTotal - s.AppliedRotation));
                s.AppliedRotation = s.RotationTotal;
            }
        } else {
            // The evaluation gave the unrotated points of the keys. The turn
            // they now carry is remembered too, so that deleting the keys
            // later does not turn them a second time.
            s.Points = TurnAboutFirst(s.Points, double(s.RotationTotal));
            s.AppliedRotation = s.RotationTotal;
        }
    }

    QPainter p(&Frame);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPolygonF outline = Outline();
    const bool closed = ClosedOutline(ShapeType, s);
    if (closed) {
        if (s.Filled)
            FillShape(p, outline, fill, line, scratch_);
        StrokeShape(p, outline, true, s.LineWidth, line, scratch_);
    } else {
        QPolygonF path = outline;
        if (s.Arrow && s.ArrowSize > 0 && path.size() >= 2) {
            // The line stops at the base of the head so that the two do not
            // cover each other (visible below full opacity).
            const QPolygonF trimmed = TrimPathEnd(path, s.ArrowSize);
            const QPolygonF head = ArrowHead(trimmed.back(), path.back(), s.ArrowSize);
            if (!head.isEmpty()) {
                path = trimmed;
                FillShape(p, head, line, line, scratch_);
            }
        }
        StrokeShape(p, path, false, s.LineWidth, line, scratch_);
    }

    if (Drawing)
        PaintDrawingFrame(p, Frame.width(), Frame.height());
    if (PointEdit && s.RotationTotal == 0 && !Final)
        PaintPointHandles(p, FromFixedPoints(s.Points), SelPoint, Frame.width());
}

void TSignLayer::AddKey()
{
    auto key = std::make_unique<TMySign_LAYER>(Settings);
    if (ShapeType == stLine || ShapeType == stCurve) {
        // Undo the turn the stored points carry: the rotation Draw applied
        // last (with keys, the evaluated RotationTotal).
        key->Points = TurnAboutFirst(Settings.Points, -double(Settings.AppliedRotation));
    }
    KeyList.push_back(std::move(key));
    LastKey = KeyList.back().get();
}

bool HitTest(const TSignLayer& layer, const QPointF& p)
{
    return PolylineHit(layer.Outline(), p);
}
