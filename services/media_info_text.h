#pragma once
// Reading the media layer's description text ("File Name: ", "Duration: ",
// "Bit Rate: ", "File Size: ", "Video: ", "Audio: " lines) and turning it,
// with the stream figures, into the texts the media information dialogs of
// both programs show.
//
// Plain functions and records; pure except FileCreatedText, which asks the
// file system. Any thread.
#include <QDateTime>
#include <QString>
#include <cstdint>

// Where `label` starts a line of the information text; -1 when none does.
int InfoLabel(const QString& info, const QString& label);

// Text after `label` (at a line's start) up to the end of its line ("\r" or
// "\n"), searching at most `limit` characters (-1: no limit); empty when the
// label is absent.
QString InfoValue(const QString& info, const QString& label, int limit = -1);

// A frame rate as "#.##": at most two decimals, no trailing zeros, no
// leading zero ("25", "29.97", ".5"); empty for 0.
QString FrameRateFigure(int num, int den);

// What the information dialogs are given: the description text and the
// first video and audio streams' figures (audio ones negative when unknown).
struct TMediaInfoInput {
    QString InfoText;
    int Width = 0;
    int Height = 0;
    int FrameRateNum = 0;
    int FrameRateDen = 1;
    int64_t AudioBitRate = -1; // bit/s
    int SampleRate = -1;
    int Channels = -1;
};

// The dialogs' boxes. A value is read up to its line's end, or for the
// codecs up to the first comma; the search stops after 256 characters for
// the file name and after 51 for the others, so a longer value is cut
// there. A missing label gives an empty text.
struct TMediaInfoBoxes {
    QString FileName;     // name part of "File Name: "
    QString Folder;       // folder part of "File Name: " (no trailing "/")
    QString Duration;     // "Duration: " as the media layer wrote it
    QString BitRate;      // "Bit Rate: " as written (quorvane adds " kbps")
    QString FileSize;     // "File Size: "
    QString VideoCodec;   // "Video: " up to the first ","
    QString FrameSize;    // width " X " height " pixels"
    QString FrameRate;    // "#.##" then " fps"
    QString AudioCodec;   // "Audio: " up to the first ","
    QString AudioBitRate; // bit rate / 1000 then " kbps"; empty when negative
    QString SampleRate;   // then " Hz"; empty when negative
    QString Channels;     // empty when negative
};

TMediaInfoBoxes MakeMediaInfoBoxes(const TMediaInfoInput& input);

// A moment as "yyyy-mm-dd,hh:mm:ssss" (the seconds written twice:
// 10:20:30 shows as 10:20:3030), in local time.
QString InfoTimeText(const QDateTime& when);

// The file's creation time in that form. Where the file system does not
// record when a file was made, the time of its last change stands in; empty
// when the file cannot be found.
QString FileCreatedText(const QString& path);
