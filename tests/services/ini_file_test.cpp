/*
 * Pins down how IniFile reads and edits key=value lines grouped under [section] headers. Many
 * tests put exact bytes into a temporary folder, act through IniFile and compare the raw file
 * afterwards, because a write must change its own line and leave the others as they were. Reads
 * fall back to the caller's default when there is no usable value; a failed write returns false
 * and leaves a message with the path in lastError(). The tests near the end take away permissions,
 * the folder or disk space, and where a file existed they require its old contents to survive.
 */
#include "services/ini_file.h"
#include "tests/support/full_disk.h"
#include "tests/support/unprivileged.h"
#include "tests/support/temp_program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <climits>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Gives the bytes undecoded, so that encodings and line ends can be compared. A file that cannot
// be opened gives the same empty array as an empty one, which is why the callers compare with text
// that is not empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(IniFile, MissingFileAndKeysGiveDefaults)
{
    TempProgramDir dir;
    IniFile ini(dir.file("Setup.ini"));
    EXPECT_EQ(ini.ReadString("Setup", "Snap", "JPEG"), "JPEG");
    EXPECT_EQ(ini.ReadInteger("Setup", "ThreadMode", 3), 3);
    EXPECT_TRUE(ini.ReadBool("Setup", "Sound", true));
    EXPECT_FALSE(QFile::exists(dir.file("Setup.ini"))) << "reading must not create the file";
}

TEST(IniFile, RoundTripsEveryKeyType)
{
    TempProgramDir dir;
    IniFile ini(dir.file("Setup.ini"));
    ASSERT_TRUE(ini.WriteString("Setup", "SoundFile", "/opt/x y/Complete.wav"));
    ASSERT_TRUE(ini.WriteInteger("Setup", "ThreadMode", 5));
    ASSERT_TRUE(ini.WriteInteger("ProFiles", "Recent_1", -1));
    ASSERT_TRUE(ini.WriteBool("Setup", "Sound", false));
    ASSERT_TRUE(ini.WriteString("Setup", "Date", "2026-12-17"));
    ASSERT_TRUE(ini.WriteString("LastClick", "Root", "Apple iPod"));
    // Values are kept as given: no escaping of "=", ";" or quotes.
    ASSERT_TRUE(ini.WriteString("Setup", "logo", "/p/a=b;c \"q\".png"));

    // A second object has to get the values from disk, not from anything the first one might
    // remember.
    IniFile again(dir.file("Setup.ini"));
    EXPECT_EQ(again.ReadString("Setup", "SoundFile", ""), "/opt/x y/Complete.wav");
    EXPECT_EQ(again.ReadInteger("Setup", "ThreadMode", 3), 5);
    EXPECT_EQ(again.ReadInteger("ProFiles", "Recent_1", 0), -1);
    EXPECT_FALSE(again.ReadBool("Setup", "Sound", true));
    EXPECT_EQ(again.ReadString("Setup", "Date", ""), "2026-12-17");
    EXPECT_EQ(again.ReadString("LastClick", "Root", ""), "Apple iPod");
    EXPECT_EQ(again.ReadString("Setup", "logo", ""), "/p/a=b;c \"q\".png");
    EXPECT_TRUE(ReadAll(dir.file("Setup.ini")).startsWith("[Setup]\nSoundFile=/opt/x y/Complete.wav\n"));
}

TEST(IniFile, CaseInsensitiveNamesAndLooseBooleans)
{
    TempProgramDir dir;
    // This file has CRLF line ends, spaces around "=" and a space after the path; none of them may
    // show up in the values. Any number but 0 counts as true, as Sound=7 shows.
    dir.write("Setup.ini", "[setup]\r\nOUTPUTDIR = /videos/out \r\nSound=7\r\nUpdate=0\r\nThreadMode=abc\r\n");
    IniFile ini(dir.file("Setup.ini"));
    EXPECT_EQ(ini.ReadString("Setup", "OutputDir", ""), "/videos/out");
    EXPECT_TRUE(ini.ReadBool("Setup", "Sound", false));
    EXPECT_FALSE(ini.ReadBool("SETUP", "update", true));
    EXPECT_EQ(ini.ReadInteger("Setup", "ThreadMode", 3), 3) << "a value that is not a number gives the default";
    ASSERT_TRUE(ini.WriteInteger("Setup", "outputdir", 1));
    EXPECT_EQ(ini.ReadString("Setup", "OutputDir", ""), "1");
    // The search is case-sensitive: "OUTPUTDIR" does not match, but a line added as "outputdir" or
    // "OutputDir" would be judged by its lower-case tail, so 0 means the old line was reused for
    // the first spelling.
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")).count("utputdir"), 0) << "the existing line keeps its spelling";
}

