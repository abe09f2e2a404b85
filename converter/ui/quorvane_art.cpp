/*
 * Paints the program's icons and button pictures in code, so no image files are loaded. The public
 * functions except Logo keep their results in static variables and paint only on the first call
 * for a key. Some pictures build on others: the bar icons on the menu icons, two row pictures on
 * the entry pictures. The caches have no lock, so calls must stay on one thread, after the
 * application object exists.
 */
#include "converter/ui/quorvane_art.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace QuorvaneArt {

namespace {

struct Badge {
    const char* glyph;
    QRgb color;
};

// One colour and glyph per menu category, 0 "Recent" … 22 "User Defined".
const Badge kCategories[23] = {
    {"", 0x2876d4},   {"V", 0x2876d4}, {"A", 0x2a9d6a}, {"HD", 0x7a4cc2}, {"D", 0x1f5fa8}, {"F", 0xd2452b},
    {"Y", 0xc4302b},  {"P", 0x6b7785}, {"i", 0x8a96a3}, {"P", 0x4b5563}, {"TV", 0x3b3f45}, {"P", 0x24507c},
    {"3", 0x111827},  {"Z", 0xe0741b}, {"X", 0x4e9a06}, {"B", 0x222222}, {"P", 0x5b6b8c}, {"A", 0x7cb342},
    {"W", 0x1e88e5},  {"N", 0x1565c0}, {"D", 0x00897b}, {"M", 0x8e24aa}, {"U", 0xef6c00}};

// Draws a vertical gradient badge with a darker rim and a centred white label. The half-pixel
// inset puts the one-pixel pen on whole pixels: at 16 × 16 the rectangle runs from 0.5 to 15.5, so
// the rim covers pixels 0 and 15 and is not cut off.
QPixmap Rounded(int w, int h, const QColor& color, const QString& glyph, int radius, int pixelSize)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color.darker(110));
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, glyph);
    return pm;
}

QPixmap ClockIcon(const QColor& color)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(130), 1));
    p.setBrush(color);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
    return pm;
}

}  // namespace

// An n outside 0..22 gives a null pixmap, which also keeps the index inside the 23-entry table.
// Category 0 has an empty glyph and gets the clock. Longer glyphs use a smaller font: n = 3, "HD",
// is drawn at 7 pixels, n = 1, "V", at 10.
QPixmap CategoryIcon(int n)
{
    static QHash<int, QPixmap> cache;
    if (n < 0 || n > 22)
        return {};
    if (!cache.contains(n)) {
        const QColor c = QColor::fromRgb(kCategories[n].color);
        cache[n] = n == 0 ? ClockIcon(c)
                          : Rounded(16, 16, c, QString::fromLatin1(kCategories[n].glyph), 3,
                                    strlen(kCategories[n].glyph) > 1 ? 7 : 10);
    }
    return cache[n];
}

// Category 0 has no place in the bar, so k runs 0..21 and is shifted by one: k = 2 takes category
// 3, "HD". The rim repeats the badge's 3-pixel radius and so lies on its edge.
QPixmap BarCategoryIcon(int k)
{
    // The bar shows the icon of category k + 1 with a light rim, so it stands
    // out on the dark strip.
    static QHash<int, QPixmap> cache;
    if (k < 0 || k > 21)
        return {};
    if (!cache.contains(k)) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.drawPixmap(0, 0, CategoryIcon(k + 1));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 160), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        cache[k] = pm;
    }
    return cache[k];
}

// The colour comes from the hash of the exact name, so two names may share one, and "mp4" and
// "MP4" are cached apart. Labels over five letters are cut to four: "matroska" becomes "MATR" at 8
// pixels, while "avi" becomes "AVI" at 10.
QPixmap ProfileIcon(const QString& iconName)
{
    static QHash<QString, QPixmap> cache;
    if (!cache.contains(iconName)) {
        // A steady colour per name, from a small palette.
        static const QRgb palette[] = {0x2876d4, 0x2a9d6a, 0x7a4cc2, 0xd2452b, 0x00897b,
                                       0xef6c00, 0x4b5563, 0x1565c0, 0x8e24aa, 0x6b8e23};
        const QColor c = QColor::fromRgb(palette[qHash(iconName) % std::size(palette)]);
        QString label = iconName.toUpper();
        if (label.size() > 5)
            label = label.left(4);
        cache[iconName] = Rounded(32, 24, c, label, 4, label.size() > 3 ? 8 : 10);
    }
    return cache[iconName];
}

