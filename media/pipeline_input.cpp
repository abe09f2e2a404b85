#include "media/pipeline_input.h"

#include <QDir>
#include <QFileInfo>

PipelineInput::PipelineInput() = default;
PipelineInput::~PipelineInput() = default;

bool PipelineInput::OpenOne(const InputOptions& input, av::InputPtr* ctx, QString* error)
{
    av::RouteLogToProject();
    const QString path = input.fileName;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        *error = QStringLiteral("Cannot open %1: the file does not exist").arg(path);
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("Cannot open %1: it is not a file").arg(path);
        return false;
    }
    if (info.size() == 0) {
        *error = QStringLiteral("Cannot open %1: the file is empty").arg(path);
        return false;
    }
    const AVInputFormat* format = nullptr;
    if (!input.format.trimmed().isEmpty()) {
        format = av_find_input_format(input.format.trimmed().toLatin1().constData());
        if (!format) {
            *error = QStringLiteral("Cannot open %1: unknown input format \"%2\"").arg(path, input.format);
            return false;
        }
    }
    AVFormatContext* raw = nullptr;
    const QByteArray name = path.toUtf8();
    int ret = avformat_open_input(&raw, name.constData(), format, nullptr);
    if (ret < 0) {
        *error = QStringLiteral("Cannot open %1: %2").arg(path, av::ErrorText(ret));
        return false;
    }
    ctx->reset(raw);
    ret = avformat_find_stream_info(raw, nullptr);
    if (ret < 0) {
        *error = QStringLiteral("Cannot read the streams of %1: %2").arg(path, av::ErrorText(ret));
        return false;
    }
    return true;
}

namespace {

int BestStream(AVFormatContext* ctx, AVMediaType type)
{
    const int idx = av_find_best_stream(ctx, type, -1, -1, nullptr, 0);
    if (idx < 0)
        return -1;
    const AVStream* st = ctx->streams[idx];
    if (type == AVMEDIA_TYPE_VIDEO &&
        ((st->disposition & AV_DISPOSITION_ATTACHED_PIC) || st->codecpar->width <= 0 ||
         st->codecpar->height <= 0 || st->codecpar->format < 0))
        return -1;
    if (type == AVMEDIA_TYPE_AUDIO &&
        (st->codecpar->sample_rate <= 0 || st->codecpar->ch_layout.nb_channels <= 0))
        return -1;
    return idx;
}

QString QuotedForConcat(const QString& path)
{
    QString p = path;
    p.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

}  // namespace

bool PipelineInput::Probe(const InputOptions& input, OptionSource* source, int64_t* durationUs, QString* error)
{
    PipelineInput in;
    if (!in.Open({input}, error))
        return false;
    *source = in.Source();
    *durationUs = in.DurationUs();
    return true;
}

bool PipelineInput::Open(const std::vector<InputOptions>& inputs, QString* error)
{
    if (inputs.empty()) {
        *error = QStringLiteral("The task has no input file");
        return false;
    }
    pieces_.clear();
    if (inputs.size() == 1) {
        if (!OpenOne(inputs[0], &ctx_, error))
            return false;
        pieces_.push_back({inputs[0].fileName, 0});
        Describe();
        if (ctx_->duration != AV_NOPTS_VALUE && ctx_->duration > 0)
            durationUs_ = ctx_->duration;
    } else {
        // Pieces of a join: each must have the streams and codecs of the first,
        // as the concat demuxer takes the stream parameters from the first file.
        int64_t total = 0;
        bool known = true;
        OptionSource first;
        QString script = QStringLiteral("ffconcat version 1.0\n");
        for (size_t i = 0; i < inputs.size(); ++i) {
            av::InputPtr piece;
            if (!OpenOne(inputs[i], &piece, error))
                return false;
            PipelineInput probe;
            probe.ctx_ = std::move(piece);
            probe.Describe();
            const OptionSource s = probe.Source();
            if (i == 0) {
                first = s;
            } else if (s.hasVideo != first.hasVideo || s.hasAudio != first.hasAudio ||
                       s.videoCodec != first.videoCodec || s.audioCodec != first.audioCodec) {
                *error = QStringLiteral("Cannot join %1: its streams differ from those of %2")
                             .arg(inputs[i].fileName, inputs[0].fileName);
                return false;
            }
            pieces_.push_back({inputs[i].fileName, known ? total : -1});
            const int64_t d = probe.ctx_->duration;
            if (d == AV_NOPTS_VALUE || d <= 0)
                known = false;
            else
                total += d;
            script += QStringLiteral("file %1\n").arg(QuotedForConcat(QFileInfo(inputs[i].fileName).absoluteFilePath()));
        }
        script_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/join_XXXXXX.ffconcat"));
        if (!script_->open() || script_->write(script.toUtf8()) < 0 || !script_->flush()) {
            *error = QStringLiteral("Cannot write the join list: %1").arg(script_->errorString());
            return false;
        }
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "safe", "0", 0);
        AVFormatContext* raw = nullptr;
        const QByteArray name = script_->fileName().toUtf8();
        int ret = avformat_open_input(&raw, name.constData(), av_find_input_format("concat"), &opts);
        av_dict_free(&opts);
        if (ret < 0) {
            *error = QStringLiteral("Cannot join %1 and the following files: %2").arg(inputs[0].fileName, av::ErrorText(ret));
            return false;
        }
        ctx_.reset(raw);
        ret = avformat_find_stream_info(raw, nullptr);
        if (ret < 0) {
            *error = QStringLiteral("Cannot read the streams of %1: %2").arg(inputs[0].fileName, av::ErrorText(ret));
            return false;
        }
        Describe();
        durationUs_ = known ? total : -1;
    }
    reader_.Reset(ctx_.get());
    QStringList files;
    for (const InputOptions& in : inputs)
        files << in.fileName;
    reader_.WatchFiles(files);
    if (ctx_->start_time != AV_NOPTS_VALUE)
        startOffsetUs_ = ctx_->start_time;
    const int64_t ss = inputs[0].startTime;
    if (ss > 0) {
        seekUs_ = ss;
        if (durationUs_ >= 0)
            durationUs_ = std::max<int64_t>(0, durationUs_ - ss);
    }
    return true;
}

