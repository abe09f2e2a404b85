// The effect passes of both programs on frames: copy in and out, storage
// order, the region, the busy mark, and the old-film overlay clip.
#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "effects/effect_point_ops.h"
#include "effects/effect_steps.h"
#include "effects/old_film.h"
#include "effects/overlay_clip.h"
#include "media/clip_writer.h"
#include "tests/effects/picture_helpers.h"
#include "tests/support/busy_mark_holder.h"
#include "tests/support/media_assert.h"

#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Equal arguments give an equal picture, so a test can rebuild the same frame from its seed
// instead of keeping a copy.
QImage RandomFrame(int w, int h, QImage::Format format, unsigned seed)
{
    QImage img = MakeImage(w, h, RandomBytes(3 * w * h, seed));
    return img.convertToFormat(format);
}

// Each grey level gives the pixel's position: row 2, column 3 holds 23. Levels stay distinct only
// while the width is at most 10.
QImage Numbered(int w, int h, QImage::Format format)
{
    Bytes v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v.push_back(10 * y + x);
    return MakeImage(w, h, Grey(v)).convertToFormat(format);
}

// A short overlay clip in a temporary folder: the default test pattern,
// whose top-left block has the grey level 8 × frame number.
class OverlayClipFile {
public:
    // A failed write is reported with EXPECT, so the constructor still returns. Keep the object
    // alive while path() is to be opened, because the temporary folder is removed with it.
    explicit OverlayClipFile(int frames, bool video = true, int w = 64, int h = 48)
    {
        path_ = dir_.filePath("oldfilm.dat");
        ClipSpec spec;
        spec.width = w;
        spec.height = h;
        spec.frames = frames;
        spec.video = video;
        spec.audio = !video;
        spec.format = "avi";
        if (video)
            spec.videoCodec = "mpeg4";
        const MediaError error = WriteClip(path_, spec);
        ok_ = error.Ok();
        EXPECT_TRUE(ok_) << error.message.toStdString();
    }
    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    bool ok_ = false;
};

// Adding 4 before dividing rounds to the nearest multiple of 8, which absorbs small errors from
// the lossy codec: levels 20 to 27 all give frame 3, whose exact level is 24.
int FrameNumber(const QImage& overlay)
{
    return (qGray(overlay.pixel(4, 4)) + 4) / 8;
}

}  // namespace

TEST(EffectPass, ZeroValuesLeaveFramesUnchanged)
{
    TEffectContext context(1);
    QImage frame = RandomFrame(17, 9, QImage::Format_RGB32, 1);
    // copy() is deep, so the frame's buffer has no second owner that would make Qt detach it on a
    // write. The pointer check below then shows whether the pass kept the buffer.
    const QImage before = frame.copy();
    const uchar* buffer = frame.constBits();
    EXPECT_TRUE(ApplyEffects(frame, TEffect_values{}, context));
    EXPECT_EQ(frame, before);
    EXPECT_EQ(frame.constBits(), buffer);

    QImage q = RandomFrame(17, 9, QImage::Format_BGR888, 2);
    const QImage qBefore = q.copy();
    TEffectBlock block;
    block.EffectOn = block.EffectWholeFrame = true;
    EXPECT_TRUE(ApplyEffects(q, block, context));
    EXPECT_EQ(q, qBefore);
}

TEST(EffectPass, TessalineWritesTheFrameInPlaceOrThePreview)
{
    TEffectContext context(1);
    TEffect_values v;
    v.Brightness = 100;
    v.Mirror = 1;
    QImage frame = RandomFrame(9, 5, QImage::Format_RGB32, 3);
    TWorkPicture expected(frame, false);
    TEffectRandom random(1);
    RunTessalineSteps(expected, v, random);

    QImage preview;
    const QImage before = frame.copy();
    // With a preview pointer the result goes there and the frame stays as it was, so the second
    // call below starts from the same input.
    EXPECT_TRUE(ApplyEffects(frame, v, context, EffectWait::Wait, &preview));
    EXPECT_EQ(frame, before);
    EXPECT_EQ(preview.format(), QImage::Format_RGB32);
    EXPECT_EQ(ImageBytes(preview), ImageBytes(expected.Image()));

    const uchar* buffer = frame.constBits();
    EXPECT_TRUE(ApplyEffects(frame, v, context));
    EXPECT_EQ(frame.constBits(), buffer);
    EXPECT_EQ(ImageBytes(frame), ImageBytes(expected.Image()));
    EXPECT_EQ(qAlpha(frame.pixel(3, 2)), 255);
}

