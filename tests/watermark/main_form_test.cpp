// The main window by object name, offscreen, with the prompt seam: controls
// and menus, enabling after add, remove and clear, the painted list and its
// scroll box, the "More..." link, the wheel, drops, the snapshot menu; then
// end to end with the real engine: a layer of LayerList in the player's
// picture, and a snapshot through the button.
#include "services/ini_file.h"
#include "services/update_checker.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"
#include "tests/support/fake_preview_player.h"
#include "tests/watermark/fake_source_prober.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/ui/info_form.h"
#include "watermark/ui/main_form.h"
#include "watermark/ui/main_menus.h"
#include "watermark/ui/source_list_delegate.h"
#include "watermark/ui/source_list_panel.h"
#include "watermark/ui/source_list_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The form is declared last and so destroyed first, while the prompt scope and the program folder
// still exist. The two raw pointers reach the fakes inside the form and are good only as long as
// the form lives.
struct FormTest : ::testing::Test {
    TempProgramDir program;
    PromptScope prompts;
    FakeSourceProber* prober = nullptr; // owned by the form
    FakePreviewPlayer* player = nullptr;
    std::unique_ptr<TForm1> form;

    void SetUp() override
    {
        auto p = std::make_unique<FakeSourceProber>();
        auto q = std::make_unique<FakePreviewPlayer>();
        // The raw pointers have to be taken before the moves, which leave p and q null.
        prober = p.get();
        player = q.get();
        form = std::make_unique<TForm1>(std::move(p), std::move(q));
    }
    // Finds a child by object name. A missing child is recorded as a failure but null is still
    // returned, so a caller that dereferences the result crashes after the message. Menu actions
    // are not widgets and need the type spelled out, as in W<QAction>("JPEG1").
    template <class T = QWidget>
    T* W(const char* name) const
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QAction* A(const char* name) const { return form->Menus().Action(QString::fromLatin1(name)); }
    // Runs a whole add in one call. The answer to the file dialog must be queued before the click,
    // since a dialog without one counts as cancelled, and the fake prober holds its results until
    // Answer is called. The files are not created here; only their paths matter to the fake.
    void AddFiles(const QStringList& names)
    {
        QStringList paths;
        for (const QString& n : names)
            paths << program.file(n);
        prompts.prompt().files.enqueue(paths);
        form->AddFilesClick();
        prober->Answer();
    }
    // Enabled state of each command that the source list switches.
    QList<bool> Commands() const
    {
        QList<bool> on;
        for (const char* w : {"DELETE_Button", "EFFECT_BUTTON", "ADD_TEXT_BUTTON", "ADD_IMAGE_BUTTON",
                              "ADD_SIGN_BUTTON", "RUN_Button"})
            on << W(w)->isEnabled();
        for (const char* a : {"Remove1", "Clear1", "FileInformation1", "StartWatermarking1", "AddText1",
                              "AddImage1", "AddShape1"})
            on << A(a)->isEnabled();
        return on;
    }
};

QList<bool> All(bool on)
{
    // 13 is the six widgets plus the seven actions that Commands() collects. It has to change with
    // those two lists, because lists of different length never compare equal.
    return QList<bool>(13, on);
}

} // namespace

