// The main window as a user meets it: the profile menu and bar, saving a
// profile and finding it after a restart, the queue's pictures, drops and
// the enabling of its controls. A fake prober stands in for the engine,
// except in the last test, which adds real clips.
#include "converter/preferences_presenter.h"
#include "converter/ui/main_form.h"
#include "converter/ui/main_menus.h"
#include "converter/ui/output_panel.h"
#include "converter/ui/profile_bar.h"
#include "converter/ui/profile_item_widget.h"
#include "converter/ui/profile_menu.h"
#include "converter/ui/queue_delegate.h"
#include "converter/ui/queue_panel.h"
#include "converter/ui/queue_view.h"
#include "converter/ui/quorvane_art.h"
#include "converter/ui/quorvane_update.h"
#include "services/fake_platform.h"
#include "services/ini_file.h"
#include "services/ui/ycl_button.h"
#include "services/update_checker.h"
#include "tests/converter/catalogue_test_support.h"
#include "tests/converter/fake_prober.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidgetAction>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes a catalogue of four profiles into a temporary program folder, starts a TForm_Main there
// on a fake prober and works it through menu actions, buttons and mouse events. Files enter
// through the presenter, and probe results arrive on later turns of the event loop, so a test
// waits before it reads the queue. Outcomes are read from the document, the widgets, Setup.ini and
// the recorded prompts. Answers to prompts must be queued before the command that asks. Tests
// outside the fixture build their own window or panel.
struct FormFixture : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    FakeProber prober;
    std::unique_ptr<TForm_Main> form;

    void SetUp() override
    {
        QList<CatalogueEntry> entries;
        // Item names count places in the catalogue, while menu entries go by category: "HD Video"
        // is the fourth profile and so item C3, and its category 3 puts it under entry 3.
        const int categories[] = {1, 1, 2, 3};
        const char* names[] = {"AVI Video", "MP4 Video", "MP3 Audio", "HD Video"};
        for (int k = 0; k < 4; ++k) {
            CatalogueEntry e;
            e.category = categories[k];
            e.name = QString::fromLatin1(names[k]);
            // Descriptions of 0, 40, 80 and 120 letters give the menu items the different heights
            // that are measured below.
            e.description = QString(k * 40, 'd');
            if (k == 2) {
                e.width = e.height = 0;
            }
            entries << e;
        }
        dir.write("format.dat", CatalogueText(entries));
        // These paths need not exist on disk, since the prober answers from its table; a path
        // missing from the table would fail to open.
        prober.Add("/v/a.avi", 60000000, true, true);
        prober.Add("/v/b.avi", 10000000, true, true);
        prober.Add("/v/song.mp3", 60000000, false, true);
        // The form loads format.dat, so it can start only after the file is written.
        Start();
    }
    // Kept apart from SetUp so that a test can start a second time in the same folder. The new
    // form is built before the assignment destroys an old one, so a restart has to reset the
    // pointer first.
    void Start()
    {
        form = std::make_unique<TForm_Main>(&prober);
        ASSERT_TRUE(form->LoadCatalogue());
    }
    // Adds files and runs the event loop until the presenter is done, because the fake prober
    // answers through timers that fire only there. A failed wait leaves just this helper; the test
    // itself goes on.
    void Add(const QStringList& paths)
    {
        form->presenter().AddFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->presenter().IsAdding(); }, 5000));
    }
    // Clicks the item's own widget, so a profile can be chosen without opening the menu.
    void Choose(const QString& item)
    {
        ProfileItemWidget* w = form->profileMenu().ItemWidget(item);
        ASSERT_NE(w, nullptr) << item.toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // Lists an entry's items as name and caption, for example "C1=MP4 Video". In the expected
    // lists C stands for a catalogue item, H for one under the recent entry 0 and U for a profile
    // saved since the start; the number is its place in the catalogue.
    QStringList ItemNames(int entry) const
    {
        QStringList names;
        for (QAction* a : form->profileMenu().Entry(entry)->actions())
            names << a->objectName() + "=" + a->text();
        return names;
    }
};

}  // namespace

