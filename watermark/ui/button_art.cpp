/*
 * Paints button pictures as one image of four equal cells, where the state number is also the
 * cell's index from the left. Both public functions walk the four states, take the colours of each
 * from FaceFor and paint a rounded gradient face. One then adds a glyph with an optional caption
 * under it, the other a caption alone. Nothing is kept between calls.
 */
#include "watermark/ui/button_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace {

// The fill runs from top to bottom of the cell; ink serves both the glyph and the caption, so the
// two match.
struct Face {
    QColor top, bottom, border, ink;
};

// A state other than 1, 2 or 3 gets the normal face. The accent changes only the base colour, so
// the disabled face is the same with or without it.
Face FaceFor(int state, bool accent)
{
    const QColor base = accent ? QColor(40, 118, 212) : QColor(58, 64, 74);
    switch (state) {
    case 1: // hover
        return {base.lighter(135), base.lighter(112), QColor(110, 170, 240), Qt::white};
    case 2: // pressed
        // The top is darkened more than the bottom, which turns the gradient of the normal and
        // hover faces round and makes the button look pushed in.
        return {base.darker(130), base.darker(115), QColor(40, 118, 212), QColor(225, 232, 240)};
    case 3: // disabled
        return {QColor(46, 50, 57), QColor(40, 44, 50), QColor(56, 60, 68), QColor(96, 102, 112)};
    default:
        return {base.lighter(112), base, QColor(78, 86, 98), QColor(236, 240, 245)};
    }
}

// The glyph inside box, in ink.
void DrawGlyph(QPainter& p, TButtonGlyph glyph, const QRectF& box, const QColor& ink)
{
    // The glyph is scaled by the shorter side, so it keeps its shape in a wide button. For a 30 ×
    // 26 button without a caption the box is 21 × 17: s is 17, the pen about 1.9 wide and r about
    // 6.1.
    const qreal s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    QPen pen(ink, std::max<qreal>(1.5, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal r = s * 0.36;
    // Points are given in units of r from the centre, with y growing downwards. The brush is
    // emptied again afterwards, so shapes drawn next are outlines unless they set it themselves.
    auto poly = [&](std::initializer_list<QPointF> pts, bool fill) {
        QPolygonF g;
        for (const QPointF& q : pts)
            g << c + q * r;
        p.setBrush(fill ? QBrush(ink) : Qt::NoBrush);
        p.drawPolygon(g);
        p.setBrush(Qt::NoBrush);
    };
    switch (glyph) {
    case TButtonGlyph::Add:
        p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
        break;
    case TButtonGlyph::Remove:
        p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        break;
    case TButtonGlyph::Text: {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(int(s * 0.8));
        f.setBold(true);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case TButtonGlyph::Image:
        p.drawRoundedRect(QRectF(c - QPointF(r, r * 0.8), c + QPointF(r, r * 0.8)), 2, 2);
        poly({{-0.8, 0.6}, {-0.2, -0.1}, {0.2, 0.3}, {0.45, 0.05}, {0.8, 0.6}}, true);
        // Needed again because poly has just emptied the brush; without it the dot would be a
        // ring.
        p.setBrush(ink);
        p.drawEllipse(c + QPointF(0.45 * r, -0.4 * r), r * 0.13, r * 0.13);
        break;
    case TButtonGlyph::Shape:
        p.drawEllipse(c + QPointF(-0.35 * r, -0.3 * r), r * 0.55, r * 0.55);
        p.drawRect(QRectF(c + QPointF(-0.05 * r, 0.0), c + QPointF(r, r * 0.9)));
        break;
    case TButtonGlyph::Effect:
        // Eight rays, 45 degrees apart. The odd ones are the diagonals and are shorter, from 0.25
        // r to 0.65 r instead of 0.35 r to r.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            const qreal in = i % 2 ? 0.25 : 0.35;
            const qreal out = i % 2 ? 0.65 : 1.0;
            p.drawLine(c + QPointF(qCos(a), qSin(a)) * r * in, c + QPointF(qCos(a), qSin(a)) * r * out);
        }
        break;
    case TButtonGlyph::Option:
        p.drawEllipse(c, r * 0.6, r * 0.6);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(c + QPointF(qCos(a), qSin(a)) * r * 0.6, c + QPointF(qCos(a), qSin(a)) * r * 0.95);
        }
        p.setBrush(ink);
        p.drawEllipse(c, r * 0.18, r * 0.18);
        break;
    case TButtonGlyph::Run:
    case TButtonGlyph::Play:
        poly({{-0.6, -0.85}, {0.85, 0}, {-0.6, 0.85}}, true);
        break;
    case TButtonGlyph::Pause:
        p.setBrush(ink);
        // The bars span −0.7 r to −0.25 r and 0.25 r to 0.7 r, so the pair is centred.
        p.drawRect(QRectF(c + QPointF(-0.7 * r, -0.8 * r), QSizeF(0.45 * r, 1.6 * r)));
        p.drawRect(QRectF(c + QPointF(0.25 * r, -0.8 * r), QSizeF(0.45 * r, 1.6 * r)));
        break;
    case TButtonGlyph::Stop:
        p.setBrush(ink);
        p.drawRect(QRectF(c - QPointF(0.7 * r, 0.7 * r), QSizeF(1.4 * r, 1.4 * r)));
        break;
    case TButtonGlyph::Camera:
        p.drawRoundedRect(QRectF(c + QPointF(-r, -0.55 * r), QSizeF(2 * r, 1.4 * r)), 2, 2);
        p.drawEllipse(c + QPointF(0, 0.15 * r), r * 0.4, r * 0.4);
        p.drawLine(c + QPointF(-0.4 * r, -0.75 * r), c + QPointF(0.2 * r, -0.75 * r));
        break;
    case TButtonGlyph::Menu:
        poly({{-0.6, -0.3}, {0.6, -0.3}, {0, 0.4}}, true);
        break;
    case TButtonGlyph::Sound:
    case TButtonGlyph::Mute:
        poly({{-0.9, -0.3}, {-0.45, -0.3}, {0.05, -0.8}, {0.05, 0.8}, {-0.45, 0.3}, {-0.9, 0.3}}, true);
        if (glyph == TButtonGlyph::Sound) {
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock: this runs from −50 to +50 degrees and so opens towards the speaker.
            p.drawArc(QRectF(c - QPointF(0.3 * r, 0.45 * r), QSizeF(0.9 * r, 0.9 * r)), -50 * 16, 100 * 16);
            p.drawArc(QRectF(c - QPointF(0.55 * r, 0.8 * r), QSizeF(1.6 * r, 1.6 * r)), -50 * 16, 100 * 16);
        } else {
            p.drawLine(c + QPointF(0.35 * r, -0.35 * r), c + QPointF(0.95 * r, 0.35 * r));
            p.drawLine(c + QPointF(0.35 * r, 0.35 * r), c + QPointF(0.95 * r, -0.35 * r));
        }
        break;
    case TButtonGlyph::Folder:
        poly({{-0.95, -0.65}, {-0.35, -0.65}, {-0.2, -0.45}, {0.95, -0.45}, {0.95, 0.7}, {-0.95, 0.7}}, false);
        break;
    case TButtonGlyph::Update:
        // The arc starts at 100 degrees and sweeps 280, ending at 20; the arrow head sits at its
        // start, next to the gap at the upper right.
        p.drawArc(QRectF(c - QPointF(r * 0.8, r * 0.8), QSizeF(1.6 * r, 1.6 * r)), 100 * 16, 280 * 16);
        poly({{-0.05, -1.0}, {0.35, -0.75}, {-0.05, -0.5}}, true);
        break;
    }
}

} // namespace

