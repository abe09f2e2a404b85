// The queue's rules on its presenter, without widgets: adding probed files,
// giving profiles, the estimated size, removing rows, check boxes of the
// edit rows, and which commands are enabled.
#include "converter/queue_presenter.h"
#include "converter/queue_texts.h"
#include "services/ini_file.h"
#include "tests/converter/catalogue_test_support.h"
#include "tests/converter/fake_prober.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_program_dir.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Profiles: 0 video 640×480 (1000000 + 128000 bit/s), 1 audio only, 2 keeps
// the source size.
struct QueueFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the presenter goes first, while the document and
    // prober it was built on still exist.
    TempProgramDir dir;
    QuorvaneDocument doc;
    FakeProber prober;
    std::unique_ptr<QueuePresenter> presenter;

    // Writes the catalogue before LoadProfiles() reads it from the same folder; the position in
    // that list is the profile number the tests use. A fatal failure here makes Google Test skip
    // the test body, so no test runs without profiles.
    void SetUp() override
    {
        CatalogueEntry video;
        video.name = QStringLiteral("Video");
        CatalogueEntry audio;
        audio.name = QStringLiteral("Audio");
        audio.width = 0;
        audio.height = 0;
        audio.videoBitrate = 0;
        CatalogueEntry keep;
        keep.name = QStringLiteral("Keep");
        keep.width = -1;
        keep.height = -1;
        dir.write(QStringLiteral("format.dat"), CatalogueText({video, audio, keep}));
        presenter = std::make_unique<QueuePresenter>(doc, prober, dir.file("Setup.ini"), dir.file("User.ini"));
        QString error;
        ASSERT_TRUE(presenter->LoadProfiles(dir.path(), &error)) << error.toStdString();
        // Times are in microseconds, so 60000000 is one minute. The two flags tell whether the
        // file has video and audio. b.mp4 names its own picture size, which lets a test tell a
        // source size from the 640×480 of profile 0.
        prober.Add("/v/a.avi", 60000000, true, true);
        prober.Add("/v/b.mp4", 30000000, true, true, 320, 180);
        prober.Add("/v/song.mp3", 60000000, false, true);
    }
    // Adding finishes from the event loop, so the wait must let events run; it gives up after five
    // seconds. The assertion returns from this helper alone: after a timeout the calling test goes
    // on with whatever rows exist.
    void AddAndWait(const QStringList& paths)
    {
        presenter->AddFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter->IsAdding(); }, 5000));
    }
    QModelIndex Entry(int k) const { return doc.Queue.EntryIndex(k); }
    const TTree& Row(int k) const { return doc.Queue.Row(Entry(k)); }
    // Replaces the whole selection. The Rows flag widens each index to its full row, which
    // selectedRows() needs because it reports a row only when all its columns are selected.
    void Select(const QList<QModelIndex>& rows)
    {
        doc.Selection.clearSelection();
        for (const QModelIndex& r : rows)
            doc.Selection.select(r, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

}  // namespace

TEST_F(QueueFixture, AddedFilesKeepTheirOrderAndTakeTheDefaultProfile)
{
    QSignalSpy selected(presenter.get(), &QueuePresenter::entrySelected);
    LogCapture log;
    AddAndWait({"/v/a.avi", "/v/missing.avi", "/v/song.mp3", "/v/b.mp4"});
    ASSERT_EQ(doc.Queue.EntryCount(), 3);  // the missing file is skipped without a box...
    EXPECT_TRUE(log.Lines().join('\n').contains("/v/missing.avi: Can not open the file"));  // ...into the log
    EXPECT_EQ(Row(0).DisplayName, "a.avi");
    EXPECT_EQ(Row(1).DisplayName, "song.mp3");
    EXPECT_EQ(Row(2).DisplayName, "b.mp4");
    // The numbers count the rows really added: b.mp4 is fourth in the list but gets 2, since the
    // missing file uses up none.
    EXPECT_EQ(Row(0).ItemId, 0);
    EXPECT_EQ(Row(2).ItemId, 2);
    EXPECT_EQ(Row(0).DurationText, "00:01:00");
    EXPECT_EQ(Row(0).SizeText, "12.34 MB");
    EXPECT_EQ(Row(0).ProfileName, "Video");
    EXPECT_EQ(Row(0).State, "Ready");
    // 60 s × (1000000 + 128000) bit/s ÷ 8 = 8460000 bytes. The estimate divides by a million,
    // unlike SizeText, which counts in units of 1024.
    EXPECT_EQ(Row(0).EstimatedSize, "8.46 MB");
    EXPECT_EQ(Row(0).OutWidth, 640);
    EXPECT_EQ(Row(0).Volume, -1);
    EXPECT_TRUE(doc.Queue.IsChecked(Entry(0)));
    // An audio file with a video default profile keeps "---".
    EXPECT_EQ(Row(1).ProfileName, "---");
    EXPECT_EQ(Row(1).EstimatedSize, "---");
    EXPECT_EQ(Row(1).State, "---");
    EXPECT_EQ(Row(1).ProfileIndex, -1);
    // The profile column has a tooltip for the row that found no fitting profile; the row that
    // took one answers with an invalid QVariant.
    EXPECT_TRUE(doc.Queue.data(doc.Queue.index(1, QueueModel::ProfileColumn), Qt::ToolTipRole)
                    .toString()
                    .contains("Common Audio"));
    EXPECT_FALSE(doc.Queue.data(doc.Queue.index(0, QueueModel::ProfileColumn), Qt::ToolTipRole).isValid());
    // The last added row is the selection, announced once adding ends.
    EXPECT_EQ(doc.Selection.selectedRows(), QModelIndexList({Entry(2)}));
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last()[0].value<QModelIndex>(), Entry(2));
    EXPECT_FALSE(presenter->LogoVisible());
}

