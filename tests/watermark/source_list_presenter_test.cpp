// The source list without widgets: messages, order, repeats, folders, drops,
// selection, removal and the enabling of the commands; then the records the
// real prober makes of generated clips.
#include "tests/support/test_clips.h"
#include "tests/watermark/fake_source_prober.h"
#include "watermark/job/source_list_presenter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests drive a TSourceListPresenter over a plain document and check three results: the rows
// in doc.SourceList, the messages sent as tips and the paths handed to the prober. In the fixture
// the prober is a fake that records its requests in asked and holds the results back until
// Answer() is called, so a test can look at an adding that is only half done. The tests of
// SourceProbe leave the fixture: one turns a hand-made ProbeResult into a list item, the other
// runs the real prober on clips and waits for addingFinished.
void Touch(const QString& path, const QByteArray& data = "x")
{
    QFile f(path);
    // A fatal assertion needs a function that returns void and leaves only that function, so after
    // a failed open the calling test still runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Members are built in the order written and destroyed in reverse, so doc and prober exist before
// list is given them and outlive it. Keep them above list.
struct SourceListTest : ::testing::Test {
    TessalineDocument doc;
    FakeSourceProber prober;
    TSourceListPresenter list{doc, prober};
    QStringList tips;
    QTemporaryDir dir;

    void SetUp() override
    {
        // Messages pile up in tips until a test clears it, so a check of its size covers
        // everything sent since then.
        QObject::connect(&list, &TSourceListPresenter::tips, [this](const QString& t) { tips << t; });
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Gives the rows in list order by bare file name, which keeps the random path of the temporary
    // folder out of the expected values.
    QStringList Names() const
    {
        QStringList names;
        for (const TList_item& i : doc.SourceList)
            names << QFileInfo(i.FileName).fileName();
        return names;
    }
    // One complete adding: the names go in as a single selection and Answer() then delivers the
    // fake's result. The files are not created on disk, so a test that needs a real file or folder
    // calls Touch itself. To look at the state before the answer, call AddFiles directly instead.
    void Add(const QStringList& names)
    {
        QStringList paths;
        for (const QString& n : names)
            paths << Path(n);
        list.AddFiles(paths);
        prober.Answer();
    }
};

} // namespace

TEST_F(SourceListTest, SameFileTwiceIsARepeatWithItsPath)
{
    Add({QStringLiteral("a.mp4")});
    Add({QStringLiteral("a.mp4")});
    EXPECT_EQ(doc.SourceList.size(), 1u);
    ASSERT_EQ(tips.size(), 1);
    // A single repeat has its own sentence, without a count and with a space before the colon. The
    // two repeats further down get the plural with the count in brackets.
    EXPECT_EQ(tips[0], QStringLiteral("Below file can not be added again :\n\n") + Path(QStringLiteral("a.mp4")));
    // Twice in one selection: the second is the repeat, nothing probed twice.
    tips.clear();
    // Four names give two new rows: b and c are new, the second b repeats the first, and a is
    // listed already. The message names the repeats in the order of the selection, so b comes
    // before a.
    Add({QStringLiteral("b.mp4"), QStringLiteral("c.mp4"), QStringLiteral("b.mp4"), QStringLiteral("a.mp4")});
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
    EXPECT_EQ(prober.asked.back().paths.size(), 2);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips[0], QStringLiteral("Below files can not be added again (2):\n\n") + Path("b.mp4") + "\n"
                           + Path("a.mp4"));
}