TEST(EffectPass, TessalinePreviewKeepsTheFramesAlpha)
{
    // A frame with an alpha channel: the preview carries the frame's own
    // alpha, exactly as the result written back onto the frame does.
    TEffectContext context(1);
    TEffect_values v;
    v.Flip = 1;
    QImage frame = RandomFrame(6, 4, QImage::Format_ARGB32, 12);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            frame.setPixel(x, y, (frame.pixel(x, y) & 0x00ffffffu) | (static_cast<QRgb>(40 * y + x) << 24));
    QImage preview;
    ASSERT_TRUE(ApplyEffects(frame, v, context, EffectWait::Wait, &preview));
    QImage inPlace = frame.copy();
    ASSERT_TRUE(ApplyEffects(inPlace, v, context));
    EXPECT_EQ(preview, inPlace);
    // Flip exchanges rows 0 and 3. Pixel (2, 3) takes its colour from (2, 0) but keeps its own
    // alpha, 40 * 3 + 2 = 122; an alpha flipped along with the colour would be 2.
    EXPECT_EQ(qAlpha(preview.pixel(2, 3)), 122);
    EXPECT_EQ(preview.pixel(2, 3) & 0x00ffffffu, frame.pixel(2, 0) & 0x00ffffffu);
}

TEST(EffectPass, StorageOrderOfEachProgram)
{
    TEffectContext context(1);
    TEffect_values v;
    v.Mosaic = 2;
    QImage t = Numbered(5, 3, QImage::Format_RGB32);
    ApplyEffects(t, v, context);
    // Each 2 × 2 cell takes the pixel one step in from its first corner, held to the picture's
    // edge. Counting from the top, the first cell reads row 1, column 1, which is 11; the last
    // column reads 14, and the single bottom row reads itself, 21.
    EXPECT_EQ(ImageBytes(t), Grey({11, 11, 13, 13, 14, 11, 11, 13, 13, 14, 21, 21, 23, 23, 24}));

    TEffectBlock b;
    b.EffectWholeFrame = true;
    b.Mosaic = 2;
    QImage q = Numbered(5, 3, QImage::Format_BGR888);
    ApplyEffects(q, b, context);
    // Here the rows count from the bottom. The first cell covers rows 2 and 1 and reads row 1, so
    // both show 11; the row left over is the top one, which reads itself.
    EXPECT_EQ(ImageBytes(q), Grey({1, 1, 3, 3, 4, 11, 11, 13, 13, 14, 11, 11, 13, 13, 14}));
}

