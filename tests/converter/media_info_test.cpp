// quorvane's "Information": the boxes worked out from the media layer's
// description and stream information (cut lengths, labels only at the start
// of a line, frame rates, unknown audio values), and the dialog on real
// clips, from the main window's "Information" command.
#include "converter/media_info_texts.h"
#include "converter/ui/info_form.h"
#include "converter/ui/main_form.h"
#include "converter/ui/main_menus.h"
#include "tests/converter/fake_prober.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Checks the file information dialog at three levels: the functions that turn a description text
// and stream numbers into box texts, the dialog opened directly on generated clips, and the main
// window's command acting on the queue's selection. The text tests need no window and compare
// exact strings. The dialog tests depend on a modal call that blocks, so each queues a zero-delay
// timer before opening; its callback reads the boxes and closes the dialog. Texts are copied out
// while the form is up and compared after the call returns.
TEST(MediaInfoTexts, BoxesFromTheDescriptionAndTheStreams)
{
    // The folder itself contains "Video: ", so a search that ignored line starts would take
    // "x/holiday.mp4" for the video codec instead of "h264 (High)".
    const QString description = QStringLiteral(
        "File Name: /media/Video: x/holiday.mp4\r\n"
        "Duration: 00:01:05.320\r\n"
        "Bit Rate: 1250 kb/s\r\n"
        "File Size: 9.73 MB\r\n"
        "Video: h264 (High), yuv420p, 1280x720, 29.97 fps\r\n"
        "Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s\r\n");
    const QDateTime created(QDate(2026, 3, 4), QTime(10, 20, 30));
    // The stream numbers are width, height and frame rate as a fraction, then audio bit rate,
    // sample rate and channels: 30000/1001 becomes 29.97 fps and 128000 becomes 128 kbps.
    const TMediaInfoTexts t =
        MediaInfoTexts(description, {1280, 720, 30000, 1001}, {128000, 44100, 2}, created);
    TMediaInfoTexts expected;
    expected.FileName = "holiday.mp4";
    expected.Folder = "/media/Video: x/";
    expected.Duration = "00:01:05.320";
    expected.BitRate = "1250 kbps";
    expected.FileSize = "9.73 MB";
    expected.Created = "2026-03-04,10:20:3030";
    expected.VideoCodec = "h264 (High)";
    expected.Resolution = "1280 X 720 pixels";
    expected.FrameRate = "29.97 fps";
    expected.AudioCodec = "aac (LC)";
    expected.AudioBitRate = "128 kbps";
    expected.SampleRate = "44100 Hz";
    expected.Channels = "2";
    EXPECT_EQ(t, expected);

    // Unknown audio values leave their boxes empty; a rate the layer could
    // not work out stays as it said.
    const TMediaInfoTexts quiet = MediaInfoTexts(QStringLiteral("File Name: a.avi\r\nBit Rate: N/A\r\n"),
                                                 {160, 120, 25, 1}, {-1, -1, -1}, {});
    EXPECT_TRUE(quiet.AudioBitRate.isEmpty() && quiet.SampleRate.isEmpty() && quiet.Channels.isEmpty());
    // With no Video or Audio line the codecs stay empty, and a null date and time gives an empty
    // Created box.
    EXPECT_TRUE(quiet.AudioCodec.isEmpty() && quiet.VideoCodec.isEmpty() && quiet.Created.isEmpty());
    EXPECT_EQ(quiet.BitRate, "N/A");
    EXPECT_EQ(quiet.FileName, "a.avi");
    // A bare name has no slash to split at, so all of it is the file name.
    EXPECT_EQ(quiet.Folder, "");
}

TEST(MediaInfoTexts, FrameRatesAndCutLengths)
{
    // Rates have at most two decimals, rounded, with no trailing zeros: 24000/1001 is 23.976 and
    // gives 23.98, while 59/2 gives 29.5 and 25/1 just 25.
    const struct {
        int num, den;
        const char* text;
    } rates[] = {{30000, 1001, "29.97"}, {25, 1, "25"}, {24000, 1001, "23.98"}, {59, 2, "29.5"}, {0, 1, "0"}};
    for (const auto& r : rates)
        EXPECT_EQ(FrameRateText(r.num, r.den), QLatin1String(r.text)) << r.num << "/" << r.den;

    // The path is 301 characters long, a slash and 300 letters, to exceed the limit of 256.
    const QString longPath = "/" + QString(300, 'n');
    const QString text = "File Name: " + longPath + "\r\nDuration: " + QString(60, '1') + "\r\nVideo: " +
                         QString(70, 'v') + ", yuv420p\r\n";
    EXPECT_EQ(DescriptionValue(text, "File Name: ", false, 256), longPath.left(256));
    // The 256 characters kept of the path include the leading slash, which belongs to the folder,
    // so 255 remain for the name.
    EXPECT_EQ(MediaInfoTexts(text, {}, {}, {}).FileName, QString(255, 'n'));
    EXPECT_EQ(MediaInfoTexts(text, {}, {}, {}).Duration, QString(51, '1'));
    EXPECT_EQ(MediaInfoTexts(text, {}, {}, {}).VideoCodec, QString(51, 'v'));
    // A label that is not in the text gives an empty value.
    EXPECT_EQ(DescriptionValue(text, "Audio: ", true, 51), "");
}

namespace {

struct InfoDialogTest : ::testing::Test {
    TempProgramDir program;
    PromptScope prompts;

