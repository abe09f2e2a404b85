#pragma once
// Texts and tests of the conversion queue: the size and estimated-size
// columns, the duration column, the file dialog's filters and the extension
// test of "Add Folder".
//
// Thread: any (pure functions).
#include <QString>
#include <QStringList>
#include <cstdint>

// "%d Byte", "%.2f KB", "%.2f MB", "%.2f GB" (1 KB = 1024 bytes), upper-cased:
// "512 BYTE", "12.34 MB".
QString FileSizeText(int64_t bytes);
// Megabytes (1 MB = 1000 kB) of duration µs at the two bit rates (bit/s),
// "0.00" + " MB": 60 s at 128000 + 1000000 bit/s gives "8.46 MB".
QString EstimateSize(int64_t duration, int64_t audioBitrate, int64_t videoBitrate);
// The value of the "Duration: " line of a media description ("00:01:05.320"
// or "N/A"); empty when there is no such line.
QString DescriptionDuration(const QString& infoText);

// The filters of the "Add Files" dialog (Qt filter texts) and the default.
QStringList AddFilesFilters();
QString AddFilesDefaultFilter();

// "Add Folder" takes a file when its lower-cased extension, dot included,
// occurs anywhere in the list of known extensions (so ".a" or ".m" pass too);
// a name without extension does not.
bool IsFolderMediaName(const QString& fileName);
// The files of folder (not its sub-folders) that pass, hidden names left out,
// sorted by name as a file manager lists them.
QStringList FolderMediaFiles(const QString& folder);
