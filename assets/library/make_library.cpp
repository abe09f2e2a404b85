// Draws the stock watermark library into <program folder>/Example: a
// handful of pictures with transparency per category (badges, corner marks,
// stamps, icons, frames) and animated GIFs for "Animated". Everything is the
// project's own drawing; the build runs this once and the program lists
// what it finds. The user's own folder "User" is never touched.
#include "gif_writer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Set by main before the first drawing function runs; Save and SaveGif build their folders from
// it.
QString g_root;
// Counts pictures and animations together for the closing message.
int g_written = 0;

QImage Canvas(int w, int h)
{
    // The pixels of a new QImage are undefined, so the fill is what makes the background
    // transparent. The premultiplied format suits QPainter's blending.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Creates the category folder when needed and replaces a file of the same name. A failed write
// ends the program with 1, so the build step fails instead of leaving a partial library unnoticed.
void Save(const QString& category, const QString& name, const QImage& img)
{
    const QString folder = g_root + QLatin1Char('/') + category;
    QDir().mkpath(folder);
    if (!img.save(folder + QLatin1Char('/') + name, "PNG")) {
        std::fprintf(stderr, "make_library: could not write %s/%s\n", qPrintable(folder), qPrintable(name));
        std::exit(1);
    }
    ++g_written;
}

// delay is in hundredths of a second. It is passed as a list of one, which WriteAnimatedGif
// repeats for the remaining frames.
void SaveGif(const QString& name, const std::vector<QImage>& frames, int delay)
{
    const QString folder = g_root + QStringLiteral("/Animated");
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + name);
    // Opening for writing empties an existing file, so a shorter animation leaves no old bytes
    // behind it.
    if (!f.open(QIODevice::WriteOnly) || f.write(WriteAnimatedGif(frames, {delay})) < 0) {
        std::fprintf(stderr, "make_library: could not write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
    ++g_written;
}

QFont Font(int px, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, keeps the drawing independent of the screen's resolution
    // setting.
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Text as a path centred on (cx, cy), so it can be filled and outlined.
QPainterPath TextPath(const QString& text, const QFont& font, QPointF centre)
{
    QPainterPath p;
    // The text is first laid out with its baseline at the origin, then moved by the centre of its
    // outline. It is therefore centred on the visible letters, not on the font's line height.
    p.addText(0, 0, font, text);
    const QRectF b = p.boundingRect();
    return p.translated(centre - b.center());
}

// White text with a dark edge: it reads on light and dark video alike.
void OutlinedText(QPainter& p, const QPainterPath& text)
{
    // The pen is centred on the outline, so half of its 3 pixels falls over the white fill and
    // half outside it. Pen and brush stay changed for the caller.
    p.setPen(QPen(QColor(0, 0, 0, 180), 3));
    p.setBrush(Qt::white);
    p.drawPath(text);
}

// A rubber stamp: a rounded double border and the word, turned a little.
QImage Stamp(const QString& word, QColor c, double angle, int px)
{
    const QFont f = Font(px);
    const QRectF tb = TextPath(word, f, {0, 0}).boundingRect();
    // Leaves 30 pixels beside the word and 22 above and below it for the two borders.
    const int w = int(tb.width()) + 60, h = int(tb.height()) + 44;
    // A canvas just large enough for the turned stamp.
    const double a = qDegreesToRadians(std::abs(angle));
    // The bounding box of a turned rectangle, plus 8 pixels for the pen. With w = 200, h = 80 and
    // 12 degrees it is 195.6 + 16.6, cut to 212, plus 8 = 220 wide, and 41.6 + 78.3, cut to 119,
    // plus 8 = 127 high. The absolute angle is used because a turn either way needs the same room.
    QImage img = Canvas(int(w * std::cos(a) + h * std::sin(a)) + 8, int(w * std::sin(a) + h * std::cos(a)) + 8);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle before the turn, so the stamp rotates about its own centre
    // and the shapes below can be given around (0, 0).
    p.translate(img.width() / 2.0, img.height() / 2.0);
    p.rotate(angle);
    // Set once on the colour, so borders and word are equally translucent.
    c.setAlpha(220);
    p.setPen(QPen(c, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-w / 2.0, -h / 2.0, w, h), 12, 12);
    p.setPen(QPen(c, 2));
    // The thin border lies 9 pixels inside the thick one, with a smaller radius to follow its
    // corners.
    p.drawRoundedRect(QRectF(-w / 2.0 + 9, -h / 2.0 + 9, w - 18, h - 18), 8, 8);
    p.fillPath(TextPath(word, f, {0, 0}), c);
    return img;
}

// A round badge with a ring of text-free dots and a word in the middle.
QImage Badge(const QString& word, QColor inner, QColor outer, int size = 128)
{
    QImage img = Canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 4 holds the outer half of the rim: at size 128 the pen is 5.3 wide, so 2.7 lies
    // outside the circle.
    const QRectF r(4, 4, size - 8, size - 8);
    // The light centre is moved up and to the left, which makes the disc look domed.
    QRadialGradient g(r.center() - QPointF(size / 6.0, size / 6.0), size * 0.75);
    g.setColorAt(0, inner.lighter(140));
    g.setColorAt(1, inner);
    p.setPen(QPen(outer, size / 24.0));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    // 24 dots, one each 15 degrees, at 0.40 of the size from the centre and so inside the rim.
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        p.drawEllipse(r.center() + QPointF(std::cos(a), std::sin(a)) * (size * 0.40), size / 64.0, size / 64.0);
    }
    // Longer words get smaller letters: at size 128, PREMIUM gives 115.2 / 7 = 16 pixels and BEST
    // 28. The lower bound of 3 limits the size for short words and keeps an empty word from
    // dividing by zero.
    QPainterPath t = TextPath(word, Font(int(size * 0.9 / std::max<qsizetype>(3, word.size()))), r.center());
    p.setPen(QPen(outer, 2));
    p.setBrush(Qt::white);
    p.drawPath(t);
    return img;
}

// A seal: a star-burst edge around a disc.
QImage Seal(const QString& word, QColor c, int size = 140)
{
    QImage img = Canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath burst;
    const QPointF o(size / 2.0, size / 2.0);
    // Odd steps use the smaller radius, which gives 24 teeth. Step 48 lands on the starting point
    // again and closes the outline. The larger radius, 0.49 of the size, stays just inside the
    // canvas.
    for (int i = 0; i <= 48; ++i) {
        const double a = i * M_PI / 24;
        const double rr = (i % 2 ? 0.44 : 0.49) * size;
        const QPointF q = o + QPointF(std::cos(a), std::sin(a)) * rr;
        i ? burst.lineTo(q) : burst.moveTo(q);
    }
    p.fillPath(burst, c);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(o, size * 0.34, size * 0.34);
    // As in Badge, the length of the word sets the letter size: at size 140, NEW gives 112 / 3 =
    // 37 pixels and SALE 28.
    p.fillPath(TextPath(word, Font(int(size * 0.8 / std::max<qsizetype>(3, word.size()))), o), Qt::white);
    return img;
}

QPainterPath Heart(QRectF r)
{
    QPainterPath h;
    const double x = r.x(), y = r.y(), w = r.width(), hh = r.height();
    // Starts at the bottom tip, climbs the left side to the notch a quarter of the way down, and
    // returns along the mirrored right side. Some control points lie outside r, but the curve
    // stays within it and fills about four fifths of its width.
    h.moveTo(x + w / 2, y + hh);
    h.cubicTo(x - w * 0.1, y + hh * 0.55, x + w * 0.05, y - hh * 0.1, x + w / 2, y + hh * 0.25);
    h.cubicTo(x + w * 0.95, y - hh * 0.1, x + w * 1.1, y + hh * 0.55, x + w / 2, y + hh);
    return h;
}

QPainterPath Star(QPointF o, double outer, double inner, int points, double turn = -M_PI / 2)
{
    QPainterPath s;
    // Even steps are tips and odd steps are notches, so five points take steps 0 to 10, the last
    // on top of the first. The default turn puts the first tip straight up, because y grows
    // downwards.
    for (int i = 0; i <= points * 2; ++i) {
        const double a = turn + i * M_PI / points;
        const QPointF q = o + QPointF(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer);
        i ? s.lineTo(q) : s.moveTo(q);
    }
    s.closeSubpath();
    return s;
}

// A picture drawn by fn on a square canvas.
QImage Draw(int size, const std::function<void(QPainter&, double)>& fn)
{
    QImage img = Canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The size arrives as a double, so fractions such as s / 2 in the callbacks are not cut to
    // whole numbers.
    fn(p, size);
    return img;
}

void Protection()
{
    // QPainter turns clockwise for positive angles, so the negative ones here make the word rise
    // to the right.
    Save("Protection", "sample.png", Stamp(QStringLiteral("SAMPLE"), QColor(200, 30, 30), -12, 40));
    Save("Protection", "draft.png", Stamp(QStringLiteral("DRAFT"), QColor(30, 80, 200), -8, 44));
    // Stamp grows its canvas with the word, so long words are given smaller letters to keep the
    // picture from becoming very wide.
    Save("Protection", "confidential.png", Stamp(QStringLiteral("CONFIDENTIAL"), QColor(180, 0, 40), -10, 30));
    Save("Protection", "do_not_copy.png", Stamp(QStringLiteral("DO NOT COPY"), QColor(60, 60, 60), 0, 30));
    Save("Protection", "copyright.png", Draw(128, [](QPainter& p, double s) {
        // White with a dark edge, so it reads on light and dark video alike.
        QPainterPath ring;
        ring.addEllipse(QRectF(6, 6, s - 12, s - 12));
        // A second ellipse in the same path: the default odd-even filling leaves the inner one
        // empty, which gives a ring 10 pixels wide.
        ring.addEllipse(QRectF(16, 16, s - 32, s - 32));
        const QPainterPath c = TextPath(QStringLiteral("C"), Font(72), {s / 2, s / 2});
        p.setPen(QPen(QColor(0, 0, 0, 160), 3));
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawPath(ring);
        p.drawPath(c);
    }));
    Save("Protection", "preview_only.png", Stamp(QStringLiteral("PREVIEW ONLY"), QColor(230, 120, 0), 8, 28));
}

void Business()
{
    Save("Business", "premium.png", Badge(QStringLiteral("PREMIUM"), QColor(20, 60, 130), QColor(230, 190, 60)));
    Save("Business", "new.png", Seal(QStringLiteral("NEW"), QColor(220, 40, 40)));
    Save("Business", "sale.png", Seal(QStringLiteral("SALE"), QColor(240, 140, 0)));
    // The outer colour draws the rim and also the edge of the word, so with white here the letters
    // have no contrasting outline.
    Save("Business", "best_price.png", Badge(QStringLiteral("BEST"), QColor(30, 130, 60), QColor(255, 255, 255)));
    Save("Business", "approved.png", Stamp(QStringLiteral("APPROVED"), QColor(20, 140, 60), -6, 36));
}

void Love()
{
    Save("Love", "heart.png", Draw(128, [](QPainter& p, double s) {
        QRadialGradient g(QPointF(s * 0.35, s * 0.35), s * 0.7);
        g.setColorAt(0, QColor(255, 120, 140));
        g.setColorAt(1, QColor(200, 0, 40));
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(g);
        // The insets leave room for the 4 pixel pen around the heart.
        p.drawPath(Heart(QRectF(10, 14, s - 20, s - 24)));
    }));
    Save("Love", "two_hearts.png", Draw(140, [](QPainter& p, double s) {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(240, 60, 110, 230));
        p.drawPath(Heart(QRectF(8, 20, s * 0.55, s * 0.5)));
        p.setBrush(QColor(255, 150, 180, 230));
        // Drawn second, so it lies over the first heart; the alpha of 230 lets a little of that
        // one show through.
        p.drawPath(Heart(QRectF(s * 0.38, s * 0.36, s * 0.55, s * 0.5)));
    }));
    Save("Love", "heart_outline.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(QPen(QColor(230, 30, 80), 8));
        p.setBrush(Qt::NoBrush);
        // Only the stroke is drawn, so the middle stays transparent. The larger insets make room
        // for the 8 pixel pen.
        p.drawPath(Heart(QRectF(12, 16, s - 24, s - 28)));
    }));
    Save("Love", "love.png", Stamp(QStringLiteral("LOVE"), QColor(220, 30, 90), -10, 44));
}

