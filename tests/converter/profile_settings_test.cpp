// The settings lists on their presenter, without widgets: each list's choice
// stored in the entry and shown back, audio-only profiles, several selected
// entries, and the dialog's "Default", "Cancel" and "OK".
#include "converter/profile_settings_presenter.h"
#include "converter/queue_presenter.h"
#include "converter/queue_texts.h"
#include "tests/converter/catalogue_test_support.h"
#include "tests/converter/fake_prober.h"
#include "tests/support/temp_program_dir.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using View = ProfileSettingsPresenter::View;

// Profiles: 0 video 640×480 with rich choice lists, 1 audio only, 2 keeps
// the source size.
struct SettingsFixture : ::testing::Test {
    TempProgramDir dir;
    QuorvaneDocument doc;
    FakeProber prober;
    std::unique_ptr<QueuePresenter> queue;
    // Works on the document and the queue presenter, so it is declared after both and destroyed
    // before them.
    std::unique_ptr<ProfileSettingsPresenter> settings;

    void SetUp() override
    {
        CatalogueEntry video;
        video.name = QStringLiteral("Video");
        video.sizeList = QStringLiteral("Keep Original,640*480,320*240");
        video.frameRateList = QStringLiteral("25 fps,29.97 fps");
        video.videoBitrateList = QStringLiteral("768 kbps,1000 kbps");
        // The fraction is there on purpose: 22.05 kbps has to be stored as 22050, which reading
        // only the whole number would turn into 22000.
        video.audioBitrateList = QStringLiteral("22.05 kbps,96 kbps,128 kbps");
        video.sampleRateList = QStringLiteral("22050 Hz,44100 Hz");
        video.channelsList = QStringLiteral("1 Channel Mono,2 Channels Stereo,6 Channels");
        video.videoEncoders = QStringLiteral("mpeg4,h264");
        // The audio profile keeps the video choice lists of the first one. When its video lists
        // come out empty, that is due to the missing picture and not to missing choices in the
        // file.
        CatalogueEntry audio = video;
        audio.name = QStringLiteral("Audio");
        audio.width = audio.height = 0;
        audio.videoBitrate = 0;
        CatalogueEntry keep = video;
        keep.name = QStringLiteral("Keep");
        // A size of -1 stands for the source's own. It has to be replaced by the real size before
        // it reaches an entry.
        keep.width = keep.height = -1;
        keep.channels = 6;
        dir.write(QStringLiteral("format.dat"), CatalogueText({video, audio, keep}));
        queue = std::make_unique<QueuePresenter>(doc, prober, dir.file("Setup.ini"), dir.file("User.ini"));
        settings = std::make_unique<ProfileSettingsPresenter>(doc, *queue);
        QString error;
        ASSERT_TRUE(queue->LoadProfiles(dir.path(), &error)) << error.toStdString();
        // This source has a size that the profiles' lists do not hold, so that keeping the
        // original size can be told from choosing an item.
        prober.Add("/v/a.avi", 60000000, true, true, 1280, 720);
        prober.Add("/v/b.avi", 60000000, true, true);
        prober.Add("/v/c.avi", 60000000, true, true);
        prober.Add("/v/song.mp3", 60000000, false, true);
    }
    void Add(const QStringList& paths)
    {
        queue->AddFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !queue->IsAdding(); }, 5000));
    }
    QModelIndex Entry(int k) const { return doc.Queue.EntryIndex(k); }
    TTree& Row(int k) { return doc.Queue.Row(Entry(k)); }
    // Rows are added one at a time in the order given, so a test can select them in another order
    // than the queue's.
    void Select(const QList<int>& rows)
    {
        doc.Selection.clearSelection();
        for (int r : rows)
            doc.Selection.select(Entry(r), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const TSettingsList& List(View view, SettingsList l) const { return settings->Lists(view)[l]; }
    // Chooses the item text of list in view; fails the test when the list
    // does not offer it.
    void Choose(View view, SettingsList l, const QString& text)
    {
        const int index = int(List(view, l).items.indexOf(text));
        // Leaves only this helper. Nothing is chosen then, and the calling test goes on with the
        // failure recorded.
        ASSERT_GE(index, 0) << text.toStdString();
        settings->Choose(view, l, index);
    }
};

struct ListCase {
    SettingsList list;
    QString choice;
    // Reads the field under test from the entry. Wrapping it in a QVariant lets one loop compare
    // sizes, numbers and texts.
    std::function<QVariant(const TTree&)> field;
    QVariant stored;
    QString shownBack;  // what the list shows for the entry afterwards
};

}  // namespace