TEST(IniFile, SectionLineMayCarryAComment)
{
    TempProgramDir dir;
    dir.write("Setup.ini", "[ProFiles]\nDefault=4\n[Setup]   ; by hand\nThreadMode=1\n");
    IniFile ini(dir.file("Setup.ini"));
    EXPECT_EQ(ini.ReadInteger("Setup", "ThreadMode", 3), 1);
    // The commented header must still end [ProFiles]. If it were overlooked, ThreadMode=1 would be
    // found here instead of the default 3.
    EXPECT_EQ(ini.ReadInteger("ProFiles", "ThreadMode", 3), 3);
    ASSERT_TRUE(ini.WriteInteger("Setup", "ThreadMode", 2));
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), "[ProFiles]\nDefault=4\n[Setup]   ; by hand\nThreadMode=2\n");
}

TEST(IniFile, WriteKeepsUnrelatedSectionsLinesAndComments)
{
    TempProgramDir dir;
    const QByteArray before = "; written by hand\n[ProFiles]\nDefault=4\nRecent_1=2\n\n[Setup]\nSnap=BMP\n"
                              "odd line without pair\n\n[Other]\nx=1\n";
    dir.write("Setup.ini", before);
    IniFile ini(dir.file("Setup.ini"));
    ASSERT_TRUE(ini.WriteString("Setup", "Snap", "JPEG"));
    // A new key goes after the last line of its section that is not blank, so ThreadMode=2 lands
    // below the odd line and the blank line still separates it from [Other]. A new section, as in
    // the next write, goes to the end of the file after a blank line.
    ASSERT_TRUE(ini.WriteInteger("Setup", "ThreadMode", 2));
    ASSERT_TRUE(ini.WriteInteger("LastClick", "Subitem", -1));
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")),
              "; written by hand\n[ProFiles]\nDefault=4\nRecent_1=2\n\n[Setup]\nSnap=JPEG\n"
              "odd line without pair\nThreadMode=2\n\n[Other]\nx=1\n\n[LastClick]\nSubitem=-1\n");
    ASSERT_TRUE(ini.EraseKey("ProFiles", "Recent_1"));
    // The default -1 comes back instead of the stored 2, so the key is really gone, while its
    // neighbour Default keeps its 4.
    EXPECT_EQ(ini.ReadInteger("ProFiles", "Recent_1", -1), -1);
    EXPECT_EQ(ini.ReadInteger("ProFiles", "Default", 0), 4);
}

TEST(IniFile, WriteKeepsOtherLinesByteForByte)
{
    TempProgramDir dir;
    // A byte-order mark, a Latin-1 comment and value, and a UTF-8 value.
    const QByteArray before = "\xEF\xBB\xBF[Setup]\nThreadMode=1\n; caf\xE9\n\n[LastClick]\nRoot=M\xFCller\n"
                              "Snap=\xC3\xA9t\xC3\xA9\n";
    dir.write("Setup.ini", before);
    IniFile ini(dir.file("Setup.ini"));
    EXPECT_EQ(ini.ReadInteger("Setup", "ThreadMode", 3), 1) << "the mark is not part of the section name";
    // The encoding cannot be settled once for the whole file. The lone byte FC is not valid UTF-8
    // and reads as Latin-1, while the pair C3 A9 in the next line is one UTF-8 letter and not two
    // Latin-1 ones.
    EXPECT_EQ(ini.ReadString("LastClick", "Root", ""), QString::fromUtf8("M\u00fcller"));
    EXPECT_EQ(ini.ReadString("LastClick", "Snap", ""), QString::fromUtf8("\u00e9t\u00e9"));
    ASSERT_TRUE(ini.WriteInteger("Setup", "ThreadMode", 2));
    // New text is written as UTF-8 even though the file holds Latin-1 lines. Those keep their
    // bytes E9 and FC; decoding and saving the whole file again would alter them.
    ASSERT_TRUE(ini.WriteString("Setup", "logo", QString::fromUtf8("/p/\u00e9.png")));
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")),
              "\xEF\xBB\xBF[Setup]\nThreadMode=2\n; caf\xE9\nlogo=/p/\xC3\xA9.png\n\n[LastClick]\nRoot=M\xFCller\n"
              "Snap=\xC3\xA9t\xC3\xA9\n");
}

