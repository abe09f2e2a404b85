#include "watermark/layers/text_engine.h"

#include <QGlyphRun>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// Glyphs are shaped and outlined once at this em size and scaled to the
// requested cell height; outlines scale exactly, and advances stay precise.
constexpr int RefPixels = 200;

QFont LayoutFontFor(const QString& family, bool bold, bool italic)
{
    QFont f(family);
    f.setPixelSize(RefPixels);
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(false); // glyphs advance by their own widths plus the spacing
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    return f;
}

// Whether the face gives an outline for "!". A face without that character
// gives its missing-glyph box, which is an outline too; bitmap faces give
// none.
bool HasOutlines(const QRawFont& raw)
{
    if (!raw.isValid())
        return false;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("!"));
    return !glyphs.isEmpty() && !raw.pathForGlyph(glyphs[0]).isEmpty();
}

// The cell of a Windows font: usWinAscent and usWinDescent of the OS/2
// table, whether or not the font asks for its typographic metrics (Qt
// follows those when it does). Fonts without the table keep Qt's values.
void CellMetrics(const QRawFont& raw, double& ascent, double& descent)
{
    ascent = raw.ascent();
    descent = raw.descent();
    const QByteArray os2 = raw.fontTable("OS/2");
    const double unitsPerEm = raw.unitsPerEm();
    if (os2.size() < 78 || unitsPerEm <= 0)
        return;
    const double winAscent = qFromBigEndian<quint16>(os2.constData() + 74);
    const double winDescent = qFromBigEndian<quint16>(os2.constData() + 76);
    if (winAscent + winDescent <= 0)
        return;
    ascent = winAscent * raw.pixelSize() / unitsPerEm;
    descent = winDescent * raw.pixelSize() / unitsPerEm;
}

} // namespace

void TTextEngine::SetFont(const QString& face, bool bold, bool italic, int height)
{
    height = std::max(1, height);
    if (FontBuilt && face == Face && bold == Bold && italic == Italic && height == Height)
        return;
    Face = face;
    Bold = bold;
    Italic = italic;
    Height = height;

    QFont font = LayoutFontFor(face, bold, italic);
    // The face is judged as the system gives it: asked for outlines only, a
    // bitmap face would quietly become some other outline face.
    QFont asGiven = font;
    asGiven.setStyleStrategy(QFont::PreferDefault);
    if (!HasOutlines(QRawFont::fromFont(asGiven)))
        font = LayoutFontFor(QStringLiteral("Arial"), bold, italic);
    const QRawFont raw = QRawFont::fromFont(font);
    Family = raw.familyName();
    double ascent = 0.0, descent = 0.0;
    CellMetrics(raw, ascent, descent);
    const double cell = ascent + descent;
    // A Windows font height is the cell height, not the em size.
    CellScale = cell > 0 ? height / cell : 1.0;
    RefAscent = ascent;
    LayoutFont = font;
    FontBuilt = true;
    Lines.clear();
}

void TTextEngine::SetSpacing(double spacing)
{
    spacing = std::clamp(spacing, -5.0, 20.0);
    if (spacing != Spacing) {
        Spacing = spacing;
        ClearCache();
    }
}

void TTextEngine::SetScale(double sx, double sy)
{
    sx = std::clamp(sx, 0.001, 200.0);
    sy = std::clamp(sy, 0.001, 200.0);
    if (sx != ScaleX || sy != ScaleY) {
        ScaleX = sx;
        ScaleY = sy;
        ClearCache();
    }
}

void TTextEngine::SetAngle(int64_t degrees)
{
    int64_t a = degrees % 360;
    if (a > 180)
        a -= 360;
    else if (a < -180)
        a += 360;
    AngleDeg = static_cast<int>(a);
}

double TTextEngine::Ascent() const
{
    return RefAscent * CellScale * ScaleY;
}

void TTextEngine::ClearCache()
{
    // Shaping stays valid; only the scaled outlines go.
    for (auto it = Lines.begin(); it != Lines.end(); ++it) {
        it->Path = QPainterPath();
        it->Box = QRectF();
        it->Strokes.clear();
        it->Along.clear();
    }
}

