/*
 * Turns a QImage into the bytes of one picture file in memory, then puts those bytes on disk under
 * the wanted name. Save checks the image and the target, Encode picks the pixel layout and the
 * encoder for the format, and the result travels back as bytes or an error without a file name.
 * Save adds the path to that error, or writes the bytes to a temporary file and renames it. The
 * helpers share no state, so the order inside Save matters most: no file is created until encoding
 * has succeeded.
 */
#include "media/image_writer.h"

#include "media/av_util.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QTemporaryFile>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The encoded picture, or why there is none (the caller names the file).
using Encoded = MediaResult<QByteArray>;

// The path stays empty and the frame number is -1, because the encoders never learn the target;
// Save builds the final error from message and ffmpegText.
Encoded EncodingFailed(const QString& message, const QString& ffmpegText = {})
{
    return Encoded{{}, MediaError{message, {}, -1, ffmpegText}};
}

// One picture through an FFmpeg image encoder. The image must already be in
// the layout of pixFmt (bytes as QImage stores them).
Encoded EncodeStill(const QImage& img, AVCodecID id, AVPixelFormat pixFmt, const char* optName, const char* optValue)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        return EncodingFailed(QStringLiteral("No encoder for ") + QString::fromUtf8(avcodec_get_name(id)));
    av::CodecPtr ctx = av::MakeCodec(codec);
    av::FramePtr frame = av::MakeFrame();
    av::PacketPtr pkt = av::MakePacket();
    if (!ctx || !frame || !pkt)
        return EncodingFailed(QStringLiteral("Out of memory"), av::ErrorText(AVERROR(ENOMEM)));
    // Size, pixel format and time base have to be set before avcodec_open2. A single picture has
    // no real timing, so the time base only has to be a valid fraction.
    ctx->width = img.width();
    ctx->height = img.height();
    ctx->pix_fmt = pixFmt;
    ctx->time_base = AVRational{1, 25};
    av::Dictionary opts;
    // A failed option skips the opening and shares its error return. Without an option name, err
    // starts at 0 and opts stays empty.
    int err = optName ? opts.Set(optName, optValue) : 0;
    if (err >= 0)
        err = avcodec_open2(ctx.get(), codec, opts.Address());
    if (err < 0)
        return EncodingFailed(
            QStringLiteral("Can not open the %1 encoder (%2)").arg(QString::fromUtf8(codec->name), av::ErrorText(err)),
            av::ErrorText(err));
    frame->format = pixFmt;
    frame->width = img.width();
    frame->height = img.height();
    // The buffer is sized from the format, width and height set just above, so those must come
    // first.
    if ((err = av_frame_get_buffer(frame.get(), 0)) < 0)
        return EncodingFailed(QStringLiteral("Out of memory (%1)").arg(av::ErrorText(err)), av::ErrorText(err));
    // Bytes of real pixels in a row, without padding: 5 pixels of BGR24 make 15, while QImage pads
    // each row to 16 and the frame may pad further. Rows are therefore copied one by one, each
    // side stepping by its own stride.
    const int rowBytes = av_image_get_linesize(pixFmt, img.width(), 0);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(frame->data[0] + size_t(y) * frame->linesize[0], img.constScanLine(y), size_t(rowBytes));
    if (pixFmt == AV_PIX_FMT_PAL8) {
        // FFmpeg's palette is 256 native-endian 0xAARRGGBB words, as QRgb.
        auto* pal = reinterpret_cast<uint32_t*>(frame->data[1]);
        const QList<QRgb> table = img.colorTable();
        // A table shorter than 256 is filled up with opaque black, so no palette entry is left
        // uninitialised.
        for (int i = 0; i < 256; ++i)
            pal[i] = i < table.size() ? table[i] : 0xff000000u;
    }
    frame->pts = 0;
    QByteArray out;
    err = avcodec_send_frame(ctx.get(), frame.get());
    // The null frame says that no more input follows. Without it the loop below could stop at
    // EAGAIN instead of the end of the stream.
    if (err >= 0)
        err = avcodec_send_frame(ctx.get(), nullptr);
    while (err >= 0) {
        err = avcodec_receive_packet(ctx.get(), pkt.get());
        if (err < 0)
            break;
        out.append(reinterpret_cast<const char*>(pkt->data), pkt->size);
        av_packet_unref(pkt.get());
    }
    // AVERROR_EOF is the successful way out of the loop, since it means the encoder is fully
    // drained. Any other code, or an end without a single byte, is a failure.
    if (err != AVERROR_EOF || out.isEmpty()) {
        const QString why = av::ErrorText(err < 0 ? err : AVERROR_BUG);
        return EncodingFailed(QStringLiteral("Encoding the picture failed (%1)").arg(why), why);
    }
    return Encoded{out, {}};
}

