/*
 * Puts what is known of an opened media file into lines of text: name, duration, bit rate and
 * size, then one line each for the chosen video and audio stream. DescribeInput assembles them
 * from the small formatting functions above it. Missing values show as N/A in the file's lines and
 * are left out of the stream lines.
 */
#include "media/decoder_info_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

#include <QFileInfo>
#include <cmath>

namespace decoder_detail {

namespace {

const QString kEnd = QStringLiteral("\r\n");

QString CodecText(const AVCodecParameters* par)
{
    QString text = QString::fromUtf8(avcodec_get_name(par->codec_id));
    // The profile is added where FFmpeg has a name for it, as in "h264 (High)".
    if (par->profile != FF_PROFILE_UNKNOWN)
        if (const char* profile = avcodec_profile_name(par->codec_id, par->profile))
            text += QStringLiteral(" (") + QString::fromUtf8(profile) + QLatin1Char(')');
    return text;
}

QString RateText(AVRational r)
{
    const double fps = av_q2d(r);
    // Whole rates lose their decimals: 25/1 gives "25", 30000/1001 gives "29.97". The tolerance
    // absorbs the rounding of the division.
    if (std::fabs(fps - std::round(fps)) < 1e-9)
        return QString::number(int64_t(std::llround(fps)));
    return QString::number(fps, 'f', 2);
}

}  // namespace

QString DurationText(int64_t us)
{
    if (us < 0)
        return QStringLiteral("N/A");
    // Rounds to the nearest millisecond before splitting, so a carry reaches the seconds: 1999600
    // µs becomes 2000 ms and "00:00:02.000". Hours are not wrapped and may grow past two digits.
    const int64_t ms = (us + 500) / 1000;
    const int64_t s = ms / 1000;
    return QString::asprintf("%.2lld:%.2lld:%.2lld.%.3lld", static_cast<long long>(s / 3600),
                             static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60),
                             static_cast<long long>(ms % 1000));
}

QString FileSizeText(int64_t bytes)
{
    if (bytes < 0)
        return QStringLiteral("N/A");
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" Bytes");
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double v = double(bytes) / 1024.0;
    int u = 0;
    // Stops at TB, the last unit, whatever the size: 1536 bytes give "1.50 KB", 2048 TB stay
    // "2048.00 TB".
    while (v >= 1024.0 && u < 3) {
        v /= 1024.0;
        ++u;
    }
    return QString::number(v, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[u]);
}

// A negative index leaves that stream's line out; others must be valid in fmt->streams, as they
// are not checked.
QString DescribeInput(const AVFormatContext* fmt, const QString& path, int64_t durationUs, int videoIndex,
                      int audioIndex)
{
    QString text;
    text += QStringLiteral("File Name: ") + path + kEnd;
    text += QStringLiteral("Duration: ") + DurationText(durationUs) + kEnd;

    const int64_t size = QFileInfo(path).size();
    // The container's own rate comes first, else the average from size and duration: 1000000 bytes
    // in 10 s give 800000, shown as "800 kb/s". It is also the ceiling for the video rate below:
    // 15000 kb/s claimed in a file of 6000 kb/s is not shown.
    int64_t bitRate = fmt->bit_rate;
    if (bitRate <= 0 && durationUs > 0 && size > 0)
        bitRate = av_rescale(size, 8 * int64_t(AV_TIME_BASE), durationUs);
    text += QStringLiteral("Bit Rate: ") +
            (bitRate > 0 ? QString::number(bitRate / 1000) + QStringLiteral(" kb/s") : QStringLiteral("N/A")) + kEnd;
    text += QStringLiteral("File Size: ") + FileSizeText(size) + kEnd;

    if (videoIndex >= 0) {
        AVStream* st = fmt->streams[videoIndex];
        const AVCodecParameters* par = st->codecpar;
        QString line = QStringLiteral("Video: ") + CodecText(par);
        // An unknown format has no name (null), and the line goes on without it.
        if (const char* pix = av_get_pix_fmt_name(AVPixelFormat(par->format)))
            line += QStringLiteral(", ") + QString::fromUtf8(pix);
        line += QStringLiteral(", %1x%2").arg(par->width).arg(par->height);
        // The cast is needed because FFmpeg's function takes a non-const context.
        AVRational rate = av_guess_frame_rate(const_cast<AVFormatContext*>(fmt), st, nullptr);
        if (rate.num > 0 && rate.den > 0)
            line += QStringLiteral(", ") + RateText(rate) + QStringLiteral(" fps");
        // MPEG headers carry a buffer maximum here, not a rate: skip values
        // the whole file cannot reach.
        if (par->bit_rate > 0 && (bitRate <= 0 || par->bit_rate <= bitRate))
            line += QStringLiteral(", %1 kb/s").arg(par->bit_rate / 1000);
        text += line + kEnd;
    }
    if (audioIndex >= 0) {
        const AVCodecParameters* par = fmt->streams[audioIndex]->codecpar;
        QString line = QStringLiteral("Audio: ") + CodecText(par);
        if (par->sample_rate > 0)
            line += QStringLiteral(", %1 Hz").arg(par->sample_rate);
        char layout[128] = {};
        if (par->ch_layout.nb_channels > 0 && av_channel_layout_describe(&par->ch_layout, layout, sizeof layout) > 0)
            line += QStringLiteral(", ") + QString::fromUtf8(layout);
        if (const char* sf = av_get_sample_fmt_name(AVSampleFormat(par->format)))
            line += QStringLiteral(", ") + QString::fromUtf8(sf);
        if (par->bit_rate > 0)
            line += QStringLiteral(", %1 kb/s").arg(par->bit_rate / 1000);
        text += line + kEnd;
    }
    return text;
}

}  // namespace decoder_detail