// An index other than 1 is drawn as a file entry, so an unknown index still gives a picture.
QPixmap EntryImage(int index)
{
    static QHash<int, QPixmap> cache;
    if (!cache.contains(index)) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        if (index == 1) {
            // Merge entry: two overlapping film frames.
            p.setPen(QPen(kAccent.darker(130), 1));
            p.setBrush(kAccent.lighter(150));
            p.drawRoundedRect(QRectF(0.5, 0.5, 10, 9), 1.5, 1.5);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(5.5, 5.5, 10, 9), 1.5, 1.5);
        } else {
            // File entry: a film frame with sprocket holes.
            p.setPen(QPen(kText, 1));
            p.setBrush(QColor(70, 86, 104));
            p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // Holes 2 pixels wide at a step of 3 leave 1-pixel gaps: x = 2, 5, 8, 11 and 14.
            for (int x = 2; x < 15; x += 3) {
                p.drawRect(x, 3, 2, 1);
                p.drawRect(x, 12, 2, 1);
            }
            p.setBrush(kAccent.lighter(140));
            p.drawRect(3, 5, 10, 6);
        }
        cache[index] = pm;
    }
    return cache[index];
}

// Drawn cases leave the switch and are cached at the end; the merge and piece rows return early
// with an entry picture, cached here under their own index.
QPixmap RowImage(int index)
{
    static QHash<int, QPixmap> cache;
    if (cache.contains(index))
        return cache[index];
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 1: {  // Effect: a sparkle
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(239, 108, 0));
        QPainterPath star;
        star.moveTo(8, 1);
        star.lineTo(9.8, 6.2);
        star.lineTo(15, 8);
        star.lineTo(9.8, 9.8);
        star.lineTo(8, 15);
        star.lineTo(6.2, 9.8);
        star.lineTo(1, 8);
        star.lineTo(6.2, 6.2);
        star.closeSubpath();
        p.drawPath(star);
        break;
    }
    case 2:  // Merge
        return cache[index] = EntryImage(1);
    case 3:  // Clip: scissors-like bracket of a span
        p.setPen(QPen(QColor(42, 157, 106), 2));
        p.drawLine(2, 3, 2, 13);
        p.drawLine(14, 3, 14, 13);
        p.setPen(QPen(QColor(42, 157, 106), 1.5));
        p.drawLine(4, 8, 12, 8);
        break;
    case 4:  // Crop: the two crop corners
        p.setPen(QPen(QColor(122, 76, 194), 2));
        p.drawPolyline(QPolygonF({QPointF(4, 1), QPointF(4, 12), QPointF(15, 12)}));
        p.drawPolyline(QPolygonF({QPointF(1, 4), QPointF(12, 4), QPointF(12, 15)}));
        break;
    case 5:  // value row: a small dot
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 160, 172));
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    default:  // piece row
        return cache[index] = EntryImage(0);
    }
    // Ending the painter first lets the cache share the pixels; copying a pixmap that is still
    // being painted makes a deep copy.
    p.end();
    return cache[index] = pm;
}

