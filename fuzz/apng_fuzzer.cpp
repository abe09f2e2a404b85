// Animated PNG reader under arbitrary bytes: every frame is composed, then
// the first again (which starts over). Checked: each picture is the canvas
// (one size, ARGB32) and composing the same frame twice gives the same
// picture.
#include "watermark/layers/apng_reader.h"

#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "apng fuzzer: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Canvases up to 16 MB keep each run short; the reader's check against
    // the limit is the same at any size.
    static const bool limited = (QImageReader::setAllocationLimit(16), true);
    (void)limited;
    TApngReader reader;
    if (!reader.Load(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    Check(reader.FrameCount() > 0, "a loaded file has no frame");
    QImage first;
    QSize canvas;
    const int frames = std::min(reader.FrameCount(), 16);
    for (int n = 0; n < frames; ++n) {
        int delay = -1;
        const QImage picture = reader.Read(n, delay);
        if (picture.isNull())
            continue;
        Check(picture.format() == QImage::Format_ARGB32, "a frame is not ARGB32");
        Check(delay >= 0, "a frame has a negative delay");
        Check(canvas.isEmpty() || picture.size() == canvas, "frames differ in size");
        canvas = picture.size();
        if (n == 0)
            first = picture;
    }
    int delay = 0;
    const QImage again = reader.Read(0, delay);
    Check(again == first, "the first frame composed again differs");
    Check(reader.Read(-1, delay).isNull() && reader.Read(reader.FrameCount(), delay).isNull(),
          "a frame out of range gives a picture");
    return 0;
}