TEST_F(FormTest, StartsWithItsControlsMenusAndCommandsDisabled)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tessaline"));
    EXPECT_EQ(form->centralWidget()->size(), QSize(837, 520));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)); // fixed size
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The lookup is the whole check here: W() records a failure for each name that has no widget.
    for (const char* name : {"ADD_Button", "DELETE_Button", "RUN_Button", "ADD_TEXT_BUTTON", "ADD_IMAGE_BUTTON",
                             "ADD_SIGN_BUTTON", "EFFECT_BUTTON", "YCLButton1", "YCLButton2", "YCLButton3",
                             "PaintBox1", "ScrollBar1", "Display", "Play_Button", "Pause_Button", "Stop_Button",
                             "JD_Button", "JD_WIDTH", "AUDIO_JD", "AUDIO_WIDTH", "SOUND_button", "Mute_button",
                             "snap_button", "snot_button", "snap_menu"})
        W(name);
    EXPECT_EQ(W("Display")->size(), QSize(400, 300));
    for (const char* name : {"Close1", "AddFolder1", "Close2", "Option1", "HelpContent1", "Support1",
                             "ProductPage1", "CheckforUpgrades1", "About1"})
        EXPECT_TRUE(A(name) && A(name)->isEnabled()) << name;
    // Object names do not tell what an item does: Close1 is the item that adds files.
    EXPECT_EQ(A("Close1")->text(), QStringLiteral("Add Files"));
    EXPECT_TRUE(A("AfterDone2")->isChecked()); // "Open Destination Folder"
    EXPECT_EQ(A("AfterDone2")->text(), QStringLiteral("Open Destination Folder"));
    // The link between menu and list is tried in both directions: triggering an item sets the
    // index to the number in its name, and setting the index checks the matching item.
    A("AfterDone5")->trigger();
    EXPECT_EQ(form->AfterDone().index(), 5);
    form->AfterDone().setIndex(0); // the options dialog's list moves the menu too
    EXPECT_TRUE(A("AfterDone0")->isChecked());

    EXPECT_EQ(Commands(), All(false));
    for (const char* name : {"Play_Button", "Stop_Button", "snap_button"})
        EXPECT_FALSE(W(name)->isEnabled()) << name;
    EXPECT_TRUE(W<QAction>("JPEG1")->isChecked()); // "Snap" defaults to JPEG
}

TEST_F(FormTest, EnablingFollowsAddRemoveAndClear)
{
    AddFiles({"a.mp4", "b.mp4", "c.mp4"});
    EXPECT_EQ(Commands(), All(true));
    EXPECT_TRUE(W("Play_Button")->isEnabled());
    EXPECT_FALSE(W("Stop_Button")->isEnabled());
    // After an add the last new row is current, here index 2 of three.
    EXPECT_EQ(form->Document().CurrentSource, 2);

    // With the last row gone, the selection falls back to the new last row, index 1.
    QTest::mouseClick(W<QAbstractButton>("DELETE_Button"), Qt::LeftButton);
    EXPECT_EQ(form->Document().CurrentSource, 1); // the second of three
    EXPECT_EQ(Commands(), All(true));
    A("Remove1")->trigger();
    A("Remove1")->trigger();
    EXPECT_TRUE(form->Document().SourceList.empty());
    EXPECT_EQ(Commands(), All(false));
    EXPECT_FALSE(W("Play_Button")->isEnabled());

    AddFiles({"d.mp4"});
    EXPECT_EQ(Commands(), All(true));
    A("Clear1")->trigger();
    EXPECT_EQ(Commands(), All(false));
    EXPECT_TRUE(W("Play_Button")->isEnabled()); // stays enabled after "Clear"
    // Calls recorded during the earlier steps are dropped, so an empty list afterwards proves that
    // this click did not reach the player.
    player->calls.clear();
    QTest::mouseClick(W<QAbstractButton>("Play_Button"), Qt::LeftButton);
    EXPECT_TRUE(player->calls.isEmpty()); // and does nothing
}

TEST_F(FormTest, MessagesOfAnAddGoThroughThePrompt)
{
    // Puts a.mp4 in the list without any message, so the second add meets one duplicate and one
    // file that the prober does not recognise.
    AddFiles({"a.mp4"});
    AddFiles({"a.mp4", "bad.avi"});
    // Unrecognised files are reported before duplicates, although a.mp4 came first in the
    // selection. The first message carries the number of files ahead of their paths.
    EXPECT_EQ(prompts.prompt().messages(),
              (QStringList{QStringLiteral("Tessaline does not recognizing file: 1\n\n") + program.file("bad.avi"),
                           QStringLiteral("Below file can not be added again :\n\n") + program.file("a.mp4")}));
    EXPECT_EQ(prompts.prompt().asked.last().caption, QStringLiteral("Tips"));
    // The asked list records dialogs as well as messages, in order, so its first entry is the file
    // dialog of the first add.
    const PromptRecord& dialog = prompts.prompt().asked.first();
    EXPECT_EQ(dialog.kind, QStringLiteral("OpenFiles"));
    EXPECT_TRUE(dialog.filter.contains(QStringLiteral(";;Other Video Files (*.mp4 *.3gp *.mkv")));
}