QImage ButtonPicture(TButtonGlyph glyph, QSize size, const QString& caption, bool accent)
{
    const int w = size.width(), h = size.height();
    QImage strip(4 * w, h, QImage::Format_ARGB32_Premultiplied);
    // The corners outside the rounded faces stay transparent, so whatever is behind the button
    // shows there.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int state = 0; state < 4; ++state) {
        const Face face = FaceFor(state, accent);
        // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside its
        // own cell. With w = 30, state 1 runs from 30.5 to 59.5 and its border covers 30 to 60.
        const QRectF cell(state * w + 0.5, 0.5, w - 1.0, h - 1.0);
        QLinearGradient g(cell.topLeft(), cell.bottomLeft());
        g.setColorAt(0, face.top);
        g.setColorAt(1, face.bottom);
        p.setPen(QPen(face.border, 1));
        p.setBrush(g);
        p.drawRoundedRect(cell, 6, 6);
        // Only the contents move by a pixel when pressed; the face stays in place.
        const qreal shift = state == 2 ? 1.0 : 0.0;
        QRectF glyphBox = cell.adjusted(4, 4, -4, -4).translated(shift, shift);
        if (!caption.isEmpty()) {
            QFont f(QStringLiteral("DejaVu Sans"));
            // The caption is 9 pixels high until the button reaches a height of 70, where h / 7
            // gives 10.
            f.setPixelSize(std::max(9, h / 7));
            p.setFont(f);
            const int textH = QFontMetrics(f).height();
            QRectF textBox(glyphBox.left(), glyphBox.bottom() - textH, glyphBox.width(), textH);
            p.setPen(face.ink);
            p.drawText(textBox, Qt::AlignCenter, caption);
            // The glyph gets what is left above the caption, less a gap of 2 pixels, and is
            // centred and scaled in that smaller box.
            glyphBox.setBottom(textBox.top() - 2);
            glyphBox.setTop(glyphBox.top() + 2);
        }
        DrawGlyph(p, glyph, glyphBox, face.ink);
    }
    return strip;
}

QImage ChoiceButtonPicture(QSize size, const QString& caption)
{
    const int w = size.width(), h = size.height();
    QImage strip(4 * w, h, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    // A height of 24 gives 6, raised to 9; 40 gives 10; from 44 on the size stays at 11.
    f.setPixelSize(std::clamp(h / 4, 9, 11));
    p.setFont(f);
    for (int state = 0; state < 4; ++state) {
        // The chosen one (disabled) shows the pressed accent face.
        const Face face = state == 3 ? FaceFor(2, true) : FaceFor(state, false);
        const QRectF cell(state * w + 0.5, 0.5, w - 1.0, h - 1.0);
        QLinearGradient g(cell.topLeft(), cell.bottomLeft());
        g.setColorAt(0, face.top);
        g.setColorAt(1, face.bottom);
        p.setPen(QPen(state == 3 ? QColor(150, 200, 255) : face.border, 1));
        p.setBrush(g);
        p.drawRoundedRect(cell, 5, 5);
        p.setPen(state == 3 ? QColor(Qt::white) : face.ink);
        // This tests the state and not the face, so the chosen cell, state 3, wears the pressed
        // face but keeps its caption unshifted.
        const qreal shift = state == 2 ? 1.0 : 0.0;
        p.drawText(cell.translated(shift, shift), Qt::AlignCenter, caption);
    }
    return strip;
}
