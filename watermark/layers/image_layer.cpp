/*
 * Draws a picture layer onto video frames, plain, turned or tiled. Each Draw evaluates the keys,
 * picks the animation frame for the time, scales picture and mask, and blends them. The scaled
 * pair, the packed form made from it and the sampled pattern of turned tiles are kept between
 * draws, each built from the one before, so the order of these steps matters. Normal blending
 * takes the packed routines where the frame allows; the rest goes through the per-channel masked
 * blend.
 */
#include "watermark/layers/image_layer.h"

#include "services/rounding.h"
#include "watermark/layers/blend_mode.h"
#include "watermark/layers/image_scaling.h"
#include "watermark/layers/key_frames.h"
#include "watermark/layers/masked_blend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The blend modes as the masked blend's per-channel functor.
struct TTableMode {
    const uint8_t* table;
    int operator()(int s, int d) const { return table[s * 256 + d]; }
};

// Calls f with one of two functor types, so f has to be a generic lambda; Normal has no table and
// gets its own functor.
template <class F>
void WithMode(int mode, F&& f)
{
    if (const uint8_t* t = BlendModeTable(mode))
        f(TTableMode{t});
    else
        f(TNormalBlendMode{});
}

// A corner turned about the centre the way the editor's hit box is made:
// distance, direction angle (whole degrees) and the result rounded.
QPoint TurnCornerRounded(int x, int y, int cx, int cy, double degrees)
{
    // With the corner 50 left of and 30 above the centre, distance 58.3 becomes 58 and the angle
    // 149; turned by 90 degrees it lands 30 left of and 50 below. Screen y grows downwards, hence
    // the minus signs.
    const double dx = x - cx, dy = y - cy;
    const double dist = RoundHalfEven(std::hypot(dx, dy));
    const double angle = RoundHalfEven(std::atan2(-dy, dx) * 180.0 / std::numbers::pi);
    const double a = (angle + degrees) * std::numbers::pi / 180.0;
    return QPoint(RoundHalfEvenInt(cx + dist * std::cos(a)), RoundHalfEvenInt(cy - dist * std::sin(a)));
}

QImage OpaqueMask(const QSize& size)
{
    QImage m(size, QImage::Format_BGR888);
    m.fill(Qt::white);
    return m;
}

// Layers draw on the formats the masked blend writes; anything else is
// drawn on a 32-bit copy that is converted back.
bool DirectFormat(const QImage& frame)
{
    return BlendBytesPerPixel(frame.format()) == 3 || BlendBytesPerPixel(frame.format()) == 4;
}

} // namespace

TImageLayer::TImageLayer(const QImage& picture, const QString& fileName, const QImage& mask)
    : TKeyedLayer(LayerImage), FileName(fileName)
{
    // The file wins; the picture and mask passed in serve only when it cannot be loaded.
    if (!LoadFrame(0)) {
        Picture = picture.convertToFormat(QImage::Format_BGR888);
        if (!mask.isNull() && mask.size() == picture.size())
            Mask = mask.convertToFormat(QImage::Format_BGR888);
        else
            Mask = OpaqueMask(Picture.size());
    }
    FrameIndex = 0;
}

std::unique_ptr<TLayer> TImageLayer::Clone() const
{
    // The copied images share their pixels with the originals until one side changes. The frame
    // source and the scaled images are not copied here, so the clone scales again at its first
    // draw.
    std::unique_ptr<TImageLayer> copy(new TImageLayer(TCloneTag{}));
    CopyKeyedTo(*copy);
    copy->FileName = FileName;
    copy->Picture = Picture;
    copy->Mask = Mask;
    copy->Animated = Animated;
    copy->KeepLooping = KeepLooping;
    copy->FrameDelay = FrameDelay;
    copy->FrameIndex = FrameIndex;
    copy->FrameCount = FrameCount;
    return copy;
}

bool TImageLayer::LoadFrame(int n)
{
    TPictureFrame frame;
    if (!source_.Load(FileName, Animated ? n : 0, frame))
        return false;
    FrameCount = frame.FrameCount;
    FrameDelay = frame.FrameDelay;
    Animated = FrameCount >= 2;
    Picture = std::move(frame.Picture);
    Mask = std::move(frame.Mask);
    return true;
}

void TImageLayer::AdvanceAnimation(int64_t elapsed)
{
    if (!Animated || FrameCount < 1)
        return;
    // elapsed is in microseconds, 10000 to the hundredth: 130000 at a FrameDelay of 4 is 3.25, so
    // frame 3, which a looping file of 3 frames shows as frame 0.
    int64_t k = RoundHalfEven(elapsed / 10000.0 / std::max(1, FrameDelay));
    if (k >= FrameCount && !KeepLooping)
        return; // the single run is over: the last frame loaded stays
    k %= FrameCount;
    // A time before the start gives a negative remainder: -1 with 3 frames becomes 2.
    if (k < 0)
        k += FrameCount;
    // FrameIndex moves only when the load worked, so a failed frame is tried again at the next
    // draw.
    if (k != FrameIndex && LoadFrame(int(k)))
        FrameIndex = int(k);
}