TEST_F(FormFixture, ProfileMenuItemsAreSizedByTheirDescription)
{
    // Entry 0 for the recent profiles and the 22 categories make 23.
    EXPECT_EQ(form->profileMenu().menu()->actions().size(), 23);
    EXPECT_EQ(form->profileMenu().Entry(3)->title(), "HD Video");
    EXPECT_EQ(ItemNames(1), QStringList({"C0=AVI Video", "C1=MP4 Video"}));
    // The height grows by 17 with each step of 40 letters, from 27 to 61, and then stays: 120
    // letters take no more room than 80.
    const int heights[] = {27, 44, 61, 61};
    for (int k = 0; k < 4; ++k) {
        ProfileItemWidget* w = form->profileMenu().ItemWidget(QStringLiteral("C%1").arg(k));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->size(), QSize(430, heights[k])) << k;
    }
}

TEST_F(FormFixture, CategoryEntriesAre130By20WithAWhiteStripWhenHighlighted)
{
    QMenu* menu = form->profileMenu().menu();
    // The menu is shown first so that its entries are laid out and can be measured and grabbed.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction* entry : menu->actions())
        EXPECT_EQ(menu->actionGeometry(entry).size(), QSize(130, 20)) << entry->text().toStdString();
    QAction* audio = form->profileMenu().Entry(2)->menuAction();
    menu->setActiveAction(audio);
    const QRect r = menu->actionGeometry(audio);
    const QImage shot = menu->grab().toImage();
    // The strip is sampled at 1 and 21 pixels from the left and the highlight from 23 on, so the
    // border between them is pinned to within two pixels. Taking one point near the top and one
    // near the bottom shows that both fill the full height.
    EXPECT_EQ(shot.pixelColor(r.left() + 1, r.top() + 1), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(r.left() + 21, r.bottom() - 1), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(r.left() + 23, r.top() + 1), QColor(40, 118, 212));
    EXPECT_EQ(shot.pixelColor(r.right() - 1, r.bottom() - 1), QColor(40, 118, 212));
    menu->hide();
}

TEST_F(FormFixture, AProfileItemDrawsItsPictureFromItsTop)
{
    // C2 is 61 pixels high, which leaves strip below the 24 rows of the picture to look at; C0
    // with its 27 rows would have no row 30.
    ProfileItemWidget* w = form->profileMenu().ItemWidget("C2");
    ASSERT_NE(w, nullptr);
    const QImage shot = w->grab().toImage();
    // The 32 × 24 picture stands at (4, 0) in the white strip: its rim on row
    // 0, white again from row 24.
    EXPECT_NE(shot.pixelColor(20, 0), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(20, 24), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(2, 30), QColor(Qt::white));
}

TEST_F(FormFixture, ChoosingAProfileAppliesItAndRemembersIt)
{
    Add({"/v/a.avi", "/v/b.avi"});
    // The profile goes to the selected entries, so both are selected to see both change.
    form->presenter().SelectAll();
    Choose("C1");
    QuorvaneDocument& doc = form->document();
    EXPECT_EQ(doc.Queue.Row(doc.Queue.EntryIndex(0)).ProfileName, "MP4 Video");
    EXPECT_EQ(doc.Queue.Row(doc.Queue.EntryIndex(1)).ProfileName, "MP4 Video");
    EXPECT_EQ(form->outputPanel().bar()->profileName(), "MP4 Video");
    // The choice also becomes the first item of the recent entry, under the H name with the same
    // number.
    EXPECT_EQ(ItemNames(0), QStringList({"H1=MP4 Video"}));
    EXPECT_TRUE(form->profileMenu().ItemWidget("C1")->lastUsed());
    EXPECT_FALSE(form->profileMenu().ItemWidget("C0")->lastUsed());
    // A separate IniFile reads the file, so this checks what was stored on disk and not what the
    // form remembers.
    IniFile setup(dir.file("Setup.ini"));
    EXPECT_EQ(setup.ReadString("LastClick", "Root", {}), "R1");
    EXPECT_EQ(setup.ReadInteger("LastClick", "Subitem", -1), 1);
}

TEST_F(FormFixture, AnItemIsNotHighlightedWhenItsMenuOpensAgain)
{
    ProfileItemWidget* w = form->profileMenu().ItemWidget("C0");
    QMenu* menu = form->profileMenu().Entry(1);
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(w->isVisible());
    // The event is made by hand, as opening the menu does not bring the pointer over the item.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(w, &enter);
    EXPECT_TRUE(w->highlighted());
    menu->hide();  // closed after a click, with no leave event
    EXPECT_FALSE(w->highlighted());
}