void PipelineInput::Describe()
{
    videoIndex_ = BestStream(ctx_.get(), AVMEDIA_TYPE_VIDEO);
    audioIndex_ = BestStream(ctx_.get(), AVMEDIA_TYPE_AUDIO);
    source_ = OptionSource();
    if (AVStream* v = VideoStream()) {
        source_.hasVideo = true;
        source_.width = v->codecpar->width;
        source_.height = v->codecpar->height;
        source_.pixFmt = AVPixelFormat(v->codecpar->format);
        source_.frameRate = av_guess_frame_rate(ctx_.get(), v, nullptr);
        source_.videoCodec = v->codecpar->codec_id;
    }
    if (AVStream* a = AudioStream()) {
        source_.hasAudio = true;
        source_.sampleRate = a->codecpar->sample_rate;
        source_.channels = a->codecpar->ch_layout.nb_channels;
        source_.sampleFmt = AVSampleFormat(a->codecpar->format);
        source_.audioCodec = a->codecpar->codec_id;
    }
}

bool PipelineInput::OpenDecoders(bool video, bool audio, QString* error)
{
    auto open = [&](AVStream* st, av::CodecPtr* out) {
        const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!dec) {
            *error = QStringLiteral("No decoder for the %1 stream of %2")
                         .arg(QLatin1String(avcodec_get_name(st->codecpar->codec_id)),
                              QString::fromUtf8(ctx_->url));
            return false;
        }
        av::CodecPtr c(avcodec_alloc_context3(dec));
        if (!c || avcodec_parameters_to_context(c.get(), st->codecpar) < 0) {
            *error = QStringLiteral("Cannot set up the decoder of %1").arg(QString::fromUtf8(ctx_->url));
            return false;
        }
        c->pkt_timebase = st->time_base;
        if (dec->type == AVMEDIA_TYPE_VIDEO)
            c->framerate = av_guess_frame_rate(ctx_.get(), st, nullptr);
        // Decoders run their own threads (frame and slice threads), as the command line does.
        c->thread_count = 0;
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        const int ret = avcodec_open2(c.get(), dec, nullptr);
        if (ret < 0) {
            *error = QStringLiteral("Cannot open the %1 decoder: %2").arg(QLatin1String(dec->name), av::ErrorText(ret));
            return false;
        }
        *out = std::move(c);
        return true;
    };
    if (video && VideoStream() && !open(VideoStream(), &videoDec_))
        return false;
    if (audio && AudioStream() && !open(AudioStream(), &audioDec_))
        return false;
    return true;
}

void PipelineInput::SeekToStart()
{
    if (seekUs_ <= 0)
        return;
    // A failed seek leaves the file at its start; the cut still drops the pre-roll.
    reader_.Seek(seekUs_, videoIndex_ >= 0 ? videoIndex_ : audioIndex_);
}

QString PipelineInput::ReadErrorFile(int64_t positionUs) const
{
    if (!reader_.ErrorFile().isEmpty())
        return reader_.ErrorFile();
    QString file = pieces_.empty() ? QString() : pieces_.front().first;
    for (const auto& [path, startUs] : pieces_)
        if (startUs >= 0 && startUs <= positionUs)
            file = path;
    return file;
}
