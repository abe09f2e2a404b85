/*
 * Checks how a stack of layers is drawn into one frame and what the effect pass and a failing
 * layer do to the result. Recording layers fill the whole frame and append their number to one
 * shared list, so a pixel tells which layer was drawn last and the list tells the order. The
 * effect pass comes after the layers, either as a small lambda or as the real pass guarded by the
 * context's busy mark. A last test counts living layers while a list releases them.
 */
#include "watermark/layers/compositor.h"

#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "services/log.h"
#include "tests/support/busy_mark_holder.h"
#include "tests/support/log_capture.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// A layer that records its draws and fills the frame with its colour.
class RecordingLayer : public TLayer {
public:
    RecordingLayer(int id, QRgb color, std::vector<int>& log) : TLayer(LayerText), Id(id), Color(color), Log(log) {}
    void Draw(QImage& frame, bool final, int64_t time) override
    {
        Log.push_back(Id);
        SeenFinal = final;
        SeenTime = time;
        // The fill comes before the throw, so a broken layer has already painted the frame when
        // its exception leaves, and the guarded form has something to undo.
        frame.fill(Color);
        if (Throw)
            throw std::runtime_error("broken layer");
    }
    int Id;
    QRgb Color;
    // Refers to the fixture's list, so the order between different layers can be seen.
    std::vector<int>& Log;
    bool SeenFinal = false;
    // -1 marks a layer that was never drawn, since 0 is a valid time.
    int64_t SeenTime = -1;
    bool Throw = false;
};

// drawn is declared before layers, so it outlives the layers that refer to it.
struct CompositorTest : ::testing::Test {
    std::vector<int> drawn;
    TLayerList layers;
    QImage frame{8, 6, QImage::Format_RGB32};

    // The list owns the layer. The returned pointer stays good when more layers are added, because
    // only the owning pointers move.
    RecordingLayer* Add(int id, QRgb color)
    {
        layers.push_back(std::make_unique<RecordingLayer>(id, color, drawn));
        return static_cast<RecordingLayer*>(layers.back().get());
    }
    void SetUp() override { frame.fill(qRgb(1, 2, 3)); }
};

TEST_F(CompositorTest, DrawsFromTheLastIndexToTheTopSkippingHiddenLayers)
{
    RecordingLayer* top = Add(0, qRgb(255, 0, 0));
    Add(1, qRgb(0, 255, 0))->Visible = false;
    Add(2, qRgb(0, 0, 255));
    std::vector<int> effectSaw;
    CompositeFrame(layers, frame, 1234, [&](QImage& f) {
        effectSaw = drawn;
        f.setPixel(0, 0, qRgb(9, 9, 9));
    });
    EXPECT_EQ(drawn, (std::vector<int>{2, 0}));
    EXPECT_EQ(effectSaw, (std::vector<int>{2, 0})); // the effect pass runs last
    EXPECT_TRUE(top->SeenFinal);
    EXPECT_EQ(top->SeenTime, 1234);
    EXPECT_EQ(frame.pixel(1, 1), qRgb(255, 0, 0)); // index 0 covers the others
    EXPECT_EQ(frame.pixel(0, 0), qRgb(9, 9, 9));
}

TEST_F(CompositorTest, EmptyStackLeavesTheFrameToTheEffectPass)
{
    const QImage before = frame;
    // No effect pass is given here, so with no layers nothing may touch a pixel.
    CompositeFrame(layers, frame, 0);
    EXPECT_EQ(frame, before);
    CompositeFrame(layers, frame, 0, [](QImage& f) { f.invertPixels(); });
    EXPECT_EQ(frame.pixel(3, 3), qRgb(254, 253, 252));
}

TEST_F(CompositorTest, EffectPassChangesTheDrawnWatermarksUnlessThePreviewFindsItBusy)
{
    Add(0, qRgb(200, 100, 50));
    TEffectContext context(1);
    TEffect_values values;
    values.Saturation = -255;  // amount 0: grey (50 + 100 + 200) div 3
    CompositeFrame(layers, frame, 0, TessalineFramePass(values, context, EffectWait::Wait));
    // 350 div 3 is 116.67, cut to 116.
    EXPECT_EQ(frame.pixel(2, 2), qRgb(116, 116, 116));

    // While another pass holds the busy mark, the preview player's pass
    // leaves the frame as the layers drew it; the render's pass waits.
    BusyMarkHolder other(context.BusyMark());
    // The layer fills the frame again on each call, so the grey of the call before does not carry
    // over.
    CompositeFrame(layers, frame, 0, TessalineFramePass(values, context, EffectWait::SkipWhenBusy));
    EXPECT_EQ(frame.pixel(2, 2), qRgb(200, 100, 50));
    std::atomic<bool> rendered{false};
    std::thread render([&] {
        CompositeFrame(layers, frame, 0, TessalineFramePass(values, context, EffectWait::Wait));
        rendered = true;
    });
    // Gives the thread time to reach the busy mark. A slow start cannot fail the next check,
    // because rendered is then still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(rendered);
    other.Release();
    // The thread writes into frame, so it must have ended before the pixel is read.
    render.join();
    EXPECT_EQ(frame.pixel(2, 2), qRgb(116, 116, 116));
}

TEST_F(CompositorTest, GuardedFormLogsAndPassesTheFrameOnUnchanged)
{
    Add(0, qRgb(255, 0, 0))->Throw = true;
    // The last index is drawn first: the frame turns green, then red, then the exception comes.
    // Equality with before thus shows that both fills were taken back.
    Add(1, qRgb(0, 255, 0));
    LogCapture log;
    const QImage before = frame;
    QImage backup;
    EXPECT_FALSE(CompositeFrameGuarded(layers, frame, 0, {}, QStringLiteral("Error occurs VideoHook event: "), backup));
    log.Stop();
    const QStringList logged = log.Lines();
    EXPECT_EQ(frame, before);
    // Stops the test here when no line was logged, as logged[0] would not exist.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0], QStringLiteral("Error occurs VideoHook event: broken layer"));

    static_cast<RecordingLayer*>(layers[0].get())->Throw = false;
    EXPECT_TRUE(CompositeFrameGuarded(layers, frame, 0, {}, QStringLiteral("x"), backup));
    EXPECT_EQ(frame.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(LayerList, ReleaseFreesTheLayer)
{
    struct Counted : TLayer {
        explicit Counted(int& alive) : TLayer(LayerImage), Alive(alive) { ++Alive; }
        ~Counted() override { --Alive; }
        int& Alive;
    };
    int alive = 0;
    TLayerList list;
    list.push_back(std::make_unique<Counted>(alive));
    list.push_back(std::make_unique<Counted>(alive));
    // Index 5 is outside a list of two and releases nothing.
    ReleaseLayer(list, 5);
    EXPECT_EQ(alive, 2);
    ReleaseLayer(list, 0);
    EXPECT_EQ(alive, 1);
    ReleaseAllLayers(list);
    EXPECT_EQ(alive, 0);
}

} // namespace