TEST(IniFile, OnlyTheFirstOfTwoSameSectionsCounts)
{
    TempProgramDir dir;
    dir.write("Setup.ini", "[Setup]\nSound=0\n[Other]\nx=1\n[SETUP]\nSound=1\nUpdate=0\n");
    IniFile ini(dir.file("Setup.ini"));
    // The default is the opposite of the stored value, so false can only come from the first
    // section's Sound=0; the second section's Sound=1 would give true.
    EXPECT_FALSE(ini.ReadBool("Setup", "Sound", true));
    EXPECT_TRUE(ini.ReadBool("Setup", "Update", true)) << "a key of the second [Setup] is not seen";
    // A write goes into the first section and is read back from there.
    ASSERT_TRUE(ini.WriteBool("Setup", "Update", false));
    EXPECT_FALSE(ini.ReadBool("Setup", "Update", true));
    EXPECT_TRUE(ReadAll(dir.file("Setup.ini")).startsWith("[Setup]\nSound=0\nUpdate=0\n[Other]"));
}

TEST(IniFile, IntegerForms)
{
    // A sign may stand before the "0x" or "$" prefix, and a second one after it is accepted too:
    // "-0x-7FFFFFFF" is -(-2147483647), which just fits. "-0x-80000000" would become 2147483648,
    // one more than INT_MAX, and gives the default. "-0x-8000000000000000" is the lowest 64-bit
    // number, whose negation does not even fit 64 bits. Hex values above INT_MAX do not wrap round
    // to negative ones.
    const struct {
        const char* text;
        int value;  // 7 is the default
    } cases[] = {
        {"12", 12}, {" -3 ", -3}, {"0x1F", 31}, {"$10", 16}, {"-0x10", -16},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"-0x80000000", INT_MIN},
        {"2147483648", 7}, {"0x80000000", 7}, {"$FFFFFFFF", 7},
        // Negating these must not overflow.
        {"-0x-80000000", 7}, {"-0x-8000000000000000", 7}, {"-0x-7FFFFFFF", INT_MAX},
        {"1.5", 7}, {"", 7},
    };
    TempProgramDir dir;
    for (const auto& c : cases) {
        dir.write("Setup.ini", QByteArray("[Setup]\nN=") + c.text + "\n");
        // No valid row has the value 7, so a 7 always means that the default was taken. Each row
        // gets a new object because the file was just rewritten.
        EXPECT_EQ(IniFile(dir.file("Setup.ini")).ReadInteger("Setup", "N", 7), c.value) << c.text;
    }
}

