// Merging: the dialog's rules on its lists, the queue rebuilt by "OK", and
// merge entries run through their pieces and the join.
#include "tests/converter/set_up_run.h"
#include "converter/merge_presenter.h"
#include "converter/ui/merge_form.h"
#include "media/media_decoder.h"
#include "fake_prober.h"
#include "run_fixture.h"
#include "tests/support/media_assert.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

ClipPainter Solid(QColor colour)
{
    return [colour](QImage& frame, int) { frame.fill(colour); };
}

// A queue of made-up single-file entries for the dialog's rules.
void AddMadeUpEntries(QuorvaneDocument& doc, const QStringList& paths)
{
    for (const QString& path : paths) {
        TTree e;
        e.SourcePath = e.InputPath = path;
        e.DisplayName = QFileInfo(path).fileName();
        e.ItemId = doc.NextItemId++;
        e.Duration = 1000000;
        e.HasVideo = true;
        e.SourceWidth = 320;
        e.SourceHeight = 240;
        doc.Queue.AppendEntry(e);
    }
}

}  // namespace

TEST(MergePresenter, NamesGroupsAndMovesFiles)
{
    QuorvaneDocument doc;
    AddMadeUpEntries(doc, {"/v/a.avi", "/v/b.avi", "/v/c.avi", "/v/d.avi", "/v/e.avi", "/v/f.avi", "/v/g.avi"});
    TMergePresenter m(doc);
    m.Open();
    EXPECT_EQ(m.Files.size(), 7);
    EXPECT_FALSE(m.Commands(1, -1).merge);
    EXPECT_TRUE(m.Commands(2, -1).merge);
    EXPECT_FALSE(m.Merge({0}));

    ASSERT_TRUE(m.Merge({1, 0}));  // in list order whatever the selection order
    EXPECT_EQ(m.Groups, QStringList{"Merged Item 1"});
    EXPECT_EQ(m.Pieces(), (QStringList{"/v/a.avi", "/v/b.avi"}));
    EXPECT_EQ(m.SelectedGroup, 0);
    EXPECT_TRUE(m.Commands(0, -1).split);
    EXPECT_FALSE(m.Commands(0, -1).takeOut);  // two pieces stay two

    // The first group renamed to the next default name: the next group skips it.
    m.Rename(0, QStringLiteral("Merged Item 2"));
    ASSERT_TRUE(m.Merge({0, 1}));  // c, d
    EXPECT_EQ(m.Groups, (QStringList{"Merged Item 2", "Merged Item 3"}));
    // Two merges in a row: the add arrow adds to the second group.
    ASSERT_TRUE(m.AddToGroup({0}));  // e
    EXPECT_EQ(m.MergeGroupFiles[1], (QStringList{"/v/c.avi", "/v/d.avi", "/v/e.avi"}));
    EXPECT_TRUE(m.Commands(0, -1).takeOut);

    // Taking out may not leave fewer than two pieces.
    EXPECT_FALSE(m.TakeOut({0, 1}));
    EXPECT_EQ(m.Pieces().size(), 3);
    ASSERT_TRUE(m.TakeOut({1}));
    EXPECT_EQ(m.Pieces(), (QStringList{"/v/c.avi", "/v/e.avi"}));
    EXPECT_EQ(m.Files, (QStringList{"/v/f.avi", "/v/g.avi", "/v/d.avi"}));

    ASSERT_TRUE(m.Merge({0, 1}));  // f, g
    const QList<int> secondIds = m.MergeGroupIds[1];
    const QList<int> thirdIds = m.MergeGroupIds[2];
    const int secondGroupId = m.GroupIds[1];
    // Splitting the first of three keeps the other two together.
    m.SelectGroup(0);
    ASSERT_TRUE(m.Split());
    EXPECT_EQ(m.Groups, (QStringList{"Merged Item 3", "Merged Item 4"}));
    EXPECT_EQ(m.GroupIds[0], secondGroupId);
    EXPECT_EQ(m.MergeGroupIds[0], secondIds);
    EXPECT_EQ(m.MergeGroupIds[1], thirdIds);
    EXPECT_EQ(m.Files, (QStringList{"/v/d.avi", "/v/a.avi", "/v/b.avi"}));
    EXPECT_EQ(m.SelectedGroup, -1);
    EXPECT_FALSE(m.Commands(0, -1).split);

    // The counter is never reset, also when the dialog opens again.
    m.Open();
    EXPECT_EQ(m.MergeCounter, 5);
}

