#include "watermark/layers/apng_reader.h"

#include "services/rounding.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";

uint32_t Be32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t Be16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    return uint16_t(p[0] << 8 | p[1]);
}

void PutBe32(QByteArray& b, uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The CRC-32 of PNG chunks (Qt does not offer it; the decoder checks it).
uint32_t Crc32(const char* data, qsizetype n, uint32_t crc = 0xFFFFFFFFu)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (qsizetype i = 0; i < n; ++i)
        crc = table[(crc ^ uint8_t(data[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

void PutChunk(QByteArray& png, const char* type, const char* data, qsizetype n)
{
    PutBe32(png, uint32_t(n));
    const qsizetype start = png.size();
    png.append(type, 4).append(data, n);
    PutBe32(png, Crc32(png.constData() + start, n + 4) ^ 0xFFFFFFFFu);
}

// s over d, both straight (not premultiplied) ARGB.
QRgb Over(QRgb s, QRgb d)
{
    const int sa = qAlpha(s);
    if (sa == 255)
        return s;
    if (sa == 0)
        return d;
    const int k = qAlpha(d) * (255 - sa); // the part of d left, times 255
    const int a255 = sa * 255 + k;
    auto mix = [&](int cs, int cd) { return (cs * sa * 255 + cd * k + a255 / 2) / a255; };
    return qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)), (a255 + 127) / 255);
}

} // namespace

bool TApngReader::Open(const QString& fileName)
{
    *this = TApngReader();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes || file.read(8) != QByteArray(Signature, 8))
        return false;
    // Still pictures are told by their chunk headers alone: the animation
    // control comes before the image data.
    for (;;) {
        const QByteArray head = file.read(8);
        if (head.size() < 8 || head.mid(4, 4) == "IDAT" || head.mid(4, 4) == "IEND")
            return false;
        if (head.mid(4, 4) == "acTL")
            break;
        if (!file.seek(file.pos() + qint64(Be32(head, 0)) + 4))
            return false;
    }
    if (!file.seek(0))
        return false;
    return Load(file.readAll());
}

bool TApngReader::Load(QByteArray bytes)
{
    *this = TApngReader();
    if (bytes.size() > MaxFileBytes || !bytes.startsWith(QByteArrayView(Signature, 8)))
        return false;
    bytes_ = std::move(bytes);
    bool animated = false, imageData = false, defaultIsFrame = false;
    qsizetype pos = 8;
    while (pos + 12 <= bytes_.size()) {
        const uint32_t length = Be32(bytes_, pos);
        const QByteArray type = bytes_.mid(pos + 4, 4);
        if (length > 0x7FFFFFFFu || qsizetype(length) > bytes_.size() - pos - 12)
            break; // a truncated file: keep the frames that are whole
        const TChunk chunk{type, pos + 8, qsizetype(length)};
        pos += 12 + qsizetype(length);
        if (type == "IHDR") {
            if (length != 13)
                break; // damaged: found no IHDR, the file is refused below
            ihdr_ = bytes_.mid(chunk.Offset, 13);
            width_ = int(std::min<uint32_t>(Be32(ihdr_, 0), 0x7FFFFFFF));
            height_ = int(std::min<uint32_t>(Be32(ihdr_, 4), 0x7FFFFFFF));
        } else if (type == "acTL") {
            animated = !imageData; // after the image data it does not count
        } else if (type == "fcTL") {
            if (length != 26)
                break;
            const qsizetype o = chunk.Offset;
            TFrame f;
            f.Width = int(std::min<uint32_t>(Be32(bytes_, o + 4), 0x7FFFFFFF));
            f.Height = int(std::min<uint32_t>(Be32(bytes_, o + 8), 0x7FFFFFFF));
            f.X = int(std::min<uint32_t>(Be32(bytes_, o + 12), 0x7FFFFFFF));
            f.Y = int(std::min<uint32_t>(Be32(bytes_, o + 16), 0x7FFFFFFF));
            const int num = Be16(bytes_, o + 20), den = Be16(bytes_, o + 22);
            // A denominator of 0 means hundredths.
            f.DelayMs = RoundHalfEvenInt(num * 1000.0 / (den == 0 ? 100 : den));
            // Unknown rules are read as the plain ones (keep, replace).
            f.Dispose = uint8_t(bytes_[o + 24]) <= 2 ? uint8_t(bytes_[o + 24]) : 0;
            f.Blend = uint8_t(bytes_[o + 25]) == 1 ? 1 : 0;
            if (!imageData && frames_.empty())
                defaultIsFrame = true;
            frames_.push_back(std::move(f));
        } else if (type == "IDAT") {
            imageData = true;
            if (defaultIsFrame)
                frames_.front().Data.push_back(chunk);
        } else if (type == "fdAT") {
            if (length > 4 && !frames_.empty())
                frames_.back().Data.push_back(TChunk{type, chunk.Offset + 4, chunk.Length - 4});
        } else if (type == "IEND") {
            break;
        } else if (!imageData && type != "acTL") {
            shared_.push_back(chunk); // PLTE, tRNS, gamma and colour chunks
        }
    }
    // Frames whose data is missing (a cut file) end the animation.
    while (!frames_.empty() && frames_.back().Data.empty())
        frames_.pop_back();
    // A canvas beyond what Qt's readers allow for one picture is refused, as
    // they refuse such a picture: a damaged header must not claim the memory.
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    // Four bytes a pixel, compared by division: the product of two sizes
    // below 2^31 fits in 64 bits, four times it need not.
    const bool tooLarge = limit > 0 && qint64(width_) * height_ > limit / 4;
    if (!animated || ihdr_.isEmpty() || width_ < 1 || height_ < 1 || tooLarge || frames_.empty()) {
        *this = TApngReader();
        return false;
    }
    return true;
}

