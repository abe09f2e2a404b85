// Layer clones, the published snapshots of the document's layer stack and
// the hooks' compositor that draws from its own clones of them.
#include "effects/effect_context.h"
#include "tests/support/busy_mark_holder.h"
#include "watermark/job/tessaline_document.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/layers/snapshot_compositor.h"
#include "watermark/layers/text_layer.h"

#include <QPainter>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr TColor Red = 0x0000FF;

QImage Grey(int w = 160, int h = 120)
{
    QImage f(w, h, QImage::Format_RGB32);
    f.fill(qRgb(60, 60, 60));
    return f;
}

std::unique_ptr<TTextLayer> Text()
{
    auto t = std::make_unique<TTextLayer>(QStringList{QStringLiteral("Mark")});
    t->Settings.TextColor = 0xFFFFFF;
    t->Settings.FontName = QStringLiteral("Arial");
    t->Settings.FontSize = 20;
    t->Settings.PosX = 5;
    t->Settings.PosY = 30;
    return t;
}

std::unique_ptr<TSignLayer> Rectangle()
{
    auto s = std::make_unique<TSignLayer>(stRectangle);
    s->Settings.Points = ToFixedPoints(QPolygonF{QPointF(10, 10), QPointF(60, 50)});
    s->Settings.LineColor = Red;
    s->Settings.LineWidth = 3;
    return s;
}

std::unique_ptr<TImageLayer> Picture()
{
    QImage p(30, 20, QImage::Format_RGB32);
    p.fill(qRgb(0, 200, 0));
    auto layer = std::make_unique<TImageLayer>(p, QString(), QImage());
    layer->Settings.PosX = 50;
    layer->Settings.PosY = 50;
    return layer;
}

// Keys at 0 s and 2 s that move the layer, so drawing evaluates them.
template <class Layer>
void TwoKeys(Layer& layer)
{
    layer.Settings.KeyTime = 0;
    layer.AddKey();
    layer.Settings.KeyTime = 2000000;
    layer.Settings.PosX += 20;
    layer.Settings.Opacity = 100;
    layer.AddKey();
}

} // namespace

TEST(LayerClone, EveryKindDrawsAsItsOriginalAndKeepsItsOwnKeys)
{
    TLayerList originals;
    originals.push_back(Text());
    originals.push_back(Rectangle());
    originals.push_back(Picture());
    TwoKeys(static_cast<TTextLayer&>(*originals[0]));
    TwoKeys(static_cast<TSignLayer&>(*originals[1]));
    TwoKeys(static_cast<TImageLayer&>(*originals[2]));

    for (auto& original : originals) {
        SCOPED_TRACE(original->Kind);
        std::unique_ptr<TLayer> clone = original->Clone();
        ASSERT_EQ(clone->Kind, original->Kind);
        for (int64_t t : {0, 700000, 2500000}) {
            QImage a = Grey(), b = Grey();
            original->Draw(a, true, t);
            clone->Draw(b, true, t);
            EXPECT_EQ(a, b) << t;
            EXPECT_NE(a, Grey()) << t;
        }
    }
    // The keys are the clone's own: deleting one leaves the original's.
    auto& text = static_cast<TTextLayer&>(*originals[0]);
    std::unique_ptr<TLayer> clone = text.Clone();
    auto& copy = static_cast<TTextLayer&>(*clone);
    EXPECT_EQ(copy.LastKey, copy.KeyList.back().get());
    copy.DeleteKey(1);
    copy.KeyList[0]->PosX = 99;
    EXPECT_EQ(text.KeyList.size(), 2u);
    EXPECT_EQ(text.KeyList[0]->PosX, 5);
    EXPECT_EQ(text.LastKey, text.KeyList[1].get());
}

TEST(LayerSnapshot, HooksDrawTheCommittedStackNotTheOneBeingEdited)
{
    TEffectContext context(1);
    TessalineDocument doc;
    TSnapshotCompositor hook(doc.Snapshots(), context, EffectWait::SkipWhenBusy,
                             QStringLiteral("Error occurs OnVideoHook: "));

    QImage frame = Grey();
    hook.Composite(frame, 0);
    EXPECT_EQ(frame, Grey()); // nothing committed: the empty stack

    doc.LayerList.push_back(Rectangle());
    QImage uncommitted = Grey();
    hook.Composite(uncommitted, 0);
    EXPECT_EQ(uncommitted, Grey()); // not committed yet

    doc.CommitLayers();
    QImage expected = Grey();
    doc.LayerList[0]->Clone()->Draw(expected, true, 0);
    QImage drawn = Grey();
    hook.Composite(drawn, 0);
    EXPECT_EQ(drawn, expected);
    const uint64_t serial = hook.BuiltSerial();

    // An edit in place is not seen until it is committed; the hook keeps its
    // clones (same serial) meanwhile.
    doc.LayerList[0]->Visible = false;
    QImage still = Grey();
    hook.Composite(still, 0);
    EXPECT_EQ(still, expected);
    EXPECT_EQ(hook.BuiltSerial(), serial);

    // Effect values travel with the snapshot.
    doc.LayerList[0]->Visible = true;
    doc.EffectValues.Flip = 1;
    doc.CommitLayers();
    QImage flipped = Grey();
    hook.Composite(flipped, 0);
    EXPECT_EQ(flipped, expected.mirrored(false, true));
    EXPECT_GT(hook.BuiltSerial(), serial);

    // The preview leaves the effects out while another pass holds the mark.
    {
        BusyMarkHolder run(context.BusyMark());
        QImage busy = Grey();
        hook.Composite(busy, 0);
        EXPECT_EQ(busy, expected);
    }

    doc.ReleaseAll();
    QImage empty = Grey();
    hook.Composite(empty, 0);
    EXPECT_EQ(empty, Grey());
}

// The interface thread edits and commits while a hook thread draws: the
// hook only ever sees whole committed stacks (run under ThreadSanitizer to
// see that nothing is shared).
TEST(LayerSnapshot, EditingWhileAHookDraws)
{
    TEffectContext context(1);
    TessalineDocument doc;
    doc.LayerList.push_back(Rectangle());
    doc.CommitLayers();
    TSnapshotCompositor hook(doc.Snapshots(), context, EffectWait::SkipWhenBusy, QString());

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::atomic<int> torn{0};
    std::thread drawer([&] {
        QImage frame(160, 120, QImage::Format_RGB32);
        while (!stop || frames < 50) {
            frame.fill(qRgb(60, 60, 60));
            hook.Composite(frame, frames * 40000);
            // Every committed stack draws the rectangle's top-left corner red.
            if (qRed(frame.pixel(10, 10)) < 200)
                ++torn;
            ++frames;
        }
    });
    for (int i = 0; i < 200; ++i) {
        auto& shape = static_cast<TSignLayer&>(*doc.LayerList[0]);
        shape.Settings.LineWidth = 1 + i % 5;
        if (i % 3 == 0)
            doc.LayerList.push_back(Text());
        else if (doc.LayerList.size() > 1)
            doc.LayerList.pop_back();
        doc.CommitLayers();
    }
    stop = true;
    drawer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GE(frames, 50);
}
