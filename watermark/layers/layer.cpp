#include "watermark/layers/layer.h"

void TLayer::Draw(QImage&, bool, int64_t) {}

void TLayer::AddKey() {}
