#pragma once
// The desktop of a Linux session: QDesktopServices for files and pages, the
// freedesktop file manager and login1 interfaces over D-Bus, SDL2 for sound,
// nice values (and SCHED_IDLE) for thread priority.
#include "services/platform.h"

class LinuxPlatform : public Platform {
public:
    bool OpenUrl(const QUrl& url) override;
    bool OpenPath(const QString& path) override;
    bool ShowInFileManager(const QString& path) override;
    bool PlayWave(const QString& path) override;
    bool StartProgram(const QString& path) override;
    bool Shutdown() override;
    bool Restart() override;
    bool SetCurrentThreadPriority(int mode) override;

    // The nice value a priority mode maps to ("Idle" uses SCHED_IDLE as well).
    static int NiceValue(int mode);
};
