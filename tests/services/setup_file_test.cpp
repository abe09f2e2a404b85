// A settings file the program cannot use: a folder in its place, a damaged
// file set aside with nothing lost, and refused writes told once.
#include "services/flash_fader.h"
#include "services/ini_file.h"
#include "services/setup_file_check.h"
#include "services/setup_writer.h"
#include "tests/support/temp_program_dir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file is there.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SetupFileCheck, GoodAndMissingFilesAreLeftAlone)
{
    TempProgramDir dir;
    EXPECT_TRUE(CheckSetupFile(dir.file("Setup.ini")).Problem.isEmpty());
    // CRLF line ends, a tab and the two UTF-8 bytes of "ü" are ordinary content and must not count
    // as damage. The file is compared byte for byte afterwards, so even a rewrite with other line
    // ends would fail.
    const QByteArray text = "[Setup]\r\nThreadMode=2\r\n\tSoundFile=/a b/ü.wav\r\n";
    dir.write("Setup.ini", text);
    const TSetupFileCheck r = CheckSetupFile(dir.file("Setup.ini"));
    EXPECT_TRUE(r.Problem.isEmpty());
    EXPECT_TRUE(r.Writable);
    EXPECT_EQ(ReadAll(dir.file("Setup.ini")), text);
}

TEST(SetupFileCheck, AFolderInItsPlaceGivesDefaultsAndIsTold)
{
    TempProgramDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Setup.ini"));
    const TSetupFileCheck r = CheckSetupFile(dir.file("Setup.ini"));
    EXPECT_FALSE(r.Writable);
    EXPECT_TRUE(r.Problem.contains(dir.file("Setup.ini"))) << r.Problem.toStdString();
    EXPECT_TRUE(r.Problem.contains("a folder")) << r.Problem.toStdString();
    EXPECT_TRUE(r.Problem.contains("default settings")) << r.Problem.toStdString();
    EXPECT_TRUE(QFileInfo(dir.file("Setup.ini")).isDir()) << "the folder is the user's: left where it is";
    IniFile ini(dir.file("Setup.ini"));
    // With a folder at the path, reading falls back to the caller's default and writing reports
    // false.
    EXPECT_EQ(ini.ReadInteger("Setup", "ThreadMode", 3), 3);
    EXPECT_FALSE(ini.WriteInteger("Setup", "ThreadMode", 4));
}

TEST(SetupFileCheck, ADamagedFileIsKeptAsideAndTheDefaultsStart)
{
    TempProgramDir dir;
    // Zeros where an interrupted write stopped, and stray control bytes.
    const QByteArray cases[] = {
        QByteArray("[Setup]\nThreadMode=5\nSound=0\n") + QByteArray(64, '\0'),
        QByteArray("\x13\x07[Setup]\nThreadMode=5\n\x01\x02\x03"),
    };
    QStringList kept;
    // Both rounds use the same path. The check moves the damaged file away, so the second round
    // writes a new Setup.ini while the first kept copy is still there, which forces the "-2" name.
    for (const QByteArray& damaged : cases) {
        dir.write("Setup.ini", damaged);
        const TSetupFileCheck r = CheckSetupFile(dir.file("Setup.ini"));
        EXPECT_TRUE(r.Writable);
        EXPECT_TRUE(r.Problem.contains("damaged")) << r.Problem.toStdString();
        EXPECT_TRUE(r.Problem.contains(r.KeptAs)) << r.Problem.toStdString();
        EXPECT_EQ(ReadAll(r.KeptAs), damaged) << "nothing of it is lost";
        EXPECT_FALSE(QFile::exists(dir.file("Setup.ini")));
        // The damaged text still holds a readable ThreadMode=5. Getting 3 shows that the default
        // is used and nothing is picked out of the damaged file.
        EXPECT_EQ(IniFile(dir.file("Setup.ini")).ReadInteger("Setup", "ThreadMode", 3), 3);
        kept << r.KeptAs;
    }
    EXPECT_EQ(kept, QStringList({dir.file("Setup.ini.damaged"), dir.file("Setup.ini.damaged-2")}))
        << "a second damaged file does not replace the first one kept";
}

