#pragma once
// BuildInputOptions and BuildOutputOptions: the settings of one conversion
// task derived from a queue entry (TTree): codec names, container rules,
// letterbox padding, crop, clip and the output file name.
//
// Pure functions of the entry and the run's settings; the only thing they
// look at outside is the file system, to find an output name that does not
// exist yet. Any thread.
#include "converter/tree.h"
#include "media/output_options.h"

#include <QString>
#include <optional>

// What the builder needs besides the entry.
struct TBuildSettings {
    bool ClipAccuracy = true;  // preference "ClipMode": true "Accuracy" (cut on the output), false "Speed"
    QString OutputFolder;      // the output folder box
    QString ProgramFolder;     // merge pieces go to its "Merge/" folder
    bool JoinInputs = false;   // the join flag: the task joins its inputs (merge join)
    bool JoinPhase = false;    // the merge joins are being set up: no hook, aspect from the size
};

// The input settings of an entry (or of a merge piece).
InputOptions BuildInputOptions(const TTree& entry, const TBuildSettings& settings);

// The output settings of an entry; nothing for an entry without a profile
// ("---") or one that is "Done". The file name is the first free
// "<base>_(new)<ext>" or "<base>_(new_n)<ext>" in the output folder (merge
// pieces: "Merge/Merge_Temp..." in the program folder); the name is only
// chosen, not created.
std::optional<OutputOptions> BuildOutputOptions(const TTree& entry, const TBuildSettings& settings);

// The letterbox or pillarbox of a source of w × h inside an output of W × H:
// the scaled picture size and the pads around it (each pad is even).
struct TLetterbox {
    int width = 0;   // the scaled picture
    int height = 0;
    int padTop = 0;
    int padBottom = 0;
    int padLeft = 0;
    int padRight = 0;
};
TLetterbox Letterbox(int outWidth, int outHeight, int sourceWidth, int sourceHeight);