TEST_F(SourceListTest, MessagesListNinePathsThenDots)
{
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("bad%1.avi").arg(i, 2, 10, QLatin1Char('0'));
    Add(twelve);
    EXPECT_TRUE(doc.SourceList.empty());
    ASSERT_EQ(tips.size(), 1);
    QStringList lines = tips[0].split('\n');
    EXPECT_EQ(lines[0], QStringLiteral("Tessaline does not recognizing files (12):"));
    EXPECT_EQ(lines[1], QString());
    // Two heading lines, nine paths and the dots. The count in the first line still says 12,
    // although bad09.avi to bad11.avi are not named.
    ASSERT_EQ(lines.size(), 2 + 10);
    EXPECT_EQ(lines[2], Path("bad00.avi"));
    EXPECT_EQ(lines[10], Path("bad08.avi"));
    EXPECT_EQ(lines[11], QStringLiteral("......"));

    // The message waits for the user with the adding already over (no
    // progress bar or busy pointer behind it).
    tips.clear();
    QList<int> totalAtMessage;
    QSignalSpy progress(&list, &TSourceListPresenter::progress);
    // This second handler runs while the message is being sent and notes the total of the latest
    // progress signal. It needs at least one progress signal before the message, otherwise last()
    // has nothing to return.
    QObject::connect(&list, &TSourceListPresenter::tips, [&] { totalAtMessage << progress.last()[1].toInt(); });
    Add({QStringLiteral("bad.avi")});
    EXPECT_EQ(tips, QStringList{QStringLiteral("Tessaline does not recognizing file: 1\n\n") + Path("bad.avi")});
    // A total of 0 marks the end of an adding. Exactly one entry also proves that only one message
    // was sent.
    EXPECT_EQ(totalAtMessage, QList<int>{0});
    EXPECT_EQ(list.State(), TListState::Startup); // nothing was listed
}

