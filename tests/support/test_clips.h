#pragma once
// Test helpers for media: short clips written at run time, and the reading of
// the frame number that the default test pattern paints into each frame.
#include "media/clip_writer.h"

#include <QImage>
#include <QString>

// Writes folder/name with WriteClip and returns its path. Throws
// std::runtime_error (a test failure under GoogleTest) when the clip cannot be
// written.
QString MakeTestClip(const QString& folder, const QString& name, const ClipSpec& spec = {},
                     const ClipPainter& painter = {});

// The frame number n encoded by the default pattern (grey n × 8 mod 256 in
// the top-left block), read from the block's centre; -1 for a null image.
// Numbers wrap every 32 frames.
int PatternFrameNumber(const QImage& frame);

// Writes a short wave file (8-bit mono PCM, a tenth of a second of a tone)
// at path, as the completion sound; throws like MakeTestClip on failure.
void MakeTestWave(const QString& path);