TEST_F(FormFixture, TheBarOpensTheLastUsedCategory)
{
    Add({"/v/a.avi"});
    Choose("C3");  // "HD Video", entry R3
    ProfileBar* bar = form->outputPanel().bar();
    // A press alone opens the menu, so no release is sent.
    QTest::mousePress(bar, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->profileMenu().Entry(3)->isVisible(); }, 2000));
    EXPECT_FALSE(form->profileMenu().Entry(1)->isVisible());
    // The request to open a category is used up once the category has opened; otherwise the next
    // opening of the menu would repeat it.
    EXPECT_FALSE(form->document().AutoOpenCategory);
    form->profileMenu().menu()->hide();
    // The bar returns to its normal state when the menu closes, although it never got a release
    // event.
    EXPECT_EQ(bar->state(), 0);
    // From the pop-up's "Change Profile" no category opens by itself.
    form->menus().ChangeProfile->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->profileMenu().menu()->isVisible(); }, 2000));
    // A category would open a little after the menu, so the test gives it time before it claims
    // that none did.
    QTest::qWait(50);
    EXPECT_FALSE(form->profileMenu().Entry(3)->isVisible());
    form->profileMenu().menu()->hide();
}

TEST_F(FormFixture, FocusNeverRestsOnAValueRow)
{
    Add({"/v/a.avi"});
    QuorvaneDocument& doc = form->document();
    const QModelIndex entry = doc.Queue.EntryIndex(0);
    // This makes a "Clip" row under the entry with one value row below it, which is the row that
    // must not keep the focus.
    const QModelIndex clip = doc.Queue.SetEditRow(entry, "Clip", {"StartTime = 00:00:00.000"});
    QueueView* tree = form->queuePanel().tree();
    tree->expandAll();
    // The focus is put on the parent row first and then on its value row, as a user would move
    // down the tree.
    doc.Selection.setCurrentIndex(clip, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    doc.Selection.setCurrentIndex(doc.Queue.index(0, 0, clip),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The focus goes back to the parent on a later turn of the event loop, so it is waited for and
    // not read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.Selection.currentIndex() == clip; }, 2000));
    EXPECT_EQ(doc.Selection.selectedRows(), QModelIndexList({clip}));
}

TEST_F(FormFixture, TheBarAsksForASelectionFirst)
{
    ProfileBar* bar = form->outputPanel().bar();
    // The queue is empty, so the press ends in a message in place of the menu, and the bar must
    // not stay pressed.
    QTest::mousePress(bar, Qt::LeftButton);
    EXPECT_EQ(prompts.prompt().messages(), QStringList({"Please select files which you want to make changes."}));
    EXPECT_FALSE(form->profileMenu().menu()->isVisible());
    EXPECT_EQ(bar->state(), 0);
}

TEST_F(FormFixture, ASavedProfileIsThereAfterARestart)
{
    Add({"/v/a.avi"});
    Choose("C3");  // the HD profile becomes default and recent
    // The name is queued beforehand because the command asks for it while it is being triggered.
    prompts.prompt().texts.enqueue(QStringLiteral("My HD"));
    form->menus().SaveProfileAs->trigger();
    // The catalogue holds items 0 to 3, so the saved profile becomes number 4, and "User Defined"
    // is entry 22.
    EXPECT_EQ(ItemNames(22), QStringList({"U4=My HD"}));

    // The first window is gone before the second is built, so the second can know only what was
    // left in the folder.
    form.reset();
    Start();
    // At the next start the saved profile is a catalogue-menu item of
    // "User Defined", and the recent list and the bar are as they were.
    EXPECT_EQ(ItemNames(22), QStringList({"C4=My HD"}));
    EXPECT_EQ(ItemNames(0), QStringList({"H3=HD Video"}));
    EXPECT_EQ(form->outputPanel().bar()->profileName(), "HD Video");
    Add({"/v/b.avi"});
    // The new entry gets the HD profile without a choice, which shows that the default survived
    // the restart too.
    EXPECT_EQ(form->document().Queue.Row(form->document().Queue.EntryIndex(0)).ProfileName, "HD Video");
    Choose("C4");
    EXPECT_EQ(form->document().Queue.Row(form->document().Queue.EntryIndex(0)).ProfileName, "My HD");
    // The profile used last comes first in the recent list.
    EXPECT_EQ(ItemNames(0), QStringList({"H4=My HD", "H3=HD Video"}));
}

TEST_F(FormFixture, SavingIsOfferedOnlyForCatalogueProfiles)
{
    Add({"/v/song.mp3"});
    EXPECT_FALSE(form->menus().SaveProfileAs->isEnabled());
    EXPECT_FALSE(form->outputPanel().Advanced_Button->isEnabled());
    // The call goes past the disabled action, so the method has to refuse by itself, without
    // asking for a name.
    form->SaveProfileAs();
    EXPECT_TRUE(prompts.prompt().asked.isEmpty());
    Choose("C2");
    EXPECT_TRUE(form->menus().SaveProfileAs->isEnabled());
    form->SaveProfileAs();  // cancelled: nothing saved
    // Neither the list in memory nor User.ini may show a trace of the cancelled save.
    EXPECT_EQ(form->document().ProfileCatalogue.size(), 4);
    EXPECT_FALSE(QFile::exists(dir.file("User.ini")));
}

TEST_F(FormFixture, ControlsFollowTheQueue)
{
    QueuePanel& q = form->queuePanel();
    EXPECT_FALSE(q.Remove_Button->isEnabled());
    EXPECT_FALSE(form->outputPanel().RUN_Button->isEnabled());
    EXPECT_FALSE(form->menus().Clear->isEnabled());
    // The folder path already ends in a separator, so "Output" is joined to it directly.
    EXPECT_EQ(form->outputPanel().OutputDir_Edit->text(), dir.path() + "Output");
    // The file dialog will answer with this list when the button opens it.
    prompts.prompt().files.enqueue({"/v/song.mp3"});
    q.LogoAdd_Button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->document().Queue.EntryCount() == 1; }, 5000));
    ASSERT_EQ(prompts.prompt().asked.size(), 1);
    EXPECT_TRUE(prompts.prompt().asked[0].filter.contains("All Supported Audio/Video Files"));
    EXPECT_TRUE(q.Remove_Button->isEnabled());
    EXPECT_FALSE(q.Effect_Button->isEnabled());  // no video
    EXPECT_TRUE(q.Clip_Button->isEnabled());
    EXPECT_TRUE(form->outputPanel().RUN_Button->isEnabled());
    EXPECT_TRUE(form->menus().Clear->isEnabled());
    // The entry stays in the queue, but with nothing checked there is nothing to convert, so the
    // run button goes off while the queue is not empty.
    form->menus().UncheckAll->trigger();
    EXPECT_FALSE(form->outputPanel().RUN_Button->isEnabled());
    form->menus().Clear->trigger();
    EXPECT_FALSE(q.Remove_Button->isEnabled());
}

