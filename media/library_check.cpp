/*
 * Compares the major version of each FFmpeg library loaded with the one in its headers, then looks
 * up the encoder names passed in; the first mismatch or missing name becomes the error.
 */
#include "media/library_check.h"

#include "media/av_util.h"

extern "C" {
#include <libavutil/avutil.h>
}

namespace {

// Empty when the library loaded has the major version built against.
QString MajorProblem(unsigned runtime, int built, const char* name)
{
    // FFmpeg packs a version as major << 16 | minor << 8 | micro, so 59.8.100 shifts down to 59; a
    // different minor or micro passes.
    if (int(runtime >> 16) == built)
        return {};
    return QStringLiteral("%1 major version %2, built with %3").arg(QLatin1String(name)).arg(runtime >> 16).arg(built);
}

}  // namespace

MediaError CheckMediaLibraries(const QStringList& encoders)
{
    const QString problems[] = {
        MajorProblem(avutil_version(), LIBAVUTIL_VERSION_MAJOR, "libavutil"),
        MajorProblem(avcodec_version(), LIBAVCODEC_VERSION_MAJOR, "libavcodec"),
        MajorProblem(avformat_version(), LIBAVFORMAT_VERSION_MAJOR, "libavformat"),
        MajorProblem(avfilter_version(), LIBAVFILTER_VERSION_MAJOR, "libavfilter"),
        MajorProblem(swscale_version(), LIBSWSCALE_VERSION_MAJOR, "libswscale"),
        MajorProblem(swresample_version(), LIBSWRESAMPLE_VERSION_MAJOR, "libswresample"),
    };
    // Versions go first because a new major version may break the ABI.
    for (const QString& problem : problems) {
        if (!problem.isEmpty())
            return MediaError{problem, {}, -1, {}};
    }
    for (const QString& name : encoders) {
        // The lookup only shows that the encoder is registered; it is not opened here.
        if (!avcodec_find_encoder_by_name(name.toLatin1().constData()))
            return MediaError{QStringLiteral("encoder %1 missing").arg(name), {}, -1, {}};
    }
    return {};
}

QStringList TessalineEncoders()
{
    return {QStringLiteral("mpeg4"), QStringLiteral("libx264"), QStringLiteral("mpeg1video"),
            QStringLiteral("mpeg2video"), QStringLiteral("mp2"), QStringLiteral("ac3"),
            QStringLiteral("aac"), QStringLiteral("libmp3lame"), QStringLiteral("wmv2"),
            QStringLiteral("wmav2")};
}

QStringList QuorvaneEncoders()
{
    // Appends to the list the call returns, so a name added there is required here too.
    return TessalineEncoders() << QStringLiteral("flac") << QStringLiteral("rv10") << QStringLiteral("rv20");
}