// A 256-colour picture for GIF: the exact colours when there are no more
// than 256, otherwise a median-cut palette over a 32-level-per-channel
// histogram, every pixel mapped to the nearest entry. Far closer to a video
// picture than a fixed colour cube.
QImage ToIndexed(const QImage& source)
{
    // RGB32 gives one QRgb per pixel, which the row casts below rely on; transparency is lost
    // here.
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    QImage out(w, h, QImage::Format_Indexed8);
    if (out.isNull())
        return out;

    // Maps each colour to its palette index, numbered in order of first appearance.
    QHash<QRgb, int> exact;
    bool few = true;
    for (int y = 0; y < h && few; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The top byte is forced to opaque so that it cannot make two equal colours count as
            // different.
            const QRgb c = row[x] | 0xff000000u;
            if (!exact.contains(c)) {
                // The 257th distinct colour ends the scan: the break leaves the row and few stops
                // the outer loop.
                if (exact.size() == 256) {
                    few = false;
                    break;
                }
                exact.insert(c, int(exact.size()));
            }
        }
    }
    if (few) {
        // Turns the map round: the colour stored with index i becomes table entry i, so the
        // lookups below match the palette.
        QList<QRgb> table(exact.size());
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            table[it.value()] = it.key();
        out.setColorTable(table);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            uchar* dst = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                dst[x] = uchar(exact.value(row[x] | 0xff000000u));
        }
        return out;
    }

    constexpr int kBins = 32 * 32 * 32;
    // Keeps the top five bits of each channel. For (200, 100, 50) these are 25, 12 and 6, giving
    // bin 25 * 1024 + 12 * 32 + 6 = 25990.
    auto binOf = [](QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); };
    std::vector<uint32_t> count(kBins, 0);
    // Three sums per bin, of the full 8-bit values, so averages are finer than the bins. They are
    // 64 bits wide because 255 times about 16.8 million pixels already passes the 32-bit range.
    std::vector<uint64_t> sum(size_t(kBins) * 3, 0);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int b = binOf(row[x]);
            ++count[b];
            sum[size_t(b) * 3] += qRed(row[x]);
            sum[size_t(b) * 3 + 1] += qGreen(row[x]);
            sum[size_t(b) * 3 + 2] += qBlue(row[x]);
        }
    }
    std::vector<int> used;
    for (int b = 0; b < kBins; ++b)
        if (count[b])
            used.push_back(b);
    // Divides by the bin's count, so it may be called only for bins listed in used.
    auto mean = [&](int b) {
        const uint64_t n = count[b];
        return qRgb(int(sum[size_t(b) * 3] / n), int(sum[size_t(b) * 3 + 1] / n), int(sum[size_t(b) * 3 + 2] / n));
    };
    // Median cut: split the box with the most pixels along its widest
    // channel at the pixel median until there are 256 boxes.
    struct Box {
        std::vector<int> bins;
        uint64_t pixels = 0;
    };
    auto channel = [](int b, int ch) { return ch == 0 ? (b >> 10) & 31 : ch == 1 ? (b >> 5) & 31 : b & 31; };
    std::vector<Box> boxes(1);
    boxes[0].bins = used;
    for (int b : used)
        boxes[0].pixels += count[b];
    while (boxes.size() < 256) {
        int pick = -1;
        // A box with a single bin cannot be split and is passed over, however many pixels it
        // holds. More than 256 colours can still share fewer than 256 bins, so the palette may end
        // up shorter.
        for (int i = 0; i < int(boxes.size()); ++i)
            if (boxes[i].bins.size() > 1 && (pick < 0 || boxes[i].pixels > boxes[pick].pixels))
                pick = i;
        if (pick < 0)
            break;  // every box is a single bin
        // This reference is valid only until the push_back below, which may move the boxes; all
        // changes to box have to come before it.
        Box& box = boxes[pick];
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        for (int b : box.bins)
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], channel(b, ch));
                hi[ch] = std::max(hi[ch], channel(b, ch));
            }
        int axis = 0;
        for (int ch = 1; ch < 3; ++ch)
            if (hi[ch] - lo[ch] > hi[axis] - lo[axis])
                axis = ch;
        std::sort(box.bins.begin(), box.bins.end(),
                  [&](int a, int b) { return channel(a, axis) < channel(b, axis); });
        uint64_t acc = 0;
        // The cut stays between 1 and size - 1, so neither half is empty. With counts 1, 1, 1, 9
        // the running sum never reaches half of 12 and the cut ends at 3, leaving the last bin
        // alone in the new box.
        size_t cut = 1;
        for (size_t i = 0; i + 1 < box.bins.size(); ++i) {
            acc += count[box.bins[i]];
            cut = i + 1;
            if (acc * 2 >= box.pixels)
                break;
        }
        Box other;
        other.bins.assign(box.bins.begin() + ptrdiff_t(cut), box.bins.end());
        box.bins.resize(cut);
        for (int b : other.bins)
            other.pixels += count[b];
        box.pixels -= other.pixels;
        boxes.push_back(std::move(other));
    }
    QList<QRgb> table;
    // Each palette entry is the average over the box's pixels, not over its bins, so frequent
    // colours weigh more.
    for (const Box& box : boxes) {
        uint64_t r = 0, g = 0, bl = 0;
        for (int b : box.bins) {
            r += sum[size_t(b) * 3];
            g += sum[size_t(b) * 3 + 1];
            bl += sum[size_t(b) * 3 + 2];
        }
        const uint64_t n = std::max<uint64_t>(1, box.pixels);
        table.append(qRgb(int(r / n), int(g / n), int(bl / n)));
    }
    // The nearest entry is searched once per used bin rather than once per pixel; all pixels of a
    // bin then share it.
    std::vector<uchar> map(kBins, 0);
    for (int b : used) {
        const QRgb c = mean(b);
        int best = 0, bestDist = INT_MAX;
        // Every entry is compared, as the nearest may belong to another box than the bin's own.
        // The distance is at most 3 * 255 * 255 = 195075, and a tie keeps the lower index.
        for (int i = 0; i < table.size(); ++i) {
            const int dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]),
                      db = qBlue(c) - qBlue(table[i]);
            const int dist = dr * dr + dg * dg + db * db;
            if (dist < bestDist) {
                bestDist = dist;
                best = i;
            }
        }
        map[b] = uchar(best);
    }
    out.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < w; ++x)
            dst[x] = map[binOf(row[x])];
    }
    return out;
}

