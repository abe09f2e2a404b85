/*
 * Frees layers by erasing their owning pointers; later indexes then shift down.
 */
#include "watermark/layers/layer_list.h"

void ReleaseLayer(TLayerList& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    list.erase(list.begin() + index);
}

void ReleaseAllLayers(TLayerList& list)
{
    list.clear();
}