TEST(EffectPass, QuorvaneRegion)
{
    TEffectContext context(1);
    TEffectBlock b;
    b.Brightness = -255;  // every byte to 0
    // The whole frame, whatever size the dialog saw.
    b.EffectWholeFrame = true;
    b.EffectRect = {0, 0, 2, 2};
    QImage whole = RandomFrame(6, 4, QImage::Format_BGR888, 4);
    ApplyEffects(whole, b, context);
    // A whole-frame pass writes the frame's size into the caller's block, replacing the old
    // rectangle; the region pass below must leave the rectangle as given.
    EXPECT_EQ(b.EffectRect, (TEffectRect{0, 0, 6, 4}));
    EXPECT_EQ(ImageBytes(whole), Bytes(3 * 6 * 4, 0));

    // A region: only its pixels change, in place.
    b.EffectWholeFrame = false;
    // The rectangle is left, top, right, bottom, with right and bottom outside the region: this
    // one covers columns 1 to 3 of row 2, counted from the top of the image.
    b.EffectRect = {1, 2, 4, 3};
    QImage part = RandomFrame(6, 4, QImage::Format_BGR888, 5);
    const QImage before = part.copy();
    ApplyEffects(part, b, context);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y == 2;
            EXPECT_EQ(part.pixel(x, y), inside ? qRgb(0, 0, 0) : before.pixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(b.EffectRect, (TEffectRect{1, 2, 4, 3}));

    // A region chosen on a larger source is limited to the frame; an empty
    // or reversed one does nothing.
    b.EffectRect = {4, 2, 100, 100};
    QImage small = RandomFrame(6, 4, QImage::Format_BGR888, 6);
    const QImage smallBefore = small.copy();
    ApplyEffects(small, b, context);
    EXPECT_EQ(small.pixel(5, 3), qRgb(0, 0, 0));
    EXPECT_EQ(small.pixel(3, 3), smallBefore.pixel(3, 3));
    // The edges have to be limited before a width is worked out, since INT_MAX - INT_MIN does not
    // fit in an int. Limited to the frame, this is all of row 0.
    b.EffectRect = {INT_MIN, INT_MIN, INT_MAX, 1};
    QImage extreme = smallBefore.copy();
    ApplyEffects(extreme, b, context);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(extreme.pixel(x, 0), qRgb(0, 0, 0));
        EXPECT_EQ(extreme.pixel(x, 1), smallBefore.pixel(x, 1));
    }
    // In turn: no width, right before left, and wholly outside the 6 × 4 frame.
    for (TEffectRect r : {TEffectRect{3, 3, 3, 4}, TEffectRect{5, 1, 2, 3}, TEffectRect{7, 5, 9, 9}}) {
        b.EffectRect = r;
        QImage f = smallBefore.copy();
        ApplyEffects(f, b, context);
        EXPECT_EQ(f, smallBefore);
    }
}

TEST(EffectPass, BusyMarkSkipsThePreviewAndHoldsTheRender)
{
    TEffectContext context(1);
    TEffect_values v;
    v.Brightness = -255;
    QImage frame = RandomFrame(8, 8, QImage::Format_RGB32, 7);
    const QImage before = frame.copy();

    BusyMarkHolder holder(context.BusyMark());
    EXPECT_TRUE(context.BusyMark().IsHeld());

    // The preview hook leaves the frame without effects.
    EXPECT_FALSE(ApplyEffects(frame, v, context, EffectWait::SkipWhenBusy));
    EXPECT_EQ(frame, before);

    // The render hook waits for the mark.
    std::atomic<bool> done{false};
    // The thread uses the frame and the flag by reference. The main thread must not read the frame
    // until join() has returned, and must release the mark before join(), or both would wait for
    // ever.
    std::thread render([&] {
        ApplyEffects(frame, v, context, EffectWait::Wait);
        done = true;
    });
    // Gives the thread time to reach the mark. A late start leaves done false as well, so a slow
    // machine cannot make the next check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    holder.Release();
    render.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(context.BusyMark().IsHeld());
    const TByteTable darker = BrightnessTable(-255);
    Bytes expected = ImageBytes(before);
    for (int& b : expected)
        b = darker[b];
    EXPECT_EQ(ImageBytes(frame), expected);
    EXPECT_TRUE(ApplyEffects(frame, v, context, EffectWait::SkipWhenBusy));
}

