#include "watermark/ui/editor_kind_panel.h"

#include "watermark/ui/image_editor_panel.h"
#include "watermark/ui/shape_editor_panel.h"
#include "watermark/ui/text_editor_panel.h"

// One case per kind: each kind's panel lives in its own file pair.
TEditorKindPanel* MakeEditorKindPanel(TEditorModel& model, TEditorKnobPanel& knobs, int kind, QWidget* parent)
{
    (void)model;
    (void)knobs;
    (void)parent;
    switch (kind) {
    case 0: // text
        return new TTextEditorPanel(model, knobs, parent);
    case 1: // image
        return new TImageEditorPanel(model, knobs, parent);
    case 2: // shape
        return new TShapeEditorPanel(model, knobs, parent);
    default:
        return nullptr;
    }
}