void Festival()
{
    Save("Festival", "star.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(QPen(QColor(200, 120, 0), 3));
        p.setBrush(QColor(255, 210, 40));
        // The centre is 4 pixels low because a five-pointed star reaches less far down than up. At
        // size 128 it spans about 8 to 117, close to the middle of the canvas.
        p.drawPath(Star({s / 2, s / 2 + 4}, s * 0.47, s * 0.2, 5));
    }));
    Save("Festival", "snowflake.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(QPen(QColor(220, 240, 255), 6, Qt::SolidLine, Qt::RoundCap));
        const QPointF o(s / 2, s / 2);
        // Six arms, 60 degrees apart. Each has two pairs of twigs, at 0.25 and 0.36 of the size
        // from the centre, that lean 0.7 radians (about 40 degrees) to either side of the arm.
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(o, o + d * (s * 0.45));
            for (double k : {0.25, 0.36}) {
                const QPointF b = o + d * (s * k);
                for (double t : {a + 0.7, a - 0.7})
                    p.drawLine(b, b + QPointF(std::cos(t), std::sin(t)) * (s * 0.1));
            }
        }
    }));
    Save("Festival", "gift.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 50));
        p.drawRoundedRect(QRectF(14, 44, s - 28, s - 56), 6, 6);
        p.setBrush(QColor(230, 60, 70));
        p.drawRoundedRect(QRectF(8, 30, s - 16, 22), 5, 5);
        p.setBrush(QColor(255, 215, 60));
        // The ribbon goes over box and lid: it starts at the lid's top, 30, and at size 128 ends
        // at 116, the same as the box.
        p.drawRect(QRectF(s / 2 - 8, 30, 16, s - 42));
        p.setPen(QPen(QColor(255, 215, 60), 7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(s / 2 - 34, 8, 30, 22));
        p.drawEllipse(QRectF(s / 2 + 4, 8, 30, 22));
    }));
    Save("Festival", "balloons.png", Draw(140, [](QPainter& p, double s) {
        const QColor c[3] = {QColor(230, 50, 60), QColor(40, 140, 230), QColor(250, 190, 30)};
        const QPointF at[3] = {{s * 0.3, s * 0.34}, {s * 0.68, s * 0.3}, {s * 0.5, s * 0.5}};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(QColor(80, 80, 80), 2));
            // The string begins at 0.17 of the size below the balloon's centre, just inside its
            // 0.18 radius. The balloon is painted afterwards and hides that end. The three strings
            // meet at one point near the bottom.
            p.drawLine(at[i] + QPointF(0, s * 0.17), QPointF(s / 2, s - 6));
            p.setPen(Qt::NoPen);
            p.setBrush(c[i]);
            p.drawEllipse(at[i], s * 0.14, s * 0.18);
        }
    }));
    Save("Festival", "party.png", Stamp(QStringLiteral("PARTY!"), QColor(150, 40, 200), 6, 40));
}