// Writes into a memory buffer, which has no file suffix, so the format must be given by name. A
// quality of -1 leaves the choice to Qt's writer.
Encoded EncodeWithQt(const QImage& img, const char* format, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(img))
        return EncodingFailed(QStringLiteral("Encoding the picture failed (") + writer.errorString() + QLatin1Char(')'));
    return Encoded{out, {}};
}

// Converts to the exact byte order the chosen encoder is told about; for EncodeStill the QImage
// format and the AVPixelFormat must be changed together. JPEG and BMP drop transparency, while TGA
// and TIFF use a four-channel layout only when the image has an alpha channel.
Encoded Encode(const QImage& image, ImageFileFormat format, int jpegQuality)
{
    const bool alpha = image.hasAlphaChannel();
    switch (format) {
    case ImageFileFormat::Jpeg:
        return EncodeWithQt(image.convertToFormat(QImage::Format_RGB32), "jpeg", jpegQuality);
    case ImageFileFormat::Bmp:
        return EncodeWithQt(image.convertToFormat(QImage::Format_RGB32), "bmp", -1);
    case ImageFileFormat::Png:
        return EncodeWithQt(image, "png", -1);
    case ImageFileFormat::Tga:
        // Uncompressed: the run-length form is not read by every program.
        if (alpha)
            return EncodeStill(image.convertToFormat(QImage::Format_ARGB32), AV_CODEC_ID_TARGA, AV_PIX_FMT_BGRA,
                               "rle", "0");
        return EncodeStill(image.convertToFormat(QImage::Format_BGR888), AV_CODEC_ID_TARGA, AV_PIX_FMT_BGR24, "rle",
                           "0");
    case ImageFileFormat::Tiff:
        if (alpha)
            return EncodeStill(image.convertToFormat(QImage::Format_RGBA8888), AV_CODEC_ID_TIFF, AV_PIX_FMT_RGBA,
                               "compression_algo", "lzw");
        return EncodeStill(image.convertToFormat(QImage::Format_RGB888), AV_CODEC_ID_TIFF, AV_PIX_FMT_RGB24,
                           "compression_algo", "lzw");
    case ImageFileFormat::Gif: {
        const QImage indexed = ToIndexed(image);
        // A failed encoding has an empty value, so it skips the trailer and its error is returned
        // unchanged.
        Encoded data = EncodeStill(indexed, AV_CODEC_ID_GIF, AV_PIX_FMT_PAL8, nullptr, nullptr);
        // The encoder gives header and image; the trailer is the muxer's job.
        if (!data.value.isEmpty() && data.value.back() != char(0x3B))
            data.value.append(char(0x3B));
        return data;
    }
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return EncodingFailed(QStringLiteral("Unknown picture format"));
}

}  // namespace

