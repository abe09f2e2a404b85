#pragma once
// TTree: one row of the conversion queue. A top-level row is a queue entry
// (a source file or a merge entry) and uses every field: its full copy of the
// output settings taken from a profile and then edited, its probed facts and
// its edits (effects, clip, crop). Child rows use DisplayName (the row text)
// and, for the pieces of a merge entry, the probed fields.
//
// Plain record, owned by the queue (QueueModel) row that holds it. Written on
// the interface thread; the conversion's per-frame hook reads the effect block
// of the entry it works on while the modal run dialog keeps the interface
// from changing it.
#include "effects/effect_block.h"

#include <QString>
#include <cstdint>

// Edges of a crop in source pixels: left and top are the first kept column
// and row, right and bottom the end of the kept area.
struct TCropEdges {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool operator==(const TCropEdges&) const = default;
};

// The effect fields (EffectOn, EffectRect, Brightness, ...) come from
// TEffectBlock, so the effect pass takes the entry itself.
struct TTree : TEffectBlock {
    QString SourcePath;     // source file; for a merge entry its name
    QString DisplayName;    // "File Name" column, or a child row's text
    int ItemId = 0;         // from NextItemId
    QString DurationText;   // "Duration" column, "hh:mm:ss" (or "N/A")
    QString SizeText;       // "Size" column ("12.34 MB")
    QString ProfileName = QStringLiteral("---");
    QString EstimatedSize = QStringLiteral("---");
    QString State = QStringLiteral("---");  // "---", "Ready", "Converting", "Waiting", "Done"
    QString InputPath;      // its file name without extension names the output
    int64_t Duration = 0;   // µs
    int ProfileIndex = -1;  // into ProfileCatalogue, -1 none
    bool HasAudio = false;
    bool HasVideo = false;
    int SourceWidth = 0;
    int SourceHeight = 0;
    QString FormatTag;
    QString FileExt;
    int OutWidth = 0;       // both 0: no video output
    int OutHeight = 0;
    QString AspectRatio;    // "Auto", "4:3", "16:9", "37:20", "47:20"; empty = "Auto"
    int64_t VideoBitrate = 0;
    double FrameRate = 0;   // 0 = keep
    int64_t SampleRate = 0;
    int64_t AudioBitrate = 0;
    int Channels = 0;
    int Interpolation = 0;
    int ResizeStyle = 0;
    int Zoom = 0;
    QString AudioEncoder;   // "Default" or empty: the container decides
    QString VideoEncoder;
    int Norm = 0;           // 0 none, 1 PAL, 2 NTSC
    int Volume = -1;        // 0..255, -1 keeps the source's
    int Formate = 0;
    bool MergeEntry = false;
    bool ClipOn = false;
    int64_t ClipStart = 0;  // µs
    int64_t ClipEnd = 0;    // µs
    bool CropOn = false;
    TCropEdges CropRect;    // edges at the crop dialog's last preview
    TCropEdges CropBand;    // the dialog's selection frame, display coordinates
    double CropScaleX = 0;
    double CropScaleY = 0;
    TCropEdges CropEdges;   // what the conversion cuts
};