TEST_F(FormFixture, TheEffectCommandNeedsTheOldFilmClip)
{
    Add({"/v/a.avi"});
    QSignalSpy effect(form.get(), &TForm_Main::effectRequested);
    // The first click finds no data/oldfilm.dat, so the user gets a message and the request is
    // never sent.
    form->queuePanel().Effect_Button->click();
    EXPECT_EQ(prompts.prompt().messages(), QStringList({"Can not find required files, please reinstall!"}));
    EXPECT_TRUE(effect.isEmpty());
    ClipSpec spec;
    spec.frames = 3;
    spec.audio = false;
    // The format is named outright, since the file name ends in .dat and does not tell it.
    spec.format = "avi";
    QDir().mkpath(dir.file("data"));
    MakeTestClip(dir.file("data"), "oldfilm.dat", spec);
    form->queuePanel().Effect_Button->click();
    // The count is asserted before the first signal is read, because reading from an empty spy
    // would crash.
    ASSERT_EQ(effect.size(), 1);
    EXPECT_EQ(effect[0][0].value<QModelIndex>(), form->document().Queue.EntryIndex(0));
}

TEST_F(FormFixture, CommandsWithoutTheirWindowSaySoInATip)
{
    Add({"/v/a.avi"});
    ClipSpec spec;
    spec.frames = 3;
    spec.audio = false;
    spec.format = "avi";
    QDir().mkpath(dir.file("data"));
    // With the clip in place the Effects command gets past its check for required files and
    // reaches the request that this test is about.
    MakeTestClip(dir.file("data"), "oldfilm.dat", spec);
    MainMenus& m = form->menus();
    TForm_Main* f = form.get();
    struct Case {
        QAction* command;
        const char* function;
        std::function<void()> cut;          // leaves the request unanswered
        std::function<QSignalSpy*()> spy;   // answers it
    };
    // This removes every receiver of the signal, whatever object it belongs to, which leaves the
    // form's request with nobody to answer it.
    auto cutAll = [f](auto signal) { return [f, signal] { QObject::disconnect(f, signal, nullptr, nullptr); }; };
    // A spy counts as a receiver, so it must not exist before the tip has been checked. The table
    // therefore holds functions that create it on demand; the caller owns the result.
    auto spyOn = [f](auto signal) { return [f, signal] { return new QSignalSpy(f, signal); }; };
    const Case cases[] = {
        {m.Effects, "Effects", cutAll(&TForm_Main::effectRequested), spyOn(&TForm_Main::effectRequested)},
        {m.Clip, "Clip", cutAll(&TForm_Main::clipRequested), spyOn(&TForm_Main::clipRequested)},
        {m.Crop, "Crop", cutAll(&TForm_Main::cropRequested), spyOn(&TForm_Main::cropRequested)},
        {m.Merge, "Merge", cutAll(&TForm_Main::mergeRequested), spyOn(&TForm_Main::mergeRequested)},
        {m.Information, "Information", cutAll(&TForm_Main::informationRequested),
         spyOn(&TForm_Main::informationRequested)},
        {m.ProfileSettings, "Profile Settings", cutAll(&TForm_Main::advancedRequested),
         spyOn(&TForm_Main::advancedRequested)},
        {m.Preferences, "Preferences", cutAll(&TForm_Main::preferencesRequested),
         spyOn(&TForm_Main::preferencesRequested)},
        {m.StartConversion, "Conversion", cutAll(&TForm_Main::runRequested), spyOn(&TForm_Main::runRequested)},
    };
    for (const Case& c : cases) {
        // Triggering a disabled action does nothing, and the missing tip would then point to the
        // wrong cause.
        ASSERT_TRUE(c.command->isEnabled()) << c.function;
        c.cut();
        prompts.prompt().asked.clear();
        c.command->trigger();
        ASSERT_EQ(prompts.prompt().asked.size(), 1) << c.function;
        EXPECT_EQ(prompts.prompt().asked[0].caption, "Tips");
        EXPECT_EQ(prompts.prompt().asked[0].text,
                  QStringLiteral("The %1 function is not available yet.").arg(QLatin1String(c.function)));
        // With the spy connected the same command has a receiver again, so it sends its signal
        // once and shows no tip.
        std::unique_ptr<QSignalSpy> spy(c.spy());
        prompts.prompt().asked.clear();
        c.command->trigger();
        EXPECT_EQ(spy->size(), 1) << c.function;
        EXPECT_TRUE(prompts.prompt().asked.isEmpty()) << c.function;
    }
}

