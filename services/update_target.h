#pragma once
// Where a file named in "up.txt" may be stored. The server's lines are
// outside input and the files replace the program, so an entry is taken only
// when:
// - its address is https;
// - the file name (the address's last path segment) is a plain name: not
//   empty, not "." or "..", no "/" or "\" once decoded, no control character;
// - the folder (the folder line without its first 8 characters and one
//   leading "\" or "/"; "\" counts as "/") is relative, has no ".." part,
//   no drive prefix, and, following symbolic links as far as they exist,
//   stays inside the program folder.
// A line of 8 characters or fewer stores the file in the program folder.
//
// Thread: any (plain functions; reads the file system).
#include "services/up_text.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct UpdateItem {
    QUrl address;
    QString target; // full path of the file in the program folder
};

// The target path of one entry, or nothing with *why set.
std::optional<QString> UpdateTargetPath(const QString& programDir, const QString& folderLine,
                                        const QUrl& address, QString* why = nullptr);

// Every entry of the list, or nothing (with *why naming the first refused
// entry) when any is refused: a hostile list downloads nothing at all.
std::optional<QList<UpdateItem>> UpdateItems(const QString& programDir, const QList<UpFile>& files,
                                             QString* why = nullptr);

// Only https addresses are fetched.
bool IsSecureAddress(const QUrl& address);
