/*
 * Draws a layer stack onto a frame from last to first, with an optional effect at the end. The
 * guarded form copies the pixels aside first and puts them back if anything throws, so a
 * half-drawn frame is not passed on.
 */
#include "watermark/layers/compositor.h"

#include "services/log.h"

#include <cstring>
#include <exception>

void CompositeFrame(TLayerList& layers, QImage& frame, int64_t time, const TEffectPass& effects)
{
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
        TLayer* layer = layers[i].get();
        if (layer && layer->Visible)
            layer->Draw(frame, true, time);
    }
    if (effects)
        effects(frame);
}

namespace {

void CopyPixels(const QImage& from, QImage& to)
{
    // Allocated again only when size or format changes. The bytes are copied because a plain
    // QImage assignment would share them, and the next write to the frame would then allocate.
    if (to.size() != from.size() || to.format() != from.format())
        to = QImage(from.size(), from.format());
    const qsizetype bytes = std::min(from.bytesPerLine(), to.bytesPerLine());
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), bytes);
}

} // namespace

bool CompositeFrameGuarded(TLayerList& layers, QImage& frame, int64_t time, const TEffectPass& effects,
                           const QString& errorPrefix, QImage& backup)
{
    CopyPixels(frame, backup);
    try {
        CompositeFrame(layers, frame, time, effects);
        return true;
    } catch (const std::exception& e) {
        LogMessage(errorPrefix + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogMessage(errorPrefix + QStringLiteral("unknown error"));
    }
    CopyPixels(backup, frame);
    return false;
}
