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

PipelineHook::~PipelineHook() = default;

namespace {

// Rows of band i of n: even starts, so 4:2:0 chroma rows split cleanly.
void BandRows(int h, int i, int n, int* y0, int* y1)
{
    *y0 = int(int64_t(h) * i / n) & ~1;
    *y1 = i == n - 1 ? h : int(int64_t(h) * (i + 1) / n) & ~1;
}

}  // namespace

MediaError PipelineHook::Run(AVFrame* frame, int number, int64_t timeUs)
{
    const auto fail = [number](const QString& message) { return MediaError{message, {}, number, {}}; };
    const bool deep = bits_ == 32;
    const AVPixelFormat rgb = deep ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    const QImage::Format qfmt = deep ? QImage::Format_RGB32 : QImage::Format_BGR888;
    const int w = frame->width, h = frame->height;
    const AVPixelFormat fmt = AVPixelFormat(frame->format);
    // A picture the hook left behind in place of this one is used only when
    // swscale can write into it (rows with room for its blocks of pixels,
    // which also keeps each band's writes inside its own rows).
    EnsureScalerPicture(picture_, w, h, qfmt);
    if (picture_.isNull()) {
        return fail(QStringLiteral("Out of memory for a %1x%2 picture").arg(w).arg(h));
    }
    if (!bands_) {
        // Helpers for the colour conversions of large pictures.
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        const int helpers = h >= 64 ? std::clamp(cores / 2 - 1, 0, 3) : 0;
        bands_ = std::make_unique<PipelineBands>(helpers, threadStarted_);
        toPicture_.resize(size_t(bands_->Count()));
    }
    const int n = bands_->Count();
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    const int pitch = int(picture_.bytesPerLine());
    uchar* pixels = picture_.bits();
    std::atomic<bool> converted{true};
    bands_->Run([&](int i) {
        int y0, y1;
        BandRows(h, i, n, &y0, &y1);
        if (y1 <= y0)
            return;
        av::SwsPtr& ctx = toPicture_[size_t(i)];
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
        return fail(QStringLiteral("Cannot convert %1 pictures for the frame hook").arg(QLatin1String(desc->name)));
    }

    const uchar* before = picture_.constBits();
    if (!hook_(picture_, number, timeUs)) {
        picture_ = QImage();  // the hook may have left it in any state
        return {};
    }
    if (picture_.constBits() != before || picture_.width() != w || picture_.height() != h ||
        picture_.format() != qfmt) {
        // The hook replaced the picture instead of painting on it.
        if (picture_.width() != w || picture_.height() != h) {
            LogMessage(QStringLiteral("The frame hook changed the picture size to %1x%2; frame %3 passes unchanged")
                           .arg(picture_.width()).arg(picture_.height()).arg(number));
            picture_ = QImage();
            return {};
        }
        if (picture_.format() != qfmt)
            picture_ = picture_.convertToFormat(qfmt);
    }
    // Every pixel is written anew, so a frame still shared (with the decoder's
    // reference pictures, or a repeated frame) gets fresh buffers from a pool,
    // not a copy.
    if (!av_frame_is_writable(frame)) {
        const int size = av_image_get_buffer_size(fmt, w, h, 64);
        if (!framePool_ || framePoolSize_ != size) {
            framePool_ = av::MakeBufferPool(size_t(size));
            framePoolSize_ = size;
        }
        // Any of these may be missing when memory runs out: an error, never
        // a frame written through a null buffer.
        av::FramePtr fresh = av::MakeFrame();
        if (fresh && framePool_)
            fresh->buf[0] = av_buffer_pool_get(framePool_.get());
        if (!fresh || !fresh->buf[0] || av_frame_copy_props(fresh.get(), frame) < 0)
            return fail(QStringLiteral("Out of memory for a %1x%2 picture").arg(w).arg(h));
        fresh->format = fmt;
        fresh->width = w;
        fresh->height = h;
        av_image_fill_arrays(fresh->data, fresh->linesize, fresh->buf[0]->data, fmt, w, h, 64);
        av_frame_unref(frame);
        av_frame_move_ref(frame, fresh.get());
    }
    const uchar* image = picture_.constBits();
    const int pitchOut = int(picture_.bytesPerLine());
    if (frame->format == AV_PIX_FMT_YUV420P) {
        bands_->Run([&](int i) {
            int y0, y1;
            BandRows(h, i, n, &y0, &y1);
            if (y1 <= y0)
                return;
            PackedBgrToYuv420(image + int64_t(y0) * pitchOut, pitchOut, deep ? 4 : 3, w, y1 - y0,
                              frame->data[0] + int64_t(y0) * frame->linesize[0], frame->linesize[0],
                              frame->data[1] + int64_t(y0 / 2) * frame->linesize[1], frame->linesize[1],
                              frame->data[2] + int64_t(y0 / 2) * frame->linesize[2], frame->linesize[2]);
        });
        return {};
    }
    fromPicture_.reset(sws_getCachedContext(fromPicture_.release(), w, h, rgb, w, h, fmt, SWS_BICUBIC, nullptr,
                                           nullptr, nullptr));
    if (!fromPicture_) {
        return fail(QStringLiteral("Cannot convert the hooked picture back to %1").arg(QLatin1String(desc->name)));
    }
    const uint8_t* src[4] = {image, nullptr, nullptr, nullptr};
    const int srcLines[4] = {pitchOut, 0, 0, 0};
    sws_scale(fromPicture_.get(), src, srcLines, 0, h, frame->data, frame->linesize);
    return {};
}

QImage PipelineHook::Preview(AVFrame* frame)
{
    // Small pictures: the interface shows them in a preview box.
    const int w = frame->width, h = frame->height;
    const double k = std::min({1.0, 320.0 / w, 240.0 / h});
    const int pw = std::max(2, int(w * k)), ph = std::max(2, int(h * k));
    QImage small = NewScalerPicture(pw, ph, QImage::Format_RGB32);
    toPreview_.reset(sws_getCachedContext(toPreview_.release(), w, h, AVPixelFormat(frame->format), pw, ph,
                                         AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!toPreview_ || small.isNull())
        return {};
    uint8_t* dst[4] = {small.bits(), nullptr, nullptr, nullptr};
    int dstLines[4] = {int(small.bytesPerLine()), 0, 0, 0};
    sws_scale(toPreview_.get(), frame->data, frame->linesize, 0, h, dst, dstLines);
    return small;
}

