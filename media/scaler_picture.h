#pragma once
// Pictures that swscale may write into. Its x86 YUV-to-RGB loops (4:2:0 and
// 4:2:2 sources) store blocks of 16 pixels, so the row of a picture whose
// width is not a multiple of 16 is written up to 60 bytes past its end: on
// the last row of a tightly packed QImage, past the end of the buffer. These
// pictures have rows with room for whole blocks of 32 pixels, padded to 64
// bytes, a 64-byte aligned start and a spare row after the last, so each row's
// writes stay inside that row (bands of one picture may be converted side by
// side) and nothing reaches past the buffer.
//
// Plain functions on values; any thread.
#include <QImage>

// Bytes per row of such a picture (Format_RGB32: 4 bytes a pixel, otherwise 3).
qsizetype ScalerStride(int width, QImage::Format format);
// A new width × height picture of format laid out as above; null when the
// size is not positive or memory runs out.
QImage NewScalerPicture(int width, int height, QImage::Format format);
// True when image is width × height of format with rows and alignment that
// swscale may write into (a picture from NewScalerPicture, or one that
// happens to be laid out as well).
bool IsScalerPicture(const QImage& image, int width, int height, QImage::Format format);
// image itself when it qualifies (no copy, its buffer is written in place);
// otherwise a new picture of that size and format.
void EnsureScalerPicture(QImage& image, int width, int height, QImage::Format format);