TEST_F(QueueFixture, ADefaultNamingNoProfileFallsBackToTheFirst)
{
    IniFile setup(dir.file("Setup.ini"));
    // 57 lies beyond the three profiles. A second document and presenter on the same files act as
    // a restart, because the fixture's presenter loaded its profiles before this write.
    ASSERT_TRUE(setup.WriteInteger("ProFiles", "Default", 57));
    QuorvaneDocument other;
    QueuePresenter restarted(other, prober, dir.file("Setup.ini"), dir.file("User.ini"));
    QString error;
    ASSERT_TRUE(restarted.LoadProfiles(dir.path(), &error));
    EXPECT_EQ(other.DefaultProfile, 0);
    EXPECT_EQ(other.CurrentProfileName, "Video");
}

TEST_F(QueueFixture, BatchesAddedWhileAddingFollowInTurn)
{
    presenter->AddFiles({"/v/a.avi"});
    // Called without returning to the event loop, while the first batch is still being added. It
    // must wait its turn, neither mixing with that batch nor replacing it, so the prober counts
    // two batches.
    presenter->AddFiles({"/v/b.mp4", "/v/song.mp3"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter->IsAdding(); }, 5000));
    ASSERT_EQ(doc.Queue.EntryCount(), 3);
    EXPECT_EQ(Row(0).DisplayName, "a.avi");
    EXPECT_EQ(Row(1).DisplayName, "b.mp4");
    EXPECT_EQ(Row(2).DisplayName, "song.mp3");
    EXPECT_EQ(prober.batches, 2);
}