TEST(MergePresenter, MoveUpAndDownFollowTheSelection)
{
    QuorvaneDocument doc;
    AddMadeUpEntries(doc, {"/v/a.avi", "/v/b.avi", "/v/c.avi"});
    TMergePresenter m(doc);
    m.Open();
    ASSERT_TRUE(m.Merge({0, 1, 2}));
    EXPECT_FALSE(m.Commands(0, 0).moveUp);
    EXPECT_TRUE(m.Commands(0, 0).moveDown);
    EXPECT_FALSE(m.Commands(0, 2).moveDown);
    EXPECT_EQ(m.MoveUp(2), 1);
    EXPECT_EQ(m.MoveUp(1), 0);
    EXPECT_EQ(m.MoveUp(0), -1);
    EXPECT_EQ(m.Pieces(), (QStringList{"/v/c.avi", "/v/a.avi", "/v/b.avi"}));
    EXPECT_EQ(m.MoveDown(1), 2);
    EXPECT_EQ(m.Pieces(), (QStringList{"/v/c.avi", "/v/b.avi", "/v/a.avi"}));
    EXPECT_EQ(m.MergeGroupIds[0], (QList<int>{2, 1, 0}));
}

TEST_F(RunFixture, MergedFilesJoinInTheShownOrderUnderTheGroupsName)
{
    ClipSpec a;  // 1 s, 160 x 120 at 25 fps
    ClipSpec b;  // 1.5 s, 320 x 180 at 30 fps, mono at 22050 Hz
    b.width = 320;
    b.height = 180;
    b.frameRateNum = 30;
    b.frames = 45;
    b.sampleRate = 22050;
    b.channels = 1;
    ClipSpec c;  // 0.5 s
    c.frames = 12;
    AddFiles({Clip(QStringLiteral("a.avi"), a, Solid(Qt::red)), Clip(QStringLiteral("b.mp4"), b, Solid(Qt::green)),
              Clip(QStringLiteral("c.avi"), c, Solid(Qt::blue))});
    ASSERT_EQ(doc.Queue.EntryCount(), 3);
    const int64_t sum = Entry(0).Duration + Entry(1).Duration + Entry(2).Duration;

    TMergePresenter merge(doc);
    merge.Open();
    ASSERT_TRUE(merge.Merge({0, 1, 2}));
    ASSERT_EQ(merge.MoveUp(2), 1);  // a, c, b
    merge.Rename(0, QStringLiteral("Holiday"));
    QString error;
    ASSERT_TRUE(merge.Apply(*presenter, &error)) << error.toStdString();

    ASSERT_EQ(doc.Queue.EntryCount(), 1);
    const QModelIndex entry = doc.Queue.EntryIndex(0);
    EXPECT_TRUE(Entry(0).MergeEntry);
    EXPECT_EQ(Entry(0).DisplayName, QStringLiteral("Holiday"));
    EXPECT_EQ(Entry(0).Duration, sum);
    EXPECT_EQ(Entry(0).SourceWidth, 160);
    EXPECT_TRUE(doc.Queue.IsChecked(entry));
    ASSERT_EQ(doc.Queue.rowCount(entry), 3);
    EXPECT_EQ(doc.Queue.Row(doc.Queue.index(1, 0, entry)).DisplayName, QStringLiteral("c.avi"));
    EXPECT_EQ(Entry(0).ProfileIndex, doc.DefaultProfile);  // a new group takes the default profile
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));

    ASSERT_TRUE(SetUpRun(*run, settings)) << prompt->messages().join('|').toStdString();
    EXPECT_EQ(run->Job().TaskCount(), 3);
    EXPECT_EQ(run->MergePieces().size(), 4);
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join('|').toStdString();
    EXPECT_EQ(Entry(0).State, QStringLiteral("Done"));
    const QString output = settings.Build.OutputFolder + QStringLiteral("/Holiday_(new).mp4");
    EXPECT_EQ(run->LastOutput(), output);
    run->DialogClosed();
    EXPECT_TRUE(QDir(settings.Build.ProgramFolder + QStringLiteral("/Merge")).entryList(QDir::Files).isEmpty());

    MediaDecoder d;
    ASSERT_TRUE(Succeeded(d.Open(output)));
    EXPECT_NEAR(d.Duration() / 1000.0, sum / 1000.0, 150.0);
    EXPECT_EQ(d.AudioStreamCount(), 1);
    // Red, then blue, then green, each over its own span.
    QString seen;
    while (d.DecodeNextFrame()) {
        const QColor px = d.FrameImage().pixelColor(320, 240);
        const QChar colour = px.red() > 180 ? 'r' : px.blue() > 180 ? 'b' : px.green() > 180 ? 'g' : '?';
        if (seen.isEmpty() || seen.back() != colour)
            seen += colour;
    }
    EXPECT_EQ(seen, QStringLiteral("rbg"));
}