void Icons()
{
    Save("Icon", "play.png", Draw(112, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawEllipse(QRectF(4, 4, s - 8, s - 8));
        QPainterPath t;
        // The triangle reaches further right than left, which puts its centre of mass at about
        // 0.51 of the width. Centring its box instead would make it look shifted to the left.
        t.moveTo(s * 0.4, s * 0.28);
        t.lineTo(s * 0.74, s * 0.5);
        t.lineTo(s * 0.4, s * 0.72);
        t.closeSubpath();
        p.fillPath(t, Qt::white);
    }));
    Save("Icon", "camera.png", Draw(112, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 60, 80));
        p.drawRoundedRect(QRectF(6, s * 0.3, s - 12, s * 0.56), 10, 10);
        p.drawRoundedRect(QRectF(s * 0.34, s * 0.18, s * 0.32, s * 0.2), 5, 5);
        p.setBrush(QColor(200, 220, 240));
        // The lens sits at 0.58 of the height, the middle of a body that runs from 0.3 to 0.86.
        p.drawEllipse(QPointF(s / 2, s * 0.58), s * 0.19, s * 0.19);
        p.setBrush(QColor(40, 118, 212));
        p.drawEllipse(QPointF(s / 2, s * 0.58), s * 0.11, s * 0.11);
    }));
    Save("Icon", "music.png", Draw(112, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 60));
        p.drawEllipse(QPointF(s * 0.32, s * 0.76), s * 0.14, s * 0.1);
        p.drawEllipse(QPointF(s * 0.76, s * 0.66), s * 0.14, s * 0.1);
        p.drawRect(QRectF(s * 0.42, s * 0.14, 8, s * 0.62));
        p.drawRect(QRectF(s * 0.86, s * 0.06, 8, s * 0.6));
        QPainterPath beam;
        beam.moveTo(s * 0.42, s * 0.14);
        // The beam goes on to the right edge of the second stem, hence the added 8, the width of a
        // stem. Its upper edge joins the tops of the two stems at 0.14 and 0.06.
        beam.lineTo(s * 0.86 + 8, s * 0.06);
        beam.lineTo(s * 0.86 + 8, s * 0.2);
        beam.lineTo(s * 0.42, s * 0.28);
        p.fillPath(beam, QColor(40, 40, 60));
    }));
    Save("Icon", "check.png", Draw(112, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 160, 70));
        p.drawEllipse(QRectF(4, 4, s - 8, s - 8));
        p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The path is open and drawn as a polyline, so the green brush still set does not fill the
        // angle of the tick.
        p.drawPolyline(QPolygonF{{s * 0.28, s * 0.52}, {s * 0.44, s * 0.68}, {s * 0.74, s * 0.34}});
    }));
    Save("Icon", "warning.png", Draw(112, [](QPainter& p, double s) {
        QPainterPath t;
        t.moveTo(s / 2, 8);
        t.lineTo(s - 6, s - 10);
        t.lineTo(6, s - 10);
        t.closeSubpath();
        p.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 200, 0));
        p.drawPath(t);
        // Placed at 0.62 of the height because a triangle's centre of mass is below its middle: (8
        // + 102 + 102) / 3 = 70.7 of 112 pixels.
        p.fillPath(TextPath(QStringLiteral("!"), Font(56), {s / 2, s * 0.62}), QColor(40, 40, 40));
    }));
}

