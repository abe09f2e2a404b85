/*
 * Steps through a picture file and gives each frame as colours over white plus a grey mask. Load
 * reopens the file when the name changes or the Qt reader would have to go back, decodes forward
 * to the wanted frame, and splits it only after decoding has worked, which leaves the caller's
 * frame untouched on failure. At most one of the two readers is kept open, and next_ matters to
 * the Qt reader alone.
 */
#include "watermark/layers/image_frame_source.h"

#include "watermark/layers/gif_delays.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

TImageFrameSource::TImageFrameSource() = default;
TImageFrameSource::~TImageFrameSource() = default;

bool TImageFrameSource::Reopen(const QString& fileName)
{
    reader_.reset();
    gifDelays_.clear();
    apng_ = std::make_unique<TApngReader>();
    // Tried first, since Qt would open an animated PNG as well, but as a still.
    if (apng_->Open(fileName)) {
        fileName_ = fileName;
        next_ = 0;
        frameCount_ = apng_->FrameCount();
        return true;
    }
    apng_.reset();
    reader_ = std::make_unique<QImageReader>(fileName);
    // Orientation tags are applied by the reader, as a viewer shows them.
    reader_->setAutoTransform(true);
    fileName_ = fileName;
    next_ = 0;
    frameCount_ = 0;
    if (!reader_->canRead()) {
        reader_.reset();
        fileName_.clear();
        return false;
    }
    // imageCount gives 0 when the format cannot tell, and such a file counts as one frame.
    frameCount_ = std::max(1, reader_->imageCount());
    if (reader_->format() == "gif")
        gifDelays_ = GifFrameDelaysOfFile(fileName);
    return true;
}

bool TImageFrameSource::Load(const QString& fileName, int n, TPictureFrame& out)
{
    if (fileName.isEmpty() || n < 0 || !QFileInfo(fileName).isFile())
        return false;
    // The Qt reader only moves forward. After frame 4 next_ is 5, so asking for 4 again also
    // starts over.
    if ((!reader_ && !apng_) || fileName != fileName_ || (reader_ && n < next_)) {
        if (!Reopen(fileName))
            return false;
    }
    if (n >= frameCount_)
        return false;
    QImage image;
    int delayMs = 0;
    if (apng_) {
        // The APNG reader steps and starts over by itself.
        image = apng_->Read(n, delayMs);
        if (image.isNull())
            return false;
    } else {
        while (next_ <= n) {
            image = reader_->read();
            ++next_;
            if (image.isNull()) {
                // A broken frame: start afresh next time rather than trust the
                // reader's position.
                reader_.reset();
                fileName_.clear();
                return false;
            }
        }
        delayMs = reader_->nextImageDelay();
        // The file's own value wins where known; 0 hundredths becomes the minimum of 3 below.
        if (n < int(gifDelays_.size()) && gifDelays_[n] >= 0)
            delayMs = gifDelays_[n] * 10;
    }
    Split(image, out.Picture, out.Mask);
    out.FrameCount = frameCount_;
    // 40 ms gives 4; 16 ms gives 1 and is raised to 3, as is a missing delay.
    out.FrameDelay = std::max(3, delayMs / 10);
    return true;
}

void TImageFrameSource::Split(const QImage& image, QImage& picture, QImage& mask)
{
    const int w = image.width(), h = image.height();
    picture = QImage(w, h, QImage::Format_BGR888);
    mask = QImage(w, h, QImage::Format_BGR888);
    if (!image.hasAlphaChannel()) {
        picture = image.convertToFormat(QImage::Format_BGR888);
        mask.fill(Qt::white);
        return;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uint8_t* p = picture.scanLine(y);
        uint8_t* m = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Black with alpha 128 gives (255 * 127 + 127) / 255 = 127; a fully transparent pixel
            // turns white whatever its colour.
            const QRgb c = s[x];
            const int a = qAlpha(c), ia = 255 - a;
            // The colour painted over a white canvas, rounded.
            p[0] = uint8_t((qBlue(c) * a + 255 * ia + 127) / 255);
            p[1] = uint8_t((qGreen(c) * a + 255 * ia + 127) / 255);
            p[2] = uint8_t((qRed(c) * a + 255 * ia + 127) / 255);
            m[0] = m[1] = m[2] = uint8_t(a);
            p += 3;
            m += 3;
        }
    }
}