TEST(OverlayClip, ReadsTwoFramesPerPictureAndRewindsAtTheEnd)
{
    OverlayClipFile file(5);
    TOverlayClip clip;
    ASSERT_TRUE(Succeeded(clip.Open(file.path())));
    QImage overlay;
    std::vector<int> numbers;
    // With five frames the end comes in the middle of a pair: frame 4 is dropped and has no
    // partner. Six calls pass the end twice, and the caller sees no failed step there.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(clip.NextFrame(overlay)) << i;
        EXPECT_EQ(overlay.format(), QImage::Format_BGR888);
        numbers.push_back(FrameNumber(overlay));
    }
    // 0 dropped, 1 kept, 2 dropped, 3 kept, 4 dropped, end: rewind, 0
    // dropped, 1 kept, …
    EXPECT_EQ(numbers, std::vector<int>({1, 3, 1, 3, 1, 3}));
    ASSERT_TRUE(Succeeded(clip.Rewind()));
    ASSERT_TRUE(clip.NextFrame(overlay));
    EXPECT_EQ(FrameNumber(overlay), 1);
}

TEST(OverlayClip, MissingOrFramelessClipSkipsTheComposite)
{
    TEffectContext context(1);
    QTemporaryDir dir;
    const MediaError missing = context.OpenOverlayClip(dir.filePath("data/oldfilm.dat"));
    EXPECT_TRUE(Failed(missing));
    EXPECT_EQ(missing.path, dir.filePath("data/oldfilm.dat"));
    OverlayClipFile silent(5, false);  // opens, but has no video at all
    TOverlayClip frameless;
    ASSERT_TRUE(Succeeded(frameless.Open(silent.path())));
    QImage overlay;
    const MediaFrameStep none = frameless.NextFrame(overlay);
    // A clip that opens but has no frames must give an error that names the file, not rewind and
    // look again without end.
    EXPECT_FALSE(none);
    EXPECT_TRUE(none.Failed());
    EXPECT_EQ(none.error.path, silent.path());

    // With no overlay frame the composite leaves the picture and the lines
    // alone; the steps still run.
    context.RebuildScratchLines(3, 10);
    const double x0 = context.ScratchLines().At(0).X;
    const int life0 = context.ScratchLines().At(0).Life;
    TEffect_values v;
    v.OldFilm = 4;
    QImage frame = RandomFrame(10, 6, QImage::Format_RGB32, 8);
    TWorkPicture expected(frame, false);
    // Old film still takes colour out without an overlay: the amount is 255 - 25 × 4 = 155.
    Saturate(expected, 255 - 100);
    ApplyEffects(frame, v, context);
    EXPECT_EQ(ImageBytes(frame), ImageBytes(expected.Image()));
    EXPECT_EQ(context.ScratchLines().At(0).X, x0);
    EXPECT_EQ(context.ScratchLines().At(0).Life, life0);

    ASSERT_TRUE(Succeeded(context.OpenOverlayClip(silent.path())));
    QImage again = RandomFrame(10, 6, QImage::Format_RGB32, 8);
    ApplyEffects(again, v, context);
    EXPECT_EQ(ImageBytes(again), ImageBytes(expected.Image()));
}

TEST(OldFilmPass, CompositeUsesTheClipsNextFrame)
{
    // The frame has the clip's size, so the overlay is not rescaled and the
    // expected bytes follow from the overlay frame read by a twin reader.
    OverlayClipFile file(6, true, 32, 24);
    for (EffectProgram program : {EffectProgram::Tessaline, EffectProgram::Quorvane}) {
        TEffectContext context(1);
        ASSERT_TRUE(Succeeded(context.OpenOverlayClip(file.path())));
        // The twin opens the same file and takes one step, as the pass will, so f is the same
        // overlay frame that the composite uses.
        TOverlayClip twin;
        ASSERT_TRUE(Succeeded(twin.Open(file.path())));
        QImage f;
        ASSERT_TRUE(twin.NextFrame(f));
        // No lines, so neither scratches nor speckle touch the picture and the expected bytes need
        // no random numbers.
        context.RebuildScratchLines(0, 32);

        const bool t = program == EffectProgram::Tessaline;
        QImage frame = RandomFrame(32, 24, t ? QImage::Format_RGB32 : QImage::Format_BGR888, 9);
        TWorkPicture expected(frame, !t);
        for (int y = 0; y < 24; ++y)
            for (int i = 0; i < 3 * 32; ++i) {
                uint8_t& s = expected.Image().scanLine(y)[i];
                const int fv = f.constScanLine(y)[i];
                s = t ? CombineTessaline(s, fv) : CombineQuorvane(s, fv);
            }
        if (t) {
            TEffect_values v;
            v.OldFilm = 2;
            // Desaturation comes after the combine. The amounts are 255 - 25 × 2 for tessaline and
            // 128 - 4 × 2 for quorvane.
            Saturate(expected, 255 - 50);
            ApplyEffects(frame, v, context);
        } else {
            TEffectBlock b;
            b.EffectWholeFrame = true;
            b.OldFilm = 2;
            b.Saturation = 100;  // ignored with old film
            Saturate(expected, 128 - 8);
            ApplyEffects(frame, b, context);
        }
        EXPECT_EQ(ImageBytes(frame), ImageBytes(expected.Image())) << (t ? "tessaline" : "quorvane");
    }
}

