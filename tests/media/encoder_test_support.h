#pragma once
// Helpers of the encoder job tests: running a job to its end while recording
// its events, and probing a written file through libavformat.
#include "media/av_util.h"
#include "media/encoder_job.h"
#include "media/media_decoder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <vector>

struct Termination {
    int task;
    bool finished;
    bool error;
    QString message;
    MediaError record;  // the whole error as the job gave it
};

struct ProgressEvent {
    int task;
    qint64 position;
    qint64 total;
};

// Records every event of a job; notes an event that arrived off the interface thread.
struct JobRecorder {
    std::vector<Termination> terminations;
    std::vector<ProgressEvent> progress;
    std::vector<QImage> previews;
    bool offThread = false;

    explicit JobRecorder(EncoderJob& job)
    {
        QObject::connect(&job, &EncoderJob::termination, &job,
                         [this](int task, bool finished, const MediaError& error) {
                             Check();
                             terminations.push_back({task, finished, error.IsError(), error.message, error});
                         });
        QObject::connect(&job, &EncoderJob::progress, &job, [this](int task, qint64 pos, qint64 total) {
            Check();
            progress.push_back({task, pos, total});
        });
        QObject::connect(&job, &EncoderJob::preview, &job, [this](const QImage& image) {
            Check();
            previews.push_back(image);
        });
    }
    void Check()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
    }
    bool Ended() const { return !terminations.empty() && terminations.back().task == -1; }
    QString Errors() const
    {
        QString all;
        for (const Termination& t : terminations)
            if (t.error)
                all += QStringLiteral("[task %1] %2\n").arg(t.task).arg(t.message);
        return all;
    }
};

// Processes events until the job's final termination (or the timeout).
inline bool WaitForEnd(const JobRecorder& rec, int timeoutMs = 60000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (rec.Ended())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!rec.Ended())
        loop.exec();
    return rec.Ended();
}

// Processes events for a while.
inline void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Probed {
    bool ok = false;
    QString format;       // demuxer name, e.g. "avi" or "mov,mp4,m4a,3gp,3g2,mj2"
    QString videoCodec;   // empty: no video stream
    QString audioCodec;   // empty: no audio stream
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    int sampleRate = 0;
    int channels = 0;
    double duration = -1;  // seconds
    AVRational sar{0, 1};
    uint32_t videoTag = 0;
};

inline Probed ProbeFile(const QString& path)
{
    Probed p;
    AVFormatContext* raw = nullptr;
    const QByteArray name = path.toUtf8();
    if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
        return p;
    av::InputPtr ctx(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return p;
    p.ok = true;
    p.format = QString::fromLatin1(raw->iformat->name);
    if (raw->duration != AV_NOPTS_VALUE)
        p.duration = raw->duration / 1e6;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream* st = raw->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && p.videoCodec.isEmpty()) {
            p.videoCodec = QString::fromLatin1(avcodec_get_name(par->codec_id));
            p.width = par->width;
            p.height = par->height;
            p.frameRate = av_guess_frame_rate(raw, const_cast<AVStream*>(st), nullptr);
            p.sar = par->sample_aspect_ratio;
            p.videoTag = par->codec_tag;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && p.audioCodec.isEmpty()) {
            p.audioCodec = QString::fromLatin1(avcodec_get_name(par->codec_id));
            p.sampleRate = par->sample_rate;
            p.channels = par->ch_layout.nb_channels;
        }
    }
    return p;
}

// Every frame of a file, decoded by the engine's own decoder.
inline std::vector<QImage> DecodeAll(const QString& path, std::vector<int64_t>* times = nullptr)
{
    std::vector<QImage> frames;
    MediaDecoder dec;
    if (dec.Open(path).IsError())
        return frames;
    while (dec.DecodeNextFrame()) {
        frames.push_back(dec.FrameImage(QImage::Format_RGB32));
        if (times)
            times->push_back(dec.FrameTime());
    }
    return frames;
}

// Peak of the 16-bit samples of a WAV file (0 when it cannot be read).
inline int WavPeak(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray all = f.readAll();
    const int at = all.indexOf("data");
    if (at < 0)
        return 0;
    int peak = 0;
    const auto* s = reinterpret_cast<const int16_t*>(all.constData() + at + 8);
    const qsizetype n = (all.size() - at - 8) / 2;
    for (qsizetype i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}