TEST_F(RunFixture, StopDuringThePiecesStartsNoJoin)
{
    ClipSpec longer;
    longer.frames = 250;
    AddFiles({Clip(QStringLiteral("a.avi"), longer), Clip(QStringLiteral("b.avi"), longer)});
    TMergePresenter merge(doc);
    merge.Open();
    ASSERT_TRUE(merge.Merge({0, 1}));
    QString error;
    ASSERT_TRUE(merge.Apply(*presenter, &error));
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(SetUpRun(*run, settings));
    run->Activate();
    run->FirstButtonClicked();  // paused inside the first piece
    prompt->answers.enqueue(PromptAnswer::Ok);
    ASSERT_TRUE(run->CloseRequested());
    EXPECT_TRUE(run->JoinPhase());
    // Whatever the job still reports, and the join's 500 ms, pass by.
    QTest::qWait(700);
    EXPECT_EQ(run->Job().TaskCount(), 2);  // no join task was set up
    run->DialogClosed();
    EXPECT_TRUE(QDir(settings.Build.OutputFolder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(settings.Build.ProgramFolder + QStringLiteral("/Merge")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Entry(0).State, QStringLiteral("Ready"));
}

TEST_F(RunFixture, JoinWithoutItsOutputFolderIsAMergeError)
{
    AddFiles({Clip(QStringLiteral("a.avi")), Clip(QStringLiteral("b.avi"))});
    TMergePresenter merge(doc);
    merge.Open();
    ASSERT_TRUE(merge.Merge({0, 1}));
    QString error;
    ASSERT_TRUE(merge.Apply(*presenter, &error));
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(SetUpRun(*run, settings));
    ASSERT_TRUE(QDir(settings.Build.OutputFolder).removeRecursively());  // gone before the join
    bool closed = false;
    QObject::connect(run.get(), &TConvertRun::closeDialog, [&] { closed = true; });
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(closed);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("          Merge Error!          ")});
    run->DialogClosed();
    EXPECT_TRUE(QDir(settings.Build.ProgramFolder + QStringLiteral("/Merge")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Entry(0).State, QStringLiteral("Ready"));
}

TEST_F(RunFixture, AGroupWithOneReadablePieceIsLeftOut)
{
    const QString gone = Clip(QStringLiteral("b.avi"));
    AddFiles({Clip(QStringLiteral("a.avi")), gone, Clip(QStringLiteral("c.avi"))});
    TMergePresenter merge(doc);
    merge.Open();
    ASSERT_TRUE(merge.Merge({0, 1}));
    QString error;
    ASSERT_TRUE(merge.Apply(*presenter, &error));
    ASSERT_EQ(doc.Queue.EntryCount(), 2);  // c.avi, then the group
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    SetProfile(1, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(SetUpRun(*run, settings));
    ASSERT_EQ(prompt->messages().size(), 1);
    EXPECT_TRUE(prompt->messages()[0].contains(QStringLiteral("Merged Item 1")));
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    run->DialogClosed();
    EXPECT_EQ(QDir(settings.Build.OutputFolder).entryList(QDir::Files), QStringList{QStringLiteral("c_(new).mp4")});
    EXPECT_TRUE(QDir(settings.Build.ProgramFolder + QStringLiteral("/Merge")).entryList(QDir::Files).isEmpty());
}

TEST_F(RunFixture, AGroupMixingFilesWithAndWithoutSoundIsRefusedBeforeItsPiecesConvert)
{
    ClipSpec silent;
    silent.audio = false;
    AddFiles({Clip(QStringLiteral("a.avi")), Clip(QStringLiteral("b.avi"), silent), Clip(QStringLiteral("c.avi"))});
    TMergePresenter merge(doc);
    merge.Open();
    ASSERT_TRUE(merge.Merge({0, 1}));
    QString error;
    ASSERT_TRUE(merge.Apply(*presenter, &error));
    ASSERT_EQ(doc.Queue.EntryCount(), 2);  // c.avi, then the group
    SetProfile(0, Profile(QStringLiteral("MP4 - H.264 Video")));
    SetProfile(1, Profile(QStringLiteral("MP4 - H.264 Video")));
    ASSERT_TRUE(SetUpRun(*run, settings));
    EXPECT_EQ(prompt->messages(), QStringList{TConvertRun::MixedPiecesMessage(QStringLiteral("Merged Item 1"))});
    EXPECT_EQ(run->Job().TaskCount(), 1);  // only c.avi: no piece is converted for nothing
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    run->DialogClosed();
    EXPECT_EQ(QDir(settings.Build.OutputFolder).entryList(QDir::Files), QStringList{QStringLiteral("c_(new).mp4")});
    EXPECT_EQ(Entry(1).State, QStringLiteral("Ready"));
}

TEST(MergePresenter, OkRefusesAGroupOfOnePiece)
{
    QuorvaneDocument doc;
    FakeProber prober;
    QTemporaryDir dir;
    QueuePresenter queue(doc, prober, dir.filePath(QStringLiteral("Setup.ini")), dir.filePath(QStringLiteral("User.ini")));
    AddMadeUpEntries(doc, {"/v/a.avi", "/v/b.avi"});
    TMergePresenter m(doc);
    m.Open();
    ASSERT_TRUE(m.Merge({0, 1}));
    m.MergeGroupFiles[0].removeLast();  // as a group restored from a damaged queue could be
    m.MergeGroupIds[0].removeLast();
    QString error;
    EXPECT_FALSE(m.Apply(queue, &error));
    EXPECT_EQ(error, TMergePresenter::TooFewPiecesMessage());
    EXPECT_EQ(doc.Queue.EntryCount(), 2);  // the queue as it was
    EXPECT_FALSE(doc.Queue.Row(doc.Queue.EntryIndex(0)).MergeEntry);
}

// Pieces of different sizes, rates and sound join into a playable file with
// every kind of container the catalogue writes: the pieces share the
// group's profile, so their streams can be copied one after another.
TEST_F(RunFixture, PiecesOfDifferentSizesAndRatesJoinWithEveryKindOfContainer)
{
    ClipSpec small;  // 1 s, 160 x 120 at 25 fps, stereo 44100
    ClipSpec other;  // 1.2 s, 320 x 240 at 30 fps, mono 22050
    other.width = 320;
    other.height = 240;
    other.frameRateNum = 30;
    other.frames = 36;
    other.sampleRate = 22050;
    other.channels = 1;
    const QString a = Clip(QStringLiteral("a.avi"), small);
    const QString b = Clip(QStringLiteral("b.mp4"), other);
    // One profile for each way of joining: the MP4 family is the test above.
    const char* const profiles[] = {"AVI - DivX Video", "WMV - Windows Media Video", "MPEG-1 Video",
                                    "FLV - Flash Video", "3GP - Mobile Video", "OGG - Theora Video",
                                    "RM - RealVideo 2", "DVD Video NTSC", "MP3 - MPEG Layer-3 Audio",
                                    "WAV - Waveform Audio"};
    for (const char* name : profiles) {
        SCOPED_TRACE(name);
        doc.Queue.Clear();
        const qsizetype before = prompt->messages().size();
        AddFiles({a, b});
        TMergePresenter merge(doc);
        merge.Open();
        ASSERT_TRUE(merge.Merge({0, 1}));
        QString error;
        ASSERT_TRUE(merge.Apply(*presenter, &error));
        SetProfile(0, Profile(QString::fromLatin1(name)));
        ASSERT_TRUE(SetUpRun(*run, settings)) << prompt->messages().join('|').toStdString();
        run->Activate();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(prompt->messages().size(), before) << prompt->messages().join('|').toStdString();
        const QString output = run->LastOutput();
        run->DialogClosed();
        EXPECT_EQ(Entry(0).State, QStringLiteral("Done"));
        MediaDecoder d;
        ASSERT_TRUE(Succeeded(d.Open(output))) << output.toStdString();
        EXPECT_NEAR(d.Duration() / 1000.0, 2200.0, 300.0) << output.toStdString();
        int frames = 0;
        while (d.DecodeNextFrame())
            ++frames;
        if (Entry(0).OutWidth > 0) {
            EXPECT_GT(frames, 20) << output.toStdString();
        }
    }
}

// The edit box over a group: Enter, Up or Down stores the typed name.
TEST(MergeForm, RenamingAGroupInPlaceStoresTheNameOnEnterUpOrDown)
{
    QuorvaneDocument doc;
    FakeProber prober;
    QTemporaryDir dir;
    QueuePresenter queue(doc, prober, dir.filePath(QStringLiteral("Setup.ini")), dir.filePath(QStringLiteral("User.ini")));
    AddMadeUpEntries(doc, {"/v/a.avi", "/v/b.avi"});
    TMergePresenter merge(doc);
    TForm_Merge form(merge, queue);
    form.show();
    form.File_List->selectAll();
    QTest::mouseClick(form.Merge_Button, Qt::LeftButton);
    ASSERT_EQ(merge.Groups, QStringList{QStringLiteral("Merged Item 1")});

    const struct {
        Qt::Key key;
        const char* name;
    } cases[] = {{Qt::Key_Return, "Summer"}, {Qt::Key_Down, "Holiday"}, {Qt::Key_Return, "Autumn"}, {Qt::Key_Up, "Trip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.Group_List->editItem(form.Group_List->item(0));
        auto* box = form.Group_List->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.name));
        QTest::keyClick(box, c.key);
        QCoreApplication::processEvents();  // Enter commits once the box has seen the key
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(merge.Groups, QStringList{QString::fromLatin1(c.name)});
        EXPECT_TRUE(form.Group_List->findChildren<QLineEdit*>().isEmpty());  // back in the list
    }
}
