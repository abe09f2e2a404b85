#include "media/av_util.h"

#include "services/log.h"

#include <cstdio>
#include <mutex>

namespace av {

QString ErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

namespace {

thread_local QString lastLogError;

void LogCallback(void* avcl, int level, const char* fmt, va_list vl)
{
    if (level > av_log_get_level())
        return;
    char line[1024];
    int prefix = 1;
    va_list copy;
    va_copy(copy, vl);
    av_log_format_line(avcl, level, fmt, copy, line, sizeof line, &prefix);
    va_end(copy);
    QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return;
    if (level <= AV_LOG_ERROR)
        lastLogError = text;
    LogMessage(QStringLiteral("FFmpeg: ") + text);
}

}  // namespace

void RouteLogToProject()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(LogCallback);
    });
}

QString TakeLastLogError()
{
    QString text;
    text.swap(lastLogError);
    return text;
}

}  // namespace av
