// Decoded frames turned into 32- and 24-bit pictures at sizes whose width is
// not a multiple of 16 (portrait phone video, 426 × 240, 4 × 4), through the
// decoder, the player and the encoder job's hook. swscale writes such rows in
// whole blocks of pixels; into a tightly packed picture it wrote past the end
// of the last row. Its writes are not instrumented, so AddressSanitizer sees
// them only when they happen to break the allocator; instead each path is
// handed tightly packed pictures of the test's own, over buffers with guard
// bytes after the last row, and the guard bytes must stay as they were.
#include "media/encoder_job.h"
#include "media/media_decoder.h"
#include "media/media_player.h"
#include "tests/media/encoder_test_support.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace {

struct Case {
    int width;
    int height;
    QImage::Format format;
};

std::string Name(const Case& c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height) +
           (c.format == QImage::Format_RGB32 ? "_32" : "_24");
}

void PrintTo(const Case& c, std::ostream* os) { *os << Name(c); }

const QColor kFill(200, 60, 30);

bool Near(QRgb a, QColor b, int tolerance = 24)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The corners and the middle, where a wrongly laid-out picture shows first.
std::vector<QPoint> Probes(const QImage& image)
{
    const int r = image.width() - 1, b = image.height() - 1;
    return {{0, 0}, {r, 0}, {0, b}, {r, b}, {r / 2, b / 2}};
}

// Tightly packed pictures (rows rounded to 4 bytes, as QImage makes them)
// over buffers that carry guard bytes after the last row. The buffers stay
// until the object goes, so the pictures may be handed away.
class GuardedPictures {
public:
    static constexpr int kGuard = 256;
    static constexpr uchar kMark = 0xa5;

    QImage Make(int width, int height, QImage::Format format)
    {
        const int bpl = (width * (format == QImage::Format_RGB32 ? 4 : 3) + 3) & ~3;
        std::lock_guard lock(mutex_);
        buffers_.emplace_back(size_t(bpl) * height + kGuard, kMark);
        ends_.push_back(size_t(bpl) * height);
        return QImage(buffers_.back().data(), width, height, bpl, format);
    }
    // Bytes written past the end of any picture made here.
    int Overrun() const
    {
        std::lock_guard lock(mutex_);
        int worst = 0;
        for (size_t i = 0; i < buffers_.size(); ++i)
            for (size_t at = ends_[i]; at < buffers_[i].size(); ++at)
                if (buffers_[i][at] != kMark)
                    worst = std::max(worst, int(at - ends_[i]) + 1);
        return worst;
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::vector<uchar>> buffers_;  // growing it moves no buffer
    std::vector<size_t> ends_;
};

class PictureSizes : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { dir_ = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    // A flat-coloured 4-frame clip of the case's size, written once per size.
    static QString Clip(const Case& c)
    {
        const QString name = QStringLiteral("flat_%1x%2.avi").arg(c.width).arg(c.height);
        if (QFile::exists(dir_->filePath(name)))
            return dir_->filePath(name);
        ClipSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.frames = 4;
        spec.audio = false;
        return MakeTestClip(dir_->path(), name, spec, [](QImage& f, int) { f.fill(kFill); });
    }
    static QString Path(const QString& name) { return dir_->filePath(name); }
    static QTemporaryDir* dir_;
};
QTemporaryDir* PictureSizes::dir_ = nullptr;

TEST_P(PictureSizes, DecoderFramesFillThePictureAndStayInIt)
{
    const Case c = GetParam();
    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(Clip(c))));
    QImage reused;
    // The caller's own picture of the right size and format, tightly packed.
    GuardedPictures guarded;
    QImage tight = guarded.Make(c.width, c.height, c.format);
    int frames = 0;
    while (dec.DecodeNextFrame()) {
        ++frames;
        const QImage image = dec.FrameImage(c.format);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        ASSERT_EQ(image.format(), c.format);
        ASSERT_TRUE(dec.FrameInto(reused, c.format));
        ASSERT_TRUE(dec.FrameInto(tight, c.format));
        const QImage* pictures[] = {&image, &reused, &tight};
        for (const QImage* picture : pictures)
            for (const QPoint& p : Probes(*picture))
                EXPECT_TRUE(Near(picture->pixel(p), kFill)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(guarded.Overrun(), 0);
}

TEST_P(PictureSizes, PlayerShowsEachFrameWithAHookThatSwapsPictures)
{
    const Case c = GetParam();
    const QString clip = Clip(c);
    MediaPlayer player;
    player.SetHookBitsPerPixel(c.format == QImage::Format_RGB32 ? 32 : 24);
    GuardedPictures guarded;  // outlives the player, which may hold its pictures
    std::mutex mutex;
    int calls = 0;
    bool wrongPicture = false;
    player.SetVideoHook([&](QImage& frame, int64_t, bool&) {
        std::lock_guard lock(mutex);
        if (frame.size() != QSize(c.width, c.height) || frame.format() != c.format ||
            !Near(frame.pixel(frame.width() - 1, frame.height() - 1), kFill))
            wrongPicture = true;
        // Every other frame the hook hands back a tightly packed picture of
        // its own, which the player may convert later frames into.
        if (++calls % 2) {
            QImage own = guarded.Make(c.width, c.height, c.format);
            QPainter(&own).drawImage(0, 0, frame);
            frame = own;
        }
    });
    // Paused, and stepped from frame to frame by seeks: every frame is shown,
    // however slow the machine (a late frame while playing may be dropped).
    int steps = 0;
    QObject::connect(&player, &MediaPlayer::StateChanged, [&](PlayerState s) {
        if (s == PlayerState::Step)
            ++steps;
    });
    auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    };
    ASSERT_TRUE(Succeeded(player.Open(clip, nullptr, true)));
    ASSERT_TRUE(waitFor([&] { return !player.CurrentPicture().isNull(); }));
    for (int n = 1; n < 4; ++n) {
        player.Seek(n * 40000);
        ASSERT_TRUE(waitFor([&] { return steps == n; })) << n;
    }
    const QImage shown = player.CurrentPicture();
    player.Close();
    std::lock_guard lock(mutex);
    EXPECT_GE(calls, 4);
    EXPECT_FALSE(wrongPicture);
    EXPECT_EQ(guarded.Overrun(), 0);
    ASSERT_EQ(shown.size(), QSize(c.width, c.height));
    for (const QPoint& p : Probes(shown))
        EXPECT_TRUE(Near(shown.pixel(p), kFill)) << p.x() << "," << p.y();
}