void ImageWriter::SetJpegQuality(int quality) { jpegQuality_ = std::clamp(quality, 0, 100); }

std::optional<ImageFileFormat> ImageWriter::FormatForPath(const QString& path)
{
    // Only the text after the last dot counts: "a.b.PNG" gives png, and a name without a dot gives
    // an empty suffix and so no format.
    const QString s = QFileInfo(path).suffix().toLower();
    if (s == QLatin1String("jpg") || s == QLatin1String("jpeg"))
        return ImageFileFormat::Jpeg;
    if (s == QLatin1String("bmp"))
        return ImageFileFormat::Bmp;
    if (s == QLatin1String("tga"))
        return ImageFileFormat::Tga;
    if (s == QLatin1String("tif") || s == QLatin1String("tiff"))
        return ImageFileFormat::Tiff;
    if (s == QLatin1String("gif"))
        return ImageFileFormat::Gif;
    if (s == QLatin1String("png"))
        return ImageFileFormat::Png;
    return std::nullopt;
}

// An unknown suffix is refused before the image or the folder is looked at.
MediaError ImageWriter::Save(const QImage& image, const QString& path) const
{
    const std::optional<ImageFileFormat> format = FormatForPath(path);
    if (!format)
        return MediaError{QStringLiteral("Unknown picture format: ") + path, path, -1, {}};
    return Save(image, path, *format);
}

MediaError ImageWriter::Save(const QImage& image, const QString& path, ImageFileFormat format) const
{
    av::RouteLogToProject();
    auto Fail = [&](const QString& text, const QString& why = {}) { return MediaError{text, path, -1, why}; };
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return Fail(QStringLiteral("There is no picture to save: ") + path);
    const QFileInfo target(path);
    // A path ending in a slash has an empty file name and is refused here too.
    if (path.isEmpty() || target.fileName().isEmpty())
        return Fail(QStringLiteral("No file name: ") + path);
    // A bare name such as "shot.png" resolves to the current directory.
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("The folder does not exist: ") + path);
    // Comes before the tests on the kind of target, so without overwriting a folder of that name
    // is also reported as already existing.
    if (target.exists() && !overwrite_)
        return Fail(QStringLiteral("The file already exists: ") + path);
    // Only a picture file is replaced, never a folder or a named pipe.
    if (target.isDir())
        return Fail(QStringLiteral("Is a folder: ") + path);
    if (target.exists() && !target.isFile())
        return Fail(QStringLiteral("Not a regular file: ") + path);

    const Encoded encoded = Encode(image, format, jpegQuality_);
    // An encoder that reports success but gives no bytes counts as failed, so an empty file is
    // never written.
    if (!encoded.Ok() || encoded.value.isEmpty())
        return Fail((encoded.Ok() ? QStringLiteral("Encoding the picture failed") : encoded.error.message) +
                        QStringLiteral(": ") + path,
                    encoded.error.ffmpegText);
    const QByteArray& data = encoded.value;

    // Created in the target folder so that the rename stays within one directory; the X's are
    // replaced to make a unique name.
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".snapshot-XXXXXX")));
    if (!temp.open())
        return Fail(QStringLiteral("The folder can not be written (") + temp.errorString() + QStringLiteral("): ") + path);
    // Written bytes may still sit in Qt's buffer, so a full disk can show up only at the flush.
    if (temp.write(data) != data.size() || !temp.flush())
        return Fail(QStringLiteral("Writing the picture failed (") + temp.errorString() + QStringLiteral("): ") + path);
    // A temporary file starts out readable by its owner alone; the saved picture should be
    // readable by others as well.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    temp.close();
    // The two renames differ on purpose: QFile::rename refuses an existing target, which covers a
    // file that appeared after the earlier check.
    if (overwrite_) {
        // rename() replaces the old file in one step.
        if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
            return Fail(QStringLiteral("Can not write the file (%1): ").arg(QString::fromLocal8Bit(std::strerror(errno))) + path);
    } else if (!QFile::rename(temp.fileName(), path)) {
        // Also when someone else created the file meanwhile: it is kept.
        return Fail(QStringLiteral("Can not write the file: ") + path);
    }
    // Up to here each early return lets temp's destructor delete the temporary file.
    temp.setAutoRemove(false);  // it has become the file
    return {};
}