// Frames: a border with a transparent middle.
QImage FrameBorder(int w, int h, QColor c, int width, double radius)
{
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, width));
    p.setBrush(Qt::NoBrush);
    // A pen spreads evenly to both sides of its path, so the path is set in by half the width plus
    // 1. With a width of 16 it starts at 9 and the border covers pixels 1 to 17.
    p.drawRoundedRect(QRectF(width / 2.0 + 1, width / 2.0 + 1, w - width - 2, h - width - 2), radius, radius);
    return img;
}

void Feature()
{
    Save("Feature", "corners.png", Draw(200, [](QPainter& p, double s) {
        const double a = 8, l = 46;
        // The dark pass comes first and is wider: 12 against 7 leaves an edge of 2.5 pixels on
        // each side of the white.
        for (const auto& [colour, width] : {std::pair{QColor(0, 0, 0, 150), 12}, std::pair{QColor(255, 255, 255, 235), 7}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
            for (QPointF c : {QPointF(a, a), QPointF(s - a, a), QPointF(s - a, s - a), QPointF(a, s - a)}) {
                // The signs make both arms of each bracket point inwards from its corner. The
                // corners lie 8 pixels in, and the wide pen reaches 6 pixels beyond them, so
                // nothing is cut off.
                const double dx = c.x() < s / 2 ? l : -l, dy = c.y() < s / 2 ? l : -l;
                p.drawLine(c, c + QPointF(dx, 0));
                p.drawLine(c, c + QPointF(0, dy));
            }
        }
    }));
    Save("Feature", "corner_ribbon.png", Draw(160, [](QPainter& p, double s) {
        QPainterPath band;
        // Both long edges run at 45 degrees, from (0.35, 0) to (1, 0.65) and from (0.62, 0) to (1,
        // 0.38) of the size. The word, turned by 45 degrees about (0.74, 0.26), therefore lies
        // along the middle of the band.
        band.moveTo(s * 0.35, 0);
        band.lineTo(s * 0.62, 0);
        band.lineTo(s, s * 0.38);
        band.lineTo(s, s * 0.65);
        band.closeSubpath();
        p.fillPath(band, QColor(210, 30, 40));
        p.save();
        p.translate(s * 0.74, s * 0.26);
        p.rotate(45);
        p.fillPath(TextPath(QStringLiteral("NEW"), Font(22), {0, 0}), Qt::white);
        p.restore();
    }));
    Save("Feature", "frame_white.png", [] {
        // FrameBorder with width 16 places its path at 9, 9 with 302 × 222 pixels. The white line
        // below uses the same rectangle, so its 10 pixels leave 3 dark ones on each side.
        QImage img = FrameBorder(320, 240, QColor(0, 0, 0, 140), 16, 18);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Source mode replaces the dark border under the white line instead of blending with it,
        // so the line keeps its own colour and alpha.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setPen(QPen(QColor(255, 255, 255, 235), 10));
        p.drawRoundedRect(QRectF(9, 9, 302, 222), 16, 16);
        return img;
    }());
    Save("Feature", "frame_gold.png", [] {
        QImage img = FrameBorder(320, 240, QColor(212, 170, 60), 14, 4);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(120, 80, 20), 2));
        // The gold border ends at 15 and this 2 pixel line starts at 19, which leaves a
        // transparent gap of 4.
        p.drawRect(QRectF(20, 20, 280, 200));
        return img;
    }());
    Save("Feature", "film_strip.png", [] {
        QImage img = Canvas(320, 240);
        QPainter p(&img);
        p.fillRect(QRect(0, 0, 320, 28), QColor(20, 20, 20, 230));
        p.fillRect(QRect(0, 212, 320, 28), QColor(20, 20, 20, 230));
        // Clear mode erases whatever it covers, so the holes become fully transparent; painting a
        // transparent colour in the normal mode would change nothing.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // Holes 12 pixels wide start at 8, 32 and so on up to 296, thirteen to a strip, and the
        // last ends at 308, inside the canvas.
        for (int x = 8; x < 320; x += 24) {
            p.fillRect(QRect(x, 8, 12, 12), Qt::transparent);
            p.fillRect(QRect(x, 220, 12, 12), Qt::transparent);
        }
        return img;
    }());
}

