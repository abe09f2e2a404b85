/*
 * Carries out the platform calls with Qt's desktop services, D-Bus, SDL and Linux scheduling
 * calls. Sounds play on a detached thread of their own, while the other calls are made on the
 * caller's thread. Shutdown and Restart share CallLogin1.
 */
#include "services/linux_platform.h"

#include "services/log.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <SDL.h>

#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

bool LinuxPlatform::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool LinuxPlatform::OpenPath(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool LinuxPlatform::ShowInFileManager(const QString& path)
{
    QDBusInterface fm(QStringLiteral("org.freedesktop.FileManager1"),
                      QStringLiteral("/org/freedesktop/FileManager1"),
                      QStringLiteral("org.freedesktop.FileManager1"),
                      QDBusConnection::sessionBus());
    // Without a file manager on the bus, or when it answers with an error, the containing folder
    // is opened with nothing selected.
    if (fm.isValid()) {
        const QStringList uris{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()};
        QDBusMessage reply = fm.call(QStringLiteral("ShowItems"), uris, QString());
        if (reply.type() != QDBusMessage::ErrorMessage)
            return true;
    }
    return OpenPath(QFileInfo(path).absolutePath());
}

namespace {

// Plays one wave file on its own thread; SDL's audio subsystem is opened and
// closed around it so nothing stays held between sounds.
void PlayWaveBlocking(const QByteArray& file)
{
    static std::mutex one_at_a_time;
    // Sounds asked for in quick succession wait here, so they do not overlap.
    std::lock_guard<std::mutex> guard(one_at_a_time);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogMessage(QStringLiteral("Sound: ") + QString::fromUtf8(SDL_GetError()));
        return;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.constData(), &spec, &buffer, &length)) {
        LogMessage(QStringLiteral("Sound: ") + QString::fromUtf8(SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL_QueueAudio works only on a device opened without a callback.
    spec.callback = nullptr;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (dev != 0) {
        SDL_QueueAudio(dev, buffer, length);
        // A device opens paused, so nothing is heard until this call.
        SDL_PauseAudioDevice(dev, 0);
        // 44100 Hz, 2 channels and 16 bits make 176400 bytes a second, so 352800 bytes last 2000
        // ms. The loop waits about 500 ms longer at most, so a device that stops draining cannot
        // hold the thread for good.
        const int bytesPerSecond = spec.freq * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
        const int ms = bytesPerSecond > 0 ? int(qint64(length) * 1000 / bytesPerSecond) : 0;
        for (int waited = 0; waited < ms + 500 && SDL_GetQueuedAudioSize(dev) > 0; waited += 20)
            SDL_Delay(20);
        // An empty queue only means the device took the data; the last of it may still be
        // sounding.
        SDL_Delay(100);
        SDL_CloseAudioDevice(dev);
    }
    SDL_FreeWAV(buffer);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool CallLogin1(const char* method)
{
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"),
                         QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"),
                         QDBusConnection::systemBus());
    if (!login.isValid())
        return false;
    // The false argument is login1's interactive flag: no authorisation prompt is asked for, and a
    // call that needs one fails.
    QDBusMessage reply = login.call(QString::fromLatin1(method), false);
    return reply.type() != QDBusMessage::ErrorMessage;
}

}  // namespace

bool LinuxPlatform::PlayWave(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    // The thread gets its own copy of the path. True says that playing was started, not that a
    // sound was heard.
    std::thread(PlayWaveBlocking, path.toLocal8Bit()).detach();
    return true;
}

bool LinuxPlatform::StartProgram(const QString& path)
{
    const QFileInfo program(path);
    if (!program.isFile() || !program.isExecutable())
        return false;
    return QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath());
}

bool LinuxPlatform::Shutdown()
{
    return CallLogin1("PowerOff");
}

bool LinuxPlatform::Restart()
{
    return CallLogin1("Reboot");
}

// Modes 0 to 5 run from nice 19 down to -10, where lower means more processor time; any other mode
// counts as 3, nice 0.
int LinuxPlatform::NiceValue(int mode)
{
    static const int nice[] = {19, 15, 10, 0, -5, -10};
    if (mode < 0 || mode > 5)
        mode = 3;
    return nice[mode];
}

bool LinuxPlatform::SetCurrentThreadPriority(int mode)
{
    // On Linux these calls accept a thread id, so only the calling thread changes, not the whole
    // process.
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    // Both policies used here require a static priority of 0.
    sched_param param{};
    const int policy = mode == 0 ? SCHED_IDLE : SCHED_OTHER;
    // The nice value is set even when the policy is refused; the result is true only if both
    // succeed.
    bool ok = sched_setscheduler(tid, policy, &param) == 0;
    // Raising priority needs privileges; a refusal leaves the thread as it is.
    ok = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceValue(mode)) == 0 && ok;
    return ok;
}
