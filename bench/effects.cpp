// Speed of the effect steps on a 1920 × 1080 frame, each at its largest
// value, and of the whole pass with everything on, for both programs; the
// whole passes on one thread (/1) and on every core (/0, as the programs run
// them at the "Normal" priority).
//   ./dev bench effects [--benchmark_filter=...]
#include "effects/effect_context.h"
#include "effects/effect_pass.h"
#include "effects/effect_random.h"
#include "effects/effect_steps.h"
#include "effects/old_film.h"
#include "effects/scratch_lines.h"
#include "effects/work_picture.h"
#include "media/clip_writer.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

// Builds the same picture on every call, because the generator is seeded with a constant, so
// benchmarks can be compared on equal input. Pixels are written as 32-bit QRgb values, which is
// why the image starts as RGB32 and is converted to the asked format only at the end.
QImage Frame(QImage::Format format)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    std::mt19937 gen(1);
    for (int y = 0; y < kH; ++y) {
        auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Each channel is a ramp plus noise from 0 to 31, wrapped to a byte: at x = 300 with noise
        // 10, red is 310 & 255 = 54.
        for (int x = 0; x < kW; ++x)
            p[x] = qRgb((x + gen() % 32) & 255, (y + gen() % 32) & 255, ((x ^ y) + gen() % 32) & 255);
    }
    return img.convertToFormat(format);
}

// Times the steps alone: the work picture is made before the loop and not reloaded, so each
// iteration gets the picture the previous one left behind.
void TessalineStep(benchmark::State& state, TEffect_values v)
{
    TWorkPicture p(Frame(QImage::Format_BGR888), false);
    TEffectRandom random(1);
    for (auto _ : state) {
        RunTessalineSteps(p, v, random);
        // Makes the compiler treat the pixels as read, so the writes of the step cannot be dropped
        // as unused.
        benchmark::ClobberMemory();
    }
}

void QuorvaneStep(benchmark::State& state, TEffectBlock b)
{
    TWorkPicture p(Frame(QImage::Format_BGR888), true);
    TEffectRandom random(1);
    for (auto _ : state) {
        RunQuorvaneSteps(p, b, random);
        benchmark::ClobberMemory();
    }
}

// Returns a value with only the fields changed by the setter, so a benchmark can be registered in
// one expression. The setter must take its argument by reference, or its changes are lost.
template <class F>
TEffect_values T(F set)
{
    TEffect_values v;
    set(v);
    return v;
}

template <class F>
TEffectBlock Q(F set)
{
    TEffectBlock b;
    set(b);
    return b;
}

// Old-film scratches, speckle and the overlay combine with a 320 × 240
// overlay frame already decoded (the decode is timed with the whole pass).
void OldFilmParts(benchmark::State& state, EffectProgram program, int lines)
{
    QImage picture = Frame(QImage::Format_BGR888);
    // scaled() ignores the aspect ratio by default, so the 16:9 frame is stretched to exactly 320
    // × 240; keeping the ratio would give 320 × 180.
    QImage overlay = Frame(QImage::Format_BGR888).scaled(320, 240);
    TScratchLines scratch;
    TEffectRandom random(3);
    // The lines are laid out once for the frame's width, so the loop times drawing them but not
    // rebuilding them.
    scratch.Rebuild(lines, kW, random);
    for (auto _ : state) {
        DrawScratches(picture, scratch, random);
        CombineOverlay(picture, overlay, program);
        benchmark::ClobberMemory();
    }
}

void LoadStore(benchmark::State& state, QImage::Format format, bool bottomUp)
{
    QImage frame = Frame(format);
    TWorkPicture p;
    for (auto _ : state) {
        // The whole frame is loaded and stored back at its own origin, so one frame serves as both
        // source and target.
        p.LoadFrom(frame, frame.rect(), bottomUp);
        p.StoreTo(frame, QPoint(0, 0));
        benchmark::ClobberMemory();
    }
}

// The overlay clip for the whole pass: made once in a temporary folder.
QString OverlayClipPath()
{
    // Static, so the folder and its clip outlive the first caller and serve every later whole-pass
    // benchmark; the folder is removed when the program exits.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath("oldfilm.dat");
        ClipSpec spec;
        spec.width = 320;
        spec.height = 240;
        spec.frames = 50;
        spec.audio = false;
        spec.format = "avi";
        spec.videoCodec = "mpeg4";
        if (const MediaError error = WriteClip(path, spec); error.IsError())
            qFatal("cannot write the overlay clip: %s", qPrintable(error.message));
    }
    return path;
}

