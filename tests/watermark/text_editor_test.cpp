// The text editor's rules without widgets (fake decoder): a new layer's
// values, the memo, the presets, scrolling's one-time notice, the automatic
// size, the font dialog's exclusions and Cancel, edits landing in the key at
// the cursor only.
#include "services/ini_file.h"
#include "services/program_dir.h"
#include "tests/watermark/fake_editor_decoder.h"
#include "watermark/job/layer_keys.h"
#include "watermark/job/text_editor_model.h"
#include "watermark/layers/text_layer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests put a TTextEditorModel and its font model on a real TEditorModel with a fake decoder
// and call them directly. An edit has to arrive in the layer's Settings or Lines, in the views
// that the widgets would show and, when the cursor is on a key, in that key. Open comes first in
// each fixture test, since it creates the models and activates the editor. Some tests write block
// sizes straight into Settings to get fixed numbers for a calculation. Times are in microseconds.
constexpr int64_t Second = 1000000;

struct TextEditorTest : ::testing::Test {
    TessalineDocument doc;
    QTemporaryDir dir;
    std::unique_ptr<TEditorModel> editor;
    std::unique_ptr<TTextEditorModel> text;

    // Each test gets an empty program folder, so a Setup.ini written by one test cannot change the
    // next.
    void SetUp() override { SetProgramDir(dir.path()); }
    void TearDown() override
    {
        // The text model was built on the editor, so it has to go before it.
        text.reset();
        editor.reset();
        SetProgramDir(QString());
    }
    // Creates the source, the decoder and both models, and must run before text or Font() is used.
    // The frame size matters to tests that check percentages or ratios.
    void Open(QSize frame = {160, 120})
    {
        TList_item item;
        item.FileName = QStringLiteral("/videos/a.mp4");
        item.Duration = 100 * Second;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
        auto d = std::make_unique<FakeEditorDecoder>();
        d->duration = item.Duration;
        d->frameSize = frame;
        editor = std::make_unique<TEditorModel>(doc, LayerText, std::move(d));
        text = std::make_unique<TTextEditorModel>(*editor);
        ASSERT_TRUE(editor->Activate());
    }
    // AddLayer puts the new layer in front, so index 0 is the newest one. The list holds pointers,
    // so a reference taken earlier stays with its own layer when others are added.
    TTextLayer& Layer(int i = 0) { return static_cast<TTextLayer&>(*doc.LayerList[i]); }
    TTextFontModel& Font() { return text->Font(); }
};

} // namespace

