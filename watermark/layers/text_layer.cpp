#include "watermark/layers/text_layer.h"

#include "services/rounding.h"
#include "watermark/layers/arc_path.h"
#include "watermark/layers/key_frames.h"
#include "watermark/layers/masked_blend.h"
#include "watermark/layers/turn.h"
#include "watermark/layers/win_color.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

TTextLayer::TTextLayer(const QStringList& lines) : TKeyedLayer(LayerText), Lines(lines) {}

std::unique_ptr<TLayer> TTextLayer::Clone() const
{
    auto copy = std::make_unique<TTextLayer>(Lines);
    CopyKeyedTo(*copy);
    copy->ScrollStart = ScrollStart;
    return copy;
}

void TTextLayer::Draw(QImage& frame, bool final, int64_t time)
{
    if (Lines.isEmpty() || frame.isNull())
        return;
    const int bpp = BlendBytesPerPixel(frame.format());
    if (bpp != 3 && bpp != 4)
        return;
    const TKeyEvaluation e = EvaluateKeys(Settings, KeyList, time);
    if (!e.Drawn)
        return;
    ScrollStart = e.ScrollStart;
    TMyTEXT_LAYER& s = Settings;
    const int a = std::clamp(s.Opacity, 0, 255);
    if (a == 0)
        return;

    TBlock b;
    b.W = frame.width();
    b.H = frame.height();
    b.FS = s.AutoSize ? RoundHalfEvenInt(b.W * s.AutoFontRatio) : s.FontSize;
    b.LS = s.AutoSize ? RoundHalfEvenInt(b.H * s.AutoSpacingRatio) : s.LineSpacing;
    LastTime = time;
    FontCache.SetFont(s.FontName, s.Bold, s.Italic, b.FS);
    b.N = static_cast<int>(Lines.size());
    b.A = a;
    b.R = s.RotationTotal;
    b.X0 = s.PosX / 100.0 * b.W;
    b.Y0 = s.PosY / 100.0 * b.H;
    FontCache.SetSpacing(s.CharSpacing);
    FontCache.SetScale(s.ScaleW / 100.0, s.ScaleH / 100.0);
    FontCache.SetAngle(0);
    if (s.Tile) {
        DrawTile(frame, b);
        return;
    }
    // An empty first line is measured as a single space.
    b.TH = FontCache.TextHeight(Lines[0].isEmpty() ? QStringLiteral(" ") : Lines[0]);
    for (const QString& line : Lines)
        b.BW = std::max(b.BW, FontCache.TextWidth(line));
    s.BlockWidth = b.BW;
    s.BlockHeight = b.N * b.TH + (b.N - 1) * b.LS;
    s.LineHeight = b.TH;
    FontCache.SetAngle(b.R);
    if (s.ScrollOn)
        DrawScroll(frame, final, b);
    else
        DrawNormal(frame, b);
}

void TTextLayer::PaintLines(QImage& frame, std::vector<TPlacedItems>&& lines)
{
    bool sameItems = lines.size() == LastLines.size() && frame.size() == SpriteFrameSize;
    bool samePens = sameItems;
    for (size_t i = 0; sameItems && i < lines.size(); ++i) {
        sameItems = lines[i].Items == LastLines[i].Items;
        samePens = samePens && lines[i].Pen == LastLines[i].Pen;
    }
    samePens = samePens && sameItems;
    SpriteFrameSize = frame.size();

    if (!sameItems) {
        // New outlines or colours (a turning or fading layer): painted
        // straight onto the frame.
        Sprite = QImage();
        SpriteEmpty = false;
        QPainter p(&frame);
        for (const TPlacedItems& line : lines)
            PaintItems(p, line.Items, line.Pen.x(), line.Pen.y());
        LastLines = std::move(lines);
        return;
    }
    if (!samePens) {
        // The same lines moved: each is rendered once per quarter-pixel
        // phase and stamped.
        Sprite = QImage();
        SpriteEmpty = false;
        Sprites.BeginFrame();
        QPainter p(&frame);
        for (const TPlacedItems& line : lines)
            Sprites.Paint(p, line.Items, line.Pen.x(), line.Pen.y());
        LastLines = std::move(lines);
        return;
    }
    // A still layer (the same as on the frame before): rendered once into a
    // picture that is stamped on every frame.
    if (Sprite.isNull() && !SpriteEmpty) {
        TPaintList all;
        for (const TPlacedItems& line : LastLines)
            for (TPaintItem item : line.Items) {
                item.Transform *= QTransform::fromTranslate(line.Pen.x(), line.Pen.y());
                all.push_back(std::move(item));
            }
        const QRect r = PaintBounds(all) & frame.rect();
        SpriteEmpty = r.isEmpty();
        if (!SpriteEmpty) {
            Sprite = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
            Sprite.fill(Qt::transparent);
            QPainter sp(&Sprite);
            PaintItems(sp, all, -r.x(), -r.y());
            SpritePos = r.topLeft();
        }
    }
    if (!Sprite.isNull()) {
        QPainter p(&frame);
        p.drawImage(SpritePos, Sprite);
    }
}