void TImageLayer::UpdateScaled(int w, int h)
{
    // A QImage's cacheKey changes when its pixels do, so a new animation frame or mask is noticed
    // without comparing pixels.
    if (scaledPictureKey_ == Picture.cacheKey() && scaledMaskKey_ == Mask.cacheKey() &&
        scaled_.size() == QSize(w, h))
        return;
    scaled_ = BilinearResize(Picture, w, h);
    scaledMask_ = BilinearResize(Mask.convertToFormat(QImage::Format_Grayscale8), w, h);
    scaledPictureKey_ = Picture.cacheKey();
    scaledMaskKey_ = Mask.cacheKey();
    packed_ = TPackedPicture();
}

const TPackedPicture& TImageLayer::Packed()
{
    // Built at first use, so layers that never take the packed path do not pay for it.
    if (packed_.isNull())
        packed_ = PackPicture(scaled_, scaledMask_);
    return packed_;
}

void TImageLayer::Draw(QImage& Frame, bool Final, int64_t Time)
{
    Q_UNUSED(Final);
    const TKeyEvaluation ev = EvaluateKeys(Settings, KeyList, Time);
    TMyIMAGE_LAYER& s = Settings;
    if (!ev.Drawn || s.Opacity <= 0 || Frame.isNull())
        return;
    if (!DirectFormat(Frame)) {
        // The copy's format has to pass DirectFormat, or this call would repeat without end.
        QImage work = Frame.convertToFormat(QImage::Format_RGB32);
        Draw(work, Final, Time);
        Frame = work.convertToFormat(Frame.format());
        return;
    }
    const int W = Frame.width(), H = Frame.height();
    const int x = RoundHalfEvenInt(W * s.PosX / 100.0);
    const int y = RoundHalfEvenInt(H * s.PosY / 100.0);

    // Has to come before the size is worked out and the cache checked, because it may replace
    // Picture and Mask.
    AdvanceAnimation(Time - ev.ScrollStart);
    if (Picture.isNull())
        return;
    if (Mask.size() != Picture.size())
        Mask = OpaqueMask(Picture.size());

    const QSize size = ScaledPictureSize(Picture.width(), Picture.height(), W, s.AutoSize, s.RelWidth,
                                         s.WidthPct, s.HeightPct);
    s.ScaledWidth = size.width();
    s.ScaledHeight = size.height();
    UpdateScaled(size.width(), size.height());
    if (scaled_.isNull() || scaledMask_.isNull())
        return; // a size too large to hold in memory draws nothing

    const int opacity = std::min(s.Opacity, 255);
    if (s.Tile) {
        DrawTiled(Frame, opacity);
    } else {
        turnedTiles_ = TPackedPicture(); // only tiled layers keep a sampled pattern
        DrawNormal(Frame, x, y, opacity);
    }
}

void TImageLayer::DrawNormal(QImage& frame, int x, int y, int opacity)
{
    TMyIMAGE_LAYER& s = Settings;
    const int w = scaled_.width(), h = scaled_.height();
    // Whole turns change nothing; keeping the angle small keeps its sine exact.
    const double r = std::fmod(double(s.RotationTotal), 360.0);
    // fmod gives exactly 0 for whole turns; 725 leaves 5 and -370 leaves -10.
    if (r == 0.0) {
        if (s.BlendMode == bmNormal && PackedBlendSupports(frame) && !Packed().isNull())
            PackedBlend(frame, x, y, Packed(), QRect(0, 0, w, h), opacity);
        else
            WithMode(s.BlendMode, [&](const auto& mode) {
                MaskedBlend(frame, x, y, scaled_, scaledMask_, opacity, mode);
            });
        s.DrawnRect = {x, y, x + w, y + h};
        return;
    }
    const int cx = x + w / 2, cy = y + h / 2;
    // The top-left corner turned about the centre; the picture turned about
    // that corner then turns about its centre as a whole.
    const double rad = r * std::numbers::pi / 180.0;
    const double dx = x - cx, dy = y - cy;
    // For a 200 x 100 picture at (100, 100) turned by 90 degrees the centre is (200, 150) and the
    // corner goes to (150, 250), the lower left: positive angles turn counter-clockwise.
    const QPointF corner(RoundHalfEven(cx + dx * std::cos(rad) + dy * std::sin(rad)),
                         RoundHalfEven(cy - dx * std::sin(rad) + dy * std::cos(rad)));
    if (s.BlendMode == bmNormal && PackedBlendSupports(frame) && !Packed().isNull())
        PackedRotatedBlend(frame, Packed(), TPackedCanvas::Plain(w, h), opacity, r, corner, QPointF(0, 0));
    else
        WithMode(s.BlendMode, [&](const auto& mode) {
            RotatedMaskedBlend(frame, scaled_, scaledMask_, opacity, r, corner, QPointF(0, 0), mode);
        });
    // These corners are rounded in polar form and can lie a pixel off the drawn ones: in the same
    // example the box runs from 149 to 251 across, while the picture spans 150 to 250.
    const QPoint corners[4] = {TurnCornerRounded(x, y, cx, cy, r), TurnCornerRounded(x + w, y, cx, cy, r),
                               TurnCornerRounded(x + w, y + h, cx, cy, r),
                               TurnCornerRounded(x, y + h, cx, cy, r)};
    TDrawnRect box{corners[0].x(), corners[0].y(), corners[0].x(), corners[0].y()};
    for (const QPoint& p : corners) {
        box.Left = std::min(box.Left, p.x());
        box.Top = std::min(box.Top, p.y());
        box.Right = std::max(box.Right, p.x());
        box.Bottom = std::max(box.Bottom, p.y());
    }
    s.DrawnRect = box;
}