TEST_P(PictureSizes, EncoderHookPaintsEveryFrameAndPreviewsWork)
{
    const Case c = GetParam();
    const QString clip = Clip(c);
    const QString out = Path(QString::fromStdString("hooked_" + Name(c) + ".avi"));
    GuardedPictures guarded;  // outlives the job
    EncoderJob job;
    JobRecorder rec(job);
    job.SetPreview(true);
    // Written on the job's thread, read here after the end: the end comes
    // through Qt's event queue, whose locking the thread sanitizer cannot
    // see, so the hand-over has a lock of its own.
    std::mutex mutex;
    int calls = 0;
    bool wrongPicture = false;
    job.SetFrameHook([&](int, QImage& frame, int number, int64_t) {
        std::lock_guard lock(mutex);
        ++calls;
        if (frame.size() != QSize(c.width, c.height) || frame.format() != c.format ||
            !Near(frame.pixel(frame.width() - 1, frame.height() - 1), kFill))
            wrongPicture = true;
        // Odd frames come back as a tightly packed picture of the hook's own,
        // which the engine may convert the next frame into.
        if (number % 2) {
            QImage own = guarded.Make(c.width, c.height, c.format);
            QPainter(&own).drawImage(0, 0, frame);
            frame = own;
        }
        QPainter p(&frame);
        p.fillRect(0, 0, (c.width + 1) / 2, c.height, Qt::white);
    });
    OutputOptions o;
    o.videoHook = true;
    o.hookBitsPerPixel = c.format == QImage::Format_RGB32 ? 32 : 24;
    o.videoBitrate = 4000000;
    const MediaResult<int> tAdded = job.AddTask(clip);
    ASSERT_TRUE(Succeeded(tAdded));
    const int t = tAdded.value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(t, out, o)));
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    ASSERT_TRUE(rec.Errors().isEmpty()) << rec.Errors().toStdString();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(calls, 4);
        EXPECT_FALSE(wrongPicture);
    }
    EXPECT_EQ(guarded.Overrun(), 0);
    EXPECT_FALSE(rec.previews.empty());
    for (const QImage& preview : rec.previews)
        EXPECT_FALSE(preview.isNull());

    MediaDecoder dec;
    ASSERT_TRUE(Succeeded(dec.Open(out)));
    int frames = 0;
    while (dec.DecodeNextFrame()) {
        ++frames;
        const QImage image = dec.FrameImage();
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_TRUE(Near(image.pixel(c.width - 1, c.height - 1), kFill));
        if (c.width >= 16) {  // a 4-pixel picture's halves share chroma
            EXPECT_TRUE(Near(image.pixel(0, c.height - 1), Qt::white));
        }
    }
    EXPECT_EQ(frames, 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureSizes,
                         ::testing::Values(Case{360, 640, QImage::Format_RGB32}, Case{360, 640, QImage::Format_BGR888},
                                           Case{1080, 1920, QImage::Format_RGB32},
                                           Case{1080, 1920, QImage::Format_BGR888},
                                           Case{426, 240, QImage::Format_RGB32}, Case{426, 240, QImage::Format_BGR888},
                                           Case{4, 4, QImage::Format_RGB32}, Case{4, 4, QImage::Format_BGR888}),
                         [](const ::testing::TestParamInfo<Case>& info) { return Name(info.param); });

}  // namespace
