/*
 * Turns probe results into source list records: the media engine reports each file, MakeListItem
 * accepts or refuses it, and the outcome is passed on under the same ticket and index. The picture
 * is shrunk in the request's finish step, so the record normally takes a ready thumbnail.
 */
#include "watermark/job/source_probe.h"

#include "services/path_text.h"

#include <QPainter>

namespace {

constexpr int ThumbW = 78;
constexpr int ThumbH = 58;

// Text after label up to the next comma (at most 50 characters searched);
// empty when absent.
QString UpToComma(const QString& info, const QString& label)
{
    const QString line = InfoValue(info, label, 50);
    const int comma = line.indexOf(QLatin1Char(','));
    // "h264, yuv420p" gives "h264"; a text without a comma is kept whole.
    return comma < 0 ? line : line.left(comma);
}

} // namespace

QImage MakeThumbnail(const QImage& frame)
{
    QImage thumb(ThumbW, ThumbH, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    // Without a frame the thumbnail stays plain black.
    if (frame.isNull())
        return thumb;
    // A 1920 × 1080 frame becomes 78 × 43 and is drawn 7 pixels down, leaving black bars above and
    // below.
    const QImage fitted = frame.scaled(ThumbW, ThumbH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&thumb);
    p.drawImage((ThumbW - fitted.width()) / 2, (ThumbH - fitted.height()) / 2, fitted);
    return thumb;
}

std::optional<TList_item> MakeListItem(const ProbeResult& result)
{
    if (result.error.IsError() || result.framesDecoded < 1 || result.videoStreams < 1)
        return std::nullopt;
    const QString info = result.infoText;
    const int at = InfoLabel(info, QStringLiteral("Duration: "));
    if (at < 0)
        return std::nullopt;
    // The label is 10 characters long, and the 12 after it hold the time with milliseconds, as in
    // "00:01:23.456". DurationText takes only the first 8, "00:01:23".
    const QString duration12 = info.mid(at + 10, 12);
    if (duration12 == QStringLiteral("00:00:00.040") || duration12.startsWith(QStringLiteral("N/A"))
        || result.duration <= 0)
        return std::nullopt;

    TList_item item;
    item.FileName = result.path;
    item.DisplayName = ShortenPath(result.path, 45, 45);
    item.DurationText = info.mid(at + 10, 8);
    item.FileSizeText = InfoValue(info, QStringLiteral("File Size: "), 50).toUpper();
    item.VideoInfo = UpToComma(info, QStringLiteral("Video: "));
    item.AudioInfo = UpToComma(info, QStringLiteral("Audio: "));
    item.Width = result.video.width;
    item.Height = result.video.height;
    item.Duration = result.duration;
    QString rate = InfoValue(info, QStringLiteral("Bit Rate: "));
    // "1500 kb/s" becomes "1500"; a text with another ending keeps its unit.
    if (rate.endsWith(QStringLiteral("kb/s")))
        rate.chop(4); // the unit
    item.BitRateText = rate.trimmed();
    // Unknown is negative (-1 here, so the quotient alone would read "0").
    item.AudioBitRateText = result.audio.bitRate < 0 ? QStringLiteral("128")
                                                     : QString::number(result.audio.bitRate / 1000);
    item.FrameRateText = FrameRateFigure(result.video.frameRateNum, result.video.frameRateDen);
    item.Thumbnail = !result.picture.isNull() ? result.picture : MakeThumbnail(result.frame);
    return item;
}

TMediaSourceProber::TMediaSourceProber(QObject* parent) : TSourceProber(parent)
{
    // With this object as the context, the record is made in its thread when the result arrives. A
    // refused file is still reported, with an empty item.
    connect(&probe_, &MediaProbe::probed, this, [this](quint64 ticket, int index, const ProbeResult& result) {
        emit probed(ticket, index, TProbeOutcome{result.path, MakeListItem(result)});
    });
    connect(&probe_, &MediaProbe::finished, this, &TSourceProber::finished);
}

quint64 TMediaSourceProber::Probe(const QStringList& paths)
{
    QVector<ProbeRequest> requests;
    requests.reserve(paths.size());
    for (const QString& path : paths) {
        ProbeRequest r;
        r.path = path;
        // A file that yields only one frame still passes, since MakeListItem asks for at least
        // one.
        r.decodeFrames = 2;
        r.finish = [](ProbeResult& result) {
            // The thumbnail must be made before the frame is dropped below; MakeListItem then
            // finds it in picture.
            if (!result.frame.isNull())
                result.picture = MakeThumbnail(result.frame);
            result.frame = QImage(); // the full frame is not needed past here
        };
        requests.push_back(std::move(r));
    }
    return probe_.Probe(requests);
}

void TMediaSourceProber::Cancel(quint64 ticket)
{
    probe_.Cancel(ticket);
}
