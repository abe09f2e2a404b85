#pragma once
// The frame compositor: every visible layer of the stack, from the last index
// to index 0 (index 0 ends up on top), then the effect pass.
//
// Called on the hook's thread (render worker or preview thread) with the
// frame in place; reads the layers without a lock (see layer_list.h).
#include "watermark/layers/layer_list.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

// The effect pass over the whole frame, in place; empty when there is none.
using TEffectPass = std::function<void(QImage&)>;

// Draws the visible layers of `layers` onto `frame` at `time` (microseconds)
// with Final True, then runs `effects` when set. Errors raised by a layer are
// not caught here.
void CompositeFrame(TLayerList& layers, QImage& frame, int64_t time, const TEffectPass& effects = {});

// The hooks' guarded form: on an exception from a layer or the effect pass,
// logs errorPrefix + the message and restores the frame as it came in, so
// the run goes on with the next frame. `backup` is the caller's reusable
// copy buffer (kept between frames to avoid an allocation per frame).
// Returns false when an error was caught.
bool CompositeFrameGuarded(TLayerList& layers, QImage& frame, int64_t time, const TEffectPass& effects,
                           const QString& errorPrefix, QImage& backup);
