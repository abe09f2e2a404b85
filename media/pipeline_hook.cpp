#include "media/pipeline_hook.h"

#include "media/pipeline_bands.h"
#include "media/pipeline_convert.h"
#include "media/scaler_picture.h"
#include "services/log.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <atomic>
#include <thread>

PipelineHook::PipelineHook(int bits, HookFunction hook, std::function<void()> threadStarted)
    : bits_(bits == 24 ? 24 : 32), hook_(std::move(hook)), threadStarted_(std::move(threadStarted))
{
}

PipelineHook::~PipelineHook()
{
    av_buffer_pool_uninit(&framePool);
}

namespace {

// Rows of band i of n: even starts, so 4:2:0 chroma rows split cleanly.
void BandRows(int h, int i, int n, int* y0, int* y1)
{
    *y0 = int(int64_t(h) * i / n) & ~1;
    *y1 = i == n - 1 ? h : int(int64_t(h) * (i + 1) / n) & ~1;
}

}  // namespace

bool PipelineHook::Run(AVFrame* frame, int number, int64_t timeUs, QString* error)
{
    const bool deep = bits_ == 32;
    const AVPixelFormat rgb = deep ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    const QImage::Format qfmt = deep ? QImage::Format_RGB32 : QImage::Format_BGR888;
    const int w = frame->width, h = frame->height;
    const AVPixelFormat fmt = AVPixelFormat(frame->format);
    // A picture the hook left behind in place of this one is used only when
    // swscale can write into it (rows with room for its blocks of pixels,
    // which also keeps each band's writes inside its own rows).
    EnsureScalerPicture(picture, w, h, qfmt);
    if (picture.isNull()) {
        *error = QStringLiteral("Out of memory for a %1x%2 picture").arg(w).arg(h);
        return false;
    }
    if (!bands) {
        // Helpers for the colour conversions of large pictures.
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        const int helpers = h >= 64 ? std::clamp(cores / 2 - 1, 0, 3) : 0;
        bands = std::make_unique<PipelineBands>(helpers, threadStarted_);
        toPicture.resize(size_t(bands->Count()));
    }
    const int n = bands->Count();
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    const int pitch = int(picture.bytesPerLine());
    uchar* pixels = picture.bits();
    std::atomic<bool> converted{true};
    bands->Run([&](int i) {
        int y0, y1;
        BandRows(h, i, n, &y0, &y1);
        if (y1 <= y0)
            return;
        av::SwsPtr& ctx = toPicture[size_t(i)];
        ctx.reset(sws_getCachedContext(ctx.release(), w, y1 - y0, fmt, w, y1 - y0, rgb, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr));
        if (!ctx) {
            converted = false;
            return;
        }
        const uint8_t* src[4] = {};
        for (int p = 0; p < 4 && frame->data[p]; ++p) {
            const int shift = (p == 1 || p == 2) ? desc->log2_chroma_h : 0;
            src[p] = frame->data[p] + int64_t(y0 >> shift) * frame->linesize[p];
        }
        uint8_t* dst[4] = {pixels + int64_t(y0) * pitch, nullptr, nullptr, nullptr};
        int dstLines[4] = {pitch, 0, 0, 0};
        sws_scale(ctx.get(), src, frame->linesize, 0, y1 - y0, dst, dstLines);
    });
    if (!converted) {
        *error = QStringLiteral("Cannot convert %1 pictures for the frame hook").arg(QLatin1String(desc->name));
        return false;
    }

    const uchar* before = picture.constBits();
    if (!hook_(picture, number, timeUs)) {
        picture = QImage();  // the hook may have left it in any state
        return true;
    }
    if (picture.constBits() != before || picture.width() != w || picture.height() != h ||
        picture.format() != qfmt) {
        // The hook replaced the picture instead of painting on it.
        if (picture.width() != w || picture.height() != h) {
            LogMessage(QStringLiteral("The frame hook changed the picture size to %1x%2; frame %3 passes unchanged")
                           .arg(picture.width()).arg(picture.height()).arg(number));
            picture = QImage();
            return true;
        }
        if (picture.format() != qfmt)
            picture = picture.convertToFormat(qfmt);
    }
    // Every pixel is written anew, so a frame still shared (with the decoder's
    // reference pictures, or a repeated frame) gets fresh buffers from a pool,
    // not a copy.
    if (!av_frame_is_writable(frame)) {
        const int size = av_image_get_buffer_size(fmt, w, h, 64);
        if (!framePool || framePoolSize != size) {
            av_buffer_pool_uninit(&framePool);
            framePool = av_buffer_pool_init(size_t(size), nullptr);
            framePoolSize = size;
        }
        av::FramePtr fresh = av::MakeFrame();
        fresh->format = fmt;
        fresh->width = w;
        fresh->height = h;
        fresh->buf[0] = framePool ? av_buffer_pool_get(framePool) : nullptr;
        if (!fresh->buf[0] || av_frame_copy_props(fresh.get(), frame) < 0) {
            *error = QStringLiteral("Out of memory for a %1x%2 picture").arg(w).arg(h);
            return false;
        }
        av_image_fill_arrays(fresh->data, fresh->linesize, fresh->buf[0]->data, fmt, w, h, 64);
        av_frame_unref(frame);
        av_frame_move_ref(frame, fresh.get());
    }
    const uchar* image = picture.constBits();
    const int pitchOut = int(picture.bytesPerLine());
    if (frame->format == AV_PIX_FMT_YUV420P) {
        bands->Run([&](int i) {
            int y0, y1;
            BandRows(h, i, n, &y0, &y1);
            if (y1 <= y0)
                return;
            PackedBgrToYuv420(image + int64_t(y0) * pitchOut, pitchOut, deep ? 4 : 3, w, y1 - y0,
                              frame->data[0] + int64_t(y0) * frame->linesize[0], frame->linesize[0],
                              frame->data[1] + int64_t(y0 / 2) * frame->linesize[1], frame->linesize[1],
                              frame->data[2] + int64_t(y0 / 2) * frame->linesize[2], frame->linesize[2]);
        });
        return true;
    }
    fromPicture.reset(sws_getCachedContext(fromPicture.release(), w, h, rgb, w, h, fmt, SWS_BICUBIC, nullptr,
                                           nullptr, nullptr));
    if (!fromPicture) {
        *error = QStringLiteral("Cannot convert the hooked picture back to %1").arg(QLatin1String(desc->name));
        return false;
    }
    const uint8_t* src[4] = {image, nullptr, nullptr, nullptr};
    const int srcLines[4] = {pitchOut, 0, 0, 0};
    sws_scale(fromPicture.get(), src, srcLines, 0, h, frame->data, frame->linesize);
    return true;
}

QImage PipelineHook::Preview(AVFrame* frame)
{
    // Small pictures: the interface shows them in a preview box.
    const int w = frame->width, h = frame->height;
    const double k = std::min({1.0, 320.0 / w, 240.0 / h});
    const int pw = std::max(2, int(w * k)), ph = std::max(2, int(h * k));
    QImage small = NewScalerPicture(pw, ph, QImage::Format_RGB32);
    toPreview.reset(sws_getCachedContext(toPreview.release(), w, h, AVPixelFormat(frame->format), pw, ph,
                                         AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!toPreview || small.isNull())
        return {};
    uint8_t* dst[4] = {small.bits(), nullptr, nullptr, nullptr};
    int dstLines[4] = {int(small.bytesPerLine()), 0, 0, 0};
    sws_scale(toPreview.get(), frame->data, frame->linesize, 0, h, dst, dstLines);
    return small;
}

