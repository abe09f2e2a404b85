// ImageWriter: every snapshot format is written and read back, and bad
// targets give an error and no file.
#include "media/image_writer.h"
#include "media/media_decoder.h"
#include "tests/support/unprivileged.h"
#include "tests/support/media_assert.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A picture with many colours (so GIF must choose a palette) and two flat
// patches whose colours must come back.
QImage Picture()
{
    QImage img(96, 64, QImage::Format_RGB32);
    // Red runs over x and green over y, each from 0 to 255, and blue is x + y. The top right pixel
    // (95, 0) is therefore (255, 0, 95), which the format test uses.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / 95, y * 255 / 63, (x + y) & 255));
    // The patches are large enough for lossy formats: the sample point (20, 20) lies in the 8x8
    // JPEG block from 16 to 23, wholly inside this patch, so the gradient does not bleed into it.
    for (int y = 8; y < 32; ++y)
        for (int x = 8; x < 40; ++x)
            img.setPixel(x, y, qRgb(220, 40, 30));
    for (int y = 40; y < 60; ++y)
        for (int x = 56; x < 90; ++x)
            img.setPixel(x, y, qRgb(20, 90, 200));
    return img;
}

// Reads a picture back with Qt, or with FFmpeg when this Qt has no reader
// for the format.
QImage ReadBack(const QString& path)
{
    // A failed read gives a null image, which is the signal to try the decoder. If that fails as
    // well the result is null, so callers must check it before reading pixels.
    QImageReader reader(path);
    QImage img = reader.read();
    if (!img.isNull())
        return img.convertToFormat(QImage::Format_RGB32);
    MediaDecoder dec;
    if (dec.Open(path).IsError() || !dec.DecodeNextFrame())
        return {};
    return dec.FrameImage();
}

// A file that can not be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The name serves as the file name, as the source of the format and as the test name. The
// tolerance is 0 for formats that must return exact colours; magic holds the bytes the file must
// begin with.
struct FormatCase {
    const char* name;
    ImageFileFormat format;
    int tolerance;  // per channel
    const char* magic;
};

class ImageFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormats, WritesAPictureThatReadsBack)
{
    const FormatCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ImageWriter writer;
    writer.SetJpegQuality(100);
    // The suffixes in the table are upper case, so this also proves that the lookup ignores case.
    ASSERT_EQ(ImageWriter::FormatForPath(path), c.format);
    // Snapshots are 24-bit pictures.
    ASSERT_TRUE(Succeeded(writer.Save(Picture().convertToFormat(QImage::Format_BGR888), path)));

    const QByteArray data = ReadAll(path);
    EXPECT_TRUE(data.startsWith(QByteArray(c.magic))) << c.name;
    // 0x3B is the GIF trailer, the last byte of a complete file, so a writer that was never
    // finished is caught here.
    if (c.format == ImageFileFormat::Gif) {
        EXPECT_EQ(data.back(), char(0x3B));
    }

