#pragma once
// "Uninstall.txt": the list of what an installation put on the disk, written
// by the installer and read by the uninstaller. Line 1 is exactly
// "Quorvane Uninstall"; every further line is one entry, handled in file
// order: "<SDIR>" + folder (remove it and its parents as far as they are
// empty), "<DIR>" + folder (remove it if empty), or a file path. Lines end
// with CR LF; a lone CR or LF also ends a line. Paths are in the file
// system's encoding.
//
// Plain values and functions; any thread.
#include <QString>
#include <QStringList>

namespace Manifest {
inline constexpr char kFileName[] = "Uninstall.txt";
inline constexpr char kHeader[] = "Quorvane Uninstall";
inline constexpr char kSubtreeMarker[] = "<SDIR>";
inline constexpr char kFolderMarker[] = "<DIR>";
} // namespace Manifest

struct ManifestEntry {
    enum class Kind { File, Folder, FolderUpward };
    Kind kind = Kind::File;
    QString path; // as written, marker taken off
};

struct ManifestLoad {
    QStringList lines; // every line, the header included
    QString error;     // why the manifest cannot be used; empty when it can
    bool ok() const { return error.isEmpty(); }
};

// Reads a manifest. It is refused when it cannot be read or its first line is
// not exactly the header (letter case included).
ManifestLoad LoadManifest(const QString& path);
// Splits text at CR LF, lone CR and LF; a final line end ends the last line
// and does not start an empty one.
QStringList SplitManifestLines(const QByteArray& data);
// What one entry line asks for. The marker is looked for anywhere in the
// line ("<SDIR>" first) and taken off by dropping the line's first 6 or 5
// characters, so markers belong at the start of their lines.
ManifestEntry ParseManifestEntry(const QString& line);
// The manifest text for entries (the header is added), CR LF line ends.
QByteArray ManifestText(const QStringList& entries);
QString FileEntry(const QString& path);
QString FolderEntry(const QString& path);
QString FolderUpwardEntry(const QString& path);