TEST(OldFilmPass, ScratchLinesAdvanceOncePerFrame)
{
    OverlayClipFile file(4, true, 32, 24);
    TEffectContext context(1);
    ASSERT_TRUE(Succeeded(context.OpenOverlayClip(file.path())));
    // The arguments are the start column, the life in frames and the speed in columns per frame.
    context.ScratchLines().Append(std::make_unique<TOLDLine>(5, 2, 0.0));
    context.ScratchLines().Append(std::make_unique<TOLDLine>(20, 30, -1.0));
    TEffectBlock b;
    b.EffectWholeFrame = true;
    b.OldFilm = 1;
    for (int frame = 0; frame < 3; ++frame) {
        QImage img = RandomFrame(40, 30, QImage::Format_BGR888, 10 + frame);
        ASSERT_TRUE(ApplyEffects(img, b, context));
    }
    // The first line expired after two frames and was replaced at the end
    // by a new line, drawn once since; the second moved three columns left.
    ASSERT_EQ(context.ScratchLines().Count(), 2);
    EXPECT_EQ(context.ScratchLines().At(0).X, 17.0);
    EXPECT_EQ(context.ScratchLines().At(0).Life, 27);
    const TOLDLine& fresh = context.ScratchLines().At(1);
    // A new line starts with a life of 10 to 99 and its one draw takes 1 off, which gives 9 to 98.
    EXPECT_GE(fresh.Life, 9);
    EXPECT_LE(fresh.Life, 98);
    EXPECT_FALSE(fresh.Finished);
}

TEST(OldFilmPass, DialogsRebuildTheirNumberOfLines)
{
    // tessaline: OldFilm lines; quorvane: OldFilm div 5 + 1; each across the
    // width it is given.
    TEffectContext context(3);
    struct Case {
        int oldFilm, tessaline, quorvane;
    };
    // The values lie on both sides of the whole-number division: 4 / 5 + 1 = 1, but 5 / 5 + 1 = 2.
    // With old film at 0, quorvane still gets one line and tessaline none.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{4, 4, 1}, Case{5, 5, 2}, Case{10, 10, 3}, Case{30, 30, 7}}) {
        TEffect_values v;
        v.OldFilm = c.oldFilm;
        context.RebuildScratchLines(v, 12);
        EXPECT_EQ(context.ScratchLines().Count(), c.tessaline) << c.oldFilm;
        TEffectBlock b;
        b.OldFilm = c.oldFilm;
        // This rebuild must replace the tessaline lines, not add to them. Its width is smaller, 7
        // after 12, so a line left from before could lie outside the range checked below.
        context.RebuildScratchLines(b, 7);
        ASSERT_EQ(context.ScratchLines().Count(), c.quorvane) << c.oldFilm;
        for (int i = 0; i < context.ScratchLines().Count(); ++i) {
            EXPECT_GE(context.ScratchLines().At(i).X, 0.0);
            EXPECT_LT(context.ScratchLines().At(i).X, 7.0);
        }
    }
}
