// The information dialogs' texts from a description and stream figures:
// frame rates, the audio boxes left empty for unknown values, the cut
// lengths, and the creation time's format.
#include "services/media_info_text.h"
#include "tests/support/temp_program_dir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The path goes in as it is, so a caller can put label-like text inside the file name. Lines end
// in CRLF, and the values keep no trace of it.
QString Description(const QString& path)
{
    return "File Name: " + path +
           "\r\nDuration: 00:01:05.320\r\nBit Rate: 1250 kb/s\r\nFile Size: 9.73 MB\r\n"
           "Video: h264 (High), yuv420p, 1280x720, 29.97 fps\r\nAudio: aac (LC), 44100 Hz, stereo\r\n";
}

} // namespace

TEST(MediaInfoText, FrameRatesAndAudioFigures)
{
    // Rates show at most two decimals and no padding: 30000/1001 is 29.970… and gives "29.97",
    // 24000/1001 is 23.976… and gives "23.98", 25/1 stays "25", and 1/2 loses its leading zero.
    // Bit rates are divided by 1000, so 128500 becomes "128.5".
    const struct {
        int num, den;
        int64_t audioRate;
        int sampleRate, channels;
        const char *rate, *audio, *sample, *chans;
    } cases[] = {
        {30000, 1001, 128000, 44100, 2, "29.97 fps", "128 kbps", "44100 Hz", "2"},
        {25, 1, 128500, 48000, 6, "25 fps", "128.5 kbps", "48000 Hz", "6"},
        {24000, 1001, 96000, 22050, 1, "23.98 fps", "96 kbps", "22050 Hz", "1"},
        {1, 2, 0, 8000, 1, ".5 fps", "0 kbps", "8000 Hz", "1"},
        // Unknown (negative) audio figures leave their boxes empty; the
        // bit rate divides as a quotient, so -1 does not become "0".
        {25, 1, -1, -1, -1, "25 fps", "", "", ""},
    };
    for (const auto& c : cases) {
        TMediaInfoInput in;
        in.InfoText = Description("/v/a.mp4");
        in.Width = 1280;
        in.Height = 720;
        in.FrameRateNum = c.num;
        in.FrameRateDen = c.den;
        in.AudioBitRate = c.audioRate;
        in.SampleRate = c.sampleRate;
        in.Channels = c.channels;
        const TMediaInfoBoxes b = MakeMediaInfoBoxes(in);
        EXPECT_EQ(b.FrameRate, c.rate) << c.num << "/" << c.den;
        EXPECT_EQ(b.AudioBitRate, c.audio) << c.audioRate;
        EXPECT_EQ(b.SampleRate, c.sample);
        EXPECT_EQ(b.Channels, c.chans);
        EXPECT_EQ(b.FrameSize, "1280 X 720 pixels");
    }
}

TEST(MediaInfoText, LabelledValuesAndCodecs)
{
    TMediaInfoInput in;
    // The name itself holds "Duration: 2", ahead of the real line. A search for the first
    // "Duration: " anywhere would return "2.mp4".
    in.InfoText = Description("/videos/Holiday Video: Duration: 2.mp4");
    const TMediaInfoBoxes b = MakeMediaInfoBoxes(in);
    EXPECT_EQ(b.FileName, "Holiday Video: Duration: 2.mp4");
    EXPECT_EQ(b.Folder, "/videos");
    EXPECT_EQ(b.Duration, "00:01:05.320") << "labels count only at a line's start";
    EXPECT_EQ(b.BitRate, "1250 kb/s");
    EXPECT_EQ(b.FileSize, "9.73 MB");
    // A codec ends at the first comma of its line; the pixel format or sample rate after it is
    // left out.
    EXPECT_EQ(b.VideoCodec, "h264 (High)");
    EXPECT_EQ(b.AudioCodec, "aac (LC)");

    // A video-only file's description has no "Audio: " line.
    in.InfoText = "File Name: /v/silent.avi\r\nDuration: 00:00:02.000\r\nVideo: mpeg4 (Simple Profile), yuv420p\r\n";
    // The missing "Audio: " and "Bit Rate: " lines give empty boxes, not values taken from a
    // neighbouring line.
    const TMediaInfoBoxes silent = MakeMediaInfoBoxes(in);
    EXPECT_EQ(silent.AudioCodec, "");
    EXPECT_EQ(silent.BitRate, "");
    EXPECT_EQ(silent.VideoCodec, "mpeg4 (Simple Profile)");
}

TEST(MediaInfoText, LongValuesAreCutWhereTheSearchStops)
{
    // The file name's search stops after 256 characters, the others' after 51.
    const QString folder = "/" + QString(300, QLatin1Char('d'));
    TMediaInfoInput in;
    in.InfoText = "File Name: " + folder + "/clip.mp4\r\nDuration: " + QString(80, QLatin1Char('9')) +
                  "\r\nVideo: " + QString(70, QLatin1Char('v')) + "\r\n";
    const TMediaInfoBoxes b = MakeMediaInfoBoxes(in);
    // The whole path has 310 characters. Its first 256 are the leading "/" and 255 "d", so the
    // last slash left is the first character and the name is those 255 "d".
    EXPECT_EQ(b.FileName, (folder + "/clip.mp4").left(256).mid(1)) << "the cut path has no folder part";
    EXPECT_EQ(b.Duration, QString(51, QLatin1Char('9')));
    EXPECT_EQ(b.VideoCodec, QString(51, QLatin1Char('v')));
}

TEST(MediaInfoText, TimesWriteTheSecondsTwice)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(10, 20, 30));
    // The time 10:20:30 ends in "3030" because the seconds are written once more without a
    // separator. An invalid time gives an empty text.
    EXPECT_EQ(InfoTimeText(when), "2026-03-04,10:20:3030");
    EXPECT_EQ(InfoTimeText(QDateTime()), "");

    TempProgramDir dir;
    dir.write("clip.mp4", "x");
    // The creation time is not known here, so only its form is checked; \1 demands the same two
    // digits again.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d,\\d\\d:\\d\\d:(\\d\\d)\\1$")
                    .match(FileCreatedText(dir.file("clip.mp4")))
                    .hasMatch())
        << FileCreatedText(dir.file("clip.mp4")).toStdString();
    EXPECT_EQ(FileCreatedText(dir.file("gone.mp4")), "");
}
