#pragma once
// A shape layer: a polyline (open, closed or filled, with an optional arrow
// head), a smooth curve through points (optional arrow head), a rectangle or
// an ellipse, in a line colour and width, optionally filled, turned and at
// the layer's opacity. Points are frame pixels in 16.16 fixed point; they
// alone place the shape (PosX/PosY are kept for the editor's display).
//
// Ownership: the layer owns its settings and key records; LayerList owns
// the layer. Threads: as every layer (see layer.h). HitTest only reads the
// layer and runs on the interface thread.
#include "watermark/layers/keyed_layer.h"
#include "watermark/layers/my_sign_layer.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>

enum TShapeType : int { stLine = 0, stCurve = 1, stRectangle = 2, stEllipse = 3 };

class TSignLayer : public TKeyedLayer<TMySign_LAYER> {
public:
    // One point at the origin; LineColor -1 until the editor sets it.
    explicit TSignLayer(int ShapeType);

    const int ShapeType;  // 0 line, 1 curve, 2 rectangle, 3 ellipse
    bool Drawing = false; // the user is still placing points: frame shown
    bool PointEdit = false; // the points are being edited: handles shown
    int SelPoint = -1;    // grabbed point, -1 none

    // Lines and curves: without keys a changed RotationTotal turns Points
    // about the first point and is remembered in AppliedRotation; with keys
    // the interpolated points are turned by RotationTotal and stored (and
    // AppliedRotation follows, so the points stay right if the keys go).
    void Draw(QImage& Frame, bool Final, int64_t Time) override;

    // A copy of the settings and points. For lines and curves the points are
    // stored unrotated (turned back about the first point), so that Draw can
    // turn them again; rectangles and ellipses are turned about their centre
    // only when drawn, so their stored corners are unrotated already.
    void AddKey() override;
    // Shape, points, settings, keys and the editing flags; no work buffer.
    std::unique_ptr<TLayer> Clone() const override;

    // The outline as the editor sees it: line and curve in their stored
    // (already turned) points; rectangle and ellipse turned about their
    // centre. Closed outlines end on their first point.
    QPolygonF Outline() const;

private:
    QImage scratch_; // work buffer of semi-transparent strokes, kept between frames
};

// True when p (frame pixels) lies within 5 pixels of a segment of the
// shape's outline (lines: consecutive points without the closing segment).
bool HitTest(const TSignLayer& layer, const QPointF& p);

// 16.16 fixed point from pixels, rounded to nearest (halves to even).
TFixedPoint ToFixedPoint(const QPointF& p);
QPointF FromFixedPoint(const TFixedPoint& p);
QPolygonF FromFixedPoints(const TArrayOfFixedPoint& points);
TArrayOfFixedPoint ToFixedPoints(const QPolygonF& points);
