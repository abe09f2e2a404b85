// The picture editor's panel without widgets: the pending picture and its
// thumbnail, adding layers, the library's choice given to the selected
// layer (also after Cancel), the size knobs with their lock and end stop,
// the position presets, "Keep looping." and refused pictures.
#include "tests/support/temp_program_dir.h"
#include "tests/watermark/fake_editor_decoder.h"
#include "tests/watermark/test_gif.h"
#include "services/ini_file.h"
#include "watermark/job/image_editor_model.h"
#include "watermark/job/layer_keys.h"
#include "watermark/layers/image_layer.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The checksum of PNG chunks.
quint32 Crc32(const QByteArray& data)
{
    // The register starts as all ones, takes each byte lowest bit first and is inverted at the
    // end, as PNG chunks require. With a wrong checksum the patched header further down could be
    // refused for that instead of for its size.
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Member order matters: members are destroyed from the last to the first, so the picture model
// goes before the editor it was built on, and the editor before the document both work with.
struct ImageEditorTest : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    TessalineDocument doc;
    std::unique_ptr<TEditorModel> editor;
    std::unique_ptr<TImageEditorModel> model;

    QString Png(const QString& name, QSize size, QRgb colour)
    {
        QImage p(size, QImage::Format_ARGB32);
        p.fill(colour);
        const QString path = dir.file(name);
        EXPECT_TRUE(p.save(path));
        return path;
    }
    QString Bytes(const QString& name, const QByteArray& data)
    {
        dir.write(name, data);
        return dir.file(name);
    }
    // Each test calls this itself, since some check or prepare things around it. The source must
    // be in the document and current before the editor is activated. A failing ASSERT here leaves
    // only this function, not the test that called it.
    void Open()
    {
        TList_item item;
        item.FileName = QStringLiteral("/videos/a.mp4");
        item.Duration = 10000000;
        doc.SourceList.push_back(item);
        doc.CurrentSource = 0;
        editor = std::make_unique<TEditorModel>(doc, LayerImage, std::make_unique<FakeEditorDecoder>());
        model = std::make_unique<TImageEditorModel>(*editor);
        ASSERT_TRUE(editor->Activate());
    }
    // The cast is unchecked, so row i must exist and hold a picture layer. The reference is to the
    // object the list's pointer owns, so it outlives a growing list, while the index does not:
    // AddLayer puts the new layer at 0 and moves the others down.
    TImageLayer& Layer(int i) { return static_cast<TImageLayer&>(*doc.LayerList[i]); }
    QString Logo() const
    {
        // The file is opened anew at every call, so this sees what the model has written to disk
        // and not a value held in memory.
        return IniFile(dir.file("Setup.ini")).ReadString("Setup", "logo", "");
    }
};

} // namespace

TEST_F(ImageEditorTest, StartsFromTheBadgeOrTheLogoOfSetupIni)
{
    Open();
    // With no layer yet the position edits read 10 and 50.
    EXPECT_EQ(editor->View().PosX, 10.0);
    EXPECT_EQ(editor->View().PosY, 50.0);
    EXPECT_EQ(model->Thumbnail().size(), QSize(159, 158));
    EXPECT_EQ(doc.Pending.PendingMask.pixel(0, 0), qRgb(0, 0, 0)); // round: the corner is transparent
    // This is the middle of the 159 × 158 badge; white in the mask means opaque.
    EXPECT_EQ(doc.Pending.PendingMask.pixel(80, 79), qRgb(255, 255, 255));
    EXPECT_FALSE(model->View().KeepLoopEnabled);

    // A later program run starts from the picture named under "logo".
    TessalineDocument next;
    const QString gif = Bytes("anim.gif", MakeGif(6, 4, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, 5));
    ASSERT_TRUE(IniFile(dir.file("Setup.ini")).WriteString("Setup", "logo", gif));
    // This second document shares only Setup.ini with the first. The editor is not activated:
    // building the picture model is enough to take the path from "logo" and load its picture.
    TEditorModel e2(next, LayerImage, std::make_unique<FakeEditorDecoder>());
    TImageEditorModel m2(e2);
    EXPECT_EQ(next.Pending.PendingImagePath, gif);
    EXPECT_EQ(m2.Thumbnail().size(), QSize(6, 4));
    EXPECT_TRUE(m2.View().KeepLoopEnabled);
}