void Digital()
{
    Save("Digital", "hd.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(QPen(Qt::white, 5));
        p.setBrush(QColor(0, 0, 0, 140));
        // The box runs from 0.22 to 0.78 of the height, so text centred at s / 2 is also centred
        // in the box.
        p.drawRoundedRect(QRectF(6, s * 0.22, s - 12, s * 0.56), 10, 10);
        p.fillPath(TextPath(QStringLiteral("HD"), Font(52), {s / 2, s / 2}), Qt::white);
    }));
    Save("Digital", "4k.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 118, 212, 220));
        p.drawRoundedRect(QRectF(6, s * 0.22, s - 12, s * 0.56), 10, 10);
        p.fillPath(TextPath(QStringLiteral("4K"), Font(54), {s / 2, s / 2}), Qt::white);
    }));
    Save("Digital", "live.png", Draw(140, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 20, 30, 230));
        p.drawRoundedRect(QRectF(4, s * 0.3, s - 8, s * 0.4), 8, 8);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * 0.2, s / 2), 8, 8);
        // Centred at 0.6 of the width instead of the middle, to leave room for the dot at 0.2.
        p.fillPath(TextPath(QStringLiteral("LIVE"), Font(34), {s * 0.6, s / 2}), Qt::white);
    }));
    Save("Digital", "pixels.png", Draw(128, [](QPainter& p, double s) {
        // A fixed pattern that looks random but comes out the same on each run: in the top row the
        // first two cells give 0 and 2 and are drawn, the third gives 14 % 5 = 4 and is left out.
        // Over the 8 × 8 grid green stays at or below 232 and blue at or above 116, both valid
        // colour values.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x * 7 + y * 3) % 5 < 3)
                    p.fillRect(QRectF(x * s / 8 + 1, y * s / 8 + 1, s / 8 - 2, s / 8 - 2),
                               QColor(0, 120 + x * 16, 200 - y * 12, 210));
    }));
    Save("Digital", "rec.png", Draw(140, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 20, 20));
        p.drawEllipse(QPointF(s * 0.2, s / 2), s * 0.1, s * 0.1);
        // OutlinedText sets its own pen and brush, so the red dot has to be drawn before it.
        OutlinedText(p, TextPath(QStringLiteral("REC"), Font(40), {s * 0.62, s / 2}));
    }));
}