TEST_F(TextEditorTest, ANewLayerTakesTheMemoTheDialogsValuesAndARandomPositionInItsRanges)
{
    Open();
    // The line break at the end closes the second line and does not start a third.
    text->SetMemo(QStringLiteral("First\nSecond\n"));
    // No layer yet: the dialog keeps what it is given for the next layer.
    Font().SetColor(TFontSwatch::Text, 0x00FF00);
    Font().SetColor(TFontSwatch::StrokeFill, 0x123456);
    Font().SetFontName(QStringLiteral("DejaVu Serif"));
    Font().SetFontSizeText(QStringLiteral("36"));
    // The second value is the line spacing, checked below as 25.
    Font().SetSpacing(0, 25);
    Font().SetBold(true);
    text->AddLayer();

    ASSERT_EQ(doc.LayerList.size(), 1u);
    EXPECT_EQ(doc.CurrentLayer, 0);
    EXPECT_TRUE(editor->View().ListVisible);
    const TTextLayer& t = Layer();
    const TMyTEXT_LAYER& s = t.Settings;
    EXPECT_EQ(t.Lines, (QStringList{"First", "Second"}));
    EXPECT_EQ(s.TextColor, 0x00FF00);
    EXPECT_EQ(s.StrokeFillColor, 0x123456);
    EXPECT_EQ(s.FontName, "DejaVu Serif");
    EXPECT_EQ(s.FontSize, 36);
    EXPECT_EQ(s.LineSpacing, 25);
    EXPECT_FALSE(s.Bold); // a new layer starts plain
    EXPECT_EQ(s.Opacity, 255);
    EXPECT_EQ(s.ArcStart, 180);
    // The arc boxes store 180 minus their value, so 180 and −179 are what the box values 0 and 359
    // give.
    EXPECT_EQ(s.ArcEnd, -179);
    EXPECT_EQ(s.ShadowOffset, 2);
    EXPECT_EQ(s.ScrollLength, 200.0);
    EXPECT_EQ(s.ScrollSpeed, 50.0);
    EXPECT_TRUE(s.AlignLeft);
    EXPECT_TRUE(t.KeyList.empty());
    // Selecting the new row loaded it into the dialog.
    EXPECT_FALSE(Font().View().Bold);

    // A size that is not a number gives 18; the position is a whole number
    // in 10..49 and 30..69, and not always the same.
    Font().SetFontSizeText(QString());
    QSet<int> xs;
    for (int i = 0; i < 40; ++i) {
        text->AddLayer();
        const TMyTEXT_LAYER& n = Layer().Settings;
        EXPECT_EQ(n.FontSize, 18);
        // Equal to its own floor means there is no fraction.
        EXPECT_EQ(n.PosX, std::floor(n.PosX));
        EXPECT_GE(n.PosX, 10);
        EXPECT_LE(n.PosX, 49);
        EXPECT_GE(n.PosY, 30);
        EXPECT_LE(n.PosY, 69);
        xs.insert(int(n.PosX));
    }
    // There are 40 possible values and 40 draws, so more than five different ones are practically
    // certain, while a constant position fails.
    EXPECT_GT(xs.size(), 5);
    EXPECT_EQ(editor->View().PosX, Layer().Settings.PosX); // the position edits show it
}

TEST_F(TextEditorTest, TheMemoWritesItsLinesButAnEmptyMemoLeavesTheText)
{
    Open();
    text->AddLayer();
    // Created after AddLayer, so the signals of the adding are not counted.
    QSignalSpy rows(editor.get(), &TEditorModel::listChanged);
    text->SetMemo(QStringLiteral("Привет\nκόσμος"));
    EXPECT_EQ(Layer().Lines, (QStringList{"Привет", "κόσμος"}));
    EXPECT_EQ(rows.count(), 1); // the row shows the new first line
    text->SetMemo(QString());
    EXPECT_EQ(Layer().Lines, (QStringList{"Привет", "κόσμος"}));
    // A lone line break is not an empty memo: it is written as one empty line, while the empty
    // text above was ignored.
    text->SetMemo(QStringLiteral("\n"));
    EXPECT_EQ(Layer().Lines, QStringList{""}); // one empty line is a line

    // Loading the layer puts its lines back into the memo.
    doc.LayerList.insert(doc.LayerList.begin(), std::make_unique<TTextLayer>(QStringList{"a", "b"}));
    // The layer was put into the document directly, so the editor knows nothing of it until the
    // row is selected and loaded.
    editor->SelectRow(0);
    EXPECT_EQ(text->View().Memo, "a\nb");
}

TEST_F(TextEditorTest, PresetsPlaceTheBlockOnTheGridThroughThePositionEdits)
{
    Open({640, 480});
    text->AddLayer();
    TMyTEXT_LAYER& s = Layer().Settings;
    // x and y are the expected positions in percent of the frame.
    struct Case {
        int button;
        double x, y;
    };
    // Block 200 × 40, line 20, font 18 on 640 × 480.
    for (const Case& c : {Case{5, 34, 50}, Case{1, 1, 4}, Case{9, 67, 94}, Case{3, 67, 4}, Case{7, 1, 94}}) {
        // Written anew for each case, so that every preset starts from the same block, whatever
        // the one before left in these fields.
        s.BlockWidth = 200;
        s.BlockHeight = 40;
        s.LineHeight = 20;
        s.FontSize = 18;
        text->Preset(c.button);
        // Button 5 centres the block: it starts at (640 − 200) / 2 = 220 pixels, which is 34.4 %
        // of 640 and is stored as 34. Buttons 1 and 7 give the left edge, 3 and 9 the right.
        EXPECT_EQ(s.PosX, c.x) << c.button;
        EXPECT_EQ(s.PosY, c.y) << c.button;
        EXPECT_EQ(editor->View().PosX, c.x) << c.button;
        EXPECT_EQ(editor->View().PosY, c.y) << c.button;
    }
}