TEST_F(FormFixture, MenuCommandsCarryTheirCaptions)
{
    MainMenus& m = form->menus();
    // Captions are compared whole, including the dots that some of them end in.
    const std::pair<QAction*, const char*> captions[] = {
        {m.AddFiles, "Add Files"},          {m.AddFolder, "Add Folder"},   {m.Remove, "Remove"},
        {m.Clear, "Clear"},                 {m.SelectAll, "Select All"},   {m.CheckAll, "Check All"},
        {m.UncheckAll, "Uncheck All"},      {m.Information, "Information"}, {m.AddProfile, "Add Profile"},
        {m.SaveProfileAs, "Save profile as..."}, {m.ProfileSettings, "Profile Settings"},
        {m.Effects, "Effects"},             {m.Clip, "Clip"},              {m.Crop, "Crop"},
        {m.Merge, "Merge"},                 {m.Preferences, "Preferences..."}, {m.StartConversion, "Start Conversion"},
        {m.Exit, "Exit"},                   {m.ChangeProfile, "Change Profile"}, {m.AddEffect, "Add Effect"},
        {m.AddClip, "Add Clip"},            {m.AddCrop, "Add Crop"}};
    for (const auto& [action, caption] : captions)
        EXPECT_EQ(action->text(), QLatin1String(caption));
}

