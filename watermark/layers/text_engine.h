#pragma once
// The glyph engine of text layers: a font built for a cell height, spacing,
// scale and angle, line measurement and the drawing operations the layer
// uses (fill, fill and outline, along a path), all on glyph outlines
// (QPainterPath). The operations append filled outlines to a paint list,
// which the layer draws anti-aliased with QPainter.
//
// Glyph outlines, whole-line outlines and stroke outlines are cached and
// reused across frames until the font, scale or spacing change, so a layer
// that does not change costs only the rasterising of its paths per frame.
//
// Owned by one text layer; used by one thread at a time (the thread that
// draws the layer). Needs a QGuiApplication for the font database.
#include "watermark/layers/paint_list.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <cstdint>
#include <vector>

class QTextLayout;
class QTextLine;

class TTextEngine {
public:
    // Builds the font: face, style and cell height (ascent + descent) in
    // pixels, as a Windows font height. A face whose outline for "!" is
    // missing (bitmap fonts) is replaced by "Arial". Rebuilds only when one
    // of the values changed.
    void SetFont(const QString& face, bool bold, bool italic, int height);
    // Extra advance after every glyph, clamped to −5 … 20 pixels.
    void SetSpacing(double spacing);
    // Glyph scale factors, each clamped to 0.001 … 200.
    void SetScale(double sx, double sy);
    // Whole degrees, normalised to −180 … 180; glyphs and the pen direction
    // turn counter-clockwise on screen about the pen origin.
    void SetAngle(int64_t degrees);
    int Angle() const { return AngleDeg; }
    QString FamilyInUse() const { return Family; }
    double Ascent() const; // of the cell, at the current vertical scale

    // Width and height of the union of the glyph outline boxes of one line
    // drawn from (0, 0), unrotated, as whole pixels (the boxes' outer pixel
    // edges).
    int TextWidth(const QString& line);
    int TextHeight(const QString& line);
    // The outline of one line, pen at (0, 0), baseline y = 0, unrotated.
    const QPainterPath& LinePath(const QString& line);

    // Glyph outlines of the line filled with the colour, pen at (x, y).
    void Draw(TPaintList& out, double x, double y, const QString& line, const QColor& color);
    // Filled with `fill` (skipped when its alpha is 0), then every contour
    // stroked with `outline` and the pen width.
    void DrawAndOutline(TPaintList& out, double x, double y, const QString& line, const QColor& fill,
                        const QColor& outline, double penWidth);
    // Glyphs spread evenly along the whole polyline (the free length shared
    // equally between the gaps), each centred on its point, turned to the
    // local direction, with the top of the text on the path.
    void DrawAlongPath(TPaintList& out, const QPolygonF& path, const QString& line, const QColor& color);
    // The outline DrawAlongPath fills (cached for the last few polylines).
    const QPainterPath& AlongPath(const QPolygonF& path, const QString& line);

private:
    struct TGlyph {
        QPainterPath Outline; // reference size, pen at (0, 0)
        double X = 0.0;       // pen position at the reference size
        double Advance = 0.0;
        int Cluster = 0;      // the letter it belongs to, counted from the left
    };
    struct TLine {
        std::vector<TGlyph> Glyphs;
        // Left edge of every letter (grapheme cluster) in visual order at the
        // reference size, and the right edge of the last. A letter is a base
        // with its combining marks, or a ligature: spacing and the path put
        // letters apart, never the glyphs of one letter.
        std::vector<double> ClusterX;
        QPainterPath Path;     // at the current scale and spacing
        QRectF Box;
        QHash<int, QPainterPath> Strokes; // stroke outlines by pen width × 16
        // Outlines along the last few polylines (a line and its shadow).
        std::vector<std::pair<QPolygonF, QPainterPath>> Along;
    };
    TLine& Line(const QString& line);
    // Numbers the line's glyphs by letter and fills ClusterX.
    static void AssignClusters(const QTextLayout& layout, const QTextLine& tl, const QString& text, TLine& line);
    void ClearCache();
    QTransform PenTransform(double x, double y) const;

    QString Face;
    bool Bold = false;
    bool Italic = false;
    int Height = 0;
    bool FontBuilt = false;
    QString Family;
    QFont LayoutFont;        // the face at the reference pixel size
    double CellScale = 1.0;  // reference size → requested cell height
    double RefAscent = 0.0;
    double Spacing = 0.0;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    int AngleDeg = 0;
    QHash<QString, TLine> Lines;
};
