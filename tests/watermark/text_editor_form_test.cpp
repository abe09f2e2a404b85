// The text editor and its font dialog as widgets: the panel on the frame,
// the add button, the memo, the size box refusing letters, and the preview
// redrawn when a colour is chosen.
#include "services/program_dir.h"
#include "services/ui/scripted_prompt.h"
#include "services/ui/ycl_button.h"
#include "tests/watermark/fake_editor_decoder.h"
#include "watermark/layers/text_layer.h"
#include "watermark/ui/editor_frame.h"
#include "watermark/ui/editor_knob_panel.h"
#include "watermark/ui/text_editor_panel.h"
#include "watermark/ui/text_setup_form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests open a TEditorFrame for text layers, click and type in child widgets found by object
// name, and read the outcome from the layer in doc.LayerList. A fake decoder stands in for the
// video and a scripted prompt answers the colour question. An edit goes from the memo or the font
// dialog into the layer and, for a colour, on into the preview picture. Each test calls Open first
// and then clicks the add button, because there is no layer before that. Times are in
// microseconds.
constexpr int64_t Second = 1000000;

struct TextFormTest : ::testing::Test {
    TessalineDocument doc;
    QTemporaryDir dir;
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<Prompt> previous;
    std::unique_ptr<TEditorFrame> frame;