TEST_F(FormFixture, DroppedFilesAndFoldersAreAdded)
{
    // The file has to exist because the dropped folder is searched on disk; the prober then knows
    // it by the same path.
    dir.write("drop/x.avi", "not really a video");
    prober.Add(dir.file("drop/x.avi"), 1000000, true, true);
    QMimeData data;
    // Three addresses are dropped but two entries are expected: the folder yields x.avi, the local
    // path yields a.avi, and the web address is passed over.
    data.setUrls({QUrl::fromLocalFile(dir.file("drop")), QUrl::fromLocalFile("/v/a.avi"),
                  QUrl("https://example.org/c.avi")});
    // Dropped on the start logo, which stands in the tree's place.
    QWidget* logo = form->findChild<QWidget*>("StartLogo");
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(logo->isVisibleTo(form.get()));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Handed to the widget itself, as the drag machinery does at the end of a
    // real drag (headless tests have none).
    static_cast<QObject*>(logo)->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->document().Queue.EntryCount() == 2; }, 5000));
    // Entries follow the order of the drop, so the file from the folder comes first.
    EXPECT_EQ(form->document().Queue.Row(form->document().Queue.EntryIndex(0)).DisplayName, "x.avi");
}

TEST_F(FormFixture, TheDelegatePaintsRowPictures)
{
    Add({"/v/a.avi"});
    QuorvaneDocument& doc = form->document();
    TTree& a = doc.Queue.Row(doc.Queue.EntryIndex(0));
    // The edges are left, right, top and bottom, so 110 - 10 and 80 - 20 give the "100 X 60" shown
    // in the fifth value row.
    a.CropEdges = {10, 110, 20, 80};
    const QModelIndex crop = doc.Queue.SetEditRow(doc.Queue.EntryIndex(0), "Crop", QueueModel::CropValueRows(a));
    EXPECT_EQ(doc.Queue.Row(doc.Queue.index(4, 0, crop)).DisplayName, "Cropped area size = 100 X 60");
    QueueDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 180, 20);
    option.state = QStyle::State_Enabled;
    option.font = QFont();
    QImage image(180, 20, QImage::Format_RGB32);
    // The image is wiped before each painting, so a colour found later comes from the row painted
    // last. The painter ends with the call, before the pixels are read.
    auto paint = [&](const QModelIndex& index) {
        image.fill(Qt::white);
        QPainter p(&image);
        delegate.paint(&p, option, index);
    };
    // Only the first 40 columns are searched, which keeps the look-up to the part of the row where
    // the picture stands.
    auto hasPixel = [&](const QColor& color) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 40; ++x)
                if (image.pixelColor(x, y) == color)
                    return true;
        return false;
    };
    // The crop row's picture is drawn in the crop colour; the entry's is not.
    const QColor cropColor(122, 76, 194);
    paint(crop);
    EXPECT_TRUE(hasPixel(cropColor));
    paint(doc.Queue.EntryIndex(0));
    EXPECT_FALSE(hasPixel(cropColor));
    EXPECT_TRUE(hasPixel(QColor(70, 86, 104)));  // the film frame
}

TEST(MainFormStart, AMalformedCatalogueStopsTheStart)
{
    TempProgramDir dir;
    PromptScope prompts;
    FakeProber prober;
    // The folder is still empty here, so the first form fails for want of format.dat; the second
    // finds a file with a number it can not read.
    TForm_Main missing(&prober);
    EXPECT_FALSE(missing.LoadCatalogue());
    QByteArray text = CatalogueText({CatalogueEntry{}});
    // The blank inside the number makes the whole catalogue unreadable, so not even the other
    // fields of the profile are kept.
    text.replace("<H>480</H>", "<H>4 80</H>");
    dir.write("format.dat", text);
    TForm_Main malformed(&prober);
    EXPECT_FALSE(malformed.LoadCatalogue());
    EXPECT_EQ(malformed.document().ProfileCatalogue.size(), 0);
}

