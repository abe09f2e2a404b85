#pragma once
// The option records of an encoder task, in the vocabulary of the FFmpeg
// command line that both programs' option builders speak: InputOptions for
// each input file, OutputOptions for the one output of a task. Plain values;
// EncoderJob translates them into libavformat/libavcodec/libavfilter
// settings (option_plan.h). No FFmpeg headers here: the programs fill these.
//
// Numbers are -1 (or 0 where said) when unset, texts empty when unset; an
// unset option leaves the choice to the engine (the container's default
// codecs, the source's size, rates and channels).
//
// Thread: plain values, copy them freely.
#include "media/media_error.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// One input file of a task.
struct InputOptions {
    QString fileName;
    QString format;          // forced input format (-f); empty: detected
    int64_t startTime = -1;  // -ss on the input, microseconds: seek, then cut the pre-roll
    // Extra "name=value" lines ("\r\n" or "\n" separated). Understood: "vn=1"
    // (ignore the input's video), "an=1" (ignore its audio).
    QString extraOptions;
};

struct OutputOptions {
    QString fileName;
    QString extension;   // the suffix the caller used for the name (not read by the engine)
    QString format;      // -f: forced container ("psp", "dvd", ...); empty: from the file name
    QString audioCodec;  // -acodec: encoder name, "copy", or empty for the container's default
    QString videoCodec;  // -vcodec: encoder name, "copy", or empty for the container's default
    int volume = -1;     // -vol: 256 leaves the volume unchanged
    int audioChannels = -1;      // -ac
    int audioSampleRate = -1;    // -ar, Hz
    int64_t audioBitrate = -1;   // -ab, bit/s
    int64_t videoBitrate = -1;   // -b, bit/s
    QString frameRate;   // -r, as text: "25", "29.97", "30000/1001"
    QString frameSize;   // -s, "WxH": the picture size before padding
    QString aspect;      // -aspect: display aspect "4:3" or a decimal "1.3333"
    QString videoTag;    // -vtag: four characters such as "DIVX"
    QString videoPreset; // -vpre: "libx264-default" or an x264 preset name
    int target = 0;      // -target: 0 none, 1 "vcd", 2 "svcd", 3 "dvd"
    int norm = 0;        // norm of the target: 0 auto, 1 PAL, 2 NTSC
    int defaultNorm = 2; // norm when auto cannot decide: 1 PAL, otherwise NTSC
    bool disableSubtitles = false;  // -sn (the engine never writes subtitles)
    bool disableVideo = false;      // -vn
    bool disableAudio = false;      // -an
    int64_t startTime = -1;      // -ss on the output, microseconds: frames before it are dropped
    int64_t recordingTime = -1;  // -t, microseconds
    // Padding in pixels around the picture of -s (the old -padtop ... options),
    // and its colour as a Windows colour value (red in the low byte).
    int padTop = 0;
    int padBottom = 0;
    int padLeft = 0;
    int padRight = 0;
    int padColor = 0;
    // Extra "name=value" lines, "\r\n" separated: "croptop", "cropbottom",
    // "cropleft", "cropright" in pixels cut from that edge (the old crop options).
    QString extraOptions;
    // -vf: filters applied to the picture after crop, scale (-s) and padding,
    // for example "pad=640:480:0:60:black".
    QStringList videoFilters;
    bool videoHook = false;  // every decoded frame goes through the job's per-frame hook
    int hookBitsPerPixel = 32;  // 32: QImage::Format_RGB32; 24: QImage::Format_BGR888
    bool joinInputs = false;    // the task's inputs are read one after another into this output
    QString tag;                // the caller's own mark (the converter keeps an entry id here)
};

// Readers of the option texts, shared by the engine and its tests.

// "25", "29.97", "23.976", "30000/1001", "25:1": the rate as num/den. Decimal
// rates of the NTSC family map to their exact x000/1001 forms. False when the
// text is not a positive rate.
bool ParseFrameRateText(const QString& text, int* num, int* den);
// "640x480" → 640, 480. False unless both are positive.
bool ParseFrameSizeText(const QString& text, int* width, int* height);
// "4:3", "16:9" or a decimal "1.7777": the display aspect as a positive double.
bool ParseAspectText(const QString& text, double* aspect);

// Edges cut by the crop lines of OutputOptions::extraOptions.
struct CropEdges {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    bool Any() const { return top || bottom || left || right; }
};
// Reads "croptop=", "cropbottom=", "cropleft=", "cropright=" lines; other lines
// are ignored. An error (*edges untouched) when a crop value is not a whole
// number >= 0.
MediaError ParseCropLines(const QString& lines, CropEdges* edges);
// Value of a "name=value" line in an option text ("" when absent).
QString OptionLineValue(const QString& lines, const QString& name);