TEST_F(TextEditorTest, AnEditOnAKeyChangesThatKeyAndNotTheOthers)
{
    Open({640, 480});
    text->AddLayer();
    TTextLayer& t = Layer();
    TTimelineModel& timeline = editor->Timeline();
    timeline.SwitchScale(true); // 50 pixels a second
    timeline.AddKey();          // at 0 s
    // The time scale begins at pixel 10, so 250 pixels further at 50 a second is 5 s.
    timeline.PlaceCursor(10 + 250);
    timeline.AddKey();          // at 5 s
    TLayerKeys keys(&t);
    ASSERT_EQ(keys.Count(), 2);
    // The cursor still stands on the key just added, so that key takes the next edit.
    ASSERT_EQ(keys.CurKey(), 1);
    // A copy of the values, which is compared twice below to show that the first key never moved.
    const TKeyValues first = keys.Key(0);

    t.Settings.BlockWidth = 200;
    t.Settings.BlockHeight = 40;
    t.Settings.LineHeight = 20;
    t.Settings.FontSize = 18;
    text->Preset(5);
    EXPECT_EQ(keys.Key(1).PosX, 34);
    EXPECT_EQ(keys.Key(1).PosY, 50);
    EXPECT_EQ(keys.Key(0), first);

    // Off the keys, an edit changes the layer only.
    timeline.PlaceCursor(10 + 100);
    // The cursor is now at 100 / 50 = 2 s, between the keys at 0 and 5 s. Painting comes before
    // the check that no key is current.
    timeline.Paint();
    ASSERT_EQ(keys.CurKey(), -1);
    t.Settings.BlockWidth = 200;
    text->Preset(1);
    EXPECT_EQ(keys.Key(0), first);
    // Preset 1 gives x = 1, but the key keeps the 34 from the earlier preset.
    EXPECT_EQ(keys.Key(1).PosX, 34);
}

TEST_F(TextEditorTest, TheScrollingNoticeIsShownOnceAnInstallation)
{
    Open();
    text->AddLayer();
    QSignalSpy notices(text.get(), &TTextEditorModel::notice);
    text->SetScrollOn(true);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), TTextEditorModel::ScrollTip);
    EXPECT_TRUE(Layer().Settings.ScrollOn);
    // The file is read afresh here, which proves that the mark is on disk and not just in memory.
    EXPECT_EQ(IniFile(ProgramDir() + "Setup.ini").ReadString("Setup", "ScrollTip", "0"), "1");
    text->SetScrollOn(false);
    EXPECT_FALSE(Layer().Settings.ScrollOn);
    text->SetScrollOn(true);
    EXPECT_EQ(notices.count(), 1);

    // A fresh installation: loading a scrolling layer checks the box, and
    // that shows the notice too.
    ASSERT_TRUE(IniFile(ProgramDir() + "Setup.ini").WriteString("Setup", "ScrollTip", "0"));
    // Nothing is switched on by hand: loading the layer is enough. The mark must be read from the
    // file again at this moment, since the same model has already shown its notice.
    editor->SelectRow(0);
    EXPECT_EQ(notices.count(), 2);
    EXPECT_TRUE(text->View().ScrollOn);
}