void Cute()
{
    Save("Cute", "smile.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(QPen(QColor(120, 80, 0), 4));
        p.setBrush(QColor(255, 220, 60));
        p.drawEllipse(QRectF(6, 6, s - 12, s - 12));
        p.setBrush(QColor(60, 40, 0));
        p.drawEllipse(QPointF(s * 0.36, s * 0.4), 6, 9);
        p.drawEllipse(QPointF(s * 0.64, s * 0.4), 6, 9);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(60, 40, 0), 6, Qt::SolidLine, Qt::RoundCap));
        // Arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock. From
        // 200 over 140 degrees is the lower part of the oval, which makes the smile.
        p.drawArc(QRectF(s * 0.28, s * 0.36, s * 0.44, s * 0.38), 200 * 16, 140 * 16);
    }));
    Save("Cute", "cat.png", Draw(128, [](QPainter& p, double s) {
        QPainterPath head;
        head.addEllipse(QRectF(14, 34, s - 28, s - 44));
        QPainterPath ears;
        ears.moveTo(20, 56);
        ears.lineTo(28, 10);
        ears.lineTo(56, 38);
        // Starts a second, separate triangle in the same path.
        ears.moveTo(s - 20, 56);
        ears.lineTo(s - 28, 10);
        ears.lineTo(s - 56, 38);
        // The ears overlap the head. Uniting the shapes first gives one solid outline; adding them
        // to one path with odd-even filling would leave holes where they overlap.
        p.fillPath(head.united(ears), QColor(250, 160, 60));
        p.setBrush(QColor(40, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(s * 0.37, s * 0.6), 6, 8);
        p.drawEllipse(QPointF(s * 0.63, s * 0.6), 6, 8);
        p.setBrush(QColor(240, 110, 130));
        p.drawEllipse(QPointF(s / 2, s * 0.72), 5, 4);
    }));
    Save("Cute", "paw.png", Draw(112, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 70, 50, 230));
        p.drawEllipse(QPointF(s / 2, s * 0.66), s * 0.22, s * 0.18);
        // The toes are given as fractions of the size and scaled below; the outer two sit lower
        // than the inner two.
        for (QPointF t : {QPointF(0.22, 0.38), QPointF(0.4, 0.24), QPointF(0.6, 0.24), QPointF(0.78, 0.38)})
            p.drawEllipse(QPointF(t.x() * s, t.y() * s), s * 0.09, s * 0.11);
    }));
    Save("Cute", "cloud.png", Draw(140, [](QPainter& p, double s) {
        QPainterPath c;
        c.addEllipse(QPointF(s * 0.32, s * 0.56), s * 0.2, s * 0.17);
        c.addEllipse(QPointF(s * 0.52, s * 0.44), s * 0.24, s * 0.22);
        c.addEllipse(QPointF(s * 0.72, s * 0.58), s * 0.19, s * 0.16);
        // Has to come before simplified(): with winding fill the overlaps count as inside, so the
        // merged path keeps just the outer edge and the pen draws no lines across the cloud.
        c.setFillRule(Qt::WindingFill);
        p.setPen(QPen(QColor(120, 160, 210), 3));
        p.setBrush(Qt::white);
        p.drawPath(c.simplified());
    }));
}

