#include "effects/work_picture.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

bool IsFourByteBgrx(QImage::Format f)
{
    // Little-endian 32-bit pixels hold blue, green, red, alpha in memory.
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32
        || f == QImage::Format_ARGB32_Premultiplied;
}

// Four-byte pixels x … w-1 of a row to three-byte ones: four-byte moves, the
// fourth byte overwritten by the next pixel; the last pixel moves three.
void PackRow(const uint8_t* s, uint8_t* d, int x, int w)
{
    for (; x + 1 < w; ++x)
        std::memcpy(d + 3 * x, s + 4 * x, 4);
    if (x < w)
        std::memcpy(d + 3 * x, s + 4 * x, 3);
}

// Three-byte pixels x … w-1 to four-byte ones whose fourth byte is opaque or
// the frame's own alpha; the last pixel reads three bytes.
void UnpackRow(const uint8_t* s, uint8_t* d, int x, int w, bool opaque)
{
    for (; x < w; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, s + 3 * x, x + 1 < w ? 4 : 3);
        const uint32_t alpha = opaque ? 0xff000000u : static_cast<uint32_t>(d[4 * x + 3]) << 24;
        v = (v & 0x00ffffffu) | alpha;
        std::memcpy(d + 4 * x, &v, 4);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The byte shuffle does four pixels a step. Sixteen-byte moves reach past the
// twelve bytes of four packed pixels, so the vector loop stops while they
// still fall inside the row (x + 6 <= w) and the rest goes pixel by pixel.
__attribute__((target("ssse3"))) void PackRowSsse3(const uint8_t* s, uint8_t* d, int w)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x), _mm_shuffle_epi8(v, order));
    }
    PackRow(s, d, x, w);
}

__attribute__((target("ssse3"))) void UnpackRowSsse3(const uint8_t* s, uint8_t* d, int w, bool opaque)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 6 <= w; x += 4) {
        const __m128i v =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x)), order);
        __m128i* out = reinterpret_cast<__m128i*>(d + 4 * x);
        const __m128i alpha = opaque ? alphaBytes : _mm_and_si128(_mm_loadu_si128(out), alphaBytes);
        _mm_storeu_si128(out, _mm_or_si128(v, alpha));
    }
    UnpackRow(s, d, x, w, opaque);
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

void PackPixels(const uint8_t* s, uint8_t* d, int w)
{
#if defined(__x86_64__) || defined(__i386__)
    if (HasSsse3())
        return PackRowSsse3(s, d, w);
#endif
    PackRow(s, d, 0, w);
}

void UnpackPixels(const uint8_t* s, uint8_t* d, int w, bool opaque)
{
#if defined(__x86_64__) || defined(__i386__)
    if (HasSsse3())
        return UnpackRowSsse3(s, d, w, opaque);
#endif
    UnpackRow(s, d, 0, w, opaque);
}

}  // namespace

TWorkPicture::TWorkPicture(const QImage& picture, bool bottomUp)
{
    LoadFrom(picture, picture.rect(), bottomUp);
}

TWorkPicture::Pixels TWorkPicture::SharePixels()
{
    if (IsEmpty())
        return {};
    return {img_.bits(), img_.width(), img_.height(), img_.bytesPerLine(), bottomUp_};
}

TWorkPicture TWorkPicture::View(const Pixels& pixels, int first, int count)
{
    TWorkPicture view;
    view.bottomUp_ = pixels.bottomUp;
    first = std::clamp(first, 0, pixels.height);
    count = std::clamp(count, 0, pixels.height - first);
    if (pixels.bits == nullptr || count == 0)
        return view;
    // Storage rows first … first+count-1 are image rows counted from the top
    // or, bottom up, from the bottom.
    const int top = pixels.bottomUp ? pixels.height - first - count : first;
    view.img_ = QImage(pixels.bits + top * pixels.bytesPerLine, pixels.width, count, pixels.bytesPerLine,
                       QImage::Format_BGR888);
    return view;
}

void TWorkPicture::Reset(int width, int height, bool bottomUp)
{
    bottomUp_ = bottomUp;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (img_.width() != width || img_.height() != height || img_.format() != QImage::Format_BGR888
        || img_.isDetached() == false)
        img_ = QImage(width, height, QImage::Format_BGR888);
}

void TWorkPicture::LoadFrom(const QImage& frame, const QRect& region, bool bottomUp)
{
    const QRect r = region & frame.rect();
    Reset(r.width(), r.height(), bottomUp);
    // A picture that could not be allocated stays empty: the steps and the
    // store then leave the frame as it came.
    if (r.isEmpty() || IsEmpty())
        return;
    const int w = r.width();
    const QImage::Format f = frame.format();
    if (IsFourByteBgrx(f)) {
        for (int y = 0; y < r.height(); ++y)
            PackPixels(frame.constScanLine(r.top() + y) + 4 * r.left(), img_.scanLine(y), w);
    } else if (f == QImage::Format_BGR888) {
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(img_.scanLine(y), frame.constScanLine(r.top() + y) + 3 * r.left(), 3 * w);
    } else {
        const QImage c = frame.copy(r).convertToFormat(QImage::Format_BGR888);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(img_.scanLine(y), c.constScanLine(y), 3 * w);
    }
}

void TWorkPicture::StoreTo(QImage& frame, QPoint at) const
{
    const QRect r = QRect(at, img_.size()) & frame.rect();
    if (r.isEmpty() || IsEmpty())
        return;
    const int sx = r.left() - at.x();
    const int sy = r.top() - at.y();
    const int w = r.width();
    const QImage::Format f = frame.format();
    if (IsFourByteBgrx(f)) {
        const bool opaque = f == QImage::Format_RGB32;
        for (int y = 0; y < r.height(); ++y)
            UnpackPixels(img_.constScanLine(sy + y) + 3 * sx, frame.scanLine(r.top() + y) + 4 * r.left(), w,
                         opaque);
    } else if (f == QImage::Format_BGR888) {
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(frame.scanLine(r.top() + y) + 3 * r.left(), img_.constScanLine(sy + y) + 3 * sx,
                        3 * w);
    } else {
        // Rare formats: go through a 32-bit copy of the whole frame.
        QImage wide = frame.convertToFormat(QImage::Format_ARGB32);
        StoreTo(wide, at);
        frame = wide.convertToFormat(f);
    }
}
