// The picture editor and the library browser as widgets: their controls by
// name, the add button, the blend list, browsing the library from the
// editor (Ok and Cancel), the strip's painting with and without a
// selection, and the frame's layer list beside the picture panel.
#include "tests/support/temp_program_dir.h"
#include "tests/watermark/fake_editor_decoder.h"
#include "tests/watermark/test_gif.h"
#include "watermark/job/image_editor_model.h"
#include "watermark/layers/image_layer.h"
#include "watermark/ui/editor_frame.h"
#include "watermark/ui/image_editor_panel.h"
#include "watermark/ui/library_strip.h"
#include "watermark/ui/watermark_browse.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test makes its frame or library as a local, so the widgets are gone before the document
// they refer to is destroyed.
struct ImageWindowTest : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    TessalineDocument doc;

    // The editor needs a current source to activate, so one is in the document before any frame is
    // built.
    void SetUp() override
    {
        TList_item item;
        item.FileName = QStringLiteral("/videos/a.mp4");
        item.Duration = 10000000;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
    }
    QString Png(const QString& name, QSize size, QRgb colour)
    {
        QImage p(size, QImage::Format_ARGB32);
        p.fill(colour);
        // Names such as "Example/Protection/stamp.png" include folders, and saving a QImage does
        // not create them.
        QDir().mkpath(QFileInfo(dir.file(name)).absolutePath());
        EXPECT_TRUE(p.save(dir.file(name), "PNG"));
        return dir.file(name);
    }
    template <class W = QWidget>
    static W* Child(QWidget& w, const char* name)
    {
        // The search goes through all descendants and gives null when the name is missing or the
        // widget is not a W. Callers that use the result directly rely on the control being there.
        return w.findChild<W*>(QString::fromLatin1(name));
    }
    // Runs `answer` on the next modal dialog once it is up.
    static void WhenModal(std::function<void(QWidget*)> answer)
    {
        // The timer fires from the event loop, which the dialog itself runs. If no modal widget is
        // up yet, it arms itself again. The answer is captured by copy because this function has
        // returned by then.
        QTimer::singleShot(0, [answer] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return WhenModal(answer);
            answer(w);
        });
    }
};

} // namespace

TEST_F(ImageWindowTest, TheEditorHasItsPanelAndAddsPictureLayers)
{
    TEditorFrame frame(doc, LayerImage, std::make_unique<FakeEditorDecoder>());
    // The spy exists before the frame is shown. Activation comes later from the event loop, and
    // the wait lets that loop run for up to five seconds.
    QSignalSpy views(&frame.Model(), &TEditorModel::viewChanged);
    frame.show();
    ASSERT_TRUE(views.wait(5000)); // activation
    EXPECT_EQ(frame.objectName(), "TADD_IMAGE_FORM");
    EXPECT_EQ(frame.windowTitle(), "Image Watermark");
    ASSERT_NE(Child(frame, "PaintBox1"), nullptr);
    EXPECT_EQ(Child(frame, "PaintBox1")->size(), QSize(120, 120));
    for (const char* name : {"YCLButton10", "WIDTH_JD", "HEIGHT_JD", "Label15", "Label18", "SIZE_LOCK", "KEEPLOOP",
                             "AutoSizeCheck", "YCLButton1", "YCLButton9", "YCLButton11"})
        EXPECT_NE(Child(frame, name), nullptr) << name;
    auto* blend = Child<QComboBox>(frame, "Effect_box");
    ASSERT_EQ(blend->count(), 9);
    EXPECT_EQ(blend->itemText(3), "Multiply");
    EXPECT_EQ(blend->itemText(8), "Difference");
    EXPECT_FALSE(Child(frame, "KEEPLOOP")->isEnabled()); // the default badge is still
    EXPECT_TRUE(Child<QAbstractButton>(frame, "SIZE_LOCK")->isChecked());
    EXPECT_EQ(Child<QLabel>(frame, "Label15")->text(), "100");
    // The layer list sits beside the panel, clear of it.
    const QRect list = Child(frame, "layer_list")->geometry();
    // Both rectangles are relative to the widget's parent, so comparing them means something only
    // while the list and the panel have the same one.
    const QRect panel = Child(frame, "image_panel")->geometry();
    EXPECT_FALSE(list.intersects(panel));

    // click() runs the connected slots before it returns, so the layer can be checked at once.
    Child<QAbstractButton>(frame, "ADD_TEXT_BUTTON")->click();
    ASSERT_EQ(doc.LayerList.size(), 1u);
    EXPECT_EQ(doc.LayerList[0]->Kind, LayerImage);
    EXPECT_TRUE(Child(frame, "layer_list")->isVisible());
    // The position in the list is the blend mode number itself: entry 3, "Multiply", is stored as
    // 3. Reordering the entries would change what the layers get.
    blend->setCurrentIndex(3);
    EXPECT_EQ(static_cast<TImageLayer&>(*doc.LayerList[0]).Settings.BlendMode, 3);
    Child<QCheckBox>(frame, "AutoSizeCheck")->click();
    EXPECT_FALSE(Child(frame, "HEIGHT_JD")->isEnabled());
    frame.reject();
}