    const QImage back = ReadBack(path);
    ASSERT_FALSE(back.isNull()) << c.name;
    EXPECT_EQ(back.size(), QSize(96, 64));
    // One point from inside each flat patch, with the colour it was painted in.
    for (auto [p, want] : {std::pair{QPoint(20, 20), qRgb(220, 40, 30)}, std::pair{QPoint(70, 50), qRgb(20, 90, 200)}}) {
        const QRgb got = back.pixel(p);
        EXPECT_NEAR(qRed(got), qRed(want), c.tolerance) << c.name;
        EXPECT_NEAR(qGreen(got), qGreen(want), c.tolerance) << c.name;
        EXPECT_NEAR(qBlue(got), qBlue(want), c.tolerance) << c.name;
    }
    // The gradient survives too (only GIF may move it to a nearby colour).
    const QRgb corner = back.pixel(95, 0);
    // For GIF the allowance is 4 + 24 = 28, so red may fall to 227; for JPEG it is 6, so 249 is
    // the lowest red accepted.
    EXPECT_NEAR(qRed(corner), 255, c.tolerance + (c.format == ImageFileFormat::Gif ? 24 : 0)) << c.name;
    // Hidden files are counted too, since a temporary file may have a name that starts with a dot.
    // The one entry is the picture itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

// The hex escape in the PNG signature ends before the P, which is no hex digit, so the four bytes
// are 0x89, P, N, G.
INSTANTIATE_TEST_SUITE_P(Snapshot, ImageFormats,
                         ::testing::Values(FormatCase{"a.JPG", ImageFileFormat::Jpeg, 6, "\xFF\xD8\xFF"},
                                           FormatCase{"a.BMP", ImageFileFormat::Bmp, 0, "BM"},
                                           FormatCase{"a.TGA", ImageFileFormat::Tga, 0, ""},
                                           FormatCase{"a.TIFF", ImageFileFormat::Tiff, 0, "II*"},
                                           FormatCase{"a.GIF", ImageFileFormat::Gif, 4, "GIF89a"},
                                           FormatCase{"a.PNG", ImageFileFormat::Png, 0, "\x89PNG"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, so a.JPG becomes a_JPG.
                             return QString::fromLatin1(info.param.name).replace('.', '_').toStdString();
                         });

TEST(ImageWriter, KeepsTransparencyWhereTheFormatHasIt)
{
    QTemporaryDir dir;
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 0));
    // Rows 0 to 14 are opaque and rows 15 to 29 keep the transparent fill. Only alpha is compared
    // in the lower half, because the colour under full transparency is invisible.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgba(200, 100, 50, 255));
    ImageWriter writer;
    for (const char* name : {"t.png", "t.tga", "t.tif"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(Succeeded(writer.Save(img, path)));
        const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(back.size(), img.size()) << name;
        EXPECT_EQ(back.pixel(5, 5), qRgba(200, 100, 50, 255)) << name;
        EXPECT_EQ(qAlpha(back.pixel(5, 25)), 0) << name;
    }
}

TEST(ImageWriter, TgaIsUncompressedTrueColour)
{
    QTemporaryDir dir;
    ImageWriter writer;
    ASSERT_TRUE(Succeeded(writer.Save(Picture(), dir.filePath("a.tga"))));
    const QByteArray data = ReadAll(dir.filePath("a.tga"));
    // The TGA header is 18 bytes long; this check must stop the test before the header bytes are
    // indexed in a short or unreadable file.
    ASSERT_GT(data.size(), 18);
    EXPECT_EQ(data[2], 2);   // image type: uncompressed true colour
    EXPECT_EQ(data[16], 24); // bits per pixel
}

TEST(ImageWriter, JpegQualityChangesTheFile)
{
    QTemporaryDir dir;
    ImageWriter writer;
    writer.SetJpegQuality(100);
    ASSERT_TRUE(Succeeded(writer.Save(Picture(), dir.filePath("best.jpg"))));
    writer.SetJpegQuality(5);
    ASSERT_TRUE(Succeeded(writer.Save(Picture(), dir.filePath("worst.jpg"))));
    // Asking for a factor of two, not just a larger file, shows that the setting really reaches
    // the encoder.
    EXPECT_GT(ReadAll(dir.filePath("best.jpg")).size(), 2 * ReadAll(dir.filePath("worst.jpg")).size());
    // Values above the range are clamped, not refused: 400 becomes 100.
    writer.SetJpegQuality(400);
    EXPECT_EQ(writer.JpegQuality(), 100);
}

TEST(ImageWriter, KnowsTheSuffixes)
{
    EXPECT_EQ(ImageWriter::FormatForPath("/x/a.jpeg"), ImageFileFormat::Jpeg);
    EXPECT_EQ(ImageWriter::FormatForPath("/x/a.Tif"), ImageFileFormat::Tiff);
    EXPECT_EQ(ImageWriter::FormatForPath("/x/a.tiff"), ImageFileFormat::Tiff);
    EXPECT_FALSE(ImageWriter::FormatForPath("/x/a.webp").has_value());
    // A file merely called jpg has no suffix, so the lookup must not take its whole name for one.
    EXPECT_FALSE(ImageWriter::FormatForPath("/x/jpg").has_value());
}

TEST(ImageWriter, BadTargetsGiveAnErrorAndNoFile)
{
    QTemporaryDir dir;
    ImageWriter writer;
    const QString missing = dir.filePath("no/such/folder/a.png");
    const MediaError noFolder = writer.Save(Picture(), missing);
    EXPECT_TRUE(noFolder.message.contains("folder does not exist")) << noFolder.message.toStdString();
    EXPECT_TRUE(noFolder.message.contains(missing));
    EXPECT_EQ(noFolder.path, missing);
    // Save must not create the missing folders on its own.
    EXPECT_FALSE(QFile::exists(missing));

    EXPECT_TRUE(Failed(writer.Save(QImage(), dir.filePath("null.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath("null.png")));
    EXPECT_TRUE(Failed(writer.Save(Picture(), dir.filePath("a.xyz"))));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.xyz")));
}

TEST(ImageWriter, NeverReplacesAFileUnlessAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.bmp");
    {
        // The inner scope closes the file, so its bytes are flushed to disk before Save looks at
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ImageWriter writer;
    // The suffix is valid and the folder writable, so the existing file is the only ground for
    // refusal, and its content must stay untouched.
    const MediaError refused = writer.Save(Picture(), path);
    EXPECT_TRUE(refused.message.contains("already exists")) << refused.message.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("keep me"));

    writer.SetOverwrite(true);
    ASSERT_TRUE(Succeeded(writer.Save(Picture(), path)));
    EXPECT_TRUE(ReadAll(path).startsWith("BM"));
    // Replacing must also leave nothing beside the target, such as a temporary or backup copy.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Saves as an unprivileged user when the tests run as the superuser, whom
// folder permissions do not bind; returns the error text ("" on success).
QString SaveAsUnprivileged(const QString& path)
{
    // The writer is created and used inside the callback, so the whole save runs with the lowered
    // rights.
    return RunUnprivileged([&] {
        ImageWriter writer;
        return writer.Save(Picture(), path).message;
    });
}

TEST(ImageWriter, ReadOnlyFolderGivesAnErrorAndNoFile)
{
    QTemporaryDir dir;
    // Readable and searchable by everyone, writable by nobody.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    const QString path = dir.filePath("shot.png");
    const QString error = SaveAsUnprivileged(path);
    // The owner's rights come back before the checks, which do not end the test early, so the
    // folder can be listed and later removed by QTemporaryDir.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(error.contains("can not be written")) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
