// The crop dialog without widgets: the picture rectangle and scales, the
// frame mapped to source pixels, typed edges, "Default" and what OK stores.
#include "converter/crop_presenter.h"

#include <array>
#include <gtest/gtest.h>

namespace {

struct CropTest : ::testing::Test {
    QuorvaneDocument doc;
    TCropPresenter crop{doc};
    QModelIndex entry;

    void SetUp() override { entry = doc.Queue.AppendEntry(TTree{}); }
    TTree& Row() { return doc.Queue.Row(entry); }
    // Columns coloured by their number, so a copy shows where it came from.
    static QImage Picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, 7));
        return image;
    }
};

}  // namespace

TEST_F(CropTest, ANeverCroppedFileOpensWholeAndOkStoresTheWholePicture)
{
    ASSERT_TRUE(crop.Activate(entry, Picture(720, 540)));
    EXPECT_EQ(crop.PictureRect(), QRect(1, 0, 278, 209));  // 4:3 fitted into 280 × 209
    EXPECT_DOUBLE_EQ(crop.ScaleX(), 720.0 / 278);
    EXPECT_DOUBLE_EQ(crop.ScaleY(), 540.0 / 209);
    const TCropView& v = crop.View();
    EXPECT_EQ(v.Frame, QRectF(1, 0, 278, 209));
    EXPECT_EQ((std::array{v.Left, v.Right, v.Top, v.Bottom}), (std::array{0, 720, 0, 540}));
    EXPECT_EQ(v.Width, 720);
    EXPECT_EQ(v.Height, 540);
    EXPECT_EQ(v.Kept.size(), QSize(720, 540));

    crop.Accept();
    EXPECT_EQ(Row().CropEdges, (TCropEdges{0, 720, 0, 540}));
    EXPECT_EQ(Row().CropRect, (TCropEdges{0, 720, 0, 540}));
    EXPECT_EQ(Row().CropBand, (TCropEdges{1, 279, 0, 209}));
    EXPECT_DOUBLE_EQ(Row().CropScaleX, 720.0 / 278);
}

TEST_F(CropTest, TypedEdgesKeepTheirDistanceAndReopenWhereTheyWere)
{
    ASSERT_TRUE(crop.Activate(entry, Picture(720, 540)));
    crop.TypeRight(704);
    EXPECT_EQ(crop.View().Right, 704);
    crop.TypeLeft(700);  // within 10 of the right edge: pushed back to 20
    EXPECT_EQ(crop.View().Left, 684);
    EXPECT_EQ(crop.View().Right, 704);
    EXPECT_EQ(crop.View().Width, 20);
    EXPECT_EQ(crop.View().Kept.pixel(0, 0), qRgb(684 % 256, 0, 7));

    crop.TypeBottom(5);  // not 10 below the top edge
    EXPECT_EQ(crop.View().Bottom, 20);
    crop.TypeTop(9999);  // never past the picture, then pushed back
    EXPECT_EQ(crop.View().Top, 0);
    // Typed edges stand as typed, though a shown pixel is 2.58 source ones.
    crop.TypeBottom(301);
    crop.TypeTop(100);
    EXPECT_EQ(crop.View().Top, 100);
    EXPECT_EQ(crop.View().Bottom, 301);
    EXPECT_EQ(crop.View().Kept.size(), QSize(20, 201));
    crop.SetPicture(Picture(720, 540));  // a new picture of the preview keeps them
    EXPECT_EQ(crop.View().Bottom, 301);
    crop.Accept();
    EXPECT_EQ(Row().CropEdges, (TCropEdges{684, 704, 100, 301}));
    EXPECT_EQ(Row().CropRect, (TCropEdges{684, 704, 100, 301}));

    // Moving the frame reads the edges from it again.
    crop.SetFrame(QRectF(QPointF(265, 31), QPointF(273, 116)));
    EXPECT_EQ((TCropEdges{crop.View().Left, crop.View().Right, crop.View().Top, crop.View().Bottom}),
              (TCropEdges{684, 704, 80, 300}));
    crop.Accept();
    const TCropEdges stored = Row().CropEdges;

    // Opened again: the same frame and edges.
    TCropPresenter again(doc);
    ASSERT_TRUE(again.Activate(entry, Picture(720, 540)));
    EXPECT_EQ((TCropEdges{again.View().Left, again.View().Right, again.View().Top, again.View().Bottom}), stored);

    // Typed edges come back as typed.
    again.TypeBottom(301);
    again.Accept();
    TCropPresenter third(doc);
    ASSERT_TRUE(third.Activate(entry, Picture(720, 540)));
    EXPECT_EQ(third.View().Bottom, 301);
    EXPECT_EQ(third.View().Top, 80);

    again.Default();
    EXPECT_EQ(again.View().Width, 720);
    EXPECT_EQ(again.View().Height, 540);
}

TEST_F(CropTest, APillarBoxedPictureMapsTheFrameLeftOfItToColumnZero)
{
    ASSERT_TRUE(crop.Activate(entry, Picture(100, 200)));
    EXPECT_EQ(crop.PictureRect(), QRect(88, 0, 104, 209));
    crop.SetFrame(QRectF(QPointF(10, -20), QPointF(140, 100)));
    const TCropView& v = crop.View();
    EXPECT_EQ(v.Left, 0);
    EXPECT_EQ(v.Top, 0);
    EXPECT_EQ(v.Right, 50);   // round((140 − 88) × 100 / 104)
    EXPECT_EQ(v.Bottom, 96);  // round(100 × 200 / 209)
    EXPECT_EQ(v.Kept.pixel(0, 0), qRgb(0, 0, 7));
    EXPECT_EQ(v.Kept.size(), QSize(50, 96));

    // A frame wholly beside the picture keeps nothing: OK would not crop.
    crop.SetFrame(QRectF(QPointF(0, 0), QPointF(80, 209)));
    EXPECT_LE(crop.View().Width, 0);
    EXPECT_FALSE(crop.Activate(entry, QImage()));
}