TEST_F(ImageWindowTest, BrowsingGivesTheChosenPictureToTheLayerAndCancelTheOneBefore)
{
    dir.write("Example/Animated/a.gif", MakeGif(8, 8, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, 10));
    Png("Example/Protection/stamp.png", {30, 20}, qRgb(0, 128, 0));
    TEditorFrame frame(doc, LayerImage, std::make_unique<FakeEditorDecoder>());
    QSignalSpy views(&frame.Model(), &TEditorModel::viewChanged);
    frame.show();
    ASSERT_TRUE(views.wait(5000)); // activation
    Child<QAbstractButton>(frame, "ADD_TEXT_BUTTON")->click();

    // The library opens on "Protection"; choose "Animated" and its picture.
    WhenModal([](QWidget* w) {
        // The cast gives null if some other dialog came up. The ASSERT then leaves only this
        // lambda, not the test around it.
        auto* library = qobject_cast<Twatermark_browse*>(w);
        ASSERT_NE(library, nullptr);
        // The button of the category being shown is disabled, which is how the test tells that
        // "Protection" is open here and "Animated" after the click.
        EXPECT_FALSE(Child(*library, "YCLButton1")->isEnabled());
        Child<QAbstractButton>(*library, "YCLButton0")->click();
        EXPECT_FALSE(Child(*library, "YCLButton0")->isEnabled());
        // No thumbnail was clicked: changing the category has already selected its first picture,
        // here the only one, so Ok has something to give.
        Child<QAbstractButton>(*library, "ok_BUTTON")->click();
    });
    // This returns only when the dialog has been closed by the answer above, so the layer has its
    // new picture by the next line.
    Child<QAbstractButton>(frame, "YCLButton10")->click();
    auto& layer = static_cast<TImageLayer&>(*doc.LayerList[0]);
    EXPECT_EQ(layer.FileName, dir.file("Example/Animated/a.gif"));
    EXPECT_TRUE(layer.Animated);
    EXPECT_TRUE(Child(frame, "KEEPLOOP")->isEnabled());

    // Cancel leaves the pending picture, which the layer gets again.
    layer.FileName.clear();
    WhenModal([](QWidget* w) { Child<QAbstractButton>(*w, "cancel_button")->click(); });
    Child<QAbstractButton>(frame, "YCLButton10")->click();
    // The name was emptied just before, so finding it again proves that Cancel gave the picture to
    // the layer once more instead of leaving the layer alone.
    EXPECT_EQ(layer.FileName, dir.file("Example/Animated/a.gif"));
    frame.reject();
}

TEST_F(ImageWindowTest, TheStripShowsTheSelectionFrameOnlyOverASelectedPicture)
{
    Png("Example/Protection/a.png", {30, 20}, qRgb(0, 128, 0));
    Png("Example/Protection/b.png", {20, 30}, qRgb(0, 0, 128));
    Twatermark_browse library(doc.Pending);
    library.show(); // lists the first category
    EXPECT_EQ(library.size(), QSize(656, 188));
    EXPECT_EQ(library.windowTitle(), "Browse");
    // Builds the thumbnails at once, so that the pixels read below do not depend on when the strip
    // would do it itself.
    library.Strip().BuildThumbnails();
    QImage strip = library.Strip().Composed();
    EXPECT_EQ(strip.height(), 87);
    // The thumbnails' places start at x = 9 and x = 82, 73 apart, and at y = 4. The first picture
    // is selected on opening, so the frame is found at its place.
    EXPECT_EQ(strip.pixel(9 + 1, 4 + 30), TLibraryStrip::SelFrame().pixel(0, 0)); // the frame's edge
    EXPECT_EQ(strip.pixel(82 + 33, 4 + 33), qRgb(0, 0, 128)); // the second thumbnail
    EXPECT_EQ(strip.pixel(82 + 1, 4 + 30), qRgb(255, 255, 255)); // not selected: no frame

    // x = 100 lies in the second place, which starts at 82, so the click selects index 1.
    QTest::mouseClick(&library.Strip(), Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(library.Library().LibrarySel(), 1);
    // Composed() returns a picture of that moment, so it has to be asked for again after each
    // change.
    strip = library.Strip().Composed();
    EXPECT_EQ(strip.pixel(82 + 1, 4 + 30), TLibraryStrip::SelFrame().pixel(0, 0));

    Child<QAbstractButton>(library, "YCLButton3")->click(); // an empty category
    strip = library.Strip().Composed();
    // With no pictures the strip is still as wide as the window, 656, and the place where the
    // frame was is plain white.
    EXPECT_EQ(strip.width(), 656);
    EXPECT_EQ(strip.pixel(9 + 1, 4 + 30), qRgb(255, 255, 255));
    EXPECT_FALSE(Child(library, "del_button")->isEnabled());
    // Ok with nothing selected closes and reads nothing.
    doc.Pending.PendingImagePath = QStringLiteral("/kept.png");
    Child<QAbstractButton>(library, "ok_BUTTON")->click();
    EXPECT_FALSE(library.isVisible());
    EXPECT_EQ(doc.Pending.PendingImagePath, "/kept.png");
}
