#pragma once
// TList_item: one source video of tessaline's list, made when the file is
// added (on a probe thread) and owned by the document's SourceList from then
// on. A plain value; the thumbnail is shared copy-on-write.
#include <QImage>
#include <QString>
#include <cstdint>

struct TList_item {
    bool Selected = false;      // the row is the current one
    QImage Thumbnail;           // 78 × 58 picture of the first frame
    QString DisplayName;        // the path shortened to at most 45 characters
    QString FileName;           // full path
    QString DurationText;       // "hh:mm:ss"
    QString FileSizeText;       // as the media layer reports it, upper-cased
    QString FrameRateText;      // frames per second as "#.##"
    QString BitRateText;        // overall bit rate in kbit/s
    QString AudioBitRateText;   // audio bit rate in kbit/s; "128" when unknown
    QString AudioInfo;          // audio codec (text after "Audio: " up to the first comma)
    QString VideoInfo;          // video codec (text after "Video: " up to the first comma)
    int Width = 0;
    int Height = 0;
    int64_t Duration = 0;       // microseconds, always > 0 for a listed source
};
