// TTextLayer: tile mode. One tile (colours and mask) is drawn once and kept
// while what it shows is unchanged; the frame-wide canvas of tiles is never
// built: the tiled blends read it through the tile's period.
#include "services/rounding.h"
#include "watermark/layers/arc_path.h"
#include "watermark/layers/masked_blend.h"
#include "watermark/layers/text_layer.h"
#include "watermark/layers/win_color.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int TileMargin = 3;
}

void TTextLayer::BuildTileCell(const TBlock& b)
{
    const TMyTEXT_LAYER& s = Settings;
    const int e = TileMargin;
    const int lh = b.TH + b.LS;
    const int so = s.ShadowOffset;
    const int64_t w64 = s.ArcOn ? 2 * static_cast<int64_t>(s.ArcRadiusX) + 6 : static_cast<int64_t>(b.BW) + 6;
    const int64_t h64 = s.ArcOn ? 2 * static_cast<int64_t>(s.ArcRadiusY) + 6 : static_cast<int64_t>(b.N) * lh + 6;
    if (w64 > 32767 || h64 > 32767) { // beyond any picture: nothing to tile
        TileColor = TileMask = QImage();
        return;
    }
    const int w = std::max<int>(1, static_cast<int>(w64));
    const int h = std::max<int>(1, static_cast<int>(h64));
    TileColor = QImage(w, h, QImage::Format_RGB32);
    TileMask = QImage(w, h, QImage::Format_RGB32);
    if (TileColor.isNull() || TileMask.isNull())
        return;
    TileColor.fill(WinColor(s.TextColor, 255));
    TileMask.fill(QColor(0, 0, 0));

    const QColor text = WinColor(s.TextColor, 255), shadow = WinColor(s.ShadowColor, 255);
    const QColor white(255, 255, 255, 255), halfWhite(255, 255, 255, 128), none(0, 0, 0, 0);
    TPaintList pc, pk; // the same outlines into the colours and the mask
    for (int j = 0; j < b.N; ++j) {
        const QString& line = Lines[j];
        const double y = static_cast<double>(lh) * (j + 1) + e;
        const double x = std::max(0, AlignOffset(line, b.BW)) + e;
        if (s.StrokeOn) {
            if (s.ShadowOn) {
                FontCache.DrawAndOutline(pc, x + so, y + so, line, WinColor(s.ShadowColor, s.StrokeFill ? 255 : 0),
                                         shadow, s.StrokeWidth);
                FontCache.DrawAndOutline(pk, x + so, y + so, line, s.StrokeFill ? halfWhite : none, halfWhite,
                                         s.StrokeWidth);
            }
            FontCache.DrawAndOutline(pc, x, y, line, WinColor(s.StrokeFillColor, s.StrokeFill ? b.A : 0), text,
                                     s.StrokeWidth);
            FontCache.DrawAndOutline(pk, x, y, line, s.StrokeFill ? white : none, white, s.StrokeWidth);
        } else if (s.ArcOn) {
            const int hOff = j * lh; // each further line sits on a smaller ellipse
            if (s.ArcRadiusX - hOff <= 0 || s.ArcRadiusY - hOff <= 0)
                continue; // no ellipse left for this line
            QPolygonF path = ArcPolyline(w / 2.0, h / 2.0, s.ArcRadiusX - hOff, s.ArcRadiusY - hOff, s.ArcStart,
                                         s.ArcEnd);
            if (s.ShadowOn) {
                path.translate(so, so);
                FontCache.DrawAlongPath(pc, path, line, shadow);
                FontCache.DrawAlongPath(pk, path, line, halfWhite);
                path.translate(-so, -so);
            }
            FontCache.DrawAlongPath(pc, path, line, text);
            FontCache.DrawAlongPath(pk, path, line, white);
        } else {
            if (s.ShadowOn) {
                FontCache.Draw(pc, x + so, y + so, line, shadow);
                FontCache.Draw(pk, x + so, y + so, line, halfWhite);
            }
            FontCache.Draw(pc, x, y, line, text);
            FontCache.Draw(pk, x, y, line, white);
        }
    }
    QPainter colors(&TileColor), mask(&TileMask);
    PaintItems(colors, pc);
    PaintItems(mask, pk);
}

