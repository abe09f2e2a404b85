/*
 * Holds the one platform object, built on first use; the lock covers creation and exchange, not
 * calls through the returned reference, which is valid only while that object lives.
 */
#include "services/platform.h"

#include "services/linux_platform.h"

#include <QMutex>

namespace {
QMutex g_lock;
std::unique_ptr<Platform> g_platform;
}  // namespace

Platform& CurrentPlatform()
{
    QMutexLocker lock(&g_lock);
    if (!g_platform)
        g_platform = std::make_unique<LinuxPlatform>();
    return *g_platform;
}

std::unique_ptr<Platform> SetPlatform(std::unique_ptr<Platform> platform)
{
    QMutexLocker lock(&g_lock);
    std::unique_ptr<Platform> old = std::move(g_platform);
    g_platform = std::move(platform);
    return old;
}
