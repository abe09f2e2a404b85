/*
 * Sends each message to the installed sink, else to Qt's warnings; the sink runs under the lock,
 * so it must not call back in here.
 */
#include "services/log.h"

#include <QDebug>
#include <QMutex>

namespace {
QMutex g_lock;
std::function<void(const QString&)> g_sink;
}  // namespace

void LogMessage(const QString& text)
{
    QMutexLocker lock(&g_lock);
    if (g_sink)
        g_sink(text);
    else
        qWarning().noquote() << text;
}

void SetLogSink(std::function<void(const QString&)> sink)
{
    QMutexLocker lock(&g_lock);
    g_sink = std::move(sink);
}