TEST_F(QueueFixture, ProfilesGoToSelectedEntriesWithVideoOnly)
{
    AddAndWait({"/v/a.avi", "/v/song.mp3", "/v/b.mp4"});
    Select({Entry(0), Entry(1), Entry(2)});
    // A source-size profile gives each entry its own size; the audio file
    // takes no video profile.
    EXPECT_EQ(presenter->ApplyProfile(2), 2);
    // Entry 0 already had 640×480 from profile 0, so it is the 320×180 of entry 2 that shows the
    // source size being used.
    EXPECT_EQ(Row(0).OutWidth, 640);
    EXPECT_EQ(Row(0).OutHeight, 480);
    EXPECT_EQ(Row(2).OutWidth, 320);
    EXPECT_EQ(Row(2).OutHeight, 180);
    EXPECT_EQ(Row(1).ProfileName, "---");
    // An audio profile goes to every entry.
    EXPECT_EQ(presenter->ApplyProfile(1), 3);
    EXPECT_EQ(Row(1).ProfileName, "Audio");
    EXPECT_EQ(Row(1).OutWidth, 0);
    EXPECT_EQ(Row(1).EstimatedSize, "0.96 MB");  // 60 s at 128000 bit/s
    // A selected child row gives the profile to its entry.
    const QModelIndex clip = doc.Queue.SetEditRow(Entry(2), "Clip", {"StartTime = 00:00:00.000"});
    Select({clip});
    EXPECT_EQ(presenter->ApplyProfile(0), 1);
    EXPECT_EQ(Row(2).ProfileName, "Video");
    EXPECT_EQ(presenter->ApplyProfile(99), 0);
}

TEST_F(QueueFixture, ChoosingFromTheMenuKeepsTheBookOnlyWhenAnEntryTookIt)
{
    AddAndWait({"/v/song.mp3"});
    Select({Entry(0)});
    IniFile setup(dir.file("Setup.ini"));
    // A video profile for an audio file: nothing taken, nothing recorded.
    EXPECT_FALSE(presenter->ChooseProfile(2, "Keep", "R1", 2));
    EXPECT_EQ(setup.ReadString("LastClick", "Root", "none"), "none");
    QSignalSpy recent(presenter.get(), &QueuePresenter::recentChanged);
    // The spy was created after the refused choice, so it counts this one alone. The menu text
    // carries an & for the keyboard shortcut, while the current profile name has none.
    EXPECT_TRUE(presenter->ChooseProfile(1, "&Audio", "R1", 1));
    EXPECT_EQ(doc.CurrentProfileName, "Audio");
    EXPECT_EQ(doc.DefaultProfile, 1);
    EXPECT_EQ(setup.ReadInteger("ProFiles", "Recent_1", -1), 1);
    EXPECT_EQ(setup.ReadString("LastClick", "Root", {}), "R1");
    EXPECT_EQ(recent.size(), 1);
}

TEST_F(QueueFixture, RemoveFollowsTheRowRules)
{
    AddAndWait({"/v/a.avi", "/v/b.mp4"});
    TTree& a = doc.Queue.Row(Entry(0));
    a.ClipOn = true;
    a.ClipStart = 1000000;
    a.ClipEnd = 5000000;
    // The child rows are built from the values just set. The third is the difference of end and
    // start: 5000000 − 1000000 µs = 4 s.
    const QModelIndex clip = doc.Queue.SetEditRow(Entry(0), "Clip", QueueModel::ClipValueRows(a));
    ASSERT_EQ(doc.Queue.rowCount(clip), 3);
    EXPECT_EQ(doc.Queue.Row(doc.Queue.index(2, 0, clip)).DisplayName, "TotalTime = 00:00:04.000");

    // A value row stays and is deselected.
    const QModelIndex value = doc.Queue.index(0, 0, clip);
    Select({value});
    // Remove() returns true although no row goes: deselecting the value row counts as having
    // acted.
    EXPECT_TRUE(presenter->Remove());
    EXPECT_EQ(doc.Queue.rowCount(clip), 3);
    EXPECT_FALSE(doc.Selection.isRowSelected(0, clip));

    // The "Clip" row goes and switches the clip off.
    Select({clip});
    EXPECT_TRUE(presenter->Remove());
    EXPECT_EQ(doc.Queue.rowCount(Entry(0)), 0);
    // The flag lives in the entry, not in the removed row, so Remove() has to reset it; otherwise
    // the entry would still be clipped with no row showing it.
    EXPECT_FALSE(doc.Queue.Row(Entry(0)).ClipOn);
    EXPECT_EQ(doc.Selection.selectedRows(), QModelIndexList({Entry(1)}));  // the last row

    Select({Entry(0), Entry(1)});
    EXPECT_TRUE(presenter->Remove());
    EXPECT_EQ(doc.Queue.EntryCount(), 0);
    EXPECT_TRUE(doc.Selection.selectedRows().isEmpty());
    const QueueCommands c = presenter->Commands();
    EXPECT_FALSE(c.remove);
    EXPECT_FALSE(c.merge);
    EXPECT_FALSE(c.clear);
}