void TTextEngine::AssignClusters(const QTextLayout& layout, const QTextLine& tl, const QString& text, TLine& line)
{
    // The letters' edges in visual order: the x of every cursor position,
    // both edges (they differ where right-to-left and left-to-right meet).
    std::vector<double> edges;
    for (int i = 0; i <= text.size(); ++i) {
        if (!layout.isValidCursorPosition(i))
            continue;
        edges.push_back(tl.cursorToX(i, QTextLine::Leading));
        edges.push_back(tl.cursorToX(i, QTextLine::Trailing));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end(), [](double a, double b) { return b - a < 1e-6; }),
                edges.end());
    line.ClusterX.clear();
    if (line.Glyphs.empty())
        return;
    if (edges.size() < 2) {
        // No carets to go by: every glyph is a letter of its own.
        for (size_t n = 0; n < line.Glyphs.size(); ++n) {
            line.Glyphs[n].Cluster = static_cast<int>(n);
            line.ClusterX.push_back(line.Glyphs[n].X);
        }
        const TGlyph& last = line.Glyphs.back();
        line.ClusterX.push_back(last.X + last.Advance);
        return;
    }
    // A glyph belongs to the letter whose span holds its pen: a mark sits
    // inside its base's span. Spans that start no glyph (carets inside a
    // ligature) are not letters of their own.
    int cluster = -1;
    std::ptrdiff_t current = -1;
    for (TGlyph& g : line.Glyphs) {
        std::ptrdiff_t k = std::upper_bound(edges.begin(), edges.end(), g.X + 0.01) - edges.begin() - 1;
        k = std::clamp<std::ptrdiff_t>(k, 0, static_cast<std::ptrdiff_t>(edges.size()) - 2);
        if (k != current) {
            current = k;
            ++cluster;
            line.ClusterX.push_back(edges[k]);
        }
        g.Cluster = cluster;
    }
    line.ClusterX.push_back(edges.back());
}

TTextEngine::TLine& TTextEngine::Line(const QString& text)
{
    auto it = Lines.find(text);
    if (it == Lines.end()) {
        if (Lines.size() > 256)
            Lines.clear(); // a layer has a few lines; keep the cache bounded
        TLine line;
        QTextLayout layout(text, LayoutFont);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine tl = layout.createLine();
        layout.endLayout();
        if (tl.isValid()) {
            const double baseline = tl.ascent();
            for (const QGlyphRun& run : layout.glyphRuns()) {
                const QRawFont raw = run.rawFont();
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
                for (qsizetype i = 0; i < indexes.size(); ++i) {
                    TGlyph g;
                    g.Outline = raw.pathForGlyph(indexes[i]);
                    g.Outline.translate(0, positions[i].y() - baseline);
                    g.X = positions[i].x();
                    g.Advance = i < advances.size() ? advances[i].x() : 0.0;
                    line.Glyphs.push_back(std::move(g));
                }
            }
            std::stable_sort(line.Glyphs.begin(), line.Glyphs.end(),
                             [](const TGlyph& a, const TGlyph& b) { return a.X < b.X; });
            AssignClusters(layout, tl, text, line);
        }
        it = Lines.insert(text, std::move(line));
    }
    TLine& line = *it;
    if (line.Path.isEmpty() && line.Box.isNull() && !line.Glyphs.empty()) {
        const double kx = CellScale * ScaleX, ky = CellScale * ScaleY;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (size_t n = 0; n < line.Glyphs.size(); ++n) {
            const TGlyph& g = line.Glyphs[n];
            const QTransform t(kx, 0, 0, ky, g.X * kx + static_cast<double>(g.Cluster) * Spacing, 0);
            path.addPath(t.map(g.Outline));
        }
        line.Path = path;
        line.Box = path.boundingRect();
        if (line.Box.isNull())
            line.Box = QRectF(0, 0, 0, 0.0001); // blank line: measured, nothing to draw
    }
    return line;
}

const QPainterPath& TTextEngine::LinePath(const QString& line)
{
    return Line(line).Path;
}

int TTextEngine::TextWidth(const QString& text)
{
    const QRectF box = Line(text).Box;
    if (box.width() <= 0)
        return 0;
    return static_cast<int>(std::ceil(box.right()) - std::floor(box.left()));
}

int TTextEngine::TextHeight(const QString& text)
{
    const QRectF box = Line(text).Box;
    if (box.height() <= 0.001)
        return 0;
    return static_cast<int>(std::ceil(box.bottom()) - std::floor(box.top()));
}

QTransform TTextEngine::PenTransform(double x, double y) const
{
    QTransform t = QTransform::fromTranslate(x, y);
    if (AngleDeg != 0)
        t.rotate(-AngleDeg); // Qt turns clockwise on screen for positive angles
    return t;
}

