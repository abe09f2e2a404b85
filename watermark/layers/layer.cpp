/*
 * Do-nothing drawing and keying, plus a clone that is a plain TLayer.
 */
#include "watermark/layers/layer.h"

void TLayer::Draw(QImage&, bool, int64_t) {}

void TLayer::AddKey() {}

std::unique_ptr<TLayer> TLayer::Clone() const
{
    auto copy = std::make_unique<TLayer>(Kind);
    CopyBaseTo(*copy);
    return copy;
}