    void SetUp() override
    {
        SetProgramDir(dir.path());
        auto p = std::make_unique<ScriptedPrompt>();
        prompt = p.get();
        // Ownership moves away here, so the plain pointer is taken beforehand. The prompt that was
        // installed until now is kept for TearDown.
        previous = SetPrompt(std::move(p));
        TList_item item;
        item.FileName = QStringLiteral("/videos/a.mp4");
        item.Duration = 20 * Second;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
    }
    void TearDown() override
    {
        // The frame goes first, while the prompt and the program folder it was opened with are
        // still in place.
        frame.reset();
        SetPrompt(std::move(previous));
        SetProgramDir(QString());
    }
    // Builds and shows the frame, then waits until the editor is active. The decoder gets its
    // values before it is moved into the frame. A failed wait leaves only this function, not the
    // test.
    void Open()
    {
        auto d = std::make_unique<FakeEditorDecoder>();
        d->duration = 20 * Second;
        d->frameSize = {320, 240};
        frame = std::make_unique<TEditorFrame>(doc, LayerText, std::move(d));
        frame->show();
        QSignalSpy views(&frame->Model(), &TEditorModel::viewChanged);
        ASSERT_TRUE(views.wait(5000)); // activation
    }
    // The cast is unchecked and holds only for a frame opened for text layers. The first test
    // confirms the type once with a dynamic_cast.
    TTextEditorPanel& Panel() { return *static_cast<TTextEditorPanel*>(frame->KindPanel()); }
    // Searches all descendants of w and gives null when no widget has both the name and the type
    // W. The search starts at w, so the panel and the font dialog can each have a YCLButton1.
    template <class W = QWidget>
    static W* Child(QWidget& w, const char* name)
    {
        return w.findChild<W*>(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(TextFormTest, TheAddButtonAddsATextLayerAndTheMemoEditsIt)
{
    Open();
    ASSERT_NE(dynamic_cast<TTextEditorPanel*>(frame->KindPanel()), nullptr);
    auto* memo = Child<QPlainTextEdit>(Panel(), "Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "NEW TEXT WATERMARK");
    for (const char* name : {"Font_Button", "YCLButton1", "YCLButton9", "CheckBox14", "bsSkinSpinEdit1",
                             "SCROLL_HVBox", "bsSkinSpinEdit2", "CheckBox3", "checkbox1", "checkbox2",
                             "AutoSizeCheck"})
        EXPECT_NE(Child(Panel(), name), nullptr) << name;

    frame->Knobs().AddButton()->click();
    ASSERT_EQ(doc.LayerList.size(), 1u);
    auto& layer = static_cast<TTextLayer&>(*doc.LayerList[0]);
    EXPECT_EQ(layer.Lines, QStringList{"NEW TEXT WATERMARK"});

    memo->selectAll();
    // Everything is selected, so the first key replaces the old text and the rest follow it. The
    // layer is up to date after the last key without any confirmation.
    QTest::keyClicks(memo, QStringLiteral("Mark"));
    EXPECT_EQ(layer.Lines, QStringList{"Mark"});
    // The cursor stands behind "Mark", so the line break starts a second line. The letters outside
    // Latin must reach the layer unchanged.
    memo->insertPlainText(QStringLiteral("\nЖ水"));
    EXPECT_EQ(layer.Lines, (QStringList{"Mark", "Ж水"}));
    // Emptied, the memo leaves the layer its text.
    memo->clear();
    EXPECT_EQ(layer.Lines, (QStringList{"Mark", "Ж水"}));
    frame->accept();
}

TEST_F(TextFormTest, TheSizeBoxRefusesLettersAndBackspace)
{
    Open();
    frame->Knobs().AddButton()->click();
    auto& layer = static_cast<TTextLayer&>(*doc.LayerList[0]);
    TTEXT_setup_Form& font = Panel().FontDialog();
    EXPECT_EQ(font.windowTitle(), "Font");
    EXPECT_EQ(font.size(), QSize(338, 407));
    EXPECT_TRUE(font.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* size = Child<QComboBox>(font, "fontsizeBox");
    QLineEdit* edit = size->lineEdit();
    edit->selectAll();
    // The letters are swallowed and the digits kept, so "2a4x" leaves 24, and the layer has the
    // same value at once.
    QTest::keyClicks(edit, QStringLiteral("2a4x"));
    EXPECT_EQ(size->currentText(), "24");
    EXPECT_EQ(layer.Settings.FontSize, 24);
    // With Backspace refused, a size is changed by selecting it and typing over it, as above.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(size->currentText(), "24");
    EXPECT_EQ(layer.Settings.FontSize, 24);
    frame->accept();
}

TEST_F(TextFormTest, ChoosingAColourRedrawsThePreview)
{
    Open();
    frame->Knobs().AddButton()->click();
    auto& layer = static_cast<TTextLayer&>(*doc.LayerList[0]);
    // A new layer gets a random position, so it is fixed here, and the large font gives strokes
    // with fully coloured pixels. The values bypass the editor, which is why Redraw() has to
    // follow.
    layer.Settings.PosX = 10;
    layer.Settings.PosY = 50;
    layer.Settings.FontSize = 40;
    frame->Model().Redraw();
    // A deep copy, so that later drawing cannot change the picture used for comparison.
    const QImage before = frame->Model().Preview().copy();
    // The answer must be waiting before the click, because the click is what asks for the colour.
    prompt->colors.enqueue(QColor(0, 0, 255));
    TTEXT_setup_Form& font = Panel().FontDialog();
    Child<QAbstractButton>(font, "Shape12")->click();
    EXPECT_EQ(layer.Settings.TextColor, 0xFF0000); // blue, red in the low byte
    const QImage after = frame->Model().Preview();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // Some pixel that was the red text is blue now.
    bool turned = false;
    // Stops at the first pixel that was clearly red and is now clearly blue. The limits 200 and 60
    // pass over the blended pixels at the edges of the letters.
    for (int y = 0; y < after.height() && !turned; ++y)
        for (int x = 0; x < after.width() && !turned; ++x)
            turned = qRed(before.pixel(x, y)) > 200 && qBlue(before.pixel(x, y)) < 60 &&
                     qBlue(after.pixel(x, y)) > 200 && qRed(after.pixel(x, y)) < 60;
    EXPECT_TRUE(turned);
    frame->accept();
}

TEST_F(TextFormTest, TheFontDialogsCancelUndoesItsSymbolsInTheMemo)
{
    Open();
    frame->Knobs().AddButton()->click();
    auto& layer = static_cast<TTextLayer&>(*doc.LayerList[0]);
    TTEXT_setup_Form& font = Panel().FontDialog();
    font.show(); // the snapshot
    // The symbol is added at the end of the memo's text, so Cancel has to restore the memo as well
    // as the layer.
    Child<QAbstractButton>(font, "SpeedButton8")->click();
    Child<QAbstractButton>(font, "checkbox16")->click();
    auto* memo = Child<QPlainTextEdit>(Panel(), "Memo1");
    EXPECT_EQ(memo->toPlainText(), "NEW TEXT WATERMARK©");
    EXPECT_TRUE(layer.Settings.Bold);
    Child<QAbstractButton>(font, "YCLButton1")->click();
    EXPECT_FALSE(font.isVisible());
    EXPECT_EQ(memo->toPlainText(), "NEW TEXT WATERMARK");
    EXPECT_EQ(layer.Lines, QStringList{"NEW TEXT WATERMARK"});
    EXPECT_FALSE(layer.Settings.Bold);
    // The box itself must be unchecked again, or the dialog would show a value the layer no longer
    // has.
    EXPECT_FALSE(Child<QAbstractButton>(font, "checkbox16")->isChecked());
    frame->accept();
}

TEST_F(TextFormTest, EscapeInTheFontDialogIsItsCancel)
{
    Open();
    frame->Knobs().AddButton()->click();
    auto& layer = static_cast<TTextLayer&>(*doc.LayerList[0]);
    TTEXT_setup_Form& font = Panel().FontDialog();
    font.show(); // the snapshot
    Child<QAbstractButton>(font, "checkbox16")->click();
    Child<QAbstractButton>(font, "SpeedButton1")->click();
    ASSERT_TRUE(layer.Settings.Bold);
    ASSERT_EQ(layer.Lines, QStringList{"NEW TEXT WATERMARK®"});
    // The key goes to a control inside the dialog, as it would with the focus there, and has to
    // reach the dialog from that control.
    QTest::keyClick(Child<QWidget>(font, "Scale_w"), Qt::Key_Escape);
    EXPECT_FALSE(font.isVisible());
    EXPECT_FALSE(layer.Settings.Bold);
    EXPECT_EQ(layer.Lines, QStringList{"NEW TEXT WATERMARK"});
    frame->accept();
}
