#pragma once
// Every call the programs make into the desktop or the machine: opening
// files, folders, web pages and mail, showing a file in the file manager,
// playing a wave file, starting a helper program, shutting down or
// restarting, and worker thread priority. Programs use the Linux implementation; tests install the
// recording fake so nothing reaches the real desktop or power state.
//
// Thread: OpenUrl, OpenPath, ShowInFileManager, PlayWave, StartProgram,
// Shutdown and Restart on the interface thread; SetCurrentThreadPriority on the thread it changes.
#include <QString>
#include <QUrl>
#include <memory>

class Platform {
public:
    virtual ~Platform() = default;

    // A web page or a "mailto:" address in the user's programs.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // A file or folder with the program the desktop associates with it.
    virtual bool OpenPath(const QString& path) = 0;
    // The file manager showing the folder of path with the file selected;
    // falls back to opening the folder.
    virtual bool ShowInFileManager(const QString& path) = 0;
    // Plays a wave file without waiting for it to end.
    virtual bool PlayWave(const QString& path) = 0;
    // Starts a program with no arguments, in its own folder, detached from
    // this one (it may outlive it).
    virtual bool StartProgram(const QString& path) = 0;
    virtual bool Shutdown() = 0;
    virtual bool Restart() = 0;
    // Priority 0 … 5: "Idle", "Lowest", "Lower", "Normal", "Higher", "Highest".
    virtual bool SetCurrentThreadPriority(int mode) = 0;
};

// The platform in use (the Linux one unless a test replaced it).
Platform& CurrentPlatform();
// Installs a platform; returns the previous one. nullptr restores Linux.
std::unique_ptr<Platform> SetPlatform(std::unique_ptr<Platform> platform);