// The bands start at y = 0, 21 and 42, so a state is shown by cutting out its 21-pixel band.
QImage ProfileBarStrip()
{
    static QImage strip;
    if (!strip.isNull())
        return strip;
    strip = QImage(489, 63, QImage::Format_RGB32);
    QPainter p(&strip);
    // The first two bands run from light to dark, the third from dark to light, which makes it
    // look pressed in.
    const QColor tops[3] = {QColor(58, 132, 222), QColor(78, 152, 236), QColor(30, 92, 170)};
    const QColor bottoms[3] = {QColor(30, 96, 178), QColor(44, 114, 200), QColor(40, 110, 196)};
    for (int s = 0; s < 3; ++s) {
        QLinearGradient g(0, s * 21, 0, s * 21 + 21);
        g.setColorAt(0, tops[s]);
        g.setColorAt(1, bottoms[s]);
        p.fillRect(0, s * 21, 489, 21, g);
        p.setPen(QColor(255, 255, 255, s == 2 ? 30 : 70));
        p.drawLine(0, s * 21, 488, s * 21);
        p.setPen(QColor(16, 52, 98));
        p.drawLine(0, s * 21 + 20, 488, s * 21 + 20);
        // The drop-down mark at the right end.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(248, 248, 248));
        const int y = s * 21 + 8;
        p.drawPolygon(QPolygonF({QPointF(470, y), QPointF(480, y), QPointF(475, y + 6)}));
        // Switched off again so that the next band's lines stay sharp.
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    return strip;
}

// State s has its centre at x = s * 105 + 52.5, so 52.5, 157.5, 262.5 and 367.5. The radius 46
// plus half the 2-pixel pen reaches 47, which leaves 5.5 pixels clear inside each square.
QImage RunButtonPicture()
{
    static QImage picture;
    if (!picture.isNull())
        return picture;
    picture = QImage(4 * 105, 105, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faces[4] = {kAccent, kAccent.lighter(118), kAccent.darker(125), QColor(160, 170, 182)};
    for (int s = 0; s < 4; ++s) {
        const QPointF c(s * 105 + 52.5, 52.5);
        QRadialGradient g(c - QPointF(14, 18), 70);
        g.setColorAt(0, faces[s].lighter(150));
        g.setColorAt(1, faces[s]);
        p.setPen(QPen(faces[s].darker(140), 2));
        p.setBrush(g);
        p.drawEllipse(c, 46, 46);
        // The "go" arrow.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, s == 3 ? 170 : 240));
        // Moves the arrow of the third, darker face 1.5 pixels; the value is added to x and y
        // alike, so it goes right and down.
        const double dx = s == 2 ? 1.5 : 0;
        p.drawPolygon(QPolygonF({c + QPointF(-13 + dx, -22 + dx), c + QPointF(24 + dx, 0 + dx),
                                 c + QPointF(-13 + dx, 22 + dx)}));
    }
    return picture;
}

// Measures are shares of size, so the logo scales: at 72 the rounded square starts at 2.88 and is
// 66.24 wide.
QPixmap Logo(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kAccent.lighter(130));
    g.setColorAt(1, kAccent.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, size * 0.2, size * 0.2);
    // Two arrows turning into each other: one file becoming another.
    p.setPen(QPen(Qt::white, size * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc = r.adjusted(size * 0.22, size * 0.22, -size * 0.22, -size * 0.22);
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock. The arcs run from
    // 30 to 170 and from 210 to 350 degrees, leaving 40-degree gaps at the left and right.
    p.drawArc(arc, 30 * 16, 140 * 16);
    p.drawArc(arc, 210 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double a = size * 0.09;
    // 0.94 and 0.34 are about the cosine and sine of 20 degrees, so this head sits on the circle
    // at 160 degrees, near the end of the upper arc, pointing down. The second head mirrors it at
    // 340 degrees, pointing up.
    const QPointF e1 = arc.center() + QPointF(-arc.width() / 2 * 0.94, -arc.height() / 2 * 0.34);
    p.drawPolygon(QPolygonF({e1 + QPointF(-a, -a * 0.2), e1 + QPointF(a, -a * 0.2), e1 + QPointF(0, a)}));
    const QPointF e2 = arc.center() + QPointF(arc.width() / 2 * 0.94, arc.height() / 2 * 0.34);
    p.drawPolygon(QPolygonF({e2 + QPointF(-a, a * 0.2), e2 + QPointF(a, a * 0.2), e2 + QPointF(0, -a)}));
    return pm;
}

}  // namespace QuorvaneArt
