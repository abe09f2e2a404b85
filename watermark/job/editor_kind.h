#pragma once
// TEditorKind: what differs between the three layer editors that share one
// frame (text, image, shape): names of their controls, caption, knobs and
// which key values they load and write. Pure data; any thread.
#include "watermark/job/layer_keys.h"

struct TEditorKind {
    int Kind;                 // layer kind edited: 0 text, 1 image, 2 shape
    const char* ClassName;    // the dialog's object name
    const char* Caption;
    const char* Display;      // the preview control
    const char* XEdit;        // position edits (percent)
    const char* YEdit;
    bool PositionVisible;     // the shape editor hides its position edits
    const char* CloseButton;
    const char* AddButton;
    bool TileKnob;            // TITLE_JD and TITLE_box
    bool SizeKnobs;           // WIDTH_JD and HEIGHT_JD (image editor)
    unsigned LoadedFields;    // values a key frame loads into the controls
    unsigned WrittenFields;   // values edits write into the current key
    bool PreviewMoves;        // the preview mouse moves layers (text, image)
};

// kind 0, 1 or 2 (others are taken as 0).
const TEditorKind& EditorKind(int kind);