QImage TApngReader::Decode(const TFrame& frame) const
{
    QByteArray png(Signature, 8);
    // The file's header with the frame's size.
    QByteArray ihdr;
    PutBe32(ihdr, uint32_t(frame.Width));
    PutBe32(ihdr, uint32_t(frame.Height));
    ihdr += ihdr_.mid(8);
    PutChunk(png, "IHDR", ihdr.constData(), ihdr.size());
    for (const TChunk& c : shared_)
        PutChunk(png, c.Type.constData(), bytes_.constData() + c.Offset, c.Length);
    for (const TChunk& c : frame.Data)
        PutChunk(png, "IDAT", bytes_.constData() + c.Offset, c.Length);
    PutChunk(png, "IEND", nullptr, 0);
    QImage image;
    if (!image.loadFromData(png, "PNG") || image.size() != QSize(frame.Width, frame.Height))
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void TApngReader::Restart()
{
    canvas_ = QImage(width_, height_, QImage::Format_ARGB32);
    canvas_.fill(0); // transparent black
    next_ = 0;
}

QImage TApngReader::Read(int n, int& delayMs)
{
    if (n < 0 || n >= FrameCount())
        return QImage();
    if (n < next_ || canvas_.isNull())
        Restart();
    if (canvas_.isNull())
        return QImage(); // a canvas too large to hold
    QImage out;
    while (next_ <= n) {
        const TFrame& f = frames_[size_t(next_)];
        if (f.Width < 1 || f.Height < 1 || qint64(f.X) + f.Width > width_ || qint64(f.Y) + f.Height > height_)
            return QImage(); // a frame outside the canvas: damaged
        const QRect region(f.X, f.Y, f.Width, f.Height);
        const QImage picture = Decode(f);
        if (picture.isNull())
            return QImage(); // next_ stays: the frame is tried again next time
        // The first frame cannot go back to before itself: it clears.
        const int dispose = (next_ == 0 && f.Dispose == 2) ? 1 : f.Dispose;
        const QImage before = dispose == 2 ? canvas_.copy(region) : QImage();
        for (int y = 0; y < f.Height; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(canvas_.scanLine(f.Y + y)) + f.X;
            for (int x = 0; x < f.Width; ++x)
                d[x] = f.Blend == 1 ? Over(s[x], d[x]) : s[x];
        }
        if (next_ == n) {
            out = canvas_.copy();
            delayMs = f.DelayMs;
        }
        for (int y = 0; y < f.Height && dispose != 0; ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(canvas_.scanLine(f.Y + y)) + f.X;
            if (dispose == 1)
                std::fill(d, d + f.Width, QRgb(0));
            else
                std::copy_n(reinterpret_cast<const QRgb*>(before.constScanLine(y)), f.Width, d);
        }
        ++next_;
    }
    return out;
}