void TImageLayer::DrawTiled(QImage& frame, int opacity)
{
    // Above this the sampled pattern would hold too much memory (4 bytes a
    // pixel); such frames are walked directly every time.
    constexpr qint64 MaxTurnedTilesPixels = 3840 * 2160;
    TMyIMAGE_LAYER& s = Settings;
    // Outside the frame, so that the editor's mouse never grabs a tiled layer.
    s.DrawnRect = {-100, -100, -10, -10};
    const int W = frame.width(), H = frame.height();
    // A canvas as large as the frame diagonal squared, so that a turned
    // pattern still covers the whole frame. The blend walks the described
    // canvas without building it.
    const int side = RoundHalfEvenInt(std::sqrt(double(W) * W + double(H) * H));
    // Not negative, so the periods are at least the tile's size and the divisions below cannot be
    // by zero.
    const int spacing = std::clamp(s.TileSpacing, 0, 100);
    TTiling tiling;
    tiling.PeriodX = scaled_.width() + spacing;
    tiling.PeriodY = scaled_.height() + spacing;
    tiling.CanvasW = side;
    tiling.CanvasH = side;
    const double r = std::fmod(double(s.RotationTotal), 360.0);
    // Centres the canvas on the frame: 1920 x 1080 has a side of 2203, which puts its corner at
    // (-141, -561).
    const int ox = W / 2 - side / 2, oy = H / 2 - side / 2;
    const int w = scaled_.width(), h = scaled_.height();
    const bool fast = s.BlendMode == bmNormal && PackedBlendSupports(frame) && !Packed().isNull();
    if (fast && r == 0.0) {
        turnedTiles_ = TPackedPicture();
        // Tile by tile, only the tiles that reach the frame.
        const int firstX = std::max(0, (-ox - w) / tiling.PeriodX * tiling.PeriodX);
        // Rounded down to a whole period to keep the grid in place: with oy -561, h 100 and a
        // period of 120 the rows start at 360; the next, at 480, is the first to reach the frame.
        const int firstY = std::max(0, (-oy - h) / tiling.PeriodY * tiling.PeriodY);
        for (int ty = firstY; ty < side && oy + ty < H; ty += tiling.PeriodY)
            for (int tx = firstX; tx < side && ox + tx < W; tx += tiling.PeriodX)
                PackedBlend(frame, ox + tx, oy + ty, Packed(),
                            QRect(0, 0, std::min(w, side - tx), std::min(h, side - ty)), opacity);
    } else if (fast) {
        // Opacity is not part of the key because it is applied when the pattern is blended.
        const TTurnedTilesKey key{Packed().Combined.cacheKey(), tiling.PeriodX, tiling.PeriodY, r, frame.size()};
        // The pattern is sampled only when the same key comes twice in a row, so a layer that
        // turns in every frame does not build one each time. The old key has to be compared before
        // the next line overwrites it.
        const bool seenBefore = key == lastTurnedKey_;
        lastTurnedKey_ = key;
        const QPointF framePivot(W / 2, H / 2), canvasPivot(side / 2, side / 2);
        const bool kept = !turnedTiles_.isNull() && turnedTilesKey_ == key;
        if (kept || (seenBefore && qint64(W) * H <= MaxTurnedTilesPixels)) {
            if (!kept) {
                turnedTiles_ = PackedTurnedPicture(
                    Packed(), TPackedCanvas::Tiled(w, h, tiling.PeriodX, tiling.PeriodY, side, side), r,
                    framePivot, canvasPivot, frame.size());
                turnedTilesKey_ = key;
            }
            // If the pattern could not be made, the tiles are walked directly below.
            if (!turnedTiles_.isNull()) {
                PackedBlend(frame, 0, 0, turnedTiles_, frame.rect(), opacity);
                return;
            }
        }
        PackedRotatedBlend(frame, Packed(), TPackedCanvas::Tiled(w, h, tiling.PeriodX, tiling.PeriodY, side, side),
                           opacity, r, framePivot, canvasPivot);
    } else {
        // This path does not read the pattern, so its memory is let go.
        turnedTiles_ = TPackedPicture();
        WithMode(s.BlendMode, [&](const auto& mode) {
            if (r != 0.0)
                TiledRotatedMaskedBlend(frame, scaled_, scaledMask_, tiling, opacity, r,
                                        QPointF(W / 2, H / 2), QPointF(side / 2, side / 2), mode);
            else
                TiledMaskedBlend(frame, ox, oy, scaled_, scaledMask_, tiling, opacity, mode);
        });
    }
}
