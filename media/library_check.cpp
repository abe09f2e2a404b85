#include "media/library_check.h"

#include "media/av_util.h"

extern "C" {
#include <libavutil/avutil.h>
}

namespace {

bool SameMajor(unsigned runtime, int built, const char* name, QString* problem)
{
    if (int(runtime >> 16) == built)
        return true;
    *problem = QStringLiteral("%1 major version %2, built with %3")
                   .arg(QLatin1String(name)).arg(runtime >> 16).arg(built);
    return false;
}

}  // namespace

bool CheckMediaLibraries(const QStringList& encoders, QString* problem)
{
    QString dummy;
    if (!problem)
        problem = &dummy;
    if (!SameMajor(avutil_version(), LIBAVUTIL_VERSION_MAJOR, "libavutil", problem) ||
        !SameMajor(avcodec_version(), LIBAVCODEC_VERSION_MAJOR, "libavcodec", problem) ||
        !SameMajor(avformat_version(), LIBAVFORMAT_VERSION_MAJOR, "libavformat", problem) ||
        !SameMajor(avfilter_version(), LIBAVFILTER_VERSION_MAJOR, "libavfilter", problem) ||
        !SameMajor(swscale_version(), LIBSWSCALE_VERSION_MAJOR, "libswscale", problem) ||
        !SameMajor(swresample_version(), LIBSWRESAMPLE_VERSION_MAJOR, "libswresample", problem))
        return false;
    for (const QString& name : encoders) {
        if (!avcodec_find_encoder_by_name(name.toLatin1().constData())) {
            *problem = QStringLiteral("encoder %1 missing").arg(name);
            return false;
        }
    }
    problem->clear();
    return true;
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
    return TessalineEncoders() << QStringLiteral("flac") << QStringLiteral("rv10") << QStringLiteral("rv20");
}