TEST_F(FormTest, NineSourcesShowTheScrollBoxAndAtMostSevenRows)
{
    TSourceListView* view = form->ListPanel().View();
    // A child widget only reports itself visible when its window is shown, so the scroll bar
    // checks below need this.
    form->show();
    AddFiles({"1.mp4", "2.mp4", "3.mp4", "4.mp4", "5.mp4"});
    QApplication::processEvents();
    EXPECT_FALSE(view->verticalScrollBar()->isVisible()); // 5 × 81 = 405 fits
    AddFiles({"6.mp4", "7.mp4", "8.mp4", "9.mp4"});
    QApplication::processEvents();
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    // A scroll bar's maximum is the content height less the viewport height, so the sum gives back
    // the full height of nine rows, 729 pixels.
    EXPECT_EQ(view->verticalScrollBar()->maximum() + view->viewport()->height(), 9 * 81);

    view->verticalScrollBar()->setValue(0);
    // An offset of 40 cuts through the first row and leaves 41 of its 81 pixels in view, so partly
    // visible rows count at the top too.
    view->ScrollBy(40);
    int drawn = 0;
    for (int row = 0; row < 9; ++row)
        drawn += view->visualRect(form->ListPanel().Model()->index(row)).intersects(view->viewport()->rect());
    EXPECT_LE(drawn, 7);
    EXPECT_GE(drawn, 6);

    // The wheel anywhere on the window scrolls 30 pixels a notch.
    const int before = view->verticalScrollBar()->value();
    // Qt reports one notch of a usual wheel as 120 units, negative when turning down. The event
    // goes to the window itself, with no list widget under the position.
    QWheelEvent wheel(QPointF(600, 450), form->mapToGlobal(QPointF(600, 450)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.get(), &wheel); // children pass unhandled wheels up
    EXPECT_EQ(view->verticalScrollBar()->value(), before + 30);
    // A touchpad's parts of a notch add up: four quarters up are one notch.
    for (int i = 0; i < 4; ++i) {
        // Each event carries 30 of the 120 units. The value is compared only after the fourth,
        // when the sum is one notch up and undoes the 30 pixels of the step before.
        QWheelEvent part(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                         QPoint(0, 30), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &part);
    }
    EXPECT_EQ(view->verticalScrollBar()->value(), before);
}

TEST_F(FormTest, RowsArePaintedWithThumbnailTextsAndTheCurrentRowLit)
{
    TList_item item = *FakeSourceProber::Item(QStringLiteral("/v/holiday.mp4"));
    item.Thumbnail.fill(qRgb(10, 200, 30));
    QImage current(434, 81, QImage::Format_RGB32), other(434, 81, QImage::Format_RGB32);
    // A new QImage has undefined pixels. Filling both with the same black means that a difference
    // between them can only come from PaintRow.
    current.fill(Qt::black);
    other.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read or another painter starts.
        QPainter p(&current);
        TSourceListDelegate::PaintRow(p, QRect(0, 0, 434, 81), item, true);
    }
    {
        QPainter p(&other);
        TSourceListDelegate::PaintRow(p, QRect(0, 0, 434, 81), item, false);
    }
    // The thumbnail colour at (11, 11) and at (88, 68) shows that the picture spans at least 78 ×
    // 58 pixels from that corner.
    EXPECT_EQ(current.pixel(11, 11), qRgb(10, 200, 30));
    EXPECT_EQ(current.pixel(11 + 77, 11 + 57), qRgb(10, 200, 30));
    // This point lies above the name box, which starts at y = 10, so the difference is the row's
    // background and not text.
    EXPECT_NE(current.pixel(200, 4), other.pixel(200, 4)); // the lit row
    // Text was drawn in the name box and on the "More..." link.
    auto inked = [](const QImage& img, QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(img.pixel(x, y)) > 150;
        return n;
    };
    EXPECT_GT(inked(current, QRect(110, 10, 280, 18)), 20);
    EXPECT_GT(inked(current, QRect(350, 56, 40, 15)), 10);
    // The link is tested in coordinates of the row, not of the list. Its upper edge is exact: y =
    // 57 hits and 56 misses, while x = 391 and y = 71 lie beyond the other two sides.
    EXPECT_TRUE(TSourceListDelegate::OnMoreLink(350, 57));
    EXPECT_FALSE(TSourceListDelegate::OnMoreLink(350, 56));
    EXPECT_FALSE(TSourceListDelegate::OnMoreLink(391, 60));
    EXPECT_FALSE(TSourceListDelegate::OnMoreLink(370, 71));
}

