// The effect dialog's rules without widgets: the region read from the
// selection frame, whether it is the whole picture, what OK stores and what
// Cancel puts back.
#include "converter/effect_presenter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Runs the presenter against a real queue document, with no dialog in between. A test appends an
// entry, activates it with a source size, changes the frame or the values, and reads the outcome
// from the presenter, the queue row or the emitted blocks. Activate comes first, since it ties the
// presenter to an entry and fixes the picture size by which view coordinates are scaled. The
// presenter is built from doc, so doc has to stay declared before it.
struct EffectPresenterTest : ::testing::Test {
    QuorvaneDocument doc;
    TEffectPresenter presenter{doc};

    QModelIndex Add(const TTree& e = {})
    {
        return doc.Queue.AppendEntry(e);
    }
};

}  // namespace

TEST_F(EffectPresenterTest, TheRegionFollowsTheFrameAndTellsWhenItIsTheWholePicture)
{
    struct Case {
        QSize source;
        QRectF frame;  // empty: as opened
        // Both rectangles hold edges, not sizes. In the third case the frame 10.4, 20.6 sized 89.6
        // × 29.4 ends at 100, 50; rounding gives the band {10, 21, 100, 50}, and doubling that
        // gives the region {20, 42, 200, 100}.
        TEffectRect region;
        TEffectRect band;
        bool whole;
    };
    // 560 × 418 fills the 280 × 209 view at half size; 1920 × 1080 is
    // letterboxed to 280 × 157 at y 26.
    const Case cases[] = {
        {{560, 418}, {}, {0, 0, 560, 418}, {0, 0, 280, 209}, true},
        {{560, 418}, {0, 0, 140, 100}, {0, 0, 280, 200}, {0, 0, 140, 100}, false},  // top-left corner, smaller
        {{560, 418}, {10.4, 20.6, 89.6, 29.4}, {20, 42, 200, 100}, {10, 21, 100, 50}, false},
        {{560, 418}, {200, 150, 200, 200}, {400, 300, 560, 418}, {200, 150, 280, 209}, false},  // kept on the picture
        {{1920, 1080}, {}, {0, 0, 1920, 1080}, {0, 26, 280, 183}, true},
        {{1920, 1080}, {0, 26, 280, 156}, {0, 0, 1920, 1073}, {0, 26, 280, 182}, false},  // one shown row short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << 'x' << c.source.height() << ' ' << c.frame.x() << ','
                                        << c.frame.y());
        // Each case needs a new entry, because an entry that was accepted before opens with its
        // stored frame.
        const QModelIndex entry = Add();
        ASSERT_TRUE(presenter.Activate(entry, c.source));
        if (!c.frame.isEmpty())
            presenter.SetFrame(c.frame);
        EXPECT_EQ(presenter.Region(), c.region);
        presenter.Accept();
        const TTree& e = doc.Queue.Row(entry);
        EXPECT_EQ(e.EffectRect, c.region);
        EXPECT_EQ(e.EffectBand, c.band);
        EXPECT_EQ(e.EffectWholeFrame, c.whole);
        // The two scales differ when the view height is rounded: 1920 / 280 is about 6.857, while
        // 1080 / 157 is about 6.879.
        EXPECT_DOUBLE_EQ(e.EffectScaleX, double(c.source.width()) / presenter.PictureRect().width());
        EXPECT_DOUBLE_EQ(e.EffectScaleY, double(c.source.height()) / presenter.PictureRect().height());
    }
}