void Life()
{
    Save("Life", "leaf.png", Draw(128, [](QPainter& p, double s) {
        QPainterPath leaf;
        leaf.moveTo(s * 0.15, s * 0.85);
        leaf.cubicTo(s * 0.1, s * 0.3, s * 0.5, s * 0.1, s * 0.9, s * 0.1);
        leaf.cubicTo(s * 0.9, s * 0.5, s * 0.6, s * 0.9, s * 0.15, s * 0.85);
        p.fillPath(leaf, QColor(60, 170, 70));
        p.setPen(QPen(QColor(220, 255, 220), 3));
        // The vein starts where the leaf's outline starts, at the stem.
        p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.75, s * 0.25));
    }));
    Save("Life", "coffee.png", Draw(128, [](QPainter& p, double s) {
        p.setPen(QPen(QColor(90, 50, 30), 6));
        p.setBrush(Qt::NoBrush);
        // The handle is a full ring drawn first, so the cup body painted next hides its left part.
        p.drawEllipse(QRectF(s * 0.66, s * 0.42, s * 0.24, s * 0.24));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 235, 225));
        p.drawRoundedRect(QRectF(s * 0.16, s * 0.36, s * 0.56, s * 0.5), 10, 10);
        p.setBrush(QColor(110, 60, 30));
        p.drawEllipse(QRectF(s * 0.2, s * 0.34, s * 0.48, s * 0.1));
        p.setPen(QPen(QColor(200, 200, 200, 200), 4, Qt::SolidLine, Qt::RoundCap));
        // From 270 degrees, the bottom, over 180 degrees anticlockwise: the right half of the
        // oval, as a curl of steam.
        p.drawArc(QRectF(s * 0.3, s * 0.1, s * 0.12, s * 0.2), 270 * 16, 180 * 16);
    }));
    Save("Life", "house.png", Draw(128, [](QPainter& p, double s) {
        QPainterPath roof;
        roof.moveTo(s / 2, 10);
        roof.lineTo(s - 8, s * 0.48);
        roof.lineTo(8, s * 0.48);
        roof.closeSubpath();
        p.fillPath(roof, QColor(190, 50, 40));
        // The wall starts at 0.48 of the height, where the roof ends. Wall and door share the
        // lower edge at 0.92.
        p.fillRect(QRectF(s * 0.2, s * 0.48, s * 0.6, s * 0.44), QColor(245, 235, 210));
        p.fillRect(QRectF(s * 0.44, s * 0.64, s * 0.14, s * 0.28), QColor(120, 80, 40));
    }));
    Save("Life", "sun.png", Draw(128, [](QPainter& p, double s) {
        p.fillPath(Star({s / 2, s / 2}, s * 0.48, s * 0.3, 12), QColor(255, 170, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 50));
        // The disc's radius of 0.27 is a little less than the 0.3 of the notches between the rays,
        // so an orange ring stays visible around it.
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.27, s * 0.27);
    }));
}

// ---- animations -------------------------------------------------------------

std::vector<QImage> Frames(int n, int size, const std::function<void(QPainter&, double, double)>& fn)
{
    std::vector<QImage> frames;
    for (int i = 0; i < n; ++i) {
        QImage img = Canvas(size, size);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The third argument is the phase, from 0 up to but not including 1. With 12 frames the
        // last is 11 / 12, so a looping animation does not show its first picture twice in a row.
        fn(p, size, double(i) / n);
        frames.push_back(img);
    }
    return frames;
}