TEST(IniFile, KeysAndValuesOfLatinLinesKeepTheirMeaning)
{
    TempProgramDir dir;
    // The object is made before the file exists, and the file is later replaced behind its back.
    // The checks hold only if reads and writes go by what the file contains at that moment.
    IniFile ini(dir.file("Setup.ini"));
    // A Latin-1 key: a value written to it reads back as written.
    dir.write("Setup.ini", "[Setup]\nOrt\xE9=Z\xFCrich\n");
    EXPECT_EQ(ini.ReadString("Setup", QString::fromUtf8("Ort\u00e9"), ""), QString::fromUtf8("Z\u00fcrich"));
    ASSERT_TRUE(ini.WriteString("Setup", QString::fromUtf8("Ort\u00e9"), QString::fromUtf8("M\u00fcnchen")));
    EXPECT_EQ(ini.ReadString("Setup", QString::fromUtf8("Ort\u00e9"), ""), QString::fromUtf8("M\u00fcnchen"));
    // The line now has a Latin-1 key and a UTF-8 value, so the two must be decoded separately.
    // Taken as Latin-1 as a whole, the two bytes C3 BC would read back as two characters instead
    // of one.
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), "[Setup]\nOrt\xE9=M\xC3\xBCnchen\n");
    // A UTF-8 key beside a Latin-1 value reads as UTF-8, before and after a
    // write, and the write replaces its line rather than adding another.
    dir.write("Setup.ini", "[Setup]\nGr\xC3\xB6\xC3\x9F" "e=gro\xDF\nx = 1\n");
    EXPECT_EQ(ini.ReadString("Setup", QString::fromUtf8("Gr\u00f6\u00dfe"), ""), QString::fromUtf8("gro\u00df"));
    ASSERT_TRUE(ini.WriteString("Setup", QString::fromUtf8("Gr\u00f6\u00dfe"), "2"));
    EXPECT_EQ(ini.ReadString("Setup", QString::fromUtf8("Gr\u00f6\u00dfe"), ""), "2");
    ASSERT_TRUE(ini.WriteString("Setup", "X", QString::fromUtf8("\u00e9")));
    // Everything up to "=" stays, hence the lower-case "x" and the space after it, while the space
    // behind "=" goes with the old value. The literal is split after \x9F because the following
    // "e" would otherwise be read as another hex digit.
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), "[Setup]\nGr\xC3\xB6\xC3\x9F" "e=2\nx =\xC3\xA9\n");
}

TEST(IniFile, ValuesCannotMakeHeaders)
{
    TempProgramDir dir;
    // A line starting with "[" but without "]" is not a key of its section.
    const QByteArray before = "[Setup]\n[Recent=1\nThreadMode=1\n[Other]\nThreadMode=5\n";
    dir.write("Setup.ini", before);
    IniFile ini(dir.file("Setup.ini"));
    EXPECT_EQ(ini.ReadString("Setup", "[Recent", "none"), "none");
    // The result would be the line "[Recent=a]b", which starts with "[" and contains "]" and so
    // could pass for a header, cutting ThreadMode off from [Setup].
    EXPECT_FALSE(ini.WriteString("Setup", "[Recent", "a]b"));
    EXPECT_EQ(ini.lastError(), "Unable to write to " + dir.file("Setup.ini"));
    // Brackets in a value do no harm when the key is an ordinary one, since the line then starts
    // with the key.
    ASSERT_TRUE(ini.WriteString("Setup", "Snap", "[x]"));
    EXPECT_EQ(ini.ReadInteger("Setup", "ThreadMode", 3), 1);
    EXPECT_EQ(ini.ReadString("Setup", "Snap", ""), "[x]");
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), "[Setup]\n[Recent=1\nThreadMode=1\nSnap=[x]\n[Other]\nThreadMode=5\n");
    // Names a line cannot hold are refused and change nothing.
    const struct {
        // Each name would break the line format: "a=b" would read back as key "a", a leading ";"
        // would make the line a comment, and a line break would split a key or a header in two.
        const char* section;
        const char* key;
    } refused[] = {{"Setup", ""}, {"Setup", "a=b"}, {"Setup", ";k"}, {"Setup", "#k"}, {"Setup", "k\nx"},
                   {"Se\ntup", "k"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(ini.WriteString(r.section, r.key, "v")) << r.section << " " << r.key;
        EXPECT_FALSE(ini.EraseKey(r.section, r.key)) << r.section << " " << r.key;
    }
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), "[Setup]\n[Recent=1\nThreadMode=1\nSnap=[x]\n[Other]\nThreadMode=5\n");
}

