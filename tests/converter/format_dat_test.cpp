// The reader of "format.dat": its line grammar, malformed files, the sort and
// renumbering of categories, and the catalogue the program ships.
#include "converter/format_dat.h"
#include "converter/profile_catalogue.h"
#include "converter/profile_menu_model.h"
#include "services/program_dir.h"
#include "tests/converter/catalogue_test_support.h"
#include "tests/support/temp_program_dir.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

// Builds catalogue texts with CatalogueText, has ReadFormatDat turn them into TFormat records and
// checks the fields, the accepted variations and the refusals. SortAndRenumber is then run on such
// records, since it works on what the reader returns. TProfileCatalogue is tested last, first on a
// folder with no file or a broken one, then on the bytes of the catalogue that ships with the
// program. That last test checks the data rather than the code, so an edit to format.dat alone can
// make it fail.
TEST(FormatDat, ReadsEveryFieldByPosition)
{
    CatalogueEntry e;
    e.name = QStringLiteral("DivX AVI");
    e.description = QStringLiteral("For players");
    // The entry gives the rate in thousandths, and 29970 has to come out of the reader as 29.97.
    e.frameRate = 29970;
    QVector<TFormat> p;
    QString error;
    ASSERT_TRUE(ReadFormatDat(CatalogueText({e}), &p, &error)) << error.toStdString();
    ASSERT_EQ(p.size(), 1);
    const TFormat& f = p[0];
    EXPECT_EQ(f.ProfileId, 1);
    EXPECT_EQ(f.FileExt, ".avi");
    EXPECT_EQ(f.FormatTag, "mpg1");
    EXPECT_EQ(f.IconName, "avi");
    EXPECT_EQ(f.categoryid, 1);
    EXPECT_EQ(f.Name, "DivX AVI");
    EXPECT_EQ(f.Description, "For players");
    EXPECT_EQ(f.SizeList, "640*480,320*240");
    EXPECT_EQ(f.ChannelsList, "2 Channels Stereo");
    EXPECT_EQ(f.AudioEnclist, "mp3,ac3");
    EXPECT_EQ(f.VideoEnclist, "");
    EXPECT_EQ(f.Width, 640);
    EXPECT_EQ(f.Height, 480);
    EXPECT_EQ(f.Video_Bitrate, 1000000);
    EXPECT_DOUBLE_EQ(f.Frame_Rate, 29.97);
    EXPECT_EQ(f.Sample_Rate, 44100);
    EXPECT_EQ(f.Audio_Bitrate, 128000);
    EXPECT_EQ(f.Channels, 2);
    EXPECT_EQ(f.Interpolation, 1);
    EXPECT_EQ(f.ResizeStyle, 2);
    EXPECT_EQ(f.Zoom, 3);
    EXPECT_EQ(f.AudioEncoder, "mp3");
    EXPECT_EQ(f.VideoEncoder, "");
    EXPECT_EQ(f.Norm, 2);
    EXPECT_EQ(f.Formate, 7);
}