// End to end: real clips in a folder, probed by the engine.
TEST(MainFormEngine, AddsAFolderOfRealClips)
{
    TempProgramDir dir;
    PromptScope prompts;
    dir.write("format.dat", CatalogueText({CatalogueEntry{}}));
    const QString folder = dir.file("clips");
    QDir().mkpath(folder);
    ClipSpec spec;
    spec.frames = 10;
    // Of the five files made here two should arrive. The hidden clip is sound but must be passed
    // over, a.txt is no media file, and d.mp4 has a fitting name but no usable contents.
    MakeTestClip(folder, "b.avi", spec);
    MakeTestClip(folder, ".hidden.mp4", spec);
    dir.write("clips/a.txt", "text");
    ClipSpec tone;
    tone.video = false;
    MakeTestClip(folder, "c.wav", tone);
    dir.write("clips/d.mp4", "broken");

    // No prober is passed in, so the form uses its own.
    TForm_Main form;
    ASSERT_TRUE(form.LoadCatalogue());
    prompts.prompt().folders.enqueue(folder);
    form.menus().AddFolder->trigger();
    // Opening real files takes longer than the fake prober does, hence the longer limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.presenter().IsAdding(); }, 20000));
    QueueModel& q = form.document().Queue;
    ASSERT_EQ(q.EntryCount(), 2);  // the broken d.mp4 is skipped silently
    EXPECT_TRUE(prompts.prompt().messages().isEmpty());
    const TTree& b = q.Row(q.EntryIndex(0));
    EXPECT_EQ(b.DisplayName, "b.avi");
    EXPECT_TRUE(b.HasVideo);
    EXPECT_EQ(b.SourceWidth, 160);
    // Ten frames last well under a second, and the text shows whole seconds only.
    EXPECT_EQ(b.DurationText, "00:00:00");
    EXPECT_EQ(b.ProfileName, "Profile");
    const TTree& c = q.Row(q.EntryIndex(1));
    EXPECT_EQ(c.DisplayName, "c.wav");
    EXPECT_FALSE(c.HasVideo);
    EXPECT_TRUE(c.HasAudio);
    // The single profile of this catalogue went to the clip with video; the sound file gets none,
    // which the queue shows as dashes.
    EXPECT_EQ(c.ProfileName, "---");
}

// "Open" shows the last output while it exists, otherwise the output folder.
TEST(OutputPanelOpen, ShowsTheLastOutputOrElseTheFolder)
{
    QTemporaryDir dir;
    IniFile setup(dir.filePath(QStringLiteral("Setup.ini")));
    OutputPanel panel(setup);
    panel.OutputDir_Edit->setText(dir.path());
    const QString kept = dir.filePath(QStringLiteral("kept_(new).mp4"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind,
    // which is enough for "Open" to find it.
    QFile(kept).open(QIODevice::WriteOnly);
    struct Case {
        QString last;
        QString call;
    };
    // With no last output, or with one that has been deleted since, the folder is opened; only a
    // file that still exists is shown in the file manager.
    const Case cases[] = {
        {QString(), QStringLiteral("OpenPath:") + dir.path()},
        {kept, QStringLiteral("ShowInFileManager:") + kept},
        {dir.filePath(QStringLiteral("deleted_(new).mp4")), QStringLiteral("OpenPath:") + dir.path()},
    };
    // The cast holds only as long as the test program runs on the fake platform.
    auto& platform = static_cast<FakePlatform&>(CurrentPlatform());
    for (const Case& c : cases) {
        // Calls pile up in the platform, so they are cleared to leave just the one made by this
        // click.
        platform.clear();
        // The panel gets a function and not a path; it refers to the current case, which lives
        // until the click is done.
        panel.SetLastOutputSource([&c] { return c.last; });
        QTest::mouseClick(panel.Open_Button, Qt::LeftButton);
        EXPECT_EQ(platform.calls(), QStringList{c.call}) << c.last.toStdString();
    }
}

TEST_F(FormFixture, CheckUpdateAndUpdateNowAskAsTheUserAndTheFirstShowingCountsTheDay)
{
    // With an update address the commands would not give the text expected below, so the test
    // applies only to a build without one.
    if (!QuorvaneUpdateSettings().upTxt.isEmpty())
        GTEST_SKIP() << "built with an update address";
    form->menus().CheckUpdate->trigger();
    EXPECT_TRUE(form->preferences().UpdateNow()); // "Update Now" of the preferences
    // Both ways of asking must tell the user that no address is set, hence the same message twice.
    EXPECT_EQ(prompts.prompt().messages(), QStringList(2, UpdateChecker::NotConfiguredText()));

    // The list is emptied so that the last check sees only what showing the window brings up.
    prompts.prompt().asked.clear();
    form->show();
    IniFile setup(dir.file("Setup.ini"));
    // The first showing writes today's date with a count of 1 and, unlike the two commands above,
    // says nothing to the user.
    EXPECT_EQ(setup.ReadString("Setup", "Date", ""), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(setup.ReadInteger("Setup", "Date_count", -1), 1);
    EXPECT_TRUE(prompts.prompt().asked.isEmpty());
}