TEST_F(QueueFixture, AMergeEntryKeepsTwoPieces)
{
    TTree merge;
    merge.MergeEntry = true;
    merge.DisplayName = "Merge_1";
    merge.HasVideo = true;
    const QModelIndex entry = doc.Queue.AppendEntry(merge);
    TTree piece;
    piece.SourcePath = "/v/a.avi";
    piece.DisplayName = "a.avi";
    doc.Queue.AppendPiece(entry, piece);
    piece.SourcePath = "/v/b.avi";
    doc.Queue.AppendPiece(entry, piece);
    EXPECT_EQ(doc.Queue.data(doc.Queue.index(0, 0, entry), QueueModel::ImageRole).toInt(), 0);
    EXPECT_EQ(doc.Queue.data(entry, QueueModel::ImageRole).toInt(), 1);

    Select({doc.Queue.index(1, 0, entry)});
    // With two pieces left Remove() returns false and the entry keeps both.
    EXPECT_FALSE(presenter->Remove());
    EXPECT_EQ(doc.Queue.rowCount(entry), 2);

    piece.SourcePath = "/v/c.avi";
    doc.Queue.AppendPiece(entry, piece);
    Select({doc.Queue.index(1, 0, entry)});
    EXPECT_TRUE(presenter->Remove());
    EXPECT_EQ(doc.Queue.rowCount(entry), 2);
    // b.avi stood at row 1; c.avi moving up into its place shows that the selected piece went. The
    // display names are the same for the three pieces, so the path has to tell them apart.
    EXPECT_EQ(doc.Queue.Row(doc.Queue.index(1, 0, entry)).SourcePath, "/v/c.avi");

    // Merge entries take no clip, crop or effect.
    Select({entry});
    const QueueCommands c = presenter->Commands();
    EXPECT_TRUE(c.remove);
    EXPECT_FALSE(c.clip);
    EXPECT_FALSE(c.crop);
    EXPECT_FALSE(c.effect);
    // The popup answers for the index it is given, and it treats this entry differently from
    // Commands(): an effect is offered here.
    const QueuePopupCommands p = presenter->PopupCommands(entry);
    EXPECT_TRUE(p.addEffect);
    EXPECT_FALSE(p.addClip);
    EXPECT_FALSE(p.information);
}