TEST_F(ImageEditorTest, StillPictureDisablesKeepLoopingAnimatedEnablesIt)
{
    Open();
    ASSERT_TRUE(model->LoadPending(Bytes("anim.gif", MakeGif(4, 4, {qRgb(1, 1, 1), qRgb(2, 2, 2)}, 10))));
    doc.Pending.PendingImagePath = dir.file("anim.gif");
    // Browsed loads what PendingImagePath names at that moment. Its argument is the path from
    // before the library opened, which is needed only to go back to when the new picture is
    // refused.
    model->Browsed(QString());
    EXPECT_TRUE(model->View().KeepLoopEnabled);
    doc.Pending.PendingImagePath = Png("still.png", {8, 8}, qRgb(9, 9, 9));
    // Here the two paths differ: the pending one is still, the argument animated. The knob going
    // off and "logo" naming still.png show that the pending one was taken.
    model->Browsed(dir.file("anim.gif"));
    EXPECT_FALSE(model->View().KeepLoopEnabled);
    EXPECT_EQ(Logo(), dir.file("still.png"));
}

TEST_F(ImageEditorTest, ThumbnailShowsTheSelectedLayerButNewLayersComeFromThePendingPath)
{
    Open();
    const QString red = Png("red.png", {40, 20}, qRgb(255, 0, 0));
    const QString blue = Png("blue.png", {10, 30}, qRgb(0, 0, 255));
    doc.Pending.PendingImagePath = red;
    model->Browsed(QString());
    model->AddLayer(); // a layer of the red picture
    // Pushing into the list directly goes round the model, so nothing is selected by it; the
    // SelectRow that follows makes the panel load the layer. A null picture with a path makes the
    // layer read the file itself.
    doc.LayerList.push_back(std::make_unique<TImageLayer>(QImage(), blue, QImage()));
    editor->SelectRow(1); // the blue one
    // Pixel (5, 5) lies inside both the 40 × 20 and the 10 × 30 picture, so the same point can
    // tell the two apart.
    EXPECT_EQ(model->Thumbnail().pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(doc.Pending.PendingImagePath, red);

    // The blue layer is selected now, yet the new one must be red. The list goes from red, blue to
    // new, red, blue, with the new layer at 0 and selected.
    model->AddLayer();
    ASSERT_EQ(doc.LayerList.size(), 3u);
    TImageLayer& added = Layer(0);
    EXPECT_EQ(added.FileName, red);
    EXPECT_EQ(added.Picture.size(), QSize(40, 20));
    EXPECT_EQ(doc.CurrentLayer, 0);
    const TMyIMAGE_LAYER& s = added.Settings;
    // A new layer has no single fixed place, so the test accepts a range, 40 to 59 on both axes,
    // and asks that the horizontal value be whole.
    EXPECT_GE(s.PosX, 40);
    EXPECT_LE(s.PosX, 59);
    EXPECT_EQ(s.PosX, std::floor(s.PosX));
    EXPECT_GE(s.PosY, 40);
    EXPECT_LE(s.PosY, 59);
    EXPECT_EQ(s.WidthPct, 100);
    EXPECT_EQ(s.Opacity, 255);
    EXPECT_TRUE(added.KeepLooping);
    EXPECT_TRUE(editor->View().ListVisible);
    EXPECT_EQ(model->Thumbnail().pixel(5, 5), qRgb(255, 0, 0)); // the new layer is selected

    // A pending file that has gone since gives the default picture.
    QFile::remove(red);
    // AddLayer goes back to the file each time. A picture kept from the earlier adds would still
    // be 40 × 20 here.
    model->AddLayer();
    EXPECT_EQ(Layer(0).Picture.size(), QSize(159, 158));
}

TEST_F(ImageEditorTest, CancelInTheLibraryStillGivesThePendingPictureToTheSelectedLayer)
{
    Open();
    const QString red = Png("red.png", {40, 20}, qRgb(255, 0, 0));
    const QString blue = Png("blue.png", {10, 30}, qRgb(0, 0, 255));
    doc.Pending.PendingImagePath = red;
    model->Browsed(QString());
    doc.LayerList.push_back(std::make_unique<TImageLayer>(QImage(), blue, QImage()));
    // The only layer is the blue one, so any red found in it below came from Browsed.
    editor->SelectRow(0);
    // The library was cancelled: PendingImagePath is what it was.
    model->Browsed(red);
    TImageLayer& layer = Layer(0);
    EXPECT_EQ(layer.FileName, red);
    EXPECT_EQ(layer.Picture.pixel(1, 1), qRgb(255, 0, 0));
    // At 100 % the scaled size is the picture's own, 40 × 20; the blue picture would have left 10
    // × 30.
    EXPECT_EQ(layer.Settings.ScaledWidth, 40);
    EXPECT_EQ(layer.Settings.ScaledHeight, 20);
    EXPECT_DOUBLE_EQ(layer.Settings.RelWidth, 40.0 / 160.0); // the fake frames are 160 × 120
}

TEST_F(ImageEditorTest, APictureThatWillNotLoadIsRefusedAndChangesNothing)
{
    Open();
    const QString good = Png("good.png", {12, 12}, qRgb(0, 255, 0));
    doc.Pending.PendingImagePath = good;
    model->Browsed(QString());
    model->AddLayer();
    // A QImage copy shares its pixels until one side is changed, so this keeps the old picture
    // even if the layer gets another.
    const QImage before = Layer(0).Picture;

    QByteArray png;
    {
        QImage p(64, 64, QImage::Format_RGB32);
        // A varied pattern, because a flat one would compress to very few bytes. The image data
        // must be long enough for a cut at half the file to fall inside it, well after the header.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                p.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 4 % 256));
        const QString path = dir.file("whole.png");
        ASSERT_TRUE(p.save(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        png = f.readAll();
    }
    // A PNG header claiming 100000 × 100000 pixels, its checksum right.
    QByteArray huge = png.left(33);
    // Two big-endian numbers of four bytes: 00 01 86 A0 is 65536 + 34464 = 100000. The casts are
    // needed because 0x86 and 0xA0 do not fit a signed char inside braces.
    const char dims[8] = {0, 1, char(0x86), char(0xA0), 0, 1, char(0x86), char(0xA0)};
    // The first 33 bytes are the 8 of the signature and the 25 of the header chunk: length at 8,
    // type at 12, width at 16, height at 20, checksum at 29.
    huge.replace(16, 8, QByteArray(dims, 8));
    // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12. It is stored with the highest byte first.
    const quint32 crc = Crc32(huge.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = char(crc >> (24 - 8 * i));
    huge += png.mid(33); // the rest of a real file, so the header reads
    struct Case {
        const char* name;
        QByteArray data;
        const char* says;
    };
    const Case cases[] = {
        {"empty.png", QByteArray(), "empty"},
        {"text.png", QByteArray("just some words, not a picture"), "not a picture"},
        {"cut.png", png.left(png.size() / 2), "damaged"},
        {"huge.png", huge, "too large"},
    };
    // The cases run on one model and one layer, so each depends on the refusal before it having
    // put everything back to good.png.
    for (const Case& c : cases) {
        prompts.prompt().asked.clear();
        // A new spy for each case starts its count at zero. The ASSERT on its size must come
        // before tips[0] is read.
        QSignalSpy tips(model.get(), &TImageEditorModel::tips);
        doc.Pending.PendingImagePath = Bytes(c.name, c.data); // what the library's Ok left
        model->Browsed(good);
        ASSERT_EQ(tips.size(), 1) << c.name;
        const QString text = tips[0][0].toString();
        // The message has to give both the reason and the file's name.
        EXPECT_TRUE(text.contains(QLatin1String(c.says))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.name))) << text.toStdString();
        EXPECT_EQ(doc.Pending.PendingImagePath, good) << c.name;
        EXPECT_EQ(Layer(0).FileName, good) << c.name;
        EXPECT_EQ(Layer(0).Picture, before) << c.name;
        // The refused path must not reach Setup.ini either, or the next run would start from a
        // picture that does not load.
        EXPECT_EQ(Logo(), good) << c.name;
    }
}

TEST_F(ImageEditorTest, LockedSizeKnobsKeepTheirDifferenceAndStopAt711)
{
    Open();
    doc.LayerList.push_back(std::make_unique<TImageLayer>(QImage(), Png("p.png", {20, 10}, qRgb(1, 1, 1)), QImage()));
    // Set before the row is selected, because selecting is what loads the layer's values into the
    // knobs.
    Layer(0).Settings.HeightPct = 60;
    editor->SelectRow(0);
    // 100 % stands at round(100 × 0.21) + 669 = 690, so the knobs begin 8 apart.
    EXPECT_EQ(model->View().WidthKnob, 690);
    EXPECT_EQ(model->View().HeightKnob, 682); // round(60 × 0.21) + 669
    EXPECT_TRUE(model->View().SizeLock);
    // A key at the cursor takes the sizes too.
    TLayerKeys keys(&Layer(0));
    keys.AddAt(0);
    keys.SetCurKey(0);

    // The press at 100 only marks where the drag starts. Moving to 110 adds 10 to both knobs, 690
    // to 700 and 682 to 692, so the lock keeps their positions 8 apart and not their percentages
    // in proportion.
    model->SizeKnobDown(100);
    model->SizeKnobMove(false, 110);
    EXPECT_EQ(model->View().WidthKnob, 700);
    EXPECT_EQ(model->View().HeightKnob, 692);
    // The percentage is worked back from the knob: 700 − 669 = 31, and 3100 / 21 = 147.6 gives
    // 148. The knob moves in whole steps, so not every percentage can be reached.
    EXPECT_EQ(Layer(0).Settings.WidthPct, 148);  // round(31 × 100 / 21)
    EXPECT_EQ(Layer(0).Settings.HeightPct, 110); // round(23 × 100 / 21)
    EXPECT_EQ(keys.Key(0).WidthPct, 148);
    EXPECT_EQ(keys.Key(0).HeightPct, 110);
    EXPECT_EQ(editor->View().WidthPct, 148);

    // Up to the end stop at 711 (200 %); past it neither knob moves.
    model->SizeKnobMove(false, 121);
    EXPECT_EQ(model->View().WidthKnob, 711);
    EXPECT_EQ(Layer(0).Settings.WidthPct, 200);
    // This would bring the width knob to 720. The whole move is dropped, so the height knob stays
    // at 703 although it has room left; otherwise the difference of 8 would be lost.
    model->SizeKnobMove(false, 130);
    EXPECT_EQ(model->View().WidthKnob, 711);
    EXPECT_EQ(model->View().HeightKnob, 703);
    EXPECT_EQ(Layer(0).Settings.WidthPct, 200);
    model->SizeKnobAt(false, 760);
    EXPECT_EQ(Layer(0).Settings.WidthPct, 200);
    // The drag ends before the lock is taken off, so the next step starts from knobs at rest.
    model->SizeKnobUp();

    // Unlocked, only the dragged knob moves.
    model->SetSizeLock(false);
    // The first argument picks the knob, true for the height. 680 − 669 = 11, and 1100 / 21 = 52.4
    // gives 52 %.
    model->SizeKnobAt(true, 680);
    EXPECT_EQ(model->View().WidthKnob, 711);
    EXPECT_EQ(model->View().HeightKnob, 680);
    EXPECT_EQ(Layer(0).Settings.HeightPct, 52);
    EXPECT_EQ(model->View().HeightLabel, 52);
}

TEST_F(ImageEditorTest, PresetsPlaceThePictureAsDrawn)
{
    // 640 × 480 frame, picture drawn 100 × 50.
    struct Case {
        int n;
        double x, y;
    };
    // The presets run in rows from the top left. The centre is (640 − 100) / 2 = 270 of 640, or
    // 42.2 %, rounded to 42; the right edge is 540 of 640, or 84.4 %, rounded to 84. The near
    // edges use a fixed 5.
    for (const Case c : {Case{1, 5, 5}, Case{5, 42, 45}, Case{9, 84, 90}, Case{3, 84, 5}, Case{7, 5, 90}}) {
        const QPointF p = TImageEditorModel::PresetPosition(c.n, {640, 480}, {100, 50});
        EXPECT_EQ(p, QPointF(c.x, c.y)) << "preset " << c.n;
    }
    Open();
    doc.LayerList.push_back(std::make_unique<TImageLayer>(QImage(), Png("p.png", {40, 30}, qRgb(1, 1, 1)), QImage()));
    editor->SelectRow(0);
    // Preset works from the size the layer was last drawn at, so a drawing has to come first.
    editor->Redraw(); // the layer's drawn size: 40 × 30 on 160 × 120
    model->Preset(9);
    // (160 − 40) / 160 and (120 − 30) / 120 are both exactly 75 %.
    EXPECT_EQ(Layer(0).Settings.PosX, 75);
    EXPECT_EQ(Layer(0).Settings.PosY, 75);
    EXPECT_EQ(editor->View().PosX, 75);
}

TEST_F(ImageEditorTest, BlendLoopingAndAutoSizeGoIntoTheSelectedLayer)
{
    Open();
    doc.LayerList.push_back(std::make_unique<TImageLayer>(QImage(), Png("p.png", {40, 30}, qRgb(1, 1, 1)), QImage()));
    editor->SelectRow(0);
    editor->Redraw();
    model->SetBlendMode(3);
    model->SetKeepLooping(false);
    model->SetAutoSize(true);
    const TImageLayer& l = Layer(0);
    EXPECT_EQ(l.Settings.BlendMode, 3);
    EXPECT_FALSE(l.KeepLooping);
    EXPECT_TRUE(l.Settings.AutoSize);
    // The share is taken from the drawn width, 40 of 160. From then on the height follows the
    // width, which is why its knob is disabled.
    EXPECT_DOUBLE_EQ(l.Settings.RelWidth, 0.25);
    EXPECT_FALSE(model->View().HeightEnabled);
    // Another selection loads its own values back.
    doc.LayerList.push_back(std::make_unique<TImageLayer>(QImage(), Png("q.png", {4, 4}, qRgb(1, 1, 1)), QImage()));
    // The new layer still has its defaults, so the panel must drop the values of row 0. Going back
    // then shows that they were stored in the layer and not only in the panel.
    editor->SelectRow(1);
    EXPECT_EQ(model->View().BlendMode, 0);
    EXPECT_TRUE(model->View().KeepLooping);
    EXPECT_TRUE(model->View().HeightEnabled);
    editor->SelectRow(0);
    EXPECT_EQ(model->View().BlendMode, 3);
}