TEST(IniFile, LineBreakInValueCannotAddLines)
{
    TempProgramDir dir;
    IniFile ini(dir.file("Setup.ini"));
    // The write is accepted, but the breaks must not reach the file as they are, or "[Evil]" would
    // stand on a line of its own and open a section. How the value reads back is left open here.
    ASSERT_TRUE(ini.WriteString("Setup", "logo", "a\n[Evil]\nx=1"));
    EXPECT_FALSE(ini.SectionExists("Evil"));
}

// Runs a write as an unprivileged user when the tests run as the superuser,
// whom folder permissions do not bind; returns the error text ("" on success).
QString WriteAsUnprivileged(const QString& path)
{
    // The IniFile is created inside the call, so that its reading and its writing both happen
    // without the superuser's rights. Success gives an empty text, so a write that wrongly gets
    // through fails the callers' comparison with the message.
    return RunUnprivileged([&] {
        IniFile ini(path);
        return ini.WriteInteger("Setup", "ThreadMode", 4) ? QString() : ini.lastError();
    });
}

TEST(IniFile, ReadOnlyFolderReportsPathAndKeepsFile)
{
    TempProgramDir dir;
    dir.write("Setup.ini", "[Setup]\nThreadMode=1\n");
    // Readable and searchable by everyone, writable by nobody.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    // With the file read-only as well, neither rewriting it in place nor putting a new file in the
    // folder can work.
    QFile::setPermissions(dir.file("Setup.ini"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const QString error = WriteAsUnprivileged(dir.file("Setup.ini"));
    // Rights are given back before the checks, so the folder can be emptied again whatever their
    // outcome.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(error, "Unable to write to " + dir.file("Setup.ini"));
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), "[Setup]\nThreadMode=1\n");
    EXPECT_EQ(IniFile(dir.file("Setup.ini")).ReadInteger("Setup", "ThreadMode", 3), 1);
}

TEST(IniFile, UnreadableFileIsNotReplacedByOneKey)
{
    TempProgramDir dir;
    dir.write("Setup.ini", "[Setup]\nThreadMode=1\nSound=0\n");
    // The file can be written but not read, and the folder lets anyone replace it. A writer that
    // took "cannot read" for "empty" would therefore succeed and leave only ThreadMode=4, losing
    // Sound=0.
    QFile::setPermissions(dir.file("Setup.ini"), QFileDevice::WriteOwner | QFileDevice::WriteOther);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString error = WriteAsUnprivileged(dir.file("Setup.ini"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Without the read right ReadAll would return nothing for an ordinary user, and the comparison
    // below would fail although the file is intact.
    QFile::setPermissions(dir.file("Setup.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(error, "Unable to write to " + dir.file("Setup.ini"));
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), "[Setup]\nThreadMode=1\nSound=0\n");
}

TEST(IniFile, WriteIntoMissingFolderFails)
{
    TempProgramDir dir;
    // Missing folders are not created on the way; the write fails and the message names the full
    // path.
    IniFile ini(dir.file("no/such/folder/Setup.ini"));
    EXPECT_FALSE(ini.WriteBool("Setup", "Sound", true));
    EXPECT_EQ(ini.lastError(), "Unable to write to " + dir.file("no/such/folder/Setup.ini"));
}

// A small file system of its own, filled up.
TEST(IniFile, FullDiskKeepsTheOldFileAndReports)
{
    TempProgramDir dir;
    const QString small = dir.file("small");
    FullDisk disk(small);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString path = small + "/Setup.ini";
    const QByteArray before = "[Setup]\nThreadMode=1\n";
    // The old file has to be in place before the disk is filled, as there would be no room for it
    // afterwards.
    ASSERT_TRUE(disk.Put("Setup.ini", before));
    disk.Fill();
    IniFile ini(path);
    // Short enough to sit in a write buffer until the file is committed.
    EXPECT_FALSE(ini.WriteString("Setup", "logo", QString(3000, QLatin1Char('p'))));
    EXPECT_EQ(ini.lastError(), "Unable to write to " + path);
    EXPECT_EQ(ReadAll(path), before);
    // Hidden files are listed too, so a leftover whose name starts with a dot would be noticed.
    // QDir sorts by name ignoring case, which puts "filler" before "Setup.ini".
    EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "Setup.ini"}))
        << "no temporary file is left behind";
}