TEST_F(QueueFixture, EditRowCheckBoxesSwitchTheEditKeepingItsValues)
{
    AddAndWait({"/v/a.avi"});
    TTree& a = doc.Queue.Row(Entry(0));
    a.ClipOn = true;
    a.ClipStart = 2000000;
    a.ClipEnd = 4000000;
    a.Brightness = 12;
    a.Noise = -3;
    a.EffectOn = true;
    const QModelIndex clip = doc.Queue.SetEditRow(Entry(0), "Clip", QueueModel::ClipValueRows(a));
    const QModelIndex effect = doc.Queue.SetEditRow(Entry(0), "Effect", QueueModel::EffectValueRows(a));
    EXPECT_EQ(QueueModel::EffectValueRows(a), QStringList({"Brightness = 12", "Noise = -3"}));
    EXPECT_TRUE(doc.Queue.setData(clip, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(a.ClipOn);
    // Unchecking clears the flag alone. The times survive, so checking the box again brings back
    // the same clip from 2 s to 4 s.
    EXPECT_EQ(a.ClipStart, 2000000);
    EXPECT_EQ(a.ClipEnd, 4000000);
    EXPECT_TRUE(doc.Queue.setData(clip, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(a.ClipOn);
    EXPECT_TRUE(doc.Queue.setData(effect, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(a.EffectOn);
    // Value rows carry no check box; an entry's box marks it for the run.
    EXPECT_FALSE(doc.Queue.setData(doc.Queue.index(0, 0, clip), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(presenter->Commands().run);
    presenter->UncheckAll();
    EXPECT_FALSE(presenter->Commands().run);
    presenter->CheckAll();
    EXPECT_TRUE(presenter->Commands().run);
}

TEST_F(QueueFixture, CommandsFollowTheSelection)
{
    AddAndWait({"/v/a.avi", "/v/song.mp3"});
    // The initialisers are positional: the rows in the order they are selected, then the expected
    // flags in the order of the fields. A flag added here must go to the same place in each case.
    struct Case {
        const char* what;
        QList<int> rows;
        bool remove, effect, crop, clip, save, advanced;
    };
    const Case cases[] = {
        {"nothing selected", {}, false, false, false, false, false, false},
        {"a video entry", {0}, true, true, true, true, true, true},
        {"an audio entry without profile", {1}, true, false, false, true, false, false},
        {"both, the video one first", {0, 1}, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        QList<QModelIndex> rows;
        for (int r : c.rows)
            rows << Entry(r);
        Select(rows);
        const QueueCommands got = presenter->Commands();
        EXPECT_EQ(got.remove, c.remove) << c.what;
        // Choosing a profile shares the column of remove, as both are expected whenever a row is
        // selected. Clear has no column either: it depends on the queue having entries, not on the
        // selection.
        EXPECT_EQ(got.profile, c.remove) << c.what;
        EXPECT_EQ(got.effect, c.effect) << c.what;
        EXPECT_EQ(got.crop, c.crop) << c.what;
        EXPECT_EQ(got.clip, c.clip) << c.what;
        EXPECT_EQ(got.saveProfileAs, c.save) << c.what;
        EXPECT_EQ(got.advanced, c.advanced) << c.what;
        EXPECT_TRUE(got.clear) << c.what;
    }
    // An invalid index means no row under the popup: nothing to remove, but the filled queue can
    // still be cleared. Both entries remain selected from the last case, yet the audio entry's
    // popup below offers no effect, so the index decides.
    const QueuePopupCommands none = presenter->PopupCommands({});
    EXPECT_FALSE(none.remove);
    EXPECT_TRUE(none.clear);
    const QueuePopupCommands audio = presenter->PopupCommands(Entry(1));
    EXPECT_FALSE(audio.addEffect);
    EXPECT_FALSE(audio.addCrop);
    EXPECT_TRUE(audio.addClip);
}

TEST_F(QueueFixture, ClearEmptiesTheQueueAndShowsTheLogo)
{
    AddAndWait({"/v/a.avi"});
    presenter->AddFiles({"/v/b.mp4"});
    presenter->Clear();  // also drops what was still being probed
    // Running the event loop for a moment gives a late probe result its chance to arrive; the
    // empty queue then shows that it was dropped, not just delayed.
    QTest::qWait(20);
    EXPECT_EQ(doc.Queue.EntryCount(), 0);
    EXPECT_FALSE(presenter->IsAdding());
    EXPECT_TRUE(presenter->LogoVisible());
}

TEST(QueueTexts, SizesAndEstimates)
{
    EXPECT_EQ(EstimateSize(60000000, 128000, 1000000), "8.46 MB");
    EXPECT_EQ(EstimateSize(0, 128000, 1000000), "0.00 MB");
    // File sizes step up by 1024 and show plain bytes below that: 12939428 ÷ 1048576 gives 12.34
    // MB.
    EXPECT_EQ(FileSizeText(512), "512 BYTE");
    EXPECT_EQ(FileSizeText(2048), "2.00 KB");
    EXPECT_EQ(FileSizeText(12939428), "12.34 MB");
    // The LL suffix makes this a 64-bit product; 3221225472 does not fit a 32-bit int.
    EXPECT_EQ(FileSizeText(3LL * 1073741824), "3.00 GB");
    // The text after the label is returned as it stands up to the line end, so the milliseconds
    // stay and an unknown length comes back as "N/A".
    EXPECT_EQ(DescriptionDuration("File Name: x\r\nDuration: 00:01:05.320\r\nBit Rate: N/A\r\n"), "00:01:05.320");
    EXPECT_EQ(DescriptionDuration("Duration: N/A\r\n"), "N/A");
}

TEST(QueueTexts, FolderTakesKnownExtensionsOnly)
{
    TempProgramDir dir;
    // The names cover an unlisted extension, a listed one, a leading dot, upper case and no
    // extension. The file in "sub" shows that subfolders are not searched.
    for (const char* name : {"a.txt", "b.avi", ".hidden.mp4", "c.MP3", "noext"})
        dir.write(QStringLiteral("clips/") + name, "x");
    dir.write("clips/sub/d.avi", "x");
    const QStringList files = FolderMediaFiles(dir.file("clips"));
    QStringList names;
    for (const QString& f : files)
        names << QFileInfo(f).fileName();
    EXPECT_EQ(names, QStringList({"b.avi", "c.MP3"}));
    EXPECT_TRUE(IsFolderMediaName("x.m"));  // a substring of the list passes
    EXPECT_FALSE(IsFolderMediaName("x.mp5"));
}

TEST_F(QueueFixture, AcceptedEditsReplaceTheirRow)
{
    AddAndWait({"/v/a.avi"});
    const QModelIndex entry = Entry(0);
    // BeginEdit() takes the entry from the selection, which adding left on this row, and records
    // it in CurrentItem.
    EXPECT_EQ(presenter->BeginEdit(QueuePresenter::EditKind::Clip), entry);
    EXPECT_EQ(QModelIndex(doc.CurrentItem), entry);
    TTree& a = doc.Queue.Row(entry);
    // A clip dialog left at 0 and 0 adds nothing.
    presenter->ClipAccepted(entry);
    EXPECT_FALSE(a.ClipOn);
    EXPECT_EQ(doc.Queue.rowCount(entry), 0);
    QSignalSpy unfold(presenter.get(), &QueuePresenter::editRowAdded);
    // Writing to the row plays the dialog's part: ClipAccepted() works from times already stored
    // in the entry. The spy starts here, so the clip that added nothing is outside its count.
    a.ClipStart = 10000000;
    a.ClipEnd = 40000000;
    presenter->ClipAccepted(entry);
    EXPECT_TRUE(a.ClipOn);
    EXPECT_EQ(a.EstimatedSize, "4.23 MB");  // 30 s of 128000 + 1000000 bit/s
    a.ClipEnd = 20000000;
    presenter->ClipAccepted(entry);  // a second clip replaces the first row
    ASSERT_EQ(doc.Queue.rowCount(entry), 1);
    const QModelIndex clip = doc.Queue.index(0, 0, entry);
    EXPECT_EQ(doc.Queue.Row(doc.Queue.index(2, 0, clip)).DisplayName, "TotalTime = 00:00:10.000");
    EXPECT_EQ(doc.Selection.selectedRows(), QModelIndexList({clip}));
    // The signal comes for a replaced row as well, so two accepted clips give two.
    EXPECT_EQ(unfold.size(), 2);

    presenter->CropAccepted(entry, 0, 100);  // an empty crop adds nothing
    EXPECT_FALSE(a.CropOn);
    a.CropEdges = {0, 320, 0, 240};
    presenter->CropAccepted(entry, 320, 240);
    EXPECT_TRUE(a.CropOn);
    a.Contrast = 40;
    presenter->EffectAccepted(entry);
    EXPECT_TRUE(a.EffectOn);
    QStringList rows;
    for (int k = 0; k < doc.Queue.rowCount(entry); ++k)
        rows << doc.Queue.Row(doc.Queue.index(k, 0, entry)).DisplayName;
    EXPECT_EQ(rows, QStringList({"Clip", "Crop", "Effect"}));

    // Merge entries take effects, but no clip or crop.
    TTree merge;
    merge.MergeEntry = true;
    const QModelIndex m = doc.Queue.AppendEntry(merge);
    Select({m});
    // A refusal is an invalid index, so a caller has to test the result before opening a dialog on
    // it.
    EXPECT_FALSE(presenter->BeginEdit(QueuePresenter::EditKind::Crop).isValid());
    EXPECT_EQ(presenter->BeginEdit(QueuePresenter::EditKind::Effect), m);
}
