#pragma once
// A picture layer: a still or animated picture with its transparency,
// scaled, optionally fitted to the frame width, tiled, turned about its
// centre, mixed with the video by one of nine blend modes at the layer's
// opacity.
//
// Ownership: the layer owns its picture, mask, key records and the work
// copies it caches between frames (the resized picture and mask are kept
// while the picture and the drawn size stay the same; a turned tile pattern
// while the pattern, its angle and the frame size stay). LayerList owns the
// layer.
//
// Threads: as every layer (see layer.h): Draw runs on the compositor's
// thread or, from an editor, on the interface thread, never both at once.
#include "watermark/layers/image_frame_source.h"
#include "watermark/layers/image_packed_blend.h"
#include "watermark/layers/keyed_layer.h"
#include "watermark/layers/my_image_layer.h"

#include <QImage>
#include <QString>

class TImageLayer : public TKeyedLayer<TMyIMAGE_LAYER> {
public:
    // Loads frame 0 of FileName; when the file is missing or unreadable the
    // layer keeps copies of the given Picture and Mask instead (a missing
    // or mismatched mask counts as opaque).
    TImageLayer(const QImage& Picture, const QString& FileName, const QImage& Mask);

    QString FileName;
    QImage Picture;          // current frame over white, Format_BGR888
    QImage Mask;             // its alpha as grey (white = opaque), Format_BGR888
    bool Animated = false;   // the file holds two or more frames
    bool KeepLooping = true; // an animation starts over after its last frame
    int FrameDelay = 3;      // hundredths of a second between frames, at least 3
    int FrameIndex = 0;      // frame of the file now held in Picture
    int FrameCount = 0;      // frames in the file

    // Loads frame n of FileName (frame 0 unless Animated is already set) into
    // Picture and Mask and takes the file's frame count and delay. Returns
    // false and changes nothing when the name is empty, the file does not
    // exist or the frame cannot be read. Does not touch FrameIndex.
    bool LoadFrame(int n);

    void Draw(QImage& Frame, bool Final, int64_t Time) override;
    // The file name, the frame held now (pictures are shared until either
    // side changes them), the animation state, settings and keys; the clone
    // opens the file again itself when its animation moves on. No resized or
    // packed pictures.
    std::unique_ptr<TLayer> Clone() const override;

private:
    struct TCloneTag {};
    explicit TImageLayer(TCloneTag) : TKeyedLayer(LayerImage) {}

    void AdvanceAnimation(int64_t elapsed);
    void UpdateScaled(int w, int h);
    void DrawNormal(QImage& frame, int x, int y, int opacity);
    void DrawTiled(QImage& frame, int opacity);
    const TPackedPicture& Packed();

    TImageFrameSource source_;

    // The picture and grey mask at the drawn size, rebuilt only when the
    // picture, the mask or the size changes (keys are QImage::cacheKey()).
    QImage scaled_;
    QImage scaledMask_;
    qint64 scaledPictureKey_ = -1;
    qint64 scaledMaskKey_ = -1;
    // The same in the layout of the fast Normal-mode blend, made on first use.
    TPackedPicture packed_;

    // A turned tile pattern sampled onto a frame-sized packed picture. It is
    // made when the same pattern (packed picture, periods, angle, frame
    // size) is drawn a second time in a row, and kept while it stays, so a
    // still tiled layer costs one plain blend a frame; a turn that changes
    // every frame (keys) is walked directly instead.
    struct TTurnedTilesKey {
        qint64 Picture = -1;
        int PeriodX = 0, PeriodY = 0;
        double Angle = 0.0;
        QSize Frame;
        bool operator==(const TTurnedTilesKey&) const = default;
    };
    TPackedPicture turnedTiles_;
    TTurnedTilesKey turnedTilesKey_; // what turnedTiles_ holds
    TTurnedTilesKey lastTurnedKey_;  // the pattern drawn last
};
