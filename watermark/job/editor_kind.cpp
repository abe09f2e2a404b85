/*
 * Holds the fixed table of editor differences and looks up a row by layer kind.
 */
#include "watermark/job/editor_kind.h"

namespace {

// The row index is the kind, so the order must match the Kind values. The shape row loads a key's
// position but does not write it.
const TEditorKind kKinds[3] = {
    {0, "TADD_TEXT_Form", "Text Watermark", "TEXT_DISPLAY", "text_x", "text_y", true, "YCLButton10",
     "ADD_TEXT_BUTTON", true, false, KeyPosition | KeyOpacity | KeyRotation, KeyPosition | KeyOpacity | KeyRotation,
     true},
    {1, "TADD_IMAGE_FORM", "Image Watermark", "IMAGE_DISPLAY", "IMAGE_x", "IMAGE_y", true, "YCLButton11",
     "ADD_TEXT_BUTTON", true, true, KeyPosition | KeyOpacity | KeyRotation | KeySize,
     KeyPosition | KeyOpacity | KeyRotation | KeySize, true},
    {2, "TADD_SIGN_FORM", "Shape", "SIGN_DISPLAY", "sign_x", "sign_y", false, "YCLButton11", "ADD_Sign_BUTTON", false,
     false, KeyPosition | KeyOpacity | KeyRotation, KeyOpacity | KeyRotation, false},
};

} // namespace

const TEditorKind& EditorKind(int kind)
{
    return kKinds[(kind >= 0 && kind <= 2) ? kind : 0];
}