TEST_F(SourceListTest, FolderProbesKnownExtensionsOnlyAndSkipsSubfoldersAndHiddenNames)
{
    Touch(Path("clip.AVI"));
    // In plain character order Z comes before c, so this name would be listed first if case
    // counted.
    Touch(Path("Zoo.mkv")); // listed after clip.AVI, whatever the case
    Touch(Path("notes.txt"));
    Touch(Path(".hidden.avi"));
    Touch(Path("noextension"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    Touch(Path("sub/inner.avi"));
    list.AddFolder(dir.path());
    ASSERT_EQ(prober.asked.size(), 1u);
    // Both known files go to the prober in one request. The hidden file and the one in the
    // subfolder appear neither here nor in the message below, while the two names without a known
    // extension are refused without being probed.
    EXPECT_EQ(prober.asked[0].paths, (QStringList{dir.path() + "/clip.AVI", dir.path() + "/Zoo.mkv"}));
    prober.Answer();
    EXPECT_EQ(Names(), (QStringList{"clip.AVI", "Zoo.mkv"}));
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips[0], QStringLiteral("Tessaline does not recognizing files (2):\n\n") + dir.path()
                           + "/noextension\n" + dir.path() + "/notes.txt");
    // After an adding the last new row is the current one, here index 1 of two rows.
    EXPECT_EQ(doc.CurrentSource, 1);
    EXPECT_TRUE(doc.SourceList[1].Selected);
}

TEST_F(SourceListTest, ExtensionsAreLookedUpInTheFilterText)
{
    // Upper and lower case are equal, a hyphen is allowed and the single letter m counts as known.
    // Below, one letter too many (mp3x) or no dot at all is enough to be turned down.
    for (const char* name : {"a.mp4", "a.MKV", "a.dvr-ms", "a.M2TS", "a.dat", "a.rmvb", "a.m"})
        EXPECT_TRUE(TSourceListPresenter::KnownExtension(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.txt", "a.jpg", "README", "a.mp3x"})
        EXPECT_FALSE(TSourceListPresenter::KnownExtension(QString::fromLatin1(name))) << name;
}

TEST_F(SourceListTest, DropOfTwoFilesAndAFolderIsOneBatchInOrder)
{
    QDir(dir.path()).mkdir("drop");
    Touch(Path("drop/x.mov"));
    Touch(Path("drop/y.txt"));
    list.AddDropped({Path("one.mp4"), Path("drop"), Path("two.wmv")});
    ASSERT_EQ(prober.asked.size(), 1u);
    // The folder's content takes the folder's place between the two files. The file y.txt is
    // missing here because its extension is unknown, and it turns up in the message instead.
    EXPECT_EQ(prober.asked[0].paths, (QStringList{Path("one.mp4"), Path("drop/x.mov"), Path("two.wmv")}));
    prober.Answer();
    EXPECT_EQ(Names(), (QStringList{"one.mp4", "x.mov", "two.wmv"}));
    EXPECT_EQ(tips, QStringList{QStringLiteral("Tessaline does not recognizing file: 1\n\n") + Path("drop/y.txt")});
    EXPECT_EQ(doc.CurrentSource, 2);
}

TEST_F(SourceListTest, RowsArriveInOrderAndASecondAddWaitsForTheFirst)
{
    QSignalSpy progress(&list, &TSourceListPresenter::progress);
    list.AddFiles({Path("a.mp4"), Path("b.mp4")});
    list.AddFiles({Path("c.mp4"), Path("a.mp4")}); // a is still waiting: a repeat
    EXPECT_TRUE(list.IsAdding());
    // The second call has been taken but has not reached the prober: requests go out one at a
    // time.
    EXPECT_EQ(prober.asked.size(), 1u);
    prober.Answer(); // the first batch; the second starts
    ASSERT_EQ(prober.asked.size(), 2u);
    EXPECT_EQ(prober.asked[1].paths, QStringList{Path("c.mp4")});
    prober.Answer();
    EXPECT_FALSE(list.IsAdding());
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
    EXPECT_EQ(tips, QStringList{QStringLiteral("Below file can not be added again :\n\n") + Path("a.mp4")});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), (QVariantList{0, 0}));
    // Both calls share one progress count. The total is a, b and c, without the repeated a, so the
    // end of the first batch reads 2 of 3.
    EXPECT_TRUE(progress.contains(QVariantList{2, 3}));
}

TEST_F(SourceListTest, SelectionRemovalClearAndEnabling)
{
    EXPECT_EQ(list.Enabling(), TMainEnabling{});
    QSignalSpy stops(&list, &TSourceListPresenter::stopPreview);
    Add({"a.mp4", "b.mp4", "c.mp4"});
    EXPECT_EQ(doc.CurrentSource, 2);
    EXPECT_EQ(list.State(), TListState::SourceSelected);
    // Kept as a copy, so that the state with rows can be compared again after the list has been
    // emptied and refilled.
    const TMainEnabling selected = list.Enabling();
    EXPECT_TRUE(selected.Delete && selected.Clear && selected.FileInformation && selected.Play && selected.Effect
                && selected.AddLayers && selected.Run);
    EXPECT_FALSE(selected.Stop || selected.Snapshot);

    // Select returns true only when the current row really changes, so the row that is already
    // current and an index outside the list both give false.
    EXPECT_FALSE(list.Select(2)); // already current
    EXPECT_FALSE(list.Select(7)); // no such row
    EXPECT_TRUE(list.Select(0));
    EXPECT_TRUE(doc.SourceList[0].Selected);
    EXPECT_FALSE(doc.SourceList[2].Selected);
    EXPECT_TRUE(list.Select(2));

    // Removing the last of three makes the second current.
    stops.clear();
    list.RemoveCurrent();
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mp4"}));
    EXPECT_EQ(doc.CurrentSource, 1);
    EXPECT_TRUE(doc.SourceList[1].Selected);
    // The selections above are not counted, since the spy was cleared just before the removal.
    // Removing the current row asks for exactly one stop of the preview.
    EXPECT_EQ(stops.count(), 1);
    // Removing the first keeps index 0 current.
    list.Select(0);
    list.RemoveCurrent();
    EXPECT_EQ(Names(), QStringList{"b.mp4"});
    EXPECT_EQ(doc.CurrentSource, 0);
    EXPECT_TRUE(doc.SourceList[0].Selected);
    list.RemoveCurrent();
    EXPECT_EQ(doc.CurrentSource, -1);
    EXPECT_EQ(list.Enabling(), TMainEnabling{}); // everything off, play too

    Add({"d.mp4", "e.mp4"});
    EXPECT_EQ(list.Enabling(), selected);
    list.Clear();
    EXPECT_TRUE(doc.SourceList.empty());
    EXPECT_EQ(doc.CurrentSource, -1);
    // Emptying the list by removal and emptying it by Clear end in different states: the first
    // turns Play off, the second leaves it on.
    TMainEnabling cleared;
    cleared.Play = true; // play stays enabled after "Clear" (and does nothing)
    EXPECT_EQ(list.Enabling(), cleared);
    list.RemoveCurrent(); // nothing to remove: no change
    // Had the removal acted on the empty list, the state could have changed to the one that
    // removing the last row leaves behind.
    EXPECT_EQ(list.State(), TListState::EmptyAfterClear);
}

TEST_F(SourceListTest, ClearDropsWhatIsStillBeingAdded)
{
    list.AddFiles({Path("a.mp4")});
    list.Clear();
    EXPECT_TRUE(prober.asked[0].cancelled);
    // The answer arrives after the cancelling. It must neither add a row nor leave the presenter
    // waiting.
    prober.Answer();
    EXPECT_TRUE(doc.SourceList.empty());
    EXPECT_FALSE(list.IsAdding());
    // The cancelled path is free again.
    Add({"a.mp4"});
    EXPECT_EQ(Names(), QStringList{"a.mp4"});
    EXPECT_TRUE(tips.isEmpty());
}

TEST(SourceProbe, TextsOfARecord)
{
    // 30000 / 1001 is 29.970…, shown with two decimals. A whole rate has no decimals, and a rate
    // below 1 has no leading zero.
    EXPECT_EQ(FrameRateFigure(30000, 1001), QStringLiteral("29.97"));
    EXPECT_EQ(FrameRateFigure(25, 1), QStringLiteral("25"));
    EXPECT_EQ(FrameRateFigure(1, 2), QStringLiteral(".5"));
    // A zero on either side gives an empty text, which also keeps a zero denominator out of the
    // division.
    EXPECT_EQ(FrameRateFigure(0, 1), QString());
    EXPECT_EQ(FrameRateFigure(25, 0), QString());

    ProbeResult r;
    r.path = QStringLiteral("/videos/a.mp4");
    r.infoText = QStringLiteral("File Name: /videos/a.mp4\r\nDuration: 00:01:05.320\r\nBit Rate: 1250 kb/s\r\n"
                                "File Size: 9.73 MB\r\nVideo: h264 (High), yuv420p, 1280x720, 29.97 fps\r\n"
                                "Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s\r\n");
    // Microseconds: 65.32 s, the same length as the Duration line of the text.
    r.duration = 65320000;
    r.videoStreams = 1;
    r.audioStreams = 1;
    r.video = {1280, 720, 30000, 1001};
    // With −1 for the rate, the 128 checked below can only come from the Audio line of the text.
    r.audio.bitRate = -1;
    r.framesDecoded = 2;
    r.frame = QImage(160, 90, QImage::Format_RGB32);
    r.frame.fill(Qt::white);
    std::optional<TList_item> item = MakeListItem(r);
    ASSERT_TRUE(item);
    // The fraction is cut off, not rounded into the seconds.
    EXPECT_EQ(item->DurationText, QStringLiteral("00:01:05"));
    EXPECT_EQ(item->FileSizeText, QStringLiteral("9.73 MB"));
    EXPECT_EQ(item->VideoInfo, QStringLiteral("h264 (High)"));
    EXPECT_EQ(item->AudioInfo, QStringLiteral("aac (LC)"));
    EXPECT_EQ(item->BitRateText, QStringLiteral("1250"));
    EXPECT_EQ(item->AudioBitRateText, QStringLiteral("128"));
    EXPECT_EQ(item->FrameRateText, QStringLiteral("29.97"));
    EXPECT_EQ(item->Thumbnail.size(), QSize(78, 58));
    // 160 × 90 fitted into 78 × 58: 78 × 44 centred, black above and below.
    EXPECT_EQ(item->Thumbnail.pixel(39, 3), qRgb(0, 0, 0));
    // The height is 90 × 78 / 160 = 43.9, so 44 rows, which leaves 7 black rows above and 7 below.
    // Row 3 is therefore in the black band and row 29 in the white picture.
    EXPECT_EQ(item->Thumbnail.pixel(39, 29), qRgb(255, 255, 255));

    // A known rate wins over the text: 96000 / 1000 gives 96, although the Audio line still says
    // 128.
    r.audio.bitRate = 96000;
    EXPECT_EQ(MakeListItem(r)->AudioBitRateText, QStringLiteral("96"));

    // A file whose own name holds the labels: only the lines that start
    // with them count.
    ProbeResult named = r;
    named.path = QStringLiteral("/videos/Trip Video: day 1, Duration: 9 File Size: 1 Audio: x.mp4");
    // The File Name line comes first and now holds all four labels. A search through the whole
    // text would find "Duration: 9" there before the real line.
    named.infoText.replace(QStringLiteral("/videos/a.mp4"), named.path);
    std::optional<TList_item> odd = MakeListItem(named);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->DurationText, QStringLiteral("00:01:05"));
    EXPECT_EQ(odd->FileSizeText, QStringLiteral("9.73 MB"));
    EXPECT_EQ(odd->VideoInfo, QStringLiteral("h264 (High)"));
    EXPECT_EQ(odd->AudioInfo, QStringLiteral("aac (LC)"));

    // Refused: one frame, an unknown duration, nothing decoded.
    ProbeResult still = r;
    // Only the text changes: duration still says 65.32 s, so the refusal comes from the 40 ms in
    // the text.
    still.infoText.replace(QStringLiteral("00:01:05.320"), QStringLiteral("00:00:00.040"));
    EXPECT_FALSE(MakeListItem(still));
    ProbeResult unknown = r;
    unknown.infoText.replace(QStringLiteral("00:01:05.320"), QStringLiteral("N/A"));
    unknown.duration = -1;
    EXPECT_FALSE(MakeListItem(unknown));
    ProbeResult zero = r;
    // The reverse of the case above: the text is good and the number is 0. Both have to be usable.
    zero.duration = 0;
    EXPECT_FALSE(MakeListItem(zero));
    ProbeResult undecoded = r;
    undecoded.framesDecoded = 0;
    EXPECT_FALSE(MakeListItem(undecoded));
}

