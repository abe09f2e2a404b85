/*
 * Walks the blocks of a GIF without decoding pixels and notes the delay set for each image. A
 * cursor moves over the bytes; a control extension leaves its delay in pending, and the next
 * complete image takes it.
 */
#include "watermark/layers/gif_delays.h"

#include <QFile>

namespace {

class TCursor {
public:
    explicit TCursor(const QByteArray& d) : d_(d) {}
    bool Has(qsizetype n) const { return pos_ + n <= d_.size(); }
    int Byte() { return Has(1) ? uint8_t(d_[pos_++]) : -1; }
    bool Skip(qsizetype n)
    {
        if (!Has(n))
            return false;
        pos_ += n;
        return true;
    }
    // Does not check the range, so the caller must have made sure with Has that both bytes exist.
    int U16(qsizetype at) const { return uint8_t(d_[at]) | (uint8_t(d_[at + 1]) << 8); }
    qsizetype Pos() const { return pos_; }
    // Skips a chain of data sub-blocks up to its zero terminator.
    bool SkipSubBlocks()
    {
        for (;;) {
            const int n = Byte();
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!Skip(n))
                return false;
        }
    }

private:
    const QByteArray& d_;
    qsizetype pos_ = 0;
};

int ColourTableBytes(int packed)
{
    // The low three bits give the size: 0xF7 holds 7, so 3 * 2^8 = 768 bytes follow. Without the
    // top bit there is no table.
    return (packed & 0x80) ? 3 * (1 << ((packed & 0x07) + 1)) : 0;
}

} // namespace

std::vector<int> GifFrameDelays(const QByteArray& data)
{
    std::vector<int> delays;
    if (data.size() < 13 || !data.startsWith("GIF8"))
        return delays;
    TCursor c(data);
    c.Skip(10); // signature, version, logical screen width and height
    const int packed = c.Byte();
    if (!c.Skip(2) || !c.Skip(ColourTableBytes(packed)))
        return delays;
    int pending = -1; // the delay of the next image
    for (;;) {
        const int block = c.Byte();
        if (block == 0x21) { // extension
            const int label = c.Byte();
            // Only looks ahead; the position stays at the size byte so that SkipSubBlocks can walk
            // the block as usual.
            if (label == 0xF9 && c.Has(6) && uint8_t(data[c.Pos()]) >= 4) {
                pending = c.U16(c.Pos() + 2); // size, packed fields, then the delay
            }
            if (label < 0 || !c.SkipSubBlocks())
                break;
        } else if (block == 0x2C) { // image descriptor
            if (!c.Has(9))
                break;
            c.Skip(8);
            const int local = c.Byte();
            // Colour table, one code-size byte, then the pixel data; an image cut off here adds no
            // entry.
            if (!c.Skip(ColourTableBytes(local)) || c.Byte() < 0 || !c.SkipSubBlocks())
                break;
            delays.push_back(pending);
            pending = -1;
        } else {
            break; // the trailer, or bytes that are not GIF blocks
        }
    }
    return delays;
}

std::vector<int> GifFrameDelaysOfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // peek does not move the position, so readAll still begins at the signature.
    if (f.peek(4) != QByteArrayLiteral("GIF8"))
        return {};
    return GifFrameDelays(f.readAll());
}