TEST_F(FormTest, PressSelectsAndTheMoreLinkShowsTheFileInformation)
{
    form->show();
    AddFiles({"a.mp4", "b.mp4"});
    QWidget* viewport = form->ListPanel().View()->viewport();
    // Row 0 covers y 0 to 80. The add left row 1 current, so the press has to move the selection,
    // and it is checked before the release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 30));
    EXPECT_EQ(form->Document().CurrentSource, 0);
    EXPECT_TRUE(form->Document().SourceList[0].Selected);
    EXPECT_FALSE(form->Document().SourceList[1].Selected);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 30));
    EXPECT_TRUE(prompts.prompt().messages().isEmpty());

    // Row 1 starts at y = 81, so this is y = 60 inside it. With x = 360 the pointer is on the
    // link, with x = 300 beside it.
    QTest::mouseMove(viewport, QPoint(360, 81 + 60));
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(viewport, QPoint(300, 81 + 60));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    // The information dialog opens for that row's file; the fake list's
    // file is no video, so it closes again and says so.
    QSignalSpy failed(&form->InfoForm(), &TINFO_form::failed);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(360, 81 + 60));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(360, 81 + 60));
    EXPECT_EQ(form->Document().CurrentSource, 1);
    // The dialog is already up while its file is still being opened; the failure arrives later,
    // inside the event loop that failed.wait runs.
    EXPECT_TRUE(form->InfoForm().isVisible());
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_FALSE(form->InfoForm().isVisible());
    ASSERT_EQ(prompts.prompt().messages().size(), 1);
    EXPECT_TRUE(prompts.prompt().messages()[0].startsWith("The file \"" + program.file("b.mp4") + "\" can not be opened"));
}

TEST_F(FormTest, ADropOfTwoFilesAndAFolderAddsThemAll)
{
    QDir(program.path()).mkdir(QStringLiteral("clips"));
    program.write(QStringLiteral("clips/x.avi"), "x");
    program.write(QStringLiteral("clips/readme.txt"), "x");
    auto* mime = new QMimeData;
    // The folder stands between the two files on purpose: its contents must take its place in the
    // order, which puts x.avi second in the list below.
    mime->setUrls({QUrl::fromLocalFile(program.file("one.mp4")), QUrl::fromLocalFile(program.file("clips")),
                   QUrl::fromLocalFile(program.file("two.mkv"))});
    const QPoint at(200, 200);
    // Both events are sent by hand, first the enter and then the drop, because no real drag takes
    // place. They only point at the mime data, so the test frees it at the end.
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    prober->Answer();
    QStringList files;
    for (const TList_item& i : form->Document().SourceList)
        files << i.FileName;
    EXPECT_EQ(files, (QStringList{program.file("one.mp4"), program.file("clips/x.avi"), program.file("two.mkv")}));
    // The text file found inside the folder is reported like one that was chosen directly, while
    // the three videos are still added.
    EXPECT_EQ(prompts.prompt().messages(),
              QStringList{QStringLiteral("Tessaline does not recognizing file: 1\n\n") + program.file("clips/readme.txt")});

    // Something that holds no local file is refused.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared by hand, so the flag could only be true afterwards if the form had accepted the
    // drag.
    refused.setAccepted(false);
    QApplication::sendEvent(form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    delete mime;
}

TEST_F(FormTest, AddFolderAsksWithItsTitleAndCancelDoesNothing)
{
    // The cancelled dialog is recorded as asked, yet nothing reaches the prober.
    form->AddFolderClick(); // unanswered: cancelled
    EXPECT_TRUE(prober->asked.empty());
    EXPECT_EQ(prompts.prompt().asked.last().caption, QStringLiteral("Please Select Folder..."));
    // The capital extension checks that a folder scan ignores case when it picks videos.
    program.write(QStringLiteral("in/clip.AVI"), "x");
    prompts.prompt().folders.enqueue(program.file("in"));
    form->AddFolderClick();
    // The prober is never told to answer here; the test looks only at what was asked of it.
    ASSERT_EQ(prober->asked.size(), 1u);
    EXPECT_EQ(prober->asked[0].paths, QStringList{program.file("in/clip.AVI")});
}

TEST(FormStart, SnapFromSetupIniChecksBmp)
{
    // The fixture is not used because its SetUp builds the form before the test body runs, and the
    // setting must be in Setup.ini when the form is constructed.
    TempProgramDir program;
    program.write(QStringLiteral("Setup.ini"), "[Setup]\nSnap=BMP\n");
    TForm1 form(std::make_unique<FakeSourceProber>(), std::make_unique<FakePreviewPlayer>());
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("BMP1"))->isChecked());
    form.findChild<QAction*>(QStringLiteral("JPEG1"))->trigger();
    EXPECT_TRUE(QFile(program.file("Setup.ini")).open(QIODevice::ReadOnly));
    // Read back while the form is still alive, so the choice has to be written when the item is
    // triggered and not when the window closes.
    QFile ini(program.file("Setup.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Snap=JPEG"));
}

