// The render hook draws the snapshot taken when the run started, with fresh
// copies for every source, whatever the interface does to its own stack.
#include "effects/effect_context.h"
#include "watermark/job/render_hook.h"
#include "watermark/layers/layer_types.h"
#include "watermark/layers/sign_layer.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A filled white rectangle shape covering [x0, x1) × [y0, y1).
std::unique_ptr<TSignLayer> Box(int x0, int y0, int x1, int y1)
{
    auto box = std::make_unique<TSignLayer>(2);
    box->Settings.Points = {{x0 << 16, y0 << 16}, {x1 << 16, y1 << 16}};
    box->Settings.LineColor = clWhite;
    box->Settings.FillColor = clWhite;
    box->Settings.Filled = true;
    box->Settings.LineWidth = 1;
    return box;
}

QImage Black()
{
    QImage f(64, 48, QImage::Format_RGB32);
    f.fill(Qt::black);
    return f;
}

}  // namespace

TEST(RenderHook, DrawsTheSnapshotNotTheLiveStack)
{
    TLayerList live;
    live.push_back(Box(4, 4, 20, 20));
    TEffect_values effects;
    effects.Mirror = 1;
    TEffectContext context(1);
    EncoderJob::FrameHook hook = TRenderHook::FromSnapshot(MakeLayerStackSnapshot(live, effects, 1), context);

    // The interface goes on editing its own stack after the run started.
    live.clear();
    live.push_back(Box(30, 30, 40, 40));

    for (int task = 0; task < 2; ++task) {
        QImage frame = Black();
        hook(task, frame, 0, 0);
        // Mirrored: the box lies at columns 44 … 59 now.
        EXPECT_EQ(qGray(frame.pixel(50, 10)), 255) << "task " << task;
        EXPECT_EQ(qGray(frame.pixel(10, 10)), 0) << "task " << task;
        EXPECT_EQ(qGray(frame.pixel(30, 35)), 0) << "the later edit does not reach the render";
    }

    QImage untouched = Black();
    TRenderHook::FromSnapshot(nullptr, context)(0, untouched, 0, 0);
    EXPECT_EQ(untouched, Black()) << "no snapshot: frames pass unchanged";
}

TEST(RenderHook, AFailingLayerLeavesTheFrameToTheJob)
{
    // The job logs the error and encodes the frame as decoded (its own test);
    // the hook must let the error reach it rather than hand on a half-painted
    // frame as a good one.
    struct Broken : TLayer {
        Broken() : TLayer(LayerText) {}
        void Draw(QImage& frame, bool, int64_t) override
        {
            frame.fill(Qt::red);
            throw std::runtime_error("broken layer");
        }
    };
    TEffectContext context(1);
    EncoderJob::FrameHook hook = TRenderHook::Make(
        [] {
            TLayerList layers;
            layers.push_back(std::make_unique<Broken>());
            return layers;
        },
        TEffect_values{}, context);
    QImage frame = Black();
    EXPECT_THROW(hook(0, frame, 0, 0), std::runtime_error);
}
