/*
 * Opens one file directly, or checks several one by one and joins them through a temporary concat
 * list. Either way the result is a single demuxer context, from which the stream indexes, the
 * source description and the packet reader are set up. Open must succeed before OpenDecoders or
 * SeekToStart is called, since both work from the state it leaves.
 */
#include "media/pipeline_input.h"

#include "media/media_input_check.h"
#include "services/log.h"

#include <QDir>
#include <QFileInfo>

PipelineInput::PipelineInput() = default;
PipelineInput::~PipelineInput() = default;

MediaError PipelineInput::OpenOne(const InputOptions& input, av::InputPtr* ctx)
{
    av::RouteLogToProject();
    const QString path = input.fileName;
    auto fail = [&](const QString& text, int err = 0) {
        return MediaError{text, path, -1, err ? av::ErrorText(err) : QString()};
    };
    // Before FFmpeg opens it: a named pipe would block the job.
    if (const QString problem = MediaInputProblem(path); !problem.isEmpty())
        return fail(problem + QStringLiteral(": ") + path);
    // Stays null when the options name no format. A name FFmpeg does not know is an error, not a
    // reason to fall back to detection.
    const AVInputFormat* format = nullptr;
    if (!input.format.trimmed().isEmpty()) {
        format = av_find_input_format(input.format.trimmed().toLatin1().constData());
        if (!format)
            return fail(QStringLiteral("Cannot open %1: unknown input format \"%2\"").arg(path, input.format));
    }
    const QByteArray name = path.toUtf8();
    int ret = av::OpenInput(name.constData(), ctx, format);
    if (ret < 0)
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, av::ErrorText(ret)), ret);
    // Some containers do not state picture size or sample format in their header. Reading a few
    // packets here fills them in, and BestStream rejects streams that lack them.
    ret = avformat_find_stream_info(ctx->get(), nullptr);
    if (ret < 0)
        return fail(QStringLiteral("Cannot read the streams of %1: %2").arg(path, av::ErrorText(ret)), ret);
    return {};
}