// The whole pass on a frame, copies in and out and the overlay clip's
// decode included.
void TessalinePass(benchmark::State& state, TEffect_values v)
{
    QImage frame = Frame(QImage::Format_RGB32);
    TEffectContext context(1);
    if (context.OpenOverlayClip(OverlayClipPath()).IsError())
        state.SkipWithError("cannot open the overlay clip");
    context.RebuildScratchLines(v, kW);
    for (auto _ : state) {
        // The benchmark argument is the thread count handed to the pass. The frame is not restored
        // between iterations, so effects pile up on it.
        ApplyEffects(frame, v, context, EffectWait::Wait, nullptr, static_cast<int>(state.range(0)));
        benchmark::ClobberMemory();
    }
}

void QuorvanePass(benchmark::State& state, TEffectBlock b)
{
    QImage frame = Frame(QImage::Format_BGR888);
    TEffectContext context(1);
    if (context.OpenOverlayClip(OverlayClipPath()).IsError())
        state.SkipWithError("cannot open the overlay clip");
    // The setters registered below fill in effect values only, so both switches are set here,
    // before the block is used. b is a copy, so the registered block stays unchanged.
    b.EffectOn = b.EffectWholeFrame = true;
    context.RebuildScratchLines(b, kW);
    for (auto _ : state) {
        ApplyEffects(frame, b, context, EffectWait::Wait, static_cast<int>(state.range(0)));
        benchmark::ClobberMemory();
    }
}

}  // namespace

// STEP(Tessaline, Blur10, T, v.Blur = 10) registers TessalineStep/Blur10 with T's result. The
// setter is pasted into the lambda, so it must call its parameter v, and it cannot hold a bare
// comma, which would split the macro arguments.
#define STEP(prog, name, fn, setter) \
    BENCHMARK_CAPTURE(prog##Step, name, fn([](auto& v) { setter; }))->Unit(benchmark::kMillisecond)

STEP(Tessaline, Mirror, T, v.Mirror = 1);
STEP(Tessaline, Flip, T, v.Flip = 1);
STEP(Tessaline, Brightness255, T, v.Brightness = 255);
STEP(Tessaline, Contrast255, T, v.Contrast = 255);
STEP(Tessaline, Saturation255, T, v.Saturation = 255);
STEP(Tessaline, Mosaic100, T, v.Mosaic = 100);
STEP(Tessaline, Blur10, T, v.Blur = 10);
STEP(Tessaline, Sharpen10, T, v.Sharpen = 10);
STEP(Tessaline, Emboss10, T, v.Emboss = 10);
STEP(Tessaline, Noise255, T, v.Noise = 255);
STEP(Tessaline, OldFilmDesaturation10, T, v.OldFilm = 10);
STEP(Quorvane, Brightness255, Q, v.Brightness = 255);
STEP(Quorvane, Mosaic30, Q, v.Mosaic = 30);
STEP(Quorvane, Contrast255, Q, v.Contrast = 255);
STEP(Quorvane, Saturation255, Q, v.Saturation = 255);
STEP(Quorvane, Blur10, Q, v.Blur = 10);
STEP(Quorvane, Sharpen10, Q, v.Sharpen = 10);
STEP(Quorvane, Emboss10, Q, v.Emboss = 10);
STEP(Quorvane, Noise255, Q, v.Noise = 255);
STEP(Quorvane, OldFilmDesaturation30, Q, v.OldFilm = 30);
// The chained assignment sets three fields in one setter without a comma.
STEP(Quorvane, RedGreenBlue255, Q, v.Red = v.Green = v.Blue = 255);
BENCHMARK_CAPTURE(OldFilmParts, Tessaline10Lines, EffectProgram::Tessaline, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OldFilmParts, Quorvane7Lines, EffectProgram::Quorvane, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadStore, TessalineRGB32, QImage::Format_RGB32, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadStore, QuorvaneBGR888, QImage::Format_BGR888, true)->Unit(benchmark::kMillisecond);
// Old film as one effect: the whole pass with only it on.
BENCHMARK_CAPTURE(TessalinePass, OldFilm10, T([](auto& v) { v.OldFilm = 10; }))
    ->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is measured because work on other threads would not show in the CPU time of the
// calling thread.
BENCHMARK_CAPTURE(QuorvanePass, OldFilm30, Q([](auto& v) { v.OldFilm = 30; }))
    ->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Everything on at its largest value.
BENCHMARK_CAPTURE(TessalinePass, All, TEffect_values{1, 1, 255, 255, 255, 100, 10, 10, 10, 255, 10})
    ->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QuorvanePass, All, Q([](auto& b) {
    b.Brightness = b.Contrast = b.Saturation = b.Noise = b.Red = b.Green = b.Blue = 255;
    b.Mosaic = b.OldFilm = 30;
    b.Blur = b.Sharpen = b.Emboss = 10;
}))->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Supplies main without creating a Qt application object, so code timed here must not depend on
// one or on its event loop.
BENCHMARK_MAIN();