    // Shows the dialog modally for path and gives the boxes it showed.
    QMap<QString, QString> Shown(TForm_info& form, const QString& path, bool* shown)
    {
        QMap<QString, QString> boxes;
        // ShowFile blocks while the dialog is up, so this work is queued first and runs inside the
        // dialog's event loop. The cancel click comes last because it ends that loop.
        QTimer::singleShot(0, &form, [&] {
            for (QLineEdit* box : form.findChildren<QLineEdit*>())
                boxes[box->objectName()] = box->text();
            // Forgets earlier platform calls, so that a test sees only what the open button
            // caused.
            TestPlatform().clear();
            QTest::mouseClick(form.findChild<QPushButton*>("Button_open"), Qt::LeftButton);
            QTest::mouseClick(form.findChild<QPushButton*>("Button_cancel"), Qt::LeftButton);
        });
        *shown = form.ShowFile(path);
        return boxes;
    }
};

}  // namespace

TEST_F(InfoDialogTest, AVideoOnlyClipLeavesTheAudioBoxesEmpty)
{
    ClipSpec spec;
    spec.audio = false;
    // Ten frames at 25 fps last 0.4 s, which is why the duration below must start with
    // "00:00:00.".
    spec.frames = 10;
    const QString clip = MakeTestClip(program.path(), "silent.avi", spec);
    TForm_info form(nullptr);
    bool shown = false;
    const QMap<QString, QString> b = Shown(form, clip, &shown);
    ASSERT_TRUE(shown);
    EXPECT_EQ(form.windowTitle(), "Information");
    EXPECT_EQ(b["Edit1"], "silent.avi");
    EXPECT_EQ(b["edit4"], program.path());
    EXPECT_EQ(b["edit8"], "160 X 120 pixels");
    EXPECT_EQ(b["edit9"], "25 fps");
    EXPECT_FALSE(b["edit7"].isEmpty());
    EXPECT_TRUE(b["Edit2"].startsWith("00:00:00.")) << b["Edit2"].toStdString();
    // The \1 repeats the captured seconds, so the box must end in the same two digits twice, as in
    // "10:20:3030".
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d,\\d\\d:\\d\\d:(\\d\\d)\\1$").match(b["edit6"]).hasMatch())
        << b["edit6"].toStdString();
    for (const char* audio : {"edit10", "edit11", "edit12", "edit13"})
        EXPECT_EQ(b[audio], "") << audio;
    // The button opens the folder holding the clip, not the clip, and does so once.
    EXPECT_EQ(TestPlatform().calls(), QStringList{"OpenPath:" + program.path()});
    EXPECT_TRUE(prompts.prompt().asked.isEmpty());
}

TEST_F(InfoDialogTest, AClipWithSoundShowsItsAudioAndAFileThatDoesNotOpenIsReported)
{
    ClipSpec spec;
    spec.frames = 10;
    // Differs from the default clip's 44100 Hz stereo, so the boxes must reflect this file.
    spec.sampleRate = 48000;
    spec.channels = 1;
    const QString clip = MakeTestClip(program.path(), "voice.avi", spec);
    TForm_info form(nullptr);
    bool shown = false;
    QMap<QString, QString> b = Shown(form, clip, &shown);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(b["edit10"].isEmpty());
    EXPECT_EQ(b["edit12"], "48000 Hz");
    EXPECT_EQ(b["edit13"], "1");

    // Starts with the RIFF tag but has no valid content after it, so opening it as media fails.
    program.write("broken.avi", QByteArray("RIFF not really a video"));
    b = Shown(form, program.file("broken.avi"), &shown);
    EXPECT_FALSE(shown);
    // No box was read, because ShowFile returned without running the queued callback.
    EXPECT_TRUE(b.isEmpty());
    ASSERT_EQ(prompts.prompt().messages().size(), 1);
    EXPECT_TRUE(prompts.prompt().messages()[0].contains(program.file("broken.avi")));
}

TEST_F(InfoDialogTest, TheMainWindowsInformationCommandShowsTheSelectedFile)
{
    ClipSpec spec;
    spec.frames = 5;
    const QString clip = MakeTestClip(program.path(), "pick.avi", spec);
    FakeProber prober;
    // Five frames at 25 fps are 0.2 s, given here as 200000 microseconds.
    prober.Add(clip, 200000, true, true, 160, 120);
    TForm_Main window(&prober);
    window.presenter().AddFiles({clip});
    // Files are added in the background; selecting before that ends could miss the entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.presenter().IsAdding(); }, 5000));
    window.presenter().SelectAll();
    QString name;
    QTimer::singleShot(0, [&] {
        TForm_info* form = window.findChild<TForm_info*>();
        ASSERT_NE(form, nullptr);
        name = form->Box("Edit1")->text();
        // Without this the command below would not return, since it waits for the dialog to close.
        form->reject();
    });
    window.menus().Information->trigger();
    EXPECT_EQ(name, "pick.avi");

    // A merge entry has no file of its own: its first piece is shown.
    QueueModel& q = window.presenter().document().Queue;
    TTree merge;
    merge.MergeEntry = true;
    merge.DisplayName = "Merge_1";
    const QModelIndex entry = q.AppendEntry(merge);
    TTree piece;
    // The new clip goes first and pick.avi second, so the expected name cannot come from the file
    // shown before.
    piece.SourcePath = MakeTestClip(program.path(), "first.avi", spec);
    q.AppendPiece(entry, piece);
    piece.SourcePath = clip;
    q.AppendPiece(entry, piece);
    QItemSelectionModel& selection = window.presenter().document().Selection;
    // SelectAll left pick.avi's own entry selected; only the merge entry may be selected for the
    // second command.
    selection.clearSelection();
    selection.select(entry, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    name.clear();
    QTimer::singleShot(0, [&] {
        TForm_info* form = window.findChild<TForm_info*>();
        ASSERT_NE(form, nullptr);
        name = form->Box("Edit1")->text();
        form->reject();
    });
    window.menus().Information->trigger();
    EXPECT_EQ(name, "first.avi");
}
