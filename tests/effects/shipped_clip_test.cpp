// The old-film overlay clip the build makes into the program folder
// ("data/oldfilm.dat"): it decodes, it is short and small, and its frames
// are light with dark specks and streaks, as the multiply over the picture
// needs.
#include "effects/overlay_clip.h"
#include "media/media_decoder.h"
#include "tests/support/media_assert.h"

#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kClip = QStringLiteral(TOOLSET_PROGRAM_DIR "/data/oldfilm.dat");

// The longest run of rows, in any column, whose grey level (of the column or
// its right neighbour, as the streaks may step sideways) is below `level`.
int LongestDarkRun(const QImage& frame, int level)
{
    int best = 0;
    for (int x = 0; x + 1 < frame.width(); ++x) {
        int run = 0;
        for (int y = 0; y < frame.height(); ++y) {
            const int grey = std::min(qGray(frame.pixel(x, y)), qGray(frame.pixel(x + 1, y)));
            run = grey < level ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

}  // namespace

TEST(ShippedOverlayClip, ShortSmallAndDecodable)
{
    const QFileInfo info(kClip);
    ASSERT_TRUE(info.exists()) << kClip.toStdString();
    EXPECT_LT(info.size(), 512 * 1024);

    MediaDecoder decoder;
    ASSERT_TRUE(Succeeded(decoder.Open(kClip)));
    EXPECT_GE(decoder.Duration(), 1000000);
    EXPECT_LE(decoder.Duration(), 2500000);
    EXPECT_GT(decoder.VideoInfo().width, 0);
    EXPECT_LE(decoder.VideoInfo().width * decoder.VideoInfo().height, 640 * 480);
}

TEST(ShippedOverlayClip, LightFramesWithDarkSpecksAndStreaks)
{
    MediaDecoder decoder;
    ASSERT_TRUE(Succeeded(decoder.Open(kClip)));
    int frames = 0, streaked = 0;
    while (decoder.DecodeNextFrame()) {
        const QImage f = decoder.FrameImage(QImage::Format_RGB32);
        ASSERT_FALSE(f.isNull());
        const int pixels = f.width() * f.height();
        int64_t sum = 0;
        int dark = 0;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                const int grey = qGray(f.pixel(x, y));
                sum += grey;
                dark += grey < 128;
            }
        EXPECT_GT(sum / pixels, 200) << "frame " << frames;   // light on the whole
        EXPECT_GE(dark, 20) << "frame " << frames;            // with specks
        EXPECT_LT(dark, pixels / 50) << "frame " << frames;   // but only a few
        streaked += LongestDarkRun(f, 200) >= f.height() / 4;
        ++frames;
    }
    EXPECT_GE(frames, 25);
    EXPECT_GE(streaked, frames / 4);
}

TEST(ShippedOverlayClip, LoopsAsTheOverlay)
{
    // More pictures than the clip has frame pairs: the clip rewinds and every
    // picture still gets an overlay frame.
    TOverlayClip clip;
    ASSERT_TRUE(Succeeded(clip.Open(kClip)));
    QImage overlay;
    for (int picture = 0; picture < 60; ++picture) {
        ASSERT_TRUE(clip.NextFrame(overlay)) << picture;
        EXPECT_EQ(overlay.format(), QImage::Format_BGR888);
    }
}