TEST_F(SettingsFixture, EachChoiceIsStoredInTheEntryAndShownBack)
{
    Add({"/v/a.avi"});
    auto size = [](const TTree& e) { return QVariant(QSize(e.OutWidth, e.OutHeight)); };
    // The cases build on each other: they all change the same entry, and nothing is reset between
    // them. Where a list occurs twice, the later choice is the one left at the end, as with 6
    // channels and then 1.
    const ListCase cases[] = {
        // The source is 1280×720: "Keep Original" takes it; the list, not
        // holding 1280*720, shows its first item, which is that choice.
        {SettingsList::Size, "Keep Original", size, QSize(1280, 720), "Keep Original"},
        {SettingsList::Size, "320*240", size, QSize(320, 240), "320*240"},
        {SettingsList::VideoBitrate, "768 kbps", [](const TTree& e) { return QVariant(qlonglong(e.VideoBitrate)); },
         qlonglong(768000), "768 kbps"},
        {SettingsList::AudioBitrate, "96 kbps", [](const TTree& e) { return QVariant(qlonglong(e.AudioBitrate)); },
         qlonglong(96000), "96 kbps"},
        {SettingsList::AudioBitrate, "22.05 kbps", [](const TTree& e) { return QVariant(qlonglong(e.AudioBitrate)); },
         qlonglong(22050), "22.05 kbps"},
        {SettingsList::FrameRate, "29.97 fps", [](const TTree& e) { return QVariant(e.FrameRate); }, 29.97,
         "29.97 fps"},
        {SettingsList::SampleRate, "22050 Hz", [](const TTree& e) { return QVariant(qlonglong(e.SampleRate)); },
         qlonglong(22050), "22050 Hz"},
        {SettingsList::Channels, "6 Channels", [](const TTree& e) { return QVariant(e.Channels); }, 6, "6 Channels"},
        {SettingsList::Channels, "1 Channel Mono", [](const TTree& e) { return QVariant(e.Channels); }, 1,
         "1 Channel Mono"},
        {SettingsList::Volume, "50", [](const TTree& e) { return QVariant(e.Volume); }, 50, "50"},
        {SettingsList::Volume, "Keep original volume", [](const TTree& e) { return QVariant(e.Volume); }, -1,
         "Keep original volume"},
        {SettingsList::AspectRatio, "16:9", [](const TTree& e) { return QVariant(e.AspectRatio); }, "16:9", "16:9"},
        {SettingsList::VideoEncoder, "h264", [](const TTree& e) { return QVariant(e.VideoEncoder); }, "h264", "h264"},
        {SettingsList::AudioEncoder, "ac3", [](const TTree& e) { return QVariant(e.AudioEncoder); }, "ac3", "ac3"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        // Set anew for each case, because the previous choice has already put the entry back to
        // "Ready". A changed entry must be converted again, even if it was done.
        Row(0).State = QStringLiteral("Done");
        Choose(View::Panel, c.list, c.choice);
        EXPECT_EQ(c.field(Row(0)), c.stored);
        EXPECT_EQ(Row(0).State, "Ready");
        // Computed from the entry's present bit rates, so a choice that does not touch them has to
        // leave the estimate right as well.
        EXPECT_EQ(Row(0).EstimatedSize, EstimateSize(60000000, Row(0).AudioBitrate, Row(0).VideoBitrate));
        // The dialog's lists follow, and a fresh fill shows the same.
        EXPECT_EQ(List(View::Dialog, c.list).Text(), c.shownBack);
        // Fills the panel from the entry itself, which shows that the text comes from the stored
        // value and not from the item last clicked.
        settings->FillPanel(Entry(0));
        EXPECT_EQ(List(View::Panel, c.list).Text(), c.shownBack);
    }
    // Every choice above is still in place: a change reads the other lists
    // but never undoes them.
    EXPECT_EQ(Row(0).OutWidth, 320);
    // Chosen in the third of the fourteen cases, so it has come through eleven later choices in
    // other lists.
    EXPECT_EQ(Row(0).VideoBitrate, 768000);
    EXPECT_EQ(Row(0).FrameRate, 29.97);
    EXPECT_EQ(Row(0).SampleRate, 22050);
    EXPECT_EQ(Row(0).Channels, 1);
    EXPECT_EQ(Row(0).VideoEncoder, "h264");
}

// Nothing is selected by hand: adding the file makes it the selected entry, so the lists are
// active and show what the profile gave it.
TEST_F(SettingsFixture, AFreshEntryShowsItsProfileValues)
{
    Add({"/v/b.avi"});
    const TSettingsLists& l = settings->Lists(View::Panel);
    EXPECT_TRUE(l.active);
    EXPECT_EQ(l[SettingsList::Size].Text(), "640*480");
    EXPECT_EQ(l[SettingsList::VideoBitrate].Text(), "1000 kbps");
    EXPECT_EQ(l[SettingsList::FrameRate].Text(), "25 fps");
    EXPECT_EQ(l[SettingsList::AudioBitrate].Text(), "128 kbps");
    EXPECT_EQ(l[SettingsList::SampleRate].Text(), "44100 Hz");
    EXPECT_EQ(l[SettingsList::Channels].Text(), "2 Channels Stereo");
    EXPECT_EQ(l[SettingsList::AudioEncoder].Text(), "mp3");
    EXPECT_EQ(l[SettingsList::AspectRatio].Text(), "Auto");
    EXPECT_EQ(l[SettingsList::Volume].Text(), "Keep original volume");
    // The profile names no video encoder: the entry's "Default", which this
    // list does not offer, shows no selection.
    EXPECT_EQ(Row(0).VideoEncoder, "Default");
    // A value missing from the list leaves current at -1 while the items stay on offer. The size
    // list behaves differently and falls back to its first item.
    EXPECT_EQ(l[SettingsList::VideoEncoder].current, -1);
    EXPECT_EQ(l[SettingsList::VideoEncoder].items, (QStringList{"mpeg4", "h264"}));
    EXPECT_TRUE(l[SettingsList::Norm].items.isEmpty());
}

// A list without items must not be read as a choice. Changing the sample rate leaves the width at
// 0, and the size is estimated with a video bit rate of 0.
TEST_F(SettingsFixture, AnAudioOnlyProfileShowsEmptyVideoLists)
{
    Add({"/v/song.mp3"});
    Select({0});
    // The result is the number of entries the profile was given to, here the one selected.
    ASSERT_EQ(queue->ApplyProfile(1), 1);
    for (SettingsList l : {SettingsList::Size, SettingsList::VideoBitrate, SettingsList::FrameRate,
                           SettingsList::VideoEncoder}) {
        EXPECT_TRUE(List(View::Panel, l).items.isEmpty());
        EXPECT_EQ(List(View::Panel, l).current, -1);
    }
    EXPECT_EQ(List(View::Panel, SettingsList::AudioBitrate).Text(), "128 kbps");
    Choose(View::Panel, SettingsList::SampleRate, "22050 Hz");
    EXPECT_EQ(Row(0).SampleRate, 22050);
    EXPECT_EQ(Row(0).OutWidth, 0);
    EXPECT_EQ(Row(0).EstimatedSize, EstimateSize(60000000, 128000, 0));
}

TEST_F(SettingsFixture, WithSeveralSelectedOnlyTheFirstChanges)
{
    Add({"/v/a.avi", "/v/b.avi", "/v/c.avi"});
    // Selected last, first, middle. Entry 0 is shown all the same, so the queue's order decides
    // and not the order of clicking.
    Select({2, 0, 1});
    // The lists show the first selected entry in queue order.
    EXPECT_EQ(settings->Entry(), Entry(0));
    // Row 0 takes the new bit rate while rows 1 and 2, though selected, keep 128000.
    Choose(View::Panel, SettingsList::AudioBitrate, "96 kbps");
    EXPECT_EQ(Row(0).AudioBitrate, 96000);
    EXPECT_EQ(Row(1).AudioBitrate, 128000);
    EXPECT_EQ(Row(2).AudioBitrate, 128000);

    // Set directly and while the lists still stand on entry 0, whose volume is the original one.
    // If a later choice wrote the other lists' old contents along with it, this 150 would be lost.
    Row(1).Volume = 150;
    Select({1, 2});
    EXPECT_EQ(List(View::Panel, SettingsList::AudioBitrate).Text(), "128 kbps");
    Choose(View::Panel, SettingsList::Channels, "1 Channel Mono");
    EXPECT_EQ(Row(1).Channels, 1);
    EXPECT_EQ(Row(1).Volume, 150);  // its own volume, not the one the lists showed before
    EXPECT_EQ(Row(2).Channels, 2);
}

TEST_F(SettingsFixture, NothingSelectedOrRefreshingChangesNothing)
{
    Add({"/v/b.avi"});
    // While the document is being refreshed, a change in a list counts as the program's doing and
    // not the user's, so the entry is left alone. The text is still found in the list, and only
    // storing it is held back.
    doc.Refreshing = true;
    Choose(View::Panel, SettingsList::AudioBitrate, "96 kbps");
    EXPECT_EQ(Row(0).AudioBitrate, 128000);
    doc.Refreshing = false;
    doc.Selection.clearSelection();
    EXPECT_FALSE(settings->Lists(View::Panel).active);
    EXPECT_TRUE(List(View::Panel, SettingsList::AudioBitrate).items.isEmpty());
    // Called on the presenter directly, since the helper looks for a text and the lists are empty
    // now. Without a selected entry the index must be ignored.
    settings->Choose(View::Panel, SettingsList::Volume, 1);
    EXPECT_EQ(Row(0).Volume, -1);
    EXPECT_FALSE(settings->OpenDialog());
    // With the queue emptied there is no entry left at all, and asking for the lists must still
    // give an inactive answer.
    queue->Clear();
    EXPECT_FALSE(settings->Lists(View::Panel).active);
}

TEST_F(SettingsFixture, CancelGivesBackEverythingTheDialogChanged)
{
    Add({"/v/a.avi"});
    // These two are made before the dialog opens. Cancel goes back to this point and not to the
    // profile's values, so both have to survive it.
    Choose(View::Panel, SettingsList::Volume, "50");
    Choose(View::Panel, SettingsList::AspectRatio, "16:9");
    // Set after the two choices, because each choice turns the state to "Ready".
    Row(0).State = QStringLiteral("Done");
    // A copy of the whole entry. A reference would change along with the entry and the comparisons
    // below would always hold.
    const TTree before = Row(0);
    const TSettingsLists panelBefore = settings->Lists(View::Panel);

    ASSERT_TRUE(settings->OpenDialog());
    EXPECT_EQ(settings->Lists(View::Dialog), panelBefore);
    Choose(View::Dialog, SettingsList::Size, "320*240");
    EXPECT_EQ(List(View::Panel, SettingsList::Size).Text(), "320*240");  // the panel follows
    Choose(View::Dialog, SettingsList::VideoBitrate, "768 kbps");
    Choose(View::Dialog, SettingsList::Volume, "0");
    // Default is called between changes to show that it does not become the new point of return.
    // Cancel still goes back to the moment the dialog was opened.
    settings->Default();
    Choose(View::Dialog, SettingsList::Channels, "6 Channels");
    settings->Cancel();

    EXPECT_FALSE(settings->DialogOpen());
    const TTree& e = Row(0);
    EXPECT_EQ(QSize(e.OutWidth, e.OutHeight), QSize(before.OutWidth, before.OutHeight));
    EXPECT_EQ(e.VideoBitrate, before.VideoBitrate);
    EXPECT_EQ(e.AudioBitrate, before.AudioBitrate);
    EXPECT_EQ(e.Channels, before.Channels);
    // Choosing in the dialog gave 0 and Default then gave -1, so only a real restore brings back
    // the 50.
    EXPECT_EQ(e.Volume, 50);
    EXPECT_EQ(e.AspectRatio, "16:9");
    EXPECT_EQ(e.EstimatedSize, before.EstimatedSize);
    // The state comes back with the settings: an entry already converted does not have to be
    // converted again after a cancelled dialog.
    EXPECT_EQ(e.State, "Done");
    EXPECT_EQ(settings->Lists(View::Panel), panelBefore);
}

TEST_F(SettingsFixture, DefaultGivesTheProfileSettingsAndOkKeepsThem)
{
    Add({"/v/a.avi"});
    Select({0});
    // Profile 2 is used because two of its values are easy to get wrong in Default: the size of -1
    // that stands for the source's, and six channels where the first profile has two.
    ASSERT_EQ(queue->ApplyProfile(2), 1);  // keeps the source size, six channels
    ASSERT_TRUE(settings->OpenDialog());
    Choose(View::Dialog, SettingsList::Size, "320*240");
    Choose(View::Dialog, SettingsList::AudioBitrate, "96 kbps");
    Choose(View::Dialog, SettingsList::FrameRate, "29.97 fps");
    Choose(View::Dialog, SettingsList::Volume, "200");
    Choose(View::Dialog, SettingsList::AspectRatio, "4:3");
    // Five lists were changed above. Default has to reset volume and aspect ratio too, which go to
    // -1 and "Auto".
    settings->Default();
    const TTree& e = Row(0);
    EXPECT_EQ(QSize(e.OutWidth, e.OutHeight), QSize(1280, 720));  // the source's, not -1 × -1
    EXPECT_EQ(e.AudioBitrate, 128000);
    EXPECT_EQ(e.FrameRate, 25);
    EXPECT_EQ(e.Channels, 6);
    EXPECT_EQ(e.Volume, -1);
    EXPECT_EQ(e.AspectRatio, "Auto");
    // The profile's rates are back, 128 kbps and 1000 kbps, and the estimate has to be made from
    // them and not left at the value for 96 kbps.
    EXPECT_EQ(e.EstimatedSize, EstimateSize(60000000, 128000, 1000000));
    EXPECT_EQ(List(View::Dialog, SettingsList::Channels).Text(), "6 Channels");
    EXPECT_EQ(List(View::Dialog, SettingsList::Volume).Text(), "Keep original volume");
    EXPECT_EQ(List(View::Panel, SettingsList::AudioBitrate).Text(), "128 kbps");

    Choose(View::Dialog, SettingsList::SampleRate, "22050 Hz");
    // Keeps the state as it stands, including the sample rate chosen after Default. Nothing is
    // stored at this point that was not in the entry already.
    settings->Accept();
    EXPECT_FALSE(settings->DialogOpen());
    EXPECT_EQ(Row(0).SampleRate, 22050);
    EXPECT_EQ(List(View::Panel, SettingsList::SampleRate).Text(), "22050 Hz");
}

// What decides is the profile behind the entry: a shipped one can be saved under a new name, while
// an entry that already uses a saved profile is not offered this again.
TEST_F(SettingsFixture, SaveAsIsOfferedForCatalogueProfilesOnly)
{
    Add({"/v/a.avi"});
    EXPECT_FALSE(settings->CanSaveProfile());  // the dialog is not open
    ASSERT_TRUE(settings->OpenDialog());
    EXPECT_TRUE(settings->CanSaveProfile());
    Choose(View::Dialog, SettingsList::FrameRate, "29.97 fps");
    QString error;
    // Saved while the dialog is still open, so the 29.97 chosen in it goes into the new profile
    // although OK has not been pressed.
    const int saved = queue->SaveProfileAs(QStringLiteral("Mine"), &error);
    ASSERT_GE(saved, 0) << error.toStdString();
    EXPECT_EQ(doc.ProfileCatalogue.at(saved).Frame_Rate, 29.97);
    settings->Accept();

    Select({0});
    // The number returned by the save can be used as a profile at once, without loading the
    // catalogue again.
    ASSERT_EQ(queue->ApplyProfile(saved), 1);
    ASSERT_TRUE(settings->OpenDialog());
    EXPECT_FALSE(settings->CanSaveProfile());
    // The saved rate comes back through the entry into the list, and the list still offers it
    // because the new profile keeps the choices of the one it was made from.
    EXPECT_EQ(List(View::Dialog, SettingsList::FrameRate).Text(), "29.97 fps");
    settings->Cancel();
}
