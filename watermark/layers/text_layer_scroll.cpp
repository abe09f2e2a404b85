// TTextLayer: the scroll window (normal mode with ScrollOn).
#include "services/rounding.h"
#include "watermark/layers/masked_blend.h"
#include "watermark/layers/text_layer.h"
#include "watermark/layers/win_color.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ScrollMargin = 5;

// The editor's outline of the window: 5 white and 5 black pixels repeating
// along the edge of the colours, white along the edge of the mask.
void DashedEdge(QImage& colors, QImage& mask)
{
    const int w = colors.width(), h = colors.height();
    if (w < 1 || h < 1)
        return;
    int n = 0;
    auto put = [&](int x, int y) {
        colors.setPixel(x, y, ((n++ / 5) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        mask.setPixel(x, y, qRgb(255, 255, 255));
    };
    for (int x = 0; x < w; ++x)
        put(x, 0);
    for (int y = 1; y < h; ++y)
        put(w - 1, y);
    for (int x = w - 2; x >= 0 && h > 1; --x)
        put(x, h - 1);
    for (int y = h - 2; y >= 1 && w > 1; --y)
        put(0, y);
}

// Subtracts `amount` from the three channels of mask row or column `index`
// (0-based, a 32-bit mask), clamping at 0.
void FadeLine(QImage& mask, bool rows, int index, int amount)
{
    if (amount <= 0)
        return;
    auto fade = [amount](uchar* p) {
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uchar>(std::max(0, p[c] - amount));
    };
    if (rows) {
        uchar* p = mask.scanLine(index);
        for (int x = 0; x < mask.width(); ++x)
            fade(p + 4 * x);
    } else {
        for (int y = 0; y < mask.height(); ++y)
            fade(mask.scanLine(y) + 4 * index);
    }
}

} // namespace

// Rows (vertical) or columns (horizontal) are numbered from 1 at the top or
// left edge.
void ScrollFades(QImage& mask, bool vertical, bool fadeFar, bool fadeNear)
{
    const int length = vertical ? mask.height() : mask.width();
    const int q = RoundHalfEvenInt(0.25 * length);
    if (q <= 0)
        return;
    const double step = 255.0 / q;
    if (fadeFar) { // numbers length − q … length fade out
        double amount = 0.0;
        for (int number = length - q; number <= length; ++number) {
            amount += step;
            if (number >= 1)
                FadeLine(mask, vertical, number - 1, RoundHalfEvenInt(amount));
        }
    }
    if (fadeNear) { // numbers 1 … q − 1 fade in
        double amount = 255.0;
        for (int number = 1; number <= q - 1 && number <= length; ++number) {
            FadeLine(mask, vertical, number - 1, RoundHalfEvenInt(amount));
            amount = std::max(0.0, amount - step);
        }
    }
}

// Lines are drawn as plain or outlined scrolling text; arc text does not
// scroll (the window would not show it), so ArcOn is not looked at here.
void TTextLayer::DrawScroll(QImage& frame, bool final, const TBlock& b)
{
    TMyTEXT_LAYER& s = Settings;
    const int e = ScrollMargin;
    const int so = s.ShadowOffset;
    const int c = s.ShadowOn ? std::abs(so) : 0;
    const bool vertical = s.ScrollDirection == 1;
    const int n = b.N, th = b.TH, ls = b.LS, lh = th + ls, bw = b.BW;
    // One pixel every ScrollSpeed milliseconds; a speed the dialog cannot
    // give (0 or less) is taken as 1 rather than dividing by zero.
    const double speed = s.ScrollSpeed > 0 ? s.ScrollSpeed : 1.0;
    const double dist = static_cast<double>(LastTime - ScrollStart) / (1000.0 * speed);
    // Beyond any picture size a window cannot be made; keep the arithmetic
    // in range.
    const int length = RoundHalfEvenInt(std::clamp(s.ScrollLength, -1.0e6, 1.0e6));
    const int below = RoundHalfEvenInt(th * 0.38); // room reserved under a baseline

    int ww = 0, wh = 0;
    double penX = 0, firstBase = 0;
    if (!vertical) {
        ww = length + 2 * e + c;
        wh = n * th + (n - 1) * ls + 2 * e + c + below;
        penX = ww; // the text enters from the right
        // With a shadow up and left, the lines sit at the bottom of the
        // window; the first baseline is placed so that the last line ends
        // there (for one line this is the window height − E).
        firstBase = so > 0 ? th + e : wh - e - (n - 1) * lh;
    } else {
        ww = RoundHalfEvenInt(th * 0.1) + bw + 2 * e + c;
        wh = length + 2 * e + c + below;
        penX = so > 0 ? e : c + e;
        firstBase = wh + th; // the text enters from below
    }
    ww = std::max(ww, 1);
    wh = std::max(wh, 1);
    if (ww > 32767 || wh > 32767) { // no frame shows such a window
        s.DrawnRect = {RoundHalfEvenInt(b.X0), RoundHalfEvenInt(b.Y0 - th), RoundHalfEvenInt(b.X0 + ww),
                       RoundHalfEvenInt(b.Y0 - th + wh)};
        return;
    }

    if (Canvas32.size() != QSize(ww, wh) || Canvas32.format() != QImage::Format_RGB32) {
        Canvas32 = QImage(ww, wh, QImage::Format_RGB32);
        ScrollMask = QImage(ww, wh, QImage::Format_RGB32);
    }
    s.DrawnRect = {RoundHalfEvenInt(b.X0), RoundHalfEvenInt(b.Y0 - th), RoundHalfEvenInt(b.X0 + ww),
                   RoundHalfEvenInt(b.Y0 - th + wh)};
    if (Canvas32.isNull() || ScrollMask.isNull())
        return; // a window too large to allocate shows nothing
    Canvas32.fill(WinColor(s.TextColor, 255));
    ScrollMask.fill(QColor(0, 0, 0));
    if (!final)
        DashedEdge(Canvas32, ScrollMask);

    const QColor g = WinColor(s.TextColor, b.A);
    const QColor white(255, 255, 255, 255), halfWhite(255, 255, 255, 128), none(0, 0, 0, 0);
    // Each line is drawn into the colours and the mask at the same places;
    // its outlines are rendered once and stamped at every position.
    QPainter pc(&Canvas32), pk(&ScrollMask);
    Sprites.BeginFrame();
    TPaintList shadowC, shadowK, textC, textK; // one line, pen at (0, 0)
    auto shadowAt = [&](double x, double y) {
        Sprites.Paint(pc, shadowC, x, y);
        Sprites.Paint(pk, shadowK, x, y);
    };
    auto textAt = [&](double x, double y) {
        Sprites.Paint(pc, textC, x, y);
        Sprites.Paint(pk, textK, x, y);
    };

    for (int j = 0; j < n; ++j) {
        const QString& line = Lines[j];
        shadowC.clear();
        shadowK.clear();
        textC.clear();
        textK.clear();
        if (s.StrokeOn) {
            FontCache.DrawAndOutline(shadowC, 0, 0, line, WinColor(s.ShadowColor, s.StrokeFill ? 128 : 0),
                                     WinColor(s.ShadowColor, vertical ? 255 : 128), s.StrokeWidth);
            FontCache.DrawAndOutline(shadowK, 0, 0, line, s.StrokeFill ? halfWhite : none, halfWhite, s.StrokeWidth);
            FontCache.DrawAndOutline(textC, 0, 0, line, WinColor(s.StrokeFillColor, s.StrokeFill ? 255 : 0), g,
                                     s.StrokeWidth);
            FontCache.DrawAndOutline(textK, 0, 0, line, s.StrokeFill ? white : none, white, s.StrokeWidth);
        } else {
            FontCache.Draw(shadowC, 0, 0, line, WinColor(s.ShadowColor, 255));
            FontCache.Draw(shadowK, 0, 0, line, halfWhite);
            FontCache.Draw(textC, 0, 0, line, g);
            FontCache.Draw(textK, 0, 0, line, white);
        }
        double px = penX;
        if (!s.AlignLeft)
            px = (vertical ? 5 : ww) + AlignOffset(line, bw);
        const double base = firstBase + static_cast<double>(j) * lh;
        if (vertical) {
            const double v = base - dist;
            const double pitch = static_cast<double>(n) * lh;
            // Copies below the text, while they start inside the window.
            auto copies = [&](double extra, auto&& draw) {
                if (!s.ScrollLoop || pitch <= 0)
                    return;
                double vk = v;
                const double first = (n - 1) * lh + v + lh + extra;
                if (first <= 0) // skip the copies that have left the window
                    vk += std::floor(-first / pitch) * pitch;
                while ((n - 1) * lh + vk + ls + extra < wh) {
                    vk += pitch;
                    if ((n - 1) * lh + vk + lh + extra > 0)
                        draw(vk);
                }
            };
            if (s.ShadowOn) {
                if (v > 0)
                    shadowAt(px + so, v + so);
                copies(so, [&](double vk) { shadowAt(px + so, vk + so); });
            }
            if (s.StrokeOn ? v > 0 : v > -below)
                textAt(px, v);
            copies(0, [&](double vk) { textAt(px, vk); });
        } else {
            const double u = px - dist;
            // Copies to the right at a pitch of the block width.
            auto copies = [&](double extra, auto&& draw) {
                if (!s.ScrollLoop || bw <= 0)
                    return;
                double uk = u;
                const double first = uk + bw + extra;
                if (first <= 0)
                    uk += std::floor(-first / bw) * bw;
                while (bw + uk + extra < ww) {
                    uk += bw;
                    if (uk + bw + extra > 0)
                        draw(uk);
                }
            };
            if (s.ShadowOn) {
                if (bw + u + so > 0)
                    shadowAt(u + so, base + so);
                copies(so, [&](double uk) { shadowAt(uk + so, base + so); });
            }
            if (bw + u > 0)
                textAt(u, base);
            copies(0, [&](double uk) { textAt(uk, base); });
        }
    }
    pc.end();
    pk.end();

    ScrollFades(ScrollMask, vertical, s.ScrollFadeA, s.ScrollFadeB);
    MaskedBlend(frame, RoundHalfEvenInt(b.X0), RoundHalfEvenInt(b.Y0 - th - e), Canvas32, ScrollMask, b.A);
}