namespace {

// Returns the index of FFmpeg's preferred stream of a type, or -1. Only that one candidate is
// tested, with no second choice. A song whose only video stream is its cover picture therefore
// counts as having no video.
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

// Inside single quotes the concat script has no escapes, so a quote in the name closes the string,
// adds an escaped quote and reopens it: it's becomes 'it'\''s'.
QString QuotedForConcat(const QString& path)
{
    QString p = path;
    p.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

}  // namespace

// Runs the full Open on a temporary object, so the length already has the input's start time taken
// off. On error neither output is written.
MediaError PipelineInput::Probe(const InputOptions& input, OptionSource* source, int64_t* durationUs)
{
    PipelineInput in;
    if (MediaError e = in.Open({input}); e.IsError())
        return e;
    *source = in.Source();
    *durationUs = in.DurationUs();
    return {};
}

MediaError PipelineInput::Open(const std::vector<InputOptions>& inputs)
{
    if (inputs.empty())
        return MediaError{QStringLiteral("The task has no input file"), {}, -1, {}};
    const QString first = inputs[0].fileName;
    pieces_.clear();
    pieceStartsUs_.clear();
    if (inputs.size() == 1) {
        if (MediaError e = OpenOne(inputs[0], &ctx_); e.IsError())
            return e;
        pieces_ << inputs[0].fileName;
        pieceStartsUs_.push_back(0);
        Describe();
        // Otherwise durationUs_ keeps its initial -1, meaning unknown.
        if (ctx_->duration != AV_NOPTS_VALUE && ctx_->duration > 0)
            durationUs_ = ctx_->duration;
    } else {
        // Pieces of a join: each must have the streams and codecs of the first,
        // as the concat demuxer takes the stream parameters from the first file.
        int64_t total = 0;
        // Turns false at the first piece without a usable length. That piece's own start is still
        // known, but later ones are not: lengths of 10 s, unknown and 5 s give starts of 0, 10 s
        // and -1, and a total of -1.
        bool known = true;
        OptionSource firstSource;
        QString script = QStringLiteral("ffconcat version 1.0\n");
        for (size_t i = 0; i < inputs.size(); ++i) {
            av::InputPtr piece;
            if (MediaError e = OpenOne(inputs[i], &piece); e.IsError())
                return e;
            // A throwaway object takes over the piece so that Describe can be reused on it. It
            // closes the file at the end of each round, before the join opens it again.
            PipelineInput probe;
            probe.ctx_ = std::move(piece);
            probe.Describe();
            const OptionSource s = probe.Source();
            if (i == 0) {
                firstSource = s;
            } else if (s.hasVideo != firstSource.hasVideo || s.hasAudio != firstSource.hasAudio ||
                       s.videoCodec != firstSource.videoCodec || s.audioCodec != firstSource.audioCodec) {
                return MediaError{QStringLiteral("Cannot join %1: its streams differ from those of %2")
                                      .arg(inputs[i].fileName, first),
                                  inputs[i].fileName, -1, {}};
            }
            pieces_ << inputs[i].fileName;
            pieceStartsUs_.push_back(known ? total : -1);
            const int64_t d = probe.ctx_->duration;
            if (d == AV_NOPTS_VALUE || d <= 0)
                known = false;
            else
                total += d;
            // The concat demuxer resolves relative names against the folder of the script, which
            // lies in the temporary directory, so the paths must be absolute.
            script += QStringLiteral("file %1\n").arg(QuotedForConcat(QFileInfo(inputs[i].fileName).absoluteFilePath()));
        }
        // QTemporaryFile deletes its file when destroyed; as a member, the list stays on disk as
        // long as this object holds it.
        script_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/join_XXXXXX.ffconcat"));
        // FFmpeg opens the list by name through its own handle, so the buffered text must be
        // flushed first.
        if (!script_->open() || script_->write(script.toUtf8()) < 0 || !script_->flush())
            return MediaError{QStringLiteral("Cannot write the join list: %1").arg(script_->errorString()), first,
                              -1, {}};
        av::Dictionary opts;
        // With its default setting the concat demuxer refuses absolute paths, which is what the
        // list contains.
        int ret = opts.Set("safe", "0");
        const QByteArray name = script_->fileName().toUtf8();
        if (ret >= 0)
            ret = av::OpenInput(name.constData(), &ctx_, av_find_input_format("concat"), opts.Address());
        if (ret < 0)
            return MediaError{QStringLiteral("Cannot join %1 and the following files: %2").arg(first, av::ErrorText(ret)),
                              first, -1, av::ErrorText(ret)};
        ret = avformat_find_stream_info(ctx_.get(), nullptr);
        if (ret < 0)
            return MediaError{QStringLiteral("Cannot read the streams of %1: %2").arg(first, av::ErrorText(ret)),
                              first, -1, av::ErrorText(ret)};
        // The indexes and the description must refer to the joined context, not to the pieces
        // examined above.
        Describe();
        durationUs_ = known ? total : -1;
    }
    // The reader gets a raw pointer, so this has to wait until ctx_ holds its final context.
    reader_.Reset(ctx_.get());
    reader_.WatchFiles(pieces_, pieceStartsUs_);
    if (ctx_->start_time != AV_NOPTS_VALUE)
        startOffsetUs_ = ctx_->start_time;
    // Only the first input's start time counts, also in a join. It is just recorded here;
    // SeekToStart does the seek. A length of 60 s with a start of 10 s becomes 50 s, and a start
    // past the end gives 0, which stays distinct from the unknown -1.
    const int64_t ss = inputs[0].startTime;
    if (ss > 0) {
        seekUs_ = ss;
        if (durationUs_ >= 0)
            durationUs_ = std::max<int64_t>(0, durationUs_ - ss);
    }
    return {};
}

void PipelineInput::Describe()
{
    // Both indexes come first because VideoStream and AudioStream look them up. The description is
    // then rebuilt from empty, using codec parameters alone, so no decoder has to be open.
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

// A requested stream that the input lacks is skipped without an error, so callers must expect a
// null decoder. If audio fails, a video decoder opened just before remains in place.
MediaError PipelineInput::OpenDecoders(bool video, bool audio)
{
    const QString file = pieces_.empty() ? QString::fromUtf8(ctx_->url) : pieces_.front();
    auto open = [&](AVStream* st, av::CodecPtr* out) -> MediaError {
        const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!dec)
            return MediaError{QStringLiteral("No decoder for the %1 stream of %2")
                                  .arg(QLatin1String(avcodec_get_name(st->codecpar->codec_id)),
                                       QString::fromUtf8(ctx_->url)),
                              file, -1, {}};
        // Built in a local and moved to the member only after avcodec_open2 succeeds, so a failure
        // leaves the member as it was.
        av::CodecPtr c = av::MakeCodec(dec);
        // A failed allocation is mapped to ENOMEM so that both failures share one error return.
        const int set = c ? avcodec_parameters_to_context(c.get(), st->codecpar) : AVERROR(ENOMEM);
        if (set < 0)
            return MediaError{QStringLiteral("Cannot set up the decoder of %1").arg(QString::fromUtf8(ctx_->url)),
                              file, -1, av::ErrorText(set)};
        // Tells the decoder the unit of the packet timestamps, which the codec parameters do not
        // carry.
        c->pkt_timebase = st->time_base;
        if (dec->type == AVMEDIA_TYPE_VIDEO)
            c->framerate = av_guess_frame_rate(ctx_.get(), st, nullptr);
        // Decoders run their own threads (frame and slice threads), as the command line does.
        c->thread_count = 0;
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        const int ret = avcodec_open2(c.get(), dec, nullptr);
        if (ret < 0)
            return MediaError{
                QStringLiteral("Cannot open the %1 decoder: %2").arg(QLatin1String(dec->name), av::ErrorText(ret)),
                file, -1, av::ErrorText(ret)};
        *out = std::move(c);
        return {};
    };
    if (video && VideoStream())
        if (MediaError e = open(VideoStream(), &videoDec_); e.IsError())
            return e;
    if (audio && AudioStream())
        if (MediaError e = open(AudioStream(), &audioDec_); e.IsError())
            return e;
    return {};
}

void PipelineInput::SeekToStart()
{
    // seekUs_ is -1 unless Open found a positive start time, so a task without one stays at the
    // beginning. The seek goes by the video stream when there is one, and by audio otherwise.
    if (seekUs_ <= 0)
        return;
    // A failed seek leaves the file at its start; the cut still drops the pre-roll.
    if (const MediaError e = reader_.Seek(seekUs_, videoIndex_ >= 0 ? videoIndex_ : audioIndex_); e.IsError())
        LogMessage(e.Text());
}
