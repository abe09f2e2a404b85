// Paths that are not regular files (a named pipe and a folder named like
// clips, a socket, a device) through every path that opens media: each is
// refused before anything opens it, with a message that says what it is. A
// named pipe opened for reading would block the opening thread (the
// interface thread, for the player) until a writer came.
#include "media/encoder_job.h"
#include "media/image_writer.h"
#include "media/media_decoder.h"
#include "media/media_player.h"
#include "media/media_probe.h"
#include "tests/media/encoder_test_support.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_clips.h"
#include "tests/support/media_assert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Watches a named pipe: the moment anything opens it for reading, opens
// and closes its writing end, so the blocked reader sees an empty stream and
// the test goes on instead of hanging; records that it happened. Only a
// reader makes the non-blocking open for writing succeed.
class PipeWatch {
public:
    explicit PipeWatch(const QString& path) : path_(QFile::encodeName(path))
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PipeWatch()
    {
        stop_ = true;
        thread_.join();
    }
    bool Opened() const { return opened_; }

private:
    QByteArray path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
};

struct Special {
    QString path;
    QString message;  // the refusal, path included
};

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClipSpec spec;
        spec.frames = 5;
        clip = MakeTestClip(dir.path(), QStringLiteral("good.mp4"), spec);

        const QString pipe = dir.filePath(QStringLiteral("clip.mp4"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString folder = dir.filePath(QStringLiteral("folder.mp4"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString link = dir.filePath(QStringLiteral("link.avi"));
        ASSERT_TRUE(QFile::link(pipe, link));
        const QString socket = dir.filePath(QStringLiteral("socket.mkv"));
        ASSERT_TRUE(server.listen(socket)) << server.errorString().toStdString();
        const QString notRegular = QStringLiteral("Not a regular file: ");
        cases = {
            {pipe, notRegular + pipe},
            {link, notRegular + link},  // a link to a pipe is a pipe
            {folder, QStringLiteral("Is a folder: ") + folder},
            {socket, notRegular + socket},
            {QStringLiteral("/dev/null"), notRegular + QStringLiteral("/dev/null")},
        };
        watch = std::make_unique<PipeWatch>(pipe);
    }
    void TearDown() override
    {
        if (watch) {
            EXPECT_FALSE(watch->Opened()) << "the named pipe was opened";
        }
    }

    QTemporaryDir dir;
    QString clip;
    QLocalServer server;
    std::vector<Special> cases;
    std::unique_ptr<PipeWatch> watch;
};

TEST_F(SpecialFiles, DecoderAndProbeRefuseThem)
{
    MediaDecoder dec;
    for (const Special& c : cases) {
        const MediaError opened = dec.Open(c.path);
        EXPECT_TRUE(Failed(opened));
        EXPECT_EQ(opened.message, c.message);
        EXPECT_FALSE(dec.IsOpen());
        ProbeRequest request;
        request.path = c.path;
        const ProbeResult r = MediaProbe::ProbeNow(request);
        EXPECT_EQ(r.error.message, c.message);
        EXPECT_EQ(r.error.path, c.path);
    }
    // A link to a clip is the clip.
    const QString link = dir.filePath(QStringLiteral("to_good.mp4"));
    ASSERT_TRUE(QFile::link(clip, link));
    EXPECT_TRUE(Succeeded(dec.Open(link)));
}

TEST_F(SpecialFiles, PlayerRefusesThemAndStaysUsable)
{
    MediaPlayer player;
    for (const Special& c : cases) {
        const MediaError refused = player.Open(c.path, nullptr, true);
        EXPECT_EQ(refused.message, c.message);
        EXPECT_EQ(refused.path, c.path);
        EXPECT_FALSE(player.IsOpen());
    }
    EXPECT_TRUE(Succeeded(player.Open(clip, nullptr, true)));
    player.Close();
}

TEST_F(SpecialFiles, EncoderJobRefusesThemAsInputs)
{
    EncoderJob job;
    for (const Special& c : cases) {
        const MediaError refusal2 = job.AddTask(c.path).error;
        EXPECT_TRUE(refusal2.IsError());
        EXPECT_EQ(refusal2.message, c.message);
    }
    const MediaResult<int> taskAdded = job.AddTask(clip);
    ASSERT_TRUE(Succeeded(taskAdded));
    const int task = taskAdded.value;
    for (const Special& c : cases) {
        const MediaError refusal1 = job.AddInputFile(task, c.path);
        EXPECT_TRUE(refusal1.IsError());
        EXPECT_EQ(refusal1.message, c.message);
    }
}

// An input that became a pipe after it was added fails its task when the run
// opens it; the run goes on to its end.
TEST_F(SpecialFiles, InputReplacedByAPipeFailsItsTask)
{
    const QString input = dir.filePath(QStringLiteral("later.mp4"));
    ASSERT_TRUE(QFile::copy(clip, input));
    EncoderJob job;
    JobRecorder rec(job);
    const MediaResult<int> taskAdded = job.AddTask(input);
    ASSERT_TRUE(Succeeded(taskAdded));
    const int task = taskAdded.value;
    ASSERT_TRUE(Succeeded(job.SetOutputFile(task, dir.filePath(QStringLiteral("out.avi")), OutputOptions{})));
    ASSERT_TRUE(QFile::remove(input));
    ASSERT_EQ(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
    PipeWatch later(input);
    ASSERT_TRUE(Succeeded(job.Start()));
    ASSERT_TRUE(WaitForEnd(rec));
    EXPECT_FALSE(later.Opened()) << "the named pipe was opened";
    ASSERT_GE(rec.terminations.size(), 2u);
    EXPECT_TRUE(rec.terminations.front().error);
    EXPECT_TRUE(rec.terminations.front().message.contains(QStringLiteral("Not a regular file: ") + input))
        << rec.terminations.front().message.toStdString();
}

// A snapshot never replaces a folder or a pipe of the chosen name.
TEST_F(SpecialFiles, ImageWriterDoesNotReplaceThem)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ImageWriter writer;
    writer.SetOverwrite(true);
    const QString pipe = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("shot.jpg"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(writer.Save(picture, pipe).message, QStringLiteral("Not a regular file: ") + pipe);
    EXPECT_EQ(writer.Save(picture, folder).message, QStringLiteral("Is a folder: ") + folder);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A picture file of that name is still replaced.
    const QString file = dir.filePath(QStringLiteral("shot.bmp"));
    ASSERT_TRUE(Succeeded(writer.Save(picture, file)));
    EXPECT_TRUE(Succeeded(writer.Save(picture, file)));
}

}  // namespace
