// A span and a crop chosen through the clip and crop dialogs' presenters
// (the clip with the engine's player, the crop from the file's decoded
// picture) convert into a file of that length and size; effects on a region
// chosen through the effect dialog's presenter change that region only.
#include "converter/clip_presenter.h"
#include "converter/crop_presenter.h"
#include "converter/effect_presenter.h"
#include "media/media_decoder.h"
#include "media/media_preview_player.h"
#include "run_fixture.h"
#include "tests/support/media_assert.h"

#include <QPainter>

TEST_F(RunFixture, AClipAndACropFromTheDialogsConvertToThatSpanAndSize)
{
    ClipSpec spec;
    spec.frames = 75;  // 3 s of 160 × 120, left half red, right half blue
    const QString source = Clip(QStringLiteral("halves.avi"), spec, [](QImage& frame, int) {
        QPainter p(&frame);
        p.fillRect(0, 0, 80, 120, Qt::red);
        p.fillRect(80, 0, 80, 120, Qt::blue);
    });
    AddFiles({source});
    ASSERT_EQ(doc.Queue.EntryCount(), 1);
    SetProfile(0, Profile(QStringLiteral("AVI - DivX Video")));
    const QModelIndex entry = doc.Queue.EntryIndex(0);

    MediaPreviewPlayer player(nullptr, 128);
    TClipPresenter clip(doc, player);
    ASSERT_TRUE(clip.Activate(entry));
    EXPECT_NEAR(clip.Duration(), 3000000, 100000);
    clip.TypeEnd(QStringLiteral("0:0:2"));
    clip.TypeStart(QStringLiteral("0:0:0.8"));
    clip.Close();
    presenter->ClipAccepted(entry);
    ASSERT_TRUE(Entry(0).ClipOn);

    MediaDecoder decoder;
    ASSERT_TRUE(Succeeded(decoder.Open(source)));
    ASSERT_TRUE(decoder.DecodeNextFrame());
    TCropPresenter crop(doc);
    ASSERT_TRUE(crop.Activate(entry, decoder.FrameImage()));
    crop.TypeLeft(80);  // keep the blue half
    crop.Accept();
    presenter->CropAccepted(entry, crop.View().Width, crop.View().Height);
    ASSERT_TRUE(Entry(0).CropOn);
    ASSERT_EQ(Entry(0).CropEdges, (TCropEdges{80, 160, 0, 120}));
    // The output size set to the kept part, as on the settings panel.
    Entry(0).OutWidth = 80;
    Entry(0).OutHeight = 120;

    ASSERT_TRUE(run->Run(settings)) << prompt->messages().join('|').toStdString();
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join('|').toStdString();

    MediaDecoder out;
    ASSERT_TRUE(Succeeded(out.Open(run->LastOutput())));
    EXPECT_EQ(out.VideoInfo().width, 80);
    EXPECT_EQ(out.VideoInfo().height, 120);
    EXPECT_NEAR(out.Duration(), 1200000, 120000);
    ASSERT_TRUE(out.DecodeNextFrame());
    const QImage frame = out.FrameImage();
    for (const QPoint at : {QPoint(2, 60), QPoint(40, 60), QPoint(77, 60)}) {
        const QColor c = frame.pixelColor(at);
        EXPECT_TRUE(c.blue() > 200 && c.red() < 60) << at.x() << ' ' << c.name().toStdString();
    }
}

TEST_F(RunFixture, EffectsOnARegionFromTheDialogChangeOnlyThatRegionOfTheOutput)
{
    ClipSpec spec;
    spec.frames = 25;  // 1 s of 160 × 120 flat grey
    spec.audio = false;
    const QString source = Clip(QStringLiteral("grey.avi"), spec, [](QImage& frame, int) {
        frame.fill(QColor(100, 100, 100));
    });
    AddFiles({source});
    ASSERT_EQ(doc.Queue.EntryCount(), 1);
    SetProfile(0, Profile(QStringLiteral("AVI - DivX Video")));
    const QModelIndex entry = doc.Queue.EntryIndex(0);
    Entry(0).OutWidth = 160;
    Entry(0).OutHeight = 120;

    // The picture is shown as 278 × 209 from x 1: the frame around its
    // lower right quarter, and the brightness up.
    TEffectPresenter dialog(doc);
    ASSERT_TRUE(dialog.Activate(entry, QSize(160, 120)));
    dialog.SetFrame(QRectF(140, 104.5, 139, 104.5));
    dialog.SetValue(0, 200);
    dialog.Accept();
    presenter->EffectAccepted(entry);
    ASSERT_TRUE(Entry(0).EffectOn);
    ASSERT_FALSE(Entry(0).EffectWholeFrame);
    ASSERT_EQ(Entry(0).EffectRect, (TEffectRect{80, 60, 160, 120}));

    ASSERT_TRUE(run->Run(settings)) << prompt->messages().join('|').toStdString();
    run->Activate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join('|').toStdString();

    MediaDecoder out;
    ASSERT_TRUE(Succeeded(out.Open(run->LastOutput())));
    ASSERT_EQ(out.VideoInfo().width, 160);
    int frames = 0;
    while (out.DecodeNextFrame() && frames < 25) {
        const QImage frame = out.FrameImage();
        ++frames;
        // Well inside and well outside the region (away from its edges,
        // which the encoder blurs).
        for (const QPoint at : {QPoint(100, 80), QPoint(150, 115), QPoint(120, 100)})
            EXPECT_GT(qGray(frame.pixel(at)), 190) << frames << ' ' << at.x() << ',' << at.y();
        for (const QPoint at : {QPoint(10, 10), QPoint(60, 100), QPoint(140, 40), QPoint(10, 110)})
            EXPECT_NEAR(qGray(frame.pixel(at)), 100, 8) << frames << ' ' << at.x() << ',' << at.y();
    }
    EXPECT_GE(frames, 20);
}