// The real engine: a clip probed and listed, a red rectangle layer in
// LayerList, played with the sound off; the picture on screen shows the
// layer and a snapshot through the button writes the file.
TEST(FormEndToEnd, ALayerShowsInThePlayersPictureAndTheSnapshotIsSaved)
{
    TempProgramDir program;
    PromptScope prompts;
    // The folder that receives the snapshot is made before the form exists.
    QDir(program.path()).mkdir(QStringLiteral("OutputPicture"));
    ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    // 75 frames at the default 25 fps make 3 s, the 3000000 microseconds expected for
    // VideoDuration below.
    spec.frames = 75;
    const QString clip = MakeTestClip(program.path(), QStringLiteral("holiday.mp4"), spec);

    // Built without arguments, the form uses the real prober and player in place of the fakes.
    TForm1 form;
    form.show();
    QSignalSpy added(&form.Sources(), &TSourceListPresenter::addingFinished);
    prompts.prompt().files.enqueue({clip});
    form.AddFilesClick();
    // Probing finishes in the background, so the list may only be read after this signal.
    ASSERT_TRUE(added.wait(30000));
    ASSERT_EQ(form.Document().SourceList.size(), 1u);

    auto shape = std::make_unique<TSignLayer>(stRectangle);
    shape->Settings.Points = ToFixedPoints(QPolygonF{QPointF(20, 20), QPointF(60, 50)});
    shape->Settings.LineColor = 0x0000FF; // red
    shape->Settings.LineWidth = 6;
    form.Document().LayerList.push_back(std::move(shape)); // play publishes it to the hook

    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("SOUND_button")), Qt::LeftButton);
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("Mute_button"))->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("AUDIO_JD"))->isVisible());
    QSignalSpy positions(&form.Player(), &TPreviewPlayer::PositionChanged);
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Play_Button")), Qt::LeftButton);
    // The first position report shows that playback is running, so a picture and the duration can
    // be read.
    ASSERT_TRUE(positions.wait(10000));
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("Display"))->isVisible());
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("snap_button"))->isEnabled());
    EXPECT_EQ(form.Document().VideoDuration, 3000000);

    const QImage shown = form.Player().CurrentPicture();
    ASSERT_FALSE(shown.isNull());
    // x = 20 is the rectangle's left edge and y = 35 the middle between 20 and 50, so the pixel
    // sits inside the 6 pixel line, away from the corners. The limits leave room for colours that
    // are not exactly pure.
    const QRgb edge = shown.pixel(20, 35);
    EXPECT_GT(qRed(edge), 200);
    EXPECT_LT(qGreen(edge), 60);
    EXPECT_LT(qBlue(edge), 60);

    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("snap_button")), Qt::LeftButton);
    // The folder is listed straight after the click, so the file must be written before the click
    // returns.
    const QStringList saved = QDir(program.file("OutputPicture")).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].startsWith(QStringLiteral("holiday(")));
    EXPECT_TRUE(saved[0].endsWith(QStringLiteral(").JPG")));
    // The window says where it went.
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("SnapStatus"))->text().contains(QStringLiteral("holiday(")));
    EXPECT_TRUE(prompts.prompt().messages().isEmpty());

    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Stop_Button")), Qt::LeftButton);
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("Display"))->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("snap_button"))->isEnabled());
    form.close();
    EXPECT_TRUE(form.Document().Closing);
}

