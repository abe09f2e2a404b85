#include "converter/effect_preview.h"

#include "effects/effect_context.h"
#include "effects/effect_pass.h"

#include <QMetaObject>

TEffectPreview::TEffectPreview(TEffectContext& context, QObject* parent) : QObject(parent), context_(context) {}

TEffectPreview::~TEffectPreview()
{
    Close();
}

MediaError TEffectPreview::Open(const QString& path)
{
    Close();
    if (MediaError e = decoder_.Open(path); e.IsError())
        return e;
    MediaError none;
    none.message = QStringLiteral("No picture in %1").arg(path);
    none.path = path;
    if (decoder_.VideoStreamCount() == 0 || !decoder_.DecodeNextFrame() ||
        !decoder_.FrameInto(frame_, QImage::Format_BGR888) || frame_.isNull()) {
        decoder_.Close();
        return none;
    }
    sourceSize_ = frame_.size();
    const MediaVideoInfo info = decoder_.VideoInfo();
    // A rate the file does not tell (or an absurd one) plays at 25 per second.
    const double rate = info.frameRateNum > 0 && info.frameRateDen > 0
                            ? double(info.frameRateNum) / info.frameRateDen : 25.0;
    period_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (rate >= 1 && rate <= 240 ? rate : 25.0)));
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
        playing_ = false;
        dirty_ = false;
        rebuild_ = false;
        block_ = TEffectBlock{};
        latest_ = Pictures{};
        latest_.Time = decoder_.FrameTime();
    }
    shownCount_ = 0;
    passedOver_ = 0;
    worker_ = std::thread([this] { Run(); });
    return {};
}

void TEffectPreview::Close()
{
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    decoder_.Close();
    sourceSize_ = QSize();
}

void TEffectPreview::SetShownSize(QSize size)
{
    {
        std::lock_guard lock(mutex_);
        shownSize_ = size;
        dirty_ = true;
    }
    wake_.notify_all();
}

void TEffectPreview::SetBlock(const TEffectBlock& block, bool rebuildLines)
{
    {
        std::lock_guard lock(mutex_);
        block_ = block;
        rebuild_ = rebuild_ || rebuildLines;
        dirty_ = true;
    }
    wake_.notify_all();
}

void TEffectPreview::SetPlaying(bool playing)
{
    {
        std::lock_guard lock(mutex_);
        playing_ = playing;
    }
    wake_.notify_all();
}

bool TEffectPreview::Playing() const
{
    std::lock_guard lock(mutex_);
    return playing_;
}

TEffectPreview::Pictures TEffectPreview::Latest() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

bool TEffectPreview::Advance(QString* error)
{
    // The file plays in a loop: at its end it starts again.
    if (!decoder_.DecodeNextFrame()) {
        if (!decoder_.AtEnd() || decoder_.Seek(0).IsError() || !decoder_.DecodeNextFrame()) {
            *error = QStringLiteral("The preview of %1 stopped: no further picture could be decoded.")
                         .arg(decoder_.FileName());
            return false;
        }
    }
    return decoder_.FrameInto(frame_, QImage::Format_BGR888);
}

void TEffectPreview::Render(const TEffectBlock& block, bool rebuildLines, QSize shown)
{
    if (rebuildLines)
        context_.RebuildScratchLines(block, block.EffectRect.right - block.EffectRect.left);
    QImage effected = frame_.copy();
    TEffectBlock item = block;  // the pass may write the region of its own copy
    ApplyEffects(effected, item, context_, EffectWait::Wait);
    Pictures made;
    if (shown.isEmpty() || shown == frame_.size()) {
        made.Source = frame_.copy();
        made.Effected = std::move(effected);
    } else {
        made.Source = frame_.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        made.Effected = effected.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    made.Time = decoder_.FrameTime();
    {
        std::lock_guard lock(mutex_);
        made.Serial = latest_.Serial + 1;
        latest_ = std::move(made);
    }
    ++shownCount_;
    // One notice at a time: the interface reads the newest pair when it
    // gets to it.
    if (!posted_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                posted_ = false;
                emit picturesReady();
            },
            Qt::QueuedConnection);
    }
}

void TEffectPreview::Run()
{
    std::unique_lock lock(mutex_);
    Clock::time_point due = Clock::now();
    bool wasPlaying = false;
    while (!stop_) {
        if (playing_ && !wasPlaying)
            due = Clock::now() + period_;  // playing starts one frame after the shown picture
        wasPlaying = playing_;
        const bool frameDue = playing_ && Clock::now() >= due;
        if (!frameDue && !dirty_) {
            if (playing_)
                wake_.wait_until(lock, due);
            else
                wake_.wait(lock);
            continue;
        }
        const TEffectBlock block = block_;
        const bool rebuild = rebuild_;
        const QSize shown = shownSize_;
        dirty_ = rebuild_ = false;
        lock.unlock();
        QString error;
        bool ok = true;
        if (frameDue) {
            ok = Advance(&error);
            due += period_;
            // Behind by more than a frame (the pass is slower than the
            // file's rate): frames are passed over so the file keeps its
            // pace; far behind, the pace starts again from now.
            int passed = 0;
            while (ok && Clock::now() >= due + period_ && passed < 8) {
                ok = Advance(&error);
                due += period_;
                ++passed;
                ++passedOver_;
            }
            if (Clock::now() >= due + period_)
                due = Clock::now() + period_;
        }
        if (ok) {
            Render(block, rebuild, shown);
        } else {
            QMetaObject::invokeMethod(this, [this, error] { emit playingFailed(error); }, Qt::QueuedConnection);
        }
        lock.lock();
        if (!ok)
            playing_ = false;
    }
}
