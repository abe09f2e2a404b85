/*
 * Computes row sizes and allocates images for the scaler to fill. Allocation and the layout test
 * both take the row length from ScalerStride, so the two cannot disagree about it.
 */
#include "media/scaler_picture.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <cstdint>
#include <limits>

namespace {

constexpr qsizetype kBlock = 32;  // pixels a row is rounded up to
constexpr qsizetype kAlign = 64;  // bytes

int BytesPerPixel(QImage::Format format) { return format == QImage::Format_RGB32 ? 4 : 3; }

void FreeBuffer(void* data) { av_free(data); }

}  // namespace

qsizetype ScalerStride(int width, QImage::Format format)
{
    // Width 33 becomes 64 pixels, at 3 bytes each 192 bytes, already a multiple of 64. Width 32
    // gives 96 bytes, padded to 128.
    const qsizetype pixels = (qsizetype(width) + kBlock - 1) / kBlock * kBlock;
    return (pixels * BytesPerPixel(format) + kAlign - 1) / kAlign * kAlign;
}

QImage NewScalerPicture(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0)
        return {};
    // Keeps the whole buffer, spare row included, within int range, and also turns away a height
    // whose + 1 below would overflow.
    const qsizetype stride = ScalerStride(width, format);
    if (stride > std::numeric_limits<int>::max() / (qsizetype(height) + 1))
        return {};
    const size_t size = size_t(stride) * size_t(height + 1);  // plus the spare row
    auto* data = static_cast<uchar*>(av_malloc(size));
    if (!data)
        return {};
    // The last copy of the image frees the buffer through FreeBuffer; a null image never took it
    // over, so it is freed here.
    QImage image(data, width, height, stride, format, &FreeBuffer, data);
    if (image.isNull())
        av_free(data);
    return image;
}

bool IsScalerPicture(const QImage& image, int width, int height, QImage::Format format)
{
    return !image.isNull() && image.width() == width && image.height() == height && image.format() == format &&
           image.bytesPerLine() >= ScalerStride(width, format) && image.bytesPerLine() % kAlign == 0 &&
           reinterpret_cast<uintptr_t>(image.constBits()) % kAlign == 0;
}

void EnsureScalerPicture(QImage& image, int width, int height, QImage::Format format)
{
    if (!IsScalerPicture(image, width, height, format))
        image = NewScalerPicture(width, height, format);
}