// The interface thread edits and commits the layer stack while the preview
// plays it on the player's threads (meant for the ThreadSanitizer run too):
// the picture follows the last commit, and nothing the hook draws from is
// shared with the stack being edited.
TEST(FormEndToEnd, LayersEditedWhileThePreviewPlaysReachThePicture)
{
    TempProgramDir program;
    PromptScope prompts;
    ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    // 250 frames at the default 25 fps last ten seconds.
    spec.frames = 250;
    const QString clip = MakeTestClip(program.path(), QStringLiteral("long.mp4"), spec);

    TForm1 form;
    form.show();
    QSignalSpy added(&form.Sources(), &TSourceListPresenter::addingFinished);
    prompts.prompt().files.enqueue({clip});
    form.AddFilesClick();
    ASSERT_TRUE(added.wait(30000));
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("SOUND_button")), Qt::LeftButton);
    QSignalSpy positions(&form.Player(), &TPreviewPlayer::PositionChanged);
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Play_Button")), Qt::LeftButton);
    // The edits must not begin before frames are being drawn, or nothing would run side by side.
    ASSERT_TRUE(positions.wait(10000));

    TessalineDocument& doc = form.Document();
    // Every rectangle uses the same points, so the pixel tested at the end belongs to all of them.
    // TColor keeps red in the low byte: 0x0000FF is red and 0xFF0000 blue.
    auto rectangle = [](TColor colour) {
        auto shape = std::make_unique<TSignLayer>(stRectangle);
        shape->Settings.Points = ToFixedPoints(QPolygonF{QPointF(20, 20), QPointF(60, 50)});
        shape->Settings.LineColor = colour;
        shape->Settings.LineWidth = 6;
        return shape;
    };
    doc.LayerList.push_back(rectangle(0x0000FF));
    // Odd passes add a blue rectangle and even ones take it away, so commits alternate between one
    // and two layers: pass 0 has one, pass 1 two, pass 2 one again. The line width runs through 2
    // to 6, which changes the first layer in place each time.
    for (int i = 0; i < 40; ++i) {
        auto& shape = static_cast<TSignLayer&>(*doc.LayerList[0]);
        shape.Settings.LineWidth = 2 + i % 5;
        if (i % 2)
            doc.LayerList.push_back(rectangle(0xFF0000));
        else if (doc.LayerList.size() > 1)
            doc.LayerList.pop_back();
        doc.CommitLayers();
        // Runs the event loop between commits, so playback goes on and the commits are spread over
        // many moments of it.
        QTest::qWait(5);
    }
    // Pass 39 was odd and left two layers. The blue one lies on the same edge and has to go before
    // the colour there can be tested.
    while (doc.LayerList.size() > 1)
        doc.LayerList.pop_back();
    static_cast<TSignLayer&>(*doc.LayerList[0]).Settings.LineColor = 0x00FF00; // green
    doc.CommitLayers();

    // A frame drawn after the last commit shows it (frames keep coming: the
    // clip lasts ten seconds).
    bool green = false;
    // The picture on screen may still be from before the last commit, so the loop looks again
    // after each position report. A wait that times out is no failure, just another look; 100
    // looks of up to 200 ms bound the test at about 20 s.
    for (int i = 0; i < 100 && !green; ++i) {
        positions.wait(200);
        const QImage shown = form.Player().CurrentPicture();
        ASSERT_FALSE(shown.isNull());
        const QRgb edge = shown.pixel(20, 35);
        green = qGreen(edge) > 200 && qRed(edge) < 60 && qBlue(edge) < 60;
    }
    EXPECT_TRUE(green);
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Stop_Button")), Qt::LeftButton);
    form.close();
}

TEST_F(FormTest, CheckUpdateAsksAsTheUserAndTheFirstShowingCountsTheDay)
{
    // With an address built in, the command would not give the message tested below.
    if (!TForm1::UpdateSettings().upTxt.isEmpty())
        GTEST_SKIP() << "built with an update address";
    A("CheckforUpgrades1")->trigger();
    EXPECT_EQ(prompts.prompt().messages(), QStringList{UpdateChecker::NotConfiguredText()});

    // The first showing counts today towards the weekly check, silently.
    prompts.prompt().asked.clear();
    // SetUp builds the form without showing it, so this is its first showing.
    form->show();
    IniFile setup(program.file("Setup.ini"));
    EXPECT_EQ(setup.ReadString("Setup", "Date", ""), QDate::currentDate().toString("yyyy-MM-dd"));
    // The default of -1 tells a missing entry from a stored count.
    EXPECT_EQ(setup.ReadInteger("Setup", "Date_count", -1), 1);
    EXPECT_TRUE(prompts.prompt().asked.isEmpty());
}