// The real prober on generated clips: records, thumbnails, a garbage file
// and a one-frame file refused.
TEST(SourceProbe, RealEngineMakesRecordsOfClips)
{
    QTemporaryDir dir;
    ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = 30;
    const QString good = MakeTestClip(dir.path(), QStringLiteral("good.mp4"), spec);
    // The spec is used again, so the second clip keeps the 160 × 120 size and differs in length
    // and sound only.
    spec.frames = 1;
    spec.audio = false;
    const QString one = MakeTestClip(dir.path(), QStringLiteral("one.avi"), spec);
    const QString garbage = dir.filePath(QStringLiteral("garbage.avi"));
    // The .avi ending gets this file past the extension check, so it is the prober that has to
    // refuse it.
    Touch(garbage, QByteArray(5000, 'g'));

    TessalineDocument doc;
    TMediaSourceProber prober;
    TSourceListPresenter list(doc, prober);
    QStringList tips;
    QObject::connect(&list, &TSourceListPresenter::tips, [&](const QString& t) { tips << t; });
    QSignalSpy done(&list, &TSourceListPresenter::addingFinished);
    list.AddFiles({garbage, good, one});
    // wait() notices only signals sent after it has started. The test relies on the prober
    // answering later, from the event loop, and not inside AddFiles.
    ASSERT_TRUE(done.wait(30000));
    ASSERT_EQ(doc.SourceList.size(), 1u);
    const TList_item& item = doc.SourceList[0];
    EXPECT_EQ(item.FileName, good);
    EXPECT_EQ(item.Width, 160);
    EXPECT_EQ(item.Height, 120);
    EXPECT_EQ(item.DurationText, QStringLiteral("00:00:01"));
    EXPECT_EQ(item.FrameRateText, QStringLiteral("25"));
    // 30 frames at 25 per second last 1.2 s, which is more than 1,000,000 µs and is shown as
    // 00:00:01.
    EXPECT_GT(item.Duration, 1000000);
    EXPECT_FALSE(item.FileSizeText.isEmpty());
    EXPECT_EQ(item.FileSizeText, item.FileSizeText.toUpper());
    EXPECT_EQ(item.Thumbnail.size(), QSize(78, 58));
    EXPECT_NE(item.Thumbnail.pixel(39, 29), qRgb(0, 0, 0));
    // The refused files keep the order of the selection, although the good clip stood between
    // them.
    EXPECT_EQ(tips, QStringList{QStringLiteral("Tessaline does not recognizing files (2):\n\n") + garbage + "\n" + one});
}