void TTextLayer::DrawTile(QImage& frame, const TBlock& bIn)
{
    const TMyTEXT_LAYER& s = Settings;
    TBlock b = bIn;
    // TH is measured on the first line as it stands (no stand-in for an
    // empty line in tile mode).
    b.TH = FontCache.TextHeight(Lines[0]);
    b.BW = 0;
    for (const QString& line : Lines)
        b.BW = std::max(b.BW, FontCache.TextWidth(line));

    TTileKey key;
    key.Lines = Lines;
    key.FontName = s.FontName;
    key.Bold = s.Bold;
    key.Italic = s.Italic;
    key.FS = b.FS;
    key.LS = b.LS;
    key.CharSpacing = s.CharSpacing;
    key.ScaleW = s.ScaleW;
    key.ScaleH = s.ScaleH;
    key.TextColor = s.TextColor;
    key.ShadowColor = s.ShadowColor;
    key.StrokeFillColor = s.StrokeFillColor;
    key.ShadowOn = s.ShadowOn;
    key.StrokeOn = s.StrokeOn;
    key.StrokeFill = s.StrokeFill;
    key.ArcOn = s.ArcOn;
    key.ShadowOffset = s.ShadowOffset;
    key.StrokeWidth = s.StrokeWidth;
    key.FillAlpha = (s.StrokeOn && s.StrokeFill) ? b.A : 0; // the only use of the opacity in the tile
    key.ArcRadiusX = s.ArcRadiusX;
    key.ArcRadiusY = s.ArcRadiusY;
    key.ArcStart = s.ArcStart;
    key.ArcEnd = s.ArcEnd;
    key.AlignLeft = s.AlignLeft;
    key.AlignCenter = s.AlignCenter;
    key.AlignRight = s.AlignRight;
    const bool cellChanged = !TileValid || !(key == TileKey);
    if (cellChanged) {
        BuildTileCell(b);
        TileKey = key;
        TileValid = true;
    }
    if (TileColor.isNull() || TileMask.isNull())
        return; // a tile too large to allocate draws nothing

    // The canvas: a square of twice the frame width, tiled from its top-left
    // corner with black, transparent gaps, centred on the frame and shown
    // turned clockwise on screen by R about the centres.
    TTiling tiling;
    tiling.PeriodX = TileColor.width() + s.TileSpacing;
    tiling.PeriodY = TileColor.height() + s.TileSpacing;
    tiling.CanvasW = 2 * b.W;
    tiling.CanvasH = 2 * b.W;
    const int left = b.W / 2 - tiling.CanvasW / 2;
    const int top = b.H / 2 - tiling.CanvasH / 2;
    const QPointF frameCentre(left + tiling.CanvasW / 2, top + tiling.CanvasH / 2);
    const QPointF canvasCentre(tiling.CanvasW / 2, tiling.CanvasH / 2);

    // While the pattern moves (a turn animated by keys) it is blended
    // directly. Once it stands still for a second frame, its samples at the
    // frame pixels are kept, and each frame blends only the pixels it covers.
    const bool still = !cellChanged && b.R == SampledRotation && s.TileSpacing == SampledSpacing &&
                       frame.size() == SampledFrameSize;
    SampledRotation = b.R;
    SampledSpacing = s.TileSpacing;
    SampledFrameSize = frame.size();
    if (!still) {
        TilePrepared = TPreparedBlend();
        if (b.R != 0)
            TiledRotatedMaskedBlend(frame, TileColor, TileMask, tiling, b.A, -static_cast<double>(b.R), frameCentre,
                                    canvasCentre);
        else
            TiledMaskedBlend(frame, left, top, TileColor, TileMask, tiling, b.A);
        return;
    }
    if (TilePrepared.FrameSize != frame.size())
        TiledRotatedPrepare(TileColor, TileMask, tiling, -static_cast<double>(b.R), frameCentre, canvasCentre,
                            frame.size(), TilePrepared);
    PreparedMaskedBlend(frame, TilePrepared, b.A);
}
