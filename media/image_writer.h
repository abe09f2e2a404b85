#pragma once
// ImageWriter: saves a picture (a snapshot) as JPEG, BMP, TGA, TIFF, GIF or
// PNG.
//
// JPEG, BMP and PNG go through Qt's writers; TGA (uncompressed, which every
// reader takes), TIFF (LZW) and GIF (one frame, 256-colour palette, with its
// trailer) through FFmpeg's image encoders, so no optional Qt plugin is
// needed. The file appears complete or not at all: the picture is encoded
// first, written to a temporary file in the target folder and then renamed.
// An existing file is never replaced unless SetOverwrite(true).
//
// Owns nothing beyond its settings. Thread: any; one object from one thread
// at a time.
#include "media/media_error.h"

#include <QImage>
#include <QString>
#include <optional>

enum class ImageFileFormat { Jpeg, Bmp, Tga, Tiff, Gif, Png };

class ImageWriter {
public:
    // 0 … 100 (clamped); the watermark snapshot uses 100. Default 90.
    void SetJpegQuality(int quality);
    int JpegQuality() const { return jpegQuality_; }
    // Replace an existing file (default false: saving onto one fails).
    void SetOverwrite(bool overwrite) { overwrite_ = overwrite; }
    bool Overwrite() const { return overwrite_; }

    // The format named by the file's suffix, any case: .jpg/.jpeg, .bmp,
    // .tga, .tif/.tiff, .gif, .png.
    static std::optional<ImageFileFormat> FormatForPath(const QString& path);

    // Saves image in format; an error (its message naming the file) when
    // the picture is null, the folder does not exist or cannot be written,
    // the file exists, or encoding fails. No file is left behind on failure.
    MediaError Save(const QImage& image, const QString& path, ImageFileFormat format) const;
    // Same, the format taken from the suffix.
    MediaError Save(const QImage& image, const QString& path) const;

private:
    int jpegQuality_ = 90;
    bool overwrite_ = false;
};