TEST_F(TextEditorTest, ScrollValuesAndTheAutomaticSizeGoIntoTheLayer)
{
    Open({640, 480});
    text->AddLayer();
    TMyTEXT_LAYER& s = Layer().Settings;
    text->SetScrollLength(123456); // held to 1 … 10 000
    text->SetScrollSpeed(0);       // 1 … 100
    text->SetScrollDirection(1);
    text->SetScrollLoop(true);
    text->SetScrollFadeA(true);
    text->SetScrollFadeB(true);
    // 123456 is held to the upper limit and the speed 0 to the lower one. Neither call is refused.
    EXPECT_EQ(s.ScrollLength, 10000.0);
    EXPECT_EQ(s.ScrollSpeed, 1.0);
    EXPECT_EQ(s.ScrollDirection, 1);
    EXPECT_TRUE(s.ScrollLoop && s.ScrollFadeA && s.ScrollFadeB);

    Font().SetFontSizeText(QStringLiteral("32"));
    Font().SetSpacing(0, 48);
    text->SetAutoSize(true);
    EXPECT_TRUE(s.AutoSize);
    // The font is measured against the frame's width, 32 / 640 = 0.05, and the spacing against its
    // height, 48 / 480 = 0.1.
    EXPECT_DOUBLE_EQ(s.AutoFontRatio, 32.0 / 640);
    EXPECT_DOUBLE_EQ(s.AutoSpacingRatio, 48.0 / 480);
    // A new size refreshes the ratios while the box is checked.
    Font().SetFontSizeText(QStringLiteral("64"));
    EXPECT_DOUBLE_EQ(s.AutoFontRatio, 64.0 / 640);
    EXPECT_TRUE(s.AutoSize);
}

TEST_F(TextEditorTest, StrokeAndArcExcludeEachOther)
{
    Open();
    text->AddLayer();
    TMyTEXT_LAYER& s = Layer().Settings;
    Font().SetStrokeOn(true);
    EXPECT_TRUE(s.StrokeOn);
    Font().SetArcOn(true);
    EXPECT_TRUE(s.ArcOn);
    EXPECT_FALSE(s.StrokeOn);
    // The dialog's view has to follow the layer, otherwise both boxes would appear checked.
    EXPECT_FALSE(Font().View().StrokeOn);
    Font().SetStrokeOn(true);
    EXPECT_TRUE(s.StrokeOn);
    EXPECT_FALSE(s.ArcOn);
    EXPECT_FALSE(Font().View().ArcOn);

    // The arc boxes store 180 − their value; absurd radii are held.
    Font().SetArc(0, 99999, 90, -400);
    // The radii are held to 1 … 10 000, so 0 becomes 1 and 99999 becomes 10000.
    EXPECT_EQ(s.ArcRadiusX, 1);
    EXPECT_EQ(s.ArcRadiusY, 10000);
    EXPECT_EQ(s.ArcStart, 90);
    // The angle −400 is first held to −359, and 180 − (−359) is 539.
    EXPECT_EQ(s.ArcEnd, 180 + 359);
}

TEST_F(TextEditorTest, CancelPutsBackEveryValueTheDialogOpenedWithSymbolsIncluded)
{
    Open();
    text->SetMemo(QStringLiteral("Mark"));
    text->AddLayer();
    TTextLayer& t = Layer();
    // A copy, not a reference, so the edits below do not reach it.
    const TMyTEXT_LAYER before = t.Settings;
    // Takes the snapshot that Cancel() goes back to, so it has to run before the first edit.
    Font().Activate();
    Font().AddSymbol(0);
    Font().AddSymbol(2);
    EXPECT_EQ(t.Lines, QStringList{"Mark©™"});
    EXPECT_EQ(text->View().Memo, "Mark©™");
    Font().SetBold(true);
    Font().SetAlign(2);
    Font().SetColor(TFontSwatch::Shadow, 0x00FF00);
    Font().SetFontSizeText(QStringLiteral("72"));
    Font().SetScale(250, 0);
    Font().SetArcOn(true);
    Font().SetShadowOn(true);
    // Confirms that the edits arrived. Without this, the checks after Cancel() could pass with
    // nothing to undo.
    ASSERT_TRUE(t.Settings.Bold && t.Settings.AlignRight && t.Settings.ArcOn);

    Font().Cancel();
    EXPECT_EQ(t.Lines, QStringList{"Mark"});
    EXPECT_EQ(text->View().Memo, "Mark");
    EXPECT_FALSE(t.Settings.Bold);
    EXPECT_TRUE(t.Settings.AlignLeft);
    EXPECT_FALSE(t.Settings.AlignRight);
    EXPECT_EQ(t.Settings.ShadowColor, before.ShadowColor);
    EXPECT_EQ(t.Settings.FontSize, before.FontSize);
    // SetScale had been given 250 and 0, and both sides return to 100.
    EXPECT_EQ(t.Settings.ScaleW, 100);
    EXPECT_EQ(t.Settings.ScaleH, 100);
    EXPECT_FALSE(t.Settings.ArcOn);
    EXPECT_FALSE(t.Settings.ShadowOn);
    EXPECT_EQ(Font().View().Align, 0);
    EXPECT_FALSE(Font().View().Bold);
    Font().Close();
    // The snapshot is gone once the dialog is closed, so old values cannot be restored later.
    EXPECT_FALSE(Font().HasSnapshot());
}

