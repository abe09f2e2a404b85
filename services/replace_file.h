#pragma once
// Replaces a whole file with new contents so that it is either the old file
// or the whole new one: written to a temporary file beside it, synced, then
// renamed over it. Every write is checked as it is made: a buffered QSaveFile
// loses a write the disk refuses (no space left) in its final flush and still
// commits, replacing the file with an empty one.
//
// Plain function; any thread (two writers of one path are not serialised).
#include <QByteArray>
#include <QString>

// True when path now holds data; false when it could not be written, and
// then the old file (or its absence) is as it was and no temporary file is
// left.
[[nodiscard]] bool ReplaceFileContents(const QString& path, const QByteArray& data);