void Animated()
{
    SaveGif("spinner.gif", Frames(12, 96, [](QPainter& p, double s, double t) {
                for (int k = 0; k < 12; ++k) {
                    // Each frame turns the wheel by a twelfth, so each spoke lands where its
                    // neighbour was and the loop closes without a jump. The colour runs from white
                    // at k = 0 to level 255 - 233 = 22, a strong blue, at k = 11.
                    const double a = (k / 12.0 + t) * 2 * M_PI;
                    const int level = 255 - ((k * 255) / 12);
                    p.setPen(QPen(QColor(level, level, 255), 8, Qt::SolidLine, Qt::RoundCap));
                    const QPointF d(std::cos(a), std::sin(a));
                    p.drawLine(QPointF(s / 2, s / 2) + d * (s * 0.22), QPointF(s / 2, s / 2) + d * (s * 0.42));
                }
            }),
            8);
    SaveGif("heartbeat.gif", Frames(10, 96, [](QPainter& p, double s, double t) {
                // The scale swings between 0.5 and 1, so the heart is at most 0.9 of the canvas
                // wide.
                const double k = 0.75 + 0.25 * std::sin(t * 2 * M_PI);
                const double w = s * 0.9 * k;
                p.setPen(QPen(Qt::white, 3));
                p.setBrush(QColor(220, 20, 60));
                p.drawPath(Heart(QRectF((s - w) / 2, (s - w) / 2 + 3, w, w * 0.9)));
            }),
            6);
    SaveGif("rec_blink.gif", Frames(2, 96, [](QPainter& p, double s, double t) {
                // There are two frames, with phases 0 and 0.5, so the dot is in the first only. At
                // a delay of 50 it is half a second on and half a second off.
                if (t < 0.5) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(230, 0, 0));
                    p.drawEllipse(QPointF(s * 0.2, s / 2), s * 0.1, s * 0.1);
                }
                OutlinedText(p, TextPath(QStringLiteral("REC"), Font(28), {s * 0.62, s / 2}));
            }),
            50);
    SaveGif("star_spin.gif", Frames(16, 96, [](QPainter& p, double s, double t) {
                p.setPen(QPen(QColor(180, 110, 0), 2));
                p.setBrush(QColor(255, 215, 0));
                // One loop turns the star by 72 degrees, the distance between two of its points.
                // It looks the same there as at the start, so a fifth of a turn is enough for a
                // seamless spin of 4.5 degrees a frame.
                p.drawPath(Star({s / 2, s / 2}, s * 0.46, s * 0.2, 5, -M_PI / 2 + t * 2 * M_PI / 5));
            }),
            5);
    SaveGif("bounce.gif", Frames(12, 96, [](QPainter& p, double s, double t) {
                // The ball is highest at phase 0, at 0.2 of the height, and lowest at phase 0.5,
                // at 0.75. Its lower edge then reaches 0.91 of the height, just at the shadow.
                const double y = s * 0.2 + std::abs(std::sin(t * M_PI)) * s * 0.55;
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0, 200));
                // The shadow widens as the ball comes down, from 0.7 to 1.25 times its base
                // radius. The GIF writer treats an alpha of 200 as opaque, so it comes out solid
                // black.
                p.drawEllipse(QPointF(s / 2, s - 8), s * 0.18 * (0.5 + y / s), 4);
                p.setBrush(QColor(40, 160, 240));
                p.drawEllipse(QPointF(s / 2, y), s * 0.16, s * 0.16);
            }),
            5);
    SaveGif("new_flash.gif", Frames(6, 96, [](QPainter& p, double s, double t) {
                // Six frames step the hue by 60 degrees each, from red at phase 0. The last is at
                // 300 degrees, so red is not shown twice when the loop restarts.
                const QColor c = QColor::fromHsvF(t, 0.9, 1.0);
                p.fillPath(Star({s / 2, s / 2}, s * 0.48, s * 0.36, 14), c);
                p.fillPath(TextPath(QStringLiteral("NEW"), Font(26), {s / 2, s / 2}), Qt::white);
            }),
            12);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object exists, because that picks the platform;
    // offscreen lets the build run without a display. The object itself is needed for fonts and
    // text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication has been created, which takes the options it knows out of argc
    // and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_library <Example folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // The order of these calls is free: each function writes into its own category folder, and
    // they share only g_root and the counter.
    Animated();
    Protection();
    Business();
    Love();
    Festival();
    Icons();
    Feature();
    Digital();
    Cute();
    Life();
    // Reached only when each picture was written, because Save and SaveGif end the program on the
    // first failure.
    std::printf("make_library: %d pictures in %s\n", g_written, qPrintable(g_root));
    return 0;
}