TEST(TextFontRules, TheSizeBoxTakesDigitsAndTheFamiliesAreSorted)
{
    EXPECT_TRUE(TTextFontModel::SizeKeyAccepted(QChar(u'7')));
    EXPECT_FALSE(TTextFontModel::SizeKeyAccepted(QChar(u'a')));
    // Backspace arrives as a character too and is refused like a letter.
    EXPECT_FALSE(TTextFontModel::SizeKeyAccepted(QChar(u'\b')));
    EXPECT_EQ(TTextFontModel::SizeOf(QStringLiteral("48"), 20), 48);
    EXPECT_EQ(TTextFontModel::SizeOf(QString(), 20), 20);
    // The number is too large for a 32-bit int, so it counts as unreadable and the fallback 20 is
    // used, as for an empty text.
    EXPECT_EQ(TTextFontModel::SizeOf(QStringLiteral("99999999999"), 20), 20);
    EXPECT_EQ(TTextFontModel::SizeItems().size(), 19);
    QStringList families = TTextFontModel::Families();
    EXPECT_TRUE(families.contains("Arial"));
    EXPECT_TRUE(families.contains("DejaVu Sans"));
    EXPECT_EQ(families.filter(QStringLiteral("[")), QStringList()); // no foundry twins
    // removeDuplicates() returns how many entries it took out, so 0 means that each family was
    // listed once.
    EXPECT_EQ(families.removeDuplicates(), 0);
    for (qsizetype i = 1; i < families.size(); ++i)
        EXPECT_LE(families[i - 1].compare(families[i], Qt::CaseInsensitive), 0) << families[i].toStdString();
}

TEST_F(TextEditorTest, CancelWithTheAutomaticSizeOnDrawsTheRestoredSizeAgain)
{
    Open({640, 480});
    text->AddLayer();
    TMyTEXT_LAYER& s = Layer().Settings;
    text->SetAutoSize(true);
    // A new layer has font size 18 and line spacing 10, and switching the automatic size on works
    // out both ratios at once.
    ASSERT_DOUBLE_EQ(s.AutoFontRatio, 18.0 / 640);
    ASSERT_DOUBLE_EQ(s.AutoSpacingRatio, 10.0 / 480);
    Font().Activate();
    Font().SetFontSizeText(QStringLiteral("72"));
    Font().SetSpacing(0, 60);
    ASSERT_DOUBLE_EQ(s.AutoFontRatio, 72.0 / 640);
    Font().Cancel();
    EXPECT_EQ(s.FontSize, 18);
    EXPECT_EQ(s.LineSpacing, 10);
    // The automatic size stays on after Cancel, so restoring 18 and 10 alone is not enough: with
    // the ratio left at 72 / 640 the text would still be drawn large.
    EXPECT_TRUE(s.AutoSize);
    // The ratios, which the picture is drawn from, follow the restored values.
    EXPECT_DOUBLE_EQ(s.AutoFontRatio, 18.0 / 640);
    EXPECT_DOUBLE_EQ(s.AutoSpacingRatio, 10.0 / 480);
}
