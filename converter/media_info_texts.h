#pragma once
// The boxes of quorvane's "Information" dialog, worked out from what the
// media layer says of an opened file: its description text (labelled lines
// "File Name: ", "Duration: ", "Bit Rate: ", "File Size: ", "Video: ",
// "Audio: "), its first video and audio stream and the file's creation time.
//
// Thread: any (pure functions).
#include "media/media_decoder.h"

#include <QDateTime>
#include <QString>

struct TMediaInfoTexts {
    QString FileName;      // Edit1: the name part of "File Name: "
    QString Folder;        // edit4: its folder part
    QString Duration;      // Edit2
    QString BitRate;       // Edit3, " kbps" appended
    QString FileSize;      // edit5
    QString Created;       // edit6, "yyyy-mm-dd,hh:mm:ssss"
    QString VideoCodec;    // edit7
    QString Resolution;    // edit8: width " X " height " pixels"
    QString FrameRate;     // edit9: "#.##" then " fps"
    QString AudioCodec;    // edit10
    QString AudioBitRate;  // edit11: kbit/s then " kbps"; empty when unknown
    QString SampleRate;    // edit12: then " Hz"; empty when unknown
    QString Channels;      // edit13; empty when unknown
    bool operator==(const TMediaInfoTexts&) const = default;
};

// The value of a labelled line of a description: the text after label up
// to the line's carriage return (or to the first comma when stopAtComma),
// cut after limit characters. A label counts only at the start of a line, so
// a path that holds "Video: " is not taken for the video line. Empty when
// the label is missing.
QString DescriptionValue(const QString& description, const QString& label, bool stopAtComma, int limit);

// num / den formatted with "#.##" ("29.97", "25", "23.98"); "0" when there
// is no rate.
QString FrameRateText(int num, int den);

// Local time as "yyyy-mm-dd,hh:mm:ssss" (the seconds written twice, as the
// program always showed them); empty for an invalid time.
QString CreationTimeText(const QDateTime& time);

TMediaInfoTexts MediaInfoTexts(const QString& description, const MediaVideoInfo& video, const MediaAudioInfo& audio,
                               const QDateTime& created);

// The file's creation time; where the file system keeps none, the time of
// its last change.
QDateTime FileCreationTime(const QString& path);