TEST(SetupWriter, ARefusedWriteIsToldOnceUntilAWriteSucceeds)
{
    TempProgramDir dir;
    // A folder at the file's path makes every write fail, without depending on file permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Setup.ini"));
    TSetupWriter writer(dir.file("Setup.ini"), "Setup");
    QSignalSpy told(&writer, &TSetupWriter::writeFailed);
    EXPECT_FALSE(writer.WriteInteger("ThreadMode", 1));
    EXPECT_FALSE(writer.WriteSwitch("Sound", false));
    EXPECT_FALSE(writer.WriteText("SoundFile", "/x.wav"));
    // Three refusals through three different write methods bring one signal, so the "told" state
    // belongs to the writer and not to a key or a method.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toString(), "Unable to write to " + dir.file("Setup.ini"));

    // The folder goes away: writes work, and a new refusal is told again.
    ASSERT_TRUE(QDir(dir.path()).rmdir("Setup.ini"));
    // This success resets the "told" state. It also creates Setup.ini as a file, which has to be
    // removed before mkdir can take the name again.
    EXPECT_TRUE(writer.WriteInteger("ThreadMode", 1));
    ASSERT_TRUE(QFile::remove(dir.file("Setup.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Setup.ini"));
    EXPECT_FALSE(writer.WriteInteger("ThreadMode", 2));
    EXPECT_EQ(told.size(), 2);

    // Told at start already: only logged.
    TSetupWriter quiet(dir.file("Setup.ini"), "Setup");
    // Used when the user has already heard of the problem: the writer starts as if it had told it,
    // so the refusal still returns false but sends no signal.
    quiet.SetProblemTold(true);
    QSignalSpy silent(&quiet, &TSetupWriter::writeFailed);
    EXPECT_FALSE(quiet.WriteInteger("ThreadMode", 2));
    EXPECT_TRUE(silent.isEmpty());
}

TEST(SetupWriter, IndexesOutsideTheirListGiveTheDefault)
{
    TempProgramDir dir;
    // The last argument of ReadIndex is the size of the list. With 6 entries 9 is too high and
    // gives the default 3, and -1 gives the default 1. 0 is a valid index and is returned although
    // the default is 1. A switch counts 2 as on.
    dir.write("Setup.ini", "[Setup]\nThreadMode=9\nAutoupdata=-1\nUpdata=2\nLow=0\n");
    const TSetupWriter w(dir.file("Setup.ini"), "Setup");
    EXPECT_EQ(w.ReadIndex("ThreadMode", 3, 6), 3);
    EXPECT_EQ(w.ReadIndex("Autoupdata", 1, 3), 1);
    EXPECT_EQ(w.ReadIndex("Low", 1, 3), 0);
    EXPECT_TRUE(w.ReadSwitch("Updata", false));
}

TEST(FlashFader, FadesInHoldsAndFadesOut)
{
    TFlashFader f;
    EXPECT_EQ(f.Opacity(), 0);
    int ticks = 0;
    while (f.CurrentPhase() == TFlashFader::Phase::FadeIn) {
        f.Tick();
        ++ticks;
    }
    // 15, 30, … 255 (17 ticks), then 270 would pass 255: held at 255.
    EXPECT_EQ(ticks, 18);
    EXPECT_EQ(f.Opacity(), 255);
    EXPECT_EQ(f.CurrentPhase(), TFlashFader::Phase::Hold);
    // Ticks have no effect during the hold; HoldOver() or a click ends it.
    f.Tick();
    EXPECT_EQ(f.CurrentPhase(), TFlashFader::Phase::Hold) << "only the hold's end moves on";
    f.HoldOver();
    ticks = 0;
    while (f.CurrentPhase() == TFlashFader::Phase::FadeOut) {
        f.Tick();
        ++ticks;
    }
    // 245 … 5 (25 ticks), then -5 would go below 0: done.
    EXPECT_EQ(ticks, 26);
    // The last tick changes the phase but not the opacity, which stays at 5 and does not drop to
    // 0.
    EXPECT_EQ(f.Opacity(), 5);
    EXPECT_EQ(f.CurrentPhase(), TFlashFader::Phase::Done);
}

TEST(FlashFader, ClicksSkipAhead)
{
    TFlashFader f;
    // One tick brings the opacity to 15, so the 255 after the click is a jump and not the end of a
    // normal fade.
    f.Tick();
    f.Click(); // while fading in: full at once, and the hold starts
    EXPECT_EQ(f.Opacity(), 255);
    EXPECT_EQ(f.CurrentPhase(), TFlashFader::Phase::Hold);
    f.Click(); // during the hold: fading out at once
    EXPECT_EQ(f.CurrentPhase(), TFlashFader::Phase::FadeOut);
    f.Tick();
    // Fading out takes steps of 10, against 15 for fading in: 255 - 10 = 245.
    EXPECT_EQ(f.Opacity(), 245);
    f.HoldOver(); // a late hold timer changes nothing
    EXPECT_EQ(f.CurrentPhase(), TFlashFader::Phase::FadeOut);
}
