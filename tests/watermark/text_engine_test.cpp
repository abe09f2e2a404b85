// Font selection of the glyph engine: the cell height a font is sized by and
// the stand-in for faces without outlines. The fonts these need are made
// here, in memory, from an installed one or from a few lines of text, or
// found among the installed ones.
#include "watermark/layers/text_engine.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A bitmap font with "!" and "A", registered under the family "Blocky Bits".
QString AddBitmapFont()
{
    static const QString family = [] {
        const QByteArray bdf =
            "STARTFONT 2.1\n"
            "FONT -misc-blocky-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
            "SIZE 8 75 75\n"
            "FONTBOUNDINGBOX 8 8 0 -1\n"
            "STARTPROPERTIES 3\n"
            "FAMILY_NAME \"Blocky Bits\"\n"
            "FONT_ASCENT 7\n"
            "FONT_DESCENT 1\n"
            "ENDPROPERTIES\n"
            "CHARS 2\n"
            "STARTCHAR exclam\nENCODING 33\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n"
            "18\n18\n18\n18\n18\n00\n18\n00\nENDCHAR\n"
            "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n"
            "18\n24\n42\n7E\n42\n42\n42\n00\nENDCHAR\n"
            "ENDFONT\n";
        const int id = QFontDatabase::addApplicationFontFromData(bdf);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

// The family Qt gives for a face when only outline fonts are accepted.
QString OutlineSubstitute(const QString& face)
{
    QFont f(face);
    f.setPixelSize(100);
    f.setStyleStrategy(QFont::ForceOutline);
    return QRawFont::fromFont(f).familyName();
}

TEST(TextEngine, AFaceWithoutOutlinesBecomesArial)
{
    const QString bitmap = AddBitmapFont();
    if (bitmap.isEmpty())
        GTEST_SKIP() << "the font system takes no bitmap fonts";
    const QString arial = OutlineSubstitute(QStringLiteral("Arial"));
    // Asked for outlines only, the system quietly picks another face; it
    // has to be Arial, as for any face that gives no outline of "!".
    if (OutlineSubstitute(bitmap) == arial)
        GTEST_SKIP() << "the system's own substitute is already Arial's";

    TTextEngine engine;
    engine.SetFont(bitmap, false, false, 40);
    EXPECT_EQ(engine.FamilyInUse().toStdString(), arial.toStdString());
    EXPECT_GT(engine.TextWidth(QStringLiteral("A!")), 0);

    TTextEngine reference;
    reference.SetFont(QStringLiteral("Arial"), false, false, 40);
    EXPECT_EQ(engine.TextWidth(QStringLiteral("Alphabet")), reference.TextWidth(QStringLiteral("Alphabet")));

    // An outline face keeps its own outlines.
    engine.SetFont(QStringLiteral("DejaVu Sans"), false, false, 40);
    EXPECT_EQ(engine.FamilyInUse().toStdString(), OutlineSubstitute(QStringLiteral("DejaVu Sans")).toStdString());
}

TEST(TextEngine, AnOutlineFaceWithoutAnExclamationMarkIsKept)
{
    // A face lacking "!" (a font for one script) still gives an outline
    // for it, its missing-glyph box, so it is no reason to use Arial.
    QString lacking;
    for (const QString& family : QFontDatabase::families()) {
        QFont f(family);
        f.setPixelSize(100);
        f.setStyleStrategy(QFont::ForceOutline);
        const QRawFont raw = QRawFont::fromFont(f);
        const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("!"));
        if (raw.familyName() == family && !glyphs.isEmpty() && glyphs[0] == 0 && !raw.pathForGlyph(0).isEmpty()) {
            lacking = family;
            break;
        }
    }
    if (lacking.isEmpty())
        GTEST_SKIP() << "no installed outline face lacks \"!\"";
    TTextEngine engine;
    engine.SetFont(lacking, false, false, 40);
    EXPECT_EQ(engine.FamilyInUse().toStdString(), lacking.toStdString());
}

// The bytes of an installed TrueType font, or empty.
QByteArray InstalledFontFile()
{
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}

// The offset of table `tag` in an sfnt file, −1 when missing.
int TableOffset(const QByteArray& font, const char* tag)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const char* record = font.constData() + 12 + 16 * i;
        if (std::memcmp(record, tag, 4) == 0)
            return static_cast<int>(qFromBigEndian<quint32>(record + 8));
    }
    return -1;
}

// Replaces every copy of `from` by `to` (same length) in UTF-16 and Latin-1.
void RenameIn(QByteArray& font, const QString& from, const QString& to)
{
    auto utf16be = [](const QString& s) {
        QByteArray b;
        for (QChar c : s) {
            b.append(static_cast<char>(c.unicode() >> 8));
            b.append(static_cast<char>(c.unicode() & 0xFF));
        }
        return b;
    };
    font.replace(utf16be(from), utf16be(to));
    font.replace(from.toLatin1(), to.toLatin1());
}

