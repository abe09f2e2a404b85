#pragma once
// "up.txt", the text the update server publishes:
//   line 1            the current version, a decimal number with a point
//   following lines   the message for the user, up to the marker "<download>";
//                     "<link>" followed by a web address may end it
//   "<download>"      ends the message (its line ends right after the marker)
//   pairs of lines    a file's address, then 8 characters that are skipped
//                     and the folder for the file relative to the program
//                     folder, until a line that is exactly "<end>" (or the
//                     end of the text)
// Lines end with LF; a CR before it is dropped from the list's lines.
//
// The text comes from outside: parsing only splits it. What may be done with
// an address or a folder is decided by update_target.h.
//
// Thread: any (plain functions).
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct UpFile {
    QString address;
    QString folderLine; // as sent, with its 8 leading characters
};

struct UpText {
    QString version;          // line 1
    bool hasDownload = false; // "<download>" was found
    QString message;          // what the user is shown
    bool hasLink = false;     // the message carried "<link>"
    QString link;             // the address after "<link>"
    QList<UpFile> files;      // empty when there is a link
    bool incompleteList = false; // an address without its folder line
};

// Splits the text (UTF-8) as described above.
UpText ParseUpText(const QByteArray& data);

// Whether the server's version is greater than the running one, both read
// as decimal numbers; nothing when the server's is not a number.
std::optional<bool> IsNewerVersion(const QString& server, const QString& running);
