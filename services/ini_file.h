#pragma once
// Reader and writer of a profile (INI) file such as "Setup.ini".
//
// Written by hand because QSettings does not keep the semantics the programs
// rely on: keys and sections matched without regard to case (only the first
// of two sections with the same name counts), values stored exactly as given
// (no escaping or quoting; surrounding blanks are not read back), unrelated
// lines and comments kept byte for byte (line ends become "\n"), and every
// access opening the file, doing one thing and closing it, so a value written
// by one window is seen at once by every other reader.
//
// Encoding: each section name, key and value is read as UTF-8 when its bytes
// are UTF-8, otherwise as Latin-1 (files from Latin code page editors);
// values are written as UTF-8 and a write changes only the bytes after the
// key's "=". A line starting with "[" is a section line (a broken one without
// "]" is ignored), never a key.
//
// Thread: any; the object holds only the path. Concurrent writers from several
// threads are not serialised.
#include <QString>

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal (or "0x", "-0x", "$" hexadecimal) integer in the range of int;
    // anything else gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Any integer other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;

    // Each write replaces the whole file through a temporary file and a rename,
    // so a failure never leaves a half-written file. The file is created by the
    // first write. On failure they return false, the file is as it was, and
    // lastError() holds "Unable to write to <path>". Names are trimmed; a
    // section or key with a line break, or a key that is empty, holds "=" or
    // starts with "[", ";" or "#", cannot be stored and fails the same way.
    [[nodiscard]] bool WriteString(const QString& section, const QString& key, const QString& value);
    [[nodiscard]] bool WriteInteger(const QString& section, const QString& key, int value);
    [[nodiscard]] bool WriteBool(const QString& section, const QString& key, bool value);
    [[nodiscard]] bool EraseKey(const QString& section, const QString& key);

    const QString& lastError() const { return lastError_; }

private:
    bool Update(const QString& section, const QString& key, const QString* value);

    QString path_;
    QString lastError_;
};