TEST_F(EffectPresenterTest, ANewEntryOpensAtZeroAndAStoredOneWithItsFrameAndValues)
{
    const QModelIndex entry = Add();
    ASSERT_TRUE(presenter.Activate(entry, QSize(560, 418)));
    for (int k = 0; k < TEffectPresenter::kTabs; ++k)
        EXPECT_EQ(presenter.Value(k), 0) << k;
    EXPECT_EQ(presenter.Frame(), QRectF(0, 0, 280, 209));

    presenter.SetFrame(QRectF(40, 30, 100, 60));
    presenter.SetValue(4, 7);      // Blur
    presenter.SetValue(3, 99);     // Mosaic stops at 30
    presenter.SetValue(11, -300);  // Blue stops at -255
    presenter.Accept();
    const TTree& e = doc.Queue.Row(entry);
    EXPECT_EQ(e.Blur, 7);
    EXPECT_EQ(e.Mosaic, 30);
    EXPECT_EQ(e.Blue, -255);
    // The frame ends at 140, 90 in the view, and at half size every edge doubles.
    EXPECT_EQ(e.EffectRect, (TEffectRect{80, 60, 280, 180}));

    // Activating the same entry again has to rebuild frame and values from what Accept stored in
    // the row.
    ASSERT_TRUE(presenter.Activate(entry, QSize(560, 418)));
    EXPECT_EQ(presenter.Frame(), QRectF(40, 30, 100, 60));
    EXPECT_EQ(presenter.Value(4), 7);
    EXPECT_EQ(presenter.Value(3), 30);
    EXPECT_EQ(presenter.Value(11), -255);
    // "Restore" under the view, a tab's "Restore" and "Default".
    presenter.RestoreFrame();
    EXPECT_EQ(presenter.Region(), (TEffectRect{0, 0, 560, 418}));
    presenter.RestoreValue(4);
    EXPECT_EQ(presenter.Value(4), 0);
    // Restoring one tab leaves the others alone, so Mosaic keeps its 30 until Default clears them
    // all.
    EXPECT_EQ(presenter.Value(3), 30);
    presenter.Default();
    for (int k = 0; k < TEffectPresenter::kTabs; ++k)
        EXPECT_EQ(presenter.Value(k), 0) << k;
}

TEST_F(EffectPresenterTest, CancelPutsBackTheBlockOfActivation)
{
    TTree stored;
    stored.EffectOn = true;
    stored.Brightness = 40;
    stored.OldFilm = 12;
    stored.EffectRect = {20, 40, 200, 100};
    stored.EffectBand = {10, 20, 100, 50};
    // Scale 2 fits a 560 × 418 source and makes the stored band times two equal the stored region.
    stored.EffectScaleX = stored.EffectScaleY = 2;
    const QModelIndex entry = Add(stored);
    // This is a copy of the effect part of the row, taken before Activate because later steps
    // write to the row itself.
    const TEffectBlock before = doc.Queue.Row(entry);
    ASSERT_TRUE(presenter.Activate(entry, QSize(560, 418)));
    // Every refresh writes the band and the whole-picture flag at once.
    presenter.SetFrame(QRectF(0, 0, 280, 209));
    EXPECT_TRUE(doc.Queue.Row(entry).EffectWholeFrame);
    EXPECT_EQ(doc.Queue.Row(entry).EffectBand, (TEffectRect{0, 0, 280, 209}));
    presenter.SetValue(0, -100);
    presenter.SetValue(8, 0);
    presenter.Cancel();
    EXPECT_EQ(static_cast<const TEffectBlock&>(doc.Queue.Row(entry)), before);
}

TEST_F(EffectPresenterTest, ThePreviewGetsEveryChangeAndNewLinesOnlyForOldFilm)
{
    const QModelIndex entry = Add();
    ASSERT_TRUE(presenter.Activate(entry, QSize(560, 418)));
    QSignalSpy blocks(&presenter, &TEffectPresenter::blockChanged);
    presenter.SetValue(4, 3);
    presenter.SetValue(8, 10);  // Old Film
    presenter.SetFrame(QRectF(0, 0, 50, 50));
    presenter.SetValue(4, 3);  // no change, nothing to redraw
    // Four calls make three signals, as setting Blur to 3 again is silent.
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0][0].value<TEffectBlock>().Blur, 3);
    EXPECT_FALSE(blocks[0][1].toBool());
    EXPECT_EQ(blocks[1][0].value<TEffectBlock>().OldFilm, 10);
    EXPECT_TRUE(blocks[1][1].toBool());
    // A signal carries the whole block, not just the change, so the last one still holds the Blur
    // and Old Film values set earlier.
    const TEffectBlock last = blocks[2][0].value<TEffectBlock>();
    EXPECT_FALSE(blocks[2][1].toBool());
    EXPECT_EQ(last.EffectRect, (TEffectRect{0, 0, 100, 100}));
    EXPECT_FALSE(last.EffectWholeFrame);  // the preview applies the region as it stands
    EXPECT_EQ(last.Blur, 3);
    EXPECT_EQ(last.OldFilm, 10);
}
