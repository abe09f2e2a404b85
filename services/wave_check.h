#pragma once
// Whether a wave file can be played, checked before it is handed to the
// desktop's sound output (which plays on a thread of its own, where a
// failure could only be logged).
//
// Plain function; any thread. Reads the file.
#include <QString>

// Empty when the file is a wave file the sound output can play; otherwise
// why not ("the file can not be found", "not a wave file: ...").
QString WaveFileProblem(const QString& path);
