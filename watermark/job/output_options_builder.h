#pragma once
// BuildOutputOptions: the run dialog's choices and one source's properties
// turned into the output options of that source's task: extension, audio and
// video settings, codecs, the container rules, the disc targets with their
// norm and file suffix, the aspect-keeping padding, subtitles off and the
// per-frame hook on at 32 bits. A pure function; the output file name is
// filled in by OutputFileName.
//
// Thread: any.
#include "media/output_options.h"
#include "watermark/job/output_choices.h"

#include <QString>

// The fields of a source the options are built from (copied from its list
// record before its task is added).
struct TSourceFields {
    QString FileName;          // full path
    QString BitRateText;       // overall bit rate, kbit/s, as text
    QString AudioBitRateText;  // audio bit rate, kbit/s, as text
    QString FrameRateText;     // "#.##"
    int Width = 0;
    int Height = 0;
};

// The picture and its padding for a target size, keeping the source's
// aspect: bars on two opposite sides, each side a multiple of 2.
struct TPadding {
    int PictureWidth = 0;
    int PictureHeight = 0;
    int Left = 0;  // also the right padding
    int Top = 0;   // also the bottom padding
    bool Any() const { return Left != 0 || Top != 0; }
};
// Nothing (a picture of the whole target) when the source size is unknown.
TPadding AspectPadding(int targetWidth, int targetHeight, int sourceWidth, int sourceHeight);

// The options for one source (fileName left empty; extension holds the
// suffix written after "_(new)", such as ".avi" or "_dvd_ntsc.mpg").
OutputOptions BuildOutputOptions(const TOutputChoices& choices, const TSourceFields& source);

// The output file of a source, never an existing file: with toFolder, the
// folder (a "/" is added when missing) + the source's name without its
// extension, otherwise the source's own path without its extension; then
// "_(new)" or "_(new_n)" and the suffix.
QString OutputFileName(const QString& sourcePath, bool toFolder, const QString& folder, const QString& suffix);
