/*
 * Gives the frame hooks numbered copies of the layers and effect values, and empties the document
 * at shut-down.
 */
#include "watermark/job/tessaline_document.h"

TessalineDocument::TessalineDocument() : snapshots_(std::make_shared<TLayerStackSnapshotBox>()) {}

TessalineDocument::~TessalineDocument() = default;

void TessalineDocument::CommitLayers()
{
    snapshots_->Publish(MakeLayerStackSnapshot(LayerList, EffectValues, ++serial_));
}

const TList_item* TessalineDocument::Current() const
{
    // A row number outside the list gives null, so callers must test the result.
    if (CurrentSource < 0 || CurrentSource >= static_cast<int>(SourceList.size()))
        return nullptr;
    return &SourceList[CurrentSource];
}

void TessalineDocument::ReleaseAll()
{
    ReleaseAllLayers(LayerList);
    CurrentLayer = -1;
    SourceList.clear();
    CurrentSource = -1;
    // Without this commit the hooks would go on drawing the released layers' last snapshot.
    CommitLayers();
}