void TTextEngine::Draw(TPaintList& out, double x, double y, const QString& text, const QColor& color)
{
    const QPainterPath& path = LinePath(text);
    if (path.isEmpty() || color.alpha() == 0)
        return;
    out.push_back({path, PenTransform(x, y), color});
}

void TTextEngine::DrawAndOutline(TPaintList& out, double x, double y, const QString& text, const QColor& fill,
                                 const QColor& outline, double penWidth)
{
    TLine& line = Line(text);
    if (line.Path.isEmpty())
        return;
    const QTransform t = PenTransform(x, y);
    if (fill.alpha() != 0)
        out.push_back({line.Path, t, fill});
    if (outline.alpha() != 0) {
        const int key = static_cast<int>(std::lround(std::max(penWidth, 1.0) * 16));
        auto it = line.Strokes.find(key);
        if (it == line.Strokes.end()) {
            QPainterPathStroker stroker;
            stroker.setWidth(key / 16.0);
            stroker.setJoinStyle(Qt::RoundJoin);
            stroker.setCapStyle(Qt::RoundCap);
            it = line.Strokes.insert(key, stroker.createStroke(line.Path));
        }
        out.push_back({*it, t, outline});
    }
}

const QPainterPath& TTextEngine::AlongPath(const QPolygonF& polyline, const QString& text)
{
    TLine& line = Line(text);
    for (const auto& [poly, outline] : line.Along)
        if (poly == polyline)
            return outline;
    if (line.Along.size() >= 4)
        line.Along.erase(line.Along.begin());
    line.Along.emplace_back(polyline, QPainterPath());
    QPainterPath& out = line.Along.back().second;
    out.setFillRule(Qt::WindingFill);
    // Letters, not glyphs, are spread along the path, so combining marks
    // stay on their base.
    const size_t n = line.ClusterX.empty() ? 0 : line.ClusterX.size() - 1;
    if (n == 0 || polyline.size() < 2)
        return out;

    std::vector<double> cumulative(polyline.size(), 0.0);
    for (qsizetype i = 1; i < polyline.size(); ++i)
        cumulative[i] = cumulative[i - 1] + QLineF(polyline[i - 1], polyline[i]).length();
    const double length = cumulative.back();
    const double kx = CellScale * ScaleX, ky = CellScale * ScaleY;
    double occupied = 0.0;
    for (size_t k = 0; k < n; ++k)
        occupied += (line.ClusterX[k + 1] - line.ClusterX[k]) * kx + Spacing;
    const double gap = n > 1 ? (length - occupied) / static_cast<double>(n - 1) : 0.0;
    double at = n > 1 ? 0.0 : (length - occupied) / 2.0;
    const double ascent = Ascent();

    size_t next = 0; // the first glyph of letter k
    for (size_t k = 0; k < n; ++k) {
        const double advance = (line.ClusterX[k + 1] - line.ClusterX[k]) * kx;
        const double centre = std::clamp(at + advance / 2.0, 0.0, length);
        // The segment holding the centre, and the point and direction there.
        size_t seg = std::upper_bound(cumulative.begin(), cumulative.end(), centre) - cumulative.begin();
        seg = std::clamp<size_t>(seg, 1, polyline.size() - 1);
        const QPointF a = polyline[seg - 1], b = polyline[seg];
        const double segLen = cumulative[seg] - cumulative[seg - 1];
        const double f = segLen > 0 ? (centre - cumulative[seg - 1]) / segLen : 0.0;
        const QPointF point = a + (b - a) * f;
        const double direction = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / M_PI;
        QTransform t = QTransform::fromTranslate(point.x(), point.y());
        t.rotate(direction);
        t.translate(-advance / 2.0, ascent); // centred, the top of the cell on the path
        t.scale(kx, ky);
        for (; next < line.Glyphs.size() && line.Glyphs[next].Cluster == static_cast<int>(k); ++next) {
            const TGlyph& g = line.Glyphs[next];
            QTransform placed = t;
            placed.translate(g.X - line.ClusterX[k], 0);
            out.addPath(placed.map(g.Outline));
        }
        at += advance + Spacing + gap;
    }
    return out;
}

void TTextEngine::DrawAlongPath(TPaintList& out, const QPolygonF& polyline, const QString& text,
                                const QColor& color)
{
    if (color.alpha() == 0)
        return;
    const QPainterPath& path = AlongPath(polyline, text);
    if (!path.isEmpty())
        out.push_back({path, QTransform(), color});
}
