#pragma once
// A text layer: Unicode lines drawn plain, shadowed, outlined, along an
// ellipse, scrolling through a window or tiled over the frame, scaled,
// spaced and rotated, at the layer's opacity.
//
// Ownership: the layer owns its lines, settings, key records, glyph engine
// (FontCache) and work bitmaps; the bitmaps and cached outlines are kept
// between frames and rebuilt only when what they show changes.
//
// Threads: Draw runs on the compositor's thread or, for an editor, on the
// interface thread; one caller at a time (see layer.h).
#include "watermark/layers/keyed_layer.h"
#include "watermark/layers/masked_blend.h"
#include "watermark/layers/my_text_layer.h"
#include "watermark/layers/sprite_cache.h"
#include "watermark/layers/text_engine.h"

#include <QImage>
#include <QPointF>
#include <QStringList>
#include <vector>

// The offset of a line of width lineWidth inside a block of blockWidth:
// 0 when left-aligned or when the line is not narrower; blockWidth −
// lineWidth when right-aligned; (blockWidth − lineWidth) div 2 when centred.
int LineAlignOffset(const TMyTEXT_LAYER& settings, int blockWidth, int lineWidth);

// The scroll window's fades on its 32-bit grey mask, along the rows
// (vertical) or columns (horizontal), q = round(length / 4): fadeFar takes
// round(k × 255 / q) from the last q + 1 (k = 1 … q + 1), fadeNear takes
// 255 − (k − 1) × 255 / q from the first q − 1 (rounded, clamped at 0).
void ScrollFades(QImage& mask, bool vertical, bool fadeFar, bool fadeNear);

class TTextLayer : public TKeyedLayer<TMyTEXT_LAYER> {
public:
    explicit TTextLayer(const QStringList& lines);

    QStringList Lines;        // the watermark text, one string per line
    QImage Canvas32;          // the scroll window's colours (reused)
    TTextEngine FontCache;    // the font of the current Draw
    int64_t ScrollStart = 0;  // first key's time at the last evaluation (0 without keys)

    // Evaluates the key frames and paints the text. Writes back the
    // evaluated values, BlockWidth, BlockHeight, LineHeight, DrawnRect
    // (normal and scrolling modes) and LastTime. With Final False a
    // scrolling layer outlines its window.
    void Draw(QImage& Frame, bool Final, int64_t Time) override;
    // Lines, settings, keys and scroll start; no canvases, fonts or sprites.
    std::unique_ptr<TLayer> Clone() const override;

private:
    // Values of one Draw after evaluation.
    struct TBlock {
        int W = 0, H = 0;        // frame size
        int N = 0;               // lines
        int FS = 0, LS = 0;      // font height, line spacing
        int TH = 0, BW = 0;      // first line height, block width
        double X0 = 0, Y0 = 0;   // block position (first baseline)
        int A = 255;             // opacity
        int64_t R = 0;           // rotation in degrees
    };
    // What the tile cell shows; the cell is rebuilt when this changes.
    struct TTileKey {
        QStringList Lines;
        QString FontName;
        bool Bold = false, Italic = false;
        int FS = 0, LS = 0, CharSpacing = 0, ScaleW = 0, ScaleH = 0;
        TColor TextColor = 0, ShadowColor = 0, StrokeFillColor = 0;
        bool ShadowOn = false, StrokeOn = false, StrokeFill = false, ArcOn = false;
        int ShadowOffset = 0, StrokeWidth = 0, FillAlpha = 0;
        int ArcRadiusX = 0, ArcRadiusY = 0, ArcStart = 0, ArcEnd = 0;
        bool AlignLeft = false, AlignCenter = false, AlignRight = false;
        bool operator==(const TTileKey&) const = default;
    };

    int AlignOffset(const QString& line, int blockWidth);
    void DrawNormal(QImage& frame, const TBlock& b);
    // One line's outlines, placed for a pen at (0, 0), and its pen.
    struct TPlacedItems {
        TPaintList Items;
        QPointF Pen;
    };
    void PaintLines(QImage& frame, std::vector<TPlacedItems>&& lines);
    void DrawScroll(QImage& frame, bool final, const TBlock& b);
    void DrawTile(QImage& frame, const TBlock& b);
    void BuildTileCell(const TBlock& b);

    std::vector<TPlacedItems> LastLines; // normal mode: what the last Draw painted
    QImage Sprite;            // normal mode: LastLines as a premultiplied picture
    bool SpriteEmpty = false; // LastLines paint nothing inside the frame
    QPoint SpritePos;
    QSize SpriteFrameSize;
    QImage ScrollMask;   // the scroll window's mask (reused)
    TSpriteCache Sprites; // moving and scrolling lines' pictures
    QImage TileColor;    // one tile: colours and mask
    QImage TileMask;
    TTileKey TileKey;
    bool TileValid = false;
    TPreparedBlend TilePrepared;  // the turned tile canvas sampled at the frame pixels
    int64_t SampledRotation = 0;
    int SampledSpacing = 0;
    QSize SampledFrameSize;
};