TEST(FormatDat, OptionalLinesAndEndings)
{
    struct Case {
        const char* what;
        QByteArray text;
        int profiles;
    };
    // An entry without any of its optional lines, used to show that the reader does not depend on
    // them.
    CatalogueEntry bare;
    bare.audioEnclist = false;
    bare.encoders = false;
    bare.normLines = false;
    QByteArray lfOnly = CatalogueText({CatalogueEntry{}, CatalogueEntry{}});
    // The helper ends its lines with CR LF, so the other line ends are made by replacing that
    // pair.
    lfOnly.replace("\r\n", "\n");
    QByteArray crOnly = CatalogueText({CatalogueEntry{}});
    crOnly.replace("\r\n", "\r");
    const Case cases[] = {
        {"first entry already </Product>", "<Product>\r\n</Product>\r\n" + CatalogueEntryText({}), 0},
        {"optional lines missing", CatalogueText({bare, CatalogueEntry{}}), 2},
        {"LF line ends", lfOnly, 2},
        {"CR line ends", crOnly, 1},
        {"no </Product>, file ends where an entry would begin", "<Product>\n" + CatalogueEntryText({}), 1},
        {"only the first line", "<Product>", 0},
    };
    for (const Case& c : cases) {
        QVector<TFormat> p;
        QString error;
        EXPECT_TRUE(ReadFormatDat(c.text, &p, &error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(p.size(), c.profiles) << c.what;
    }
    // A missing optional line leaves its field empty and reads on by position.
    QVector<TFormat> p;
    // The short entry comes first on purpose: the full one behind it reads correctly only if the
    // reader stopped at the right line. The null pointer shows that the error text is optional.
    ASSERT_TRUE(ReadFormatDat(CatalogueText({bare, CatalogueEntry{}}), &p, nullptr));
    EXPECT_EQ(p[0].AudioEnclist, "");
    EXPECT_EQ(p[0].AudioEncoder, "");
    EXPECT_EQ(p[0].Norm, 0);
    EXPECT_EQ(p[0].Width, 640);
    EXPECT_EQ(p[0].Zoom, 3);
    EXPECT_EQ(p[1].Norm, 2);
    EXPECT_EQ(p[1].AudioEnclist, "mp3,ac3");
}

TEST(FormatDat, MalformedFilesAreRefused)
{
    // The bad texts below come from this valid one by a single change each, so a refusal can be
    // traced to that change.
    const QByteArray good = CatalogueText({CatalogueEntry{}});
    QByteArray badNumber = good;
    badNumber.replace("<W>640</W>", "<W>6x40</W>");
    QByteArray tooBig = good;
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number can hold.
    tooBig.replace("<VB>1000000</VB>", "<VB>4294967296</VB>");
    QByteArray fewQuotes = good;
    fewQuotes.replace("cat=\"1\"", "cat=1");
    QByteArray badCategory = good;
    badCategory.replace("cat=\"1\"", "cat=\"one\"");
    const QByteArray cut = good.left(good.indexOf("<SR>"));
    // This text loses only the end of its record, after the fields, and must still be refused.
    const QByteArray cutBeforeTail = good.left(good.indexOf("</x>"));
    const QByteArray cases[] = {badNumber, tooBig, fewQuotes, badCategory, cut, cutBeforeTail};
    for (const QByteArray& text : cases) {
        // The vector starts with one record so that the check below proves a failed read empties
        // it.
        QVector<TFormat> p{TFormat{}};
        QString error;
        EXPECT_FALSE(ReadFormatDat(text, &p, &error)) << text.toStdString();
        EXPECT_TRUE(p.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(FormatDat, StableSortAndRenumbering)
{
    auto entry = [](int category, const char* name) {
        CatalogueEntry e;
        e.category = category;
        e.name = QString::fromLatin1(name);
        return e;
    };
    QVector<TFormat> p;
    ASSERT_TRUE(ReadFormatDat(CatalogueText({entry(5, "e1"), entry(1, "a1"), entry(2, "b1"), entry(5, "e2"),
                                             entry(1, "a2")}),
                              &p, nullptr));
    // Categories 1, 1, 2, 5, 5 become 1, 1, 2, 3, 3: the gap closes, and records of one category
    // keep their order in the file.
    SortAndRenumber(p);
    QStringList names;
    QList<int> categories;
    for (const TFormat& f : p) {
        names << f.Name;
        categories << f.categoryid;
    }
    EXPECT_EQ(names, QStringList({"a1", "a2", "b1", "e1", "e2"}));
    EXPECT_EQ(categories, QList<int>({1, 1, 2, 3, 3}));

    // The first record keeps the number it was read with.
    ASSERT_TRUE(ReadFormatDat(CatalogueText({entry(3, "c"), entry(3, "c2"), entry(7, "g")}), &p, nullptr));
    // From the second record on the numbers count up from 1, so 3, 3, 7 becomes 3, 1, 2. In a
    // catalogue that begins with category 1 this makes no difference.
    SortAndRenumber(p);
    EXPECT_EQ(p[0].categoryid, 3);
    EXPECT_EQ(p[1].categoryid, 1);
    EXPECT_EQ(p[2].categoryid, 2);
}

TEST(FormatDat, MissingOrMalformedFileStopsTheLoad)
{
    TempProgramDir dir;
    TProfileCatalogue catalogue;
    QString error;
    EXPECT_FALSE(catalogue.LoadCatalogue(dir.path(), &error));
    EXPECT_EQ(catalogue.size(), 0);
    // The file now exists, but its only record breaks off in the opening line, so the load fails
    // in the reader and not for want of a file.
    dir.write(QStringLiteral("format.dat"), "<Product>\r\n<P \"1\">\r\n");
    EXPECT_FALSE(catalogue.LoadCatalogue(dir.path(), &error));
    EXPECT_EQ(catalogue.size(), 0);
}

// The catalogue shipped in the program folder.
TEST(ShippedCatalogue, FillsEveryCategory)
{
    // The path is fixed when the test is built and leads to the real program folder, not to a
    // temporary one.
    QFile file(QStringLiteral(TOOLSET_PROGRAM_DIR "/format.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TProfileCatalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.ReadCatalogue(file.readAll(), &error)) << error.toStdString();
    QSet<int> categories;
    QSet<QString> names;
    for (const TFormat& f : catalogue.profiles()) {
        categories.insert(f.categoryid);
        // The name is looked up before it is inserted; the other way round every profile would
        // count as its own duplicate.
        EXPECT_FALSE(names.contains(f.Name)) << "two profiles named " << f.Name.toStdString();
        names.insert(f.Name);
        EXPECT_FALSE(f.Description.isEmpty()) << f.Name.toStdString();
        EXPECT_LE(ProfileItemHeight(f.Description), 61) << f.Name.toStdString();
        EXPECT_TRUE(f.FileExt.startsWith('.')) << f.Name.toStdString();
        // An empty encoder is allowed. A named one must be a whole item of its own comma-separated
        // list, which is why the list is split and not searched as text.
        if (!f.AudioEncoder.isEmpty()) {
            EXPECT_TRUE(f.AudioEnclist.split(',').contains(f.AudioEncoder)) << f.Name.toStdString();
        }
        if (!f.VideoEncoder.isEmpty()) {
            EXPECT_TRUE(f.VideoEnclist.split(',').contains(f.VideoEncoder)) << f.Name.toStdString();
        }
    }
    // Every menu category 1..22 holds profiles, so none moves by renumbering.
    for (int n = 1; n <= 22; ++n)
        EXPECT_TRUE(categories.contains(n)) << "category " << n;
    // With 1 to 22 all found above, a count of 22 also rules out any category outside that range.
    EXPECT_EQ(categories.size(), 22);
}