int LineAlignOffset(const TMyTEXT_LAYER& s, int blockWidth, int lineWidth)
{
    if (s.AlignLeft || lineWidth >= blockWidth)
        return 0;
    if (s.AlignRight)
        return blockWidth - lineWidth;
    if (s.AlignCenter)
        return (blockWidth - lineWidth) / 2;
    return 0;
}

int TTextLayer::AlignOffset(const QString& line, int blockWidth)
{
    if (Settings.AlignLeft)
        return 0;
    return LineAlignOffset(Settings, blockWidth, FontCache.TextWidth(line)); // measured unrotated
}

void TTextLayer::DrawNormal(QImage& frame, const TBlock& b)
{
    TMyTEXT_LAYER& s = Settings;
    const int lh = b.TH + b.LS;
    const int blockH = b.N * b.TH + (b.N - 1) * b.LS;
    const double left = b.X0, right = b.X0 + b.BW;
    const double top = b.Y0 - b.TH, bottom = b.Y0 - b.TH + blockH;
    const QPointF centre(b.X0 + b.BW / 2.0, b.Y0 - b.TH + blockH / 2.0);
    const QColor g = WinColor(s.TextColor, b.A);
    const int half = RoundHalfEvenInt(b.A * 0.5);
    const int so = s.ShadowOffset;
    // The outline style takes precedence over the arc. Outlined text with
    // ArcOn set is then an ordinary block: it turns rigidly about its centre
    // and reports its DrawnRect, rather than turning each line about its own
    // start and leaving the editor a stale rectangle to hit-test.
    const bool arc = s.ArcOn && !s.StrokeOn;

    // Each line's outlines are placed for a pen at (0, 0) (an arc line: its
    // centre), so a layer that only moves paints the same lists again.
    std::vector<TPlacedItems> placed;
    placed.reserve(b.N);
    for (int j = 0; j < b.N; ++j) {
        const QString& line = Lines[j];
        const int d = AlignOffset(line, b.BW);
        QPointF pen(b.X0 + d, b.Y0 + static_cast<double>(j) * lh);
        if (b.R != 0 && !arc) // the whole block turns rigidly about its centre
            pen = TurnCcw(pen, centre, static_cast<double>(b.R));
        TPlacedItems item;
        TPaintList& p = item.Items;
        if (s.StrokeOn) {
            if (s.ShadowOn)
                FontCache.DrawAndOutline(p, so, so, line, WinColor(s.ShadowColor, s.StrokeFill ? half : 0),
                                         WinColor(s.ShadowColor, half), s.StrokeWidth);
            FontCache.DrawAndOutline(p, 0, 0, line, WinColor(s.StrokeFillColor, s.StrokeFill ? b.A : 0), g,
                                     s.StrokeWidth);
        } else if (arc) {
            FontCache.SetAngle(0);
            const double cx = b.X0 + d, cy = b.Y0;
            pen = QPointF(cx, cy);
            s.DrawnRect = {RoundHalfEvenInt(cx) - s.ArcRadiusX, RoundHalfEvenInt(cy) - s.ArcRadiusY,
                           RoundHalfEvenInt(cx) + s.ArcRadiusX, RoundHalfEvenInt(cy) + s.ArcRadiusY};
            const int h = j * lh; // each further line sits on a smaller ellipse
            if (s.ArcRadiusX - h <= 0 || s.ArcRadiusY - h <= 0)
                continue; // no ellipse left for this line
            QPolygonF path = ArcPolyline(0, 0, s.ArcRadiusX - h, s.ArcRadiusY - h, s.ArcStart, s.ArcEnd);
            if (b.R != 0)
                TurnCcw(path, QPointF(0, 0), static_cast<double>(b.R));
            if (s.ShadowOn) {
                path.translate(so, so);
                FontCache.DrawAlongPath(p, path, line, WinColor(s.ShadowColor, half));
                path.translate(-so, -so);
            }
            FontCache.DrawAlongPath(p, path, line, g);
        } else {
            if (s.ShadowOn)
                FontCache.Draw(p, so, so, line, WinColor(s.ShadowColor, half));
            FontCache.Draw(p, 0, 0, line, g);
        }
        item.Pen = pen;
        placed.push_back(std::move(item));
    }
    PaintLines(frame, std::move(placed));
    if (arc)
        return;

    // The bounding box of the block corners, turned like the text (distance,
    // direction and coordinates in whole numbers).
    const QPointF corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const QPointF& c : corners) {
        int x = RoundHalfEvenInt(c.x()), y = RoundHalfEvenInt(c.y());
        if (b.R != 0) {
            const double dx = c.x() - centre.x(), dy = c.y() - centre.y();
            const double dist = static_cast<double>(RoundHalfEven(std::hypot(dx, dy)));
            const double angle = static_cast<double>(RoundHalfEven(std::atan2(-dy, dx) * 180.0 / M_PI)) +
                                 FontCache.Angle();
            x = RoundHalfEvenInt(centre.x() + dist * std::cos(angle * M_PI / 180.0));
            y = RoundHalfEvenInt(centre.y() - dist * std::sin(angle * M_PI / 180.0));
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    s.DrawnRect = {x0, y0, x1, y1};
}