TEST(TextEngine, CellHeightIsTheWindowsAscentPlusDescentEvenWhenTheFontPrefersItsTypoMetrics)
{
    QByteArray font = InstalledFontFile();
    if (font.size() < 12)
        GTEST_SKIP() << "no DejaVu Sans or Liberation Sans font file";
    const int os2 = TableOffset(font, "OS/2");
    ASSERT_GT(os2, 0);
    const QString original = QRawFont(font, 100).familyName();
    ASSERT_FALSE(original.isEmpty());

    // The same font, renamed, that asks for its typographic ascent and
    // descent (fsSelection bit 7) and gives small ones. Windows sizes a font
    // by usWinAscent + usWinDescent whatever that bit says, so the glyphs
    // must come out as large as the original's.
    QString renamed = QStringLiteral("Typo Cell Font Test");
    renamed = renamed.left(original.size()).leftJustified(original.size(), QLatin1Char('x'));
    RenameIn(font, original, renamed);
    char* table = font.data() + os2;
    qToBigEndian<quint16>(qFromBigEndian<quint16>(table + 62) | 0x80, table + 62);
    const int upm = qRound(QRawFont(font, 100).unitsPerEm());
    qToBigEndian<qint16>(static_cast<qint16>(upm * 6 / 10), table + 68);  // typo ascender
    qToBigEndian<qint16>(static_cast<qint16>(-upm / 10), table + 70);     // typo descender
    const int id = QFontDatabase::addApplicationFontFromData(font);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(renamed));

    TTextEngine typo, plain;
    typo.SetFont(renamed, false, false, 100);
    plain.SetFont(original, false, false, 100);
    ASSERT_EQ(typo.FamilyInUse().toStdString(), renamed.toStdString());
    const double winAscent = qFromBigEndian<quint16>(table + 74);
    const double winDescent = qFromBigEndian<quint16>(table + 76);
    EXPECT_NEAR(typo.Ascent(), 100 * winAscent / (winAscent + winDescent), 0.01);
    EXPECT_NEAR(typo.Ascent(), plain.Ascent(), 0.01);
    for (const QString& line : {QStringLiteral("Hxg"), QStringLiteral("Cell height")}) {
        EXPECT_EQ(typo.TextHeight(line), plain.TextHeight(line)) << line.toStdString();
        EXPECT_EQ(typo.TextWidth(line), plain.TextWidth(line)) << line.toStdString();
    }
}

} // namespace

namespace {

// Whether an installed face covers every character of `text`.
bool Covered(const QString& text)
{
    for (const QString& family : QFontDatabase::families()) {
        QFont f(family);
        f.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(f);
        bool all = raw.isValid();
        for (QChar c : text)
            all = all && (c.isSpace() || raw.supportsCharacter(c));
        if (all)
            return true;
    }
    return false;
}

} // namespace

TEST(TextEngine, EveryScriptAnInstalledFontCoversDrawsItsOwnLettersNotBoxes)
{
    // Two different letters of each script: missing-glyph boxes would be
    // identical outlines.
    const QStringList pairs = {QStringLiteral("ЖЩ"), QStringLiteral("ΩΣ"), QStringLiteral("水火"),
                               QStringLiteral("بع"), QStringLiteral("אש")};
    TTextEngine engine;
    engine.SetFont(QStringLiteral("Arial"), false, false, 60);
    int tried = 0;
    for (const QString& pair : pairs) {
        if (!Covered(pair))
            continue;
        ++tried;
        const QPainterPath a = engine.LinePath(pair.left(1));
        const QPainterPath b = engine.LinePath(pair.mid(1));
        EXPECT_FALSE(a.isEmpty()) << pair.toStdString();
        EXPECT_NE(a, b) << pair.toStdString();
        // The line starts at its pen however the script runs.
        const QRectF box = engine.LinePath(pair).boundingRect();
        EXPECT_GE(box.left(), -10) << pair.toStdString();
        EXPECT_LT(box.right(), 200) << pair.toStdString();
    }
    EXPECT_GT(tried, 0);
}

TEST(TextEngine, CombiningMarksStayOnTheirLetterWithSpacingAndAlongAPath)
{
    if (!Covered(QStringLiteral("x\u0301")))
        GTEST_SKIP() << "no face with a combining acute";
    TTextEngine engine;
    engine.SetFont(QStringLiteral("DejaVu Sans"), false, false, 80);
    engine.SetSpacing(20);
    // No precomposed "x with acute" exists, so the mark is a glyph of its
    // own. Spacing goes between letters: the mark adds no width.
    const QString plain = QStringLiteral("xy");
    const QString marked = QStringLiteral("x\u0301y");
    EXPECT_NEAR(engine.TextWidth(marked), engine.TextWidth(plain), 2);

    // Along a path the two letters go to its ends and the mark rides on
    // the first, not between them.
    QPolygonF path;
    for (int x = 0; x <= 600; x += 10)
        path << QPointF(x, 200);
    const QPainterPath mark = engine.AlongPath(path, marked).subtracted(engine.AlongPath(path, plain));
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_LT(mark.boundingRect().center().x(), 100);
    EXPECT_GT(engine.AlongPath(path, marked).boundingRect().right(), 500);
}

TEST(TextEngine, RightToLeftTextRunsFromTheRight)
{
    if (!Covered(QStringLiteral("אב")))
        GTEST_SKIP() << "no Hebrew face";
    TTextEngine engine;
    engine.SetFont(QStringLiteral("DejaVu Sans"), false, false, 80);
    // The first letter of the line is its rightmost: the line's right part
    // is that letter's outline.
    const QPainterPath alef = engine.LinePath(QStringLiteral("א"));
    const QPainterPath both = engine.LinePath(QStringLiteral("אב"));
    const QPainterPath bet = engine.LinePath(QStringLiteral("ב"));
    const double shift = both.boundingRect().right() - alef.boundingRect().right();
    EXPECT_GT(shift, bet.boundingRect().width() * 0.8);
    EXPECT_TRUE(both.contains(alef.boundingRect().center() + QPointF(shift, 0)) ==
                alef.contains(alef.boundingRect().center()));
}
