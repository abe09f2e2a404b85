#pragma once
// The check every opening of a media input makes before FFmpeg sees the
// path. Only regular files (also through symbolic links) are opened: opening
// a named pipe blocks the calling thread until some writer comes, which on
// the interface thread hangs the program; sockets, devices and folders yield
// no file to read either (a device that streams endlessly, such as a
// terminal or /dev/zero, would never end a probe).
//
// Plain function; any thread.
#include <QString>

// Why path can not be opened as a media file, as a short sentence without the
// path ("The file does not exist", "Is a folder", "Not a regular file", "The
// file is empty", "No file name"); empty when it names a regular file with
// data. Callers add the path: "Is a folder: /videos/clip.mp4".
QString MediaInputProblem(const QString& path);
