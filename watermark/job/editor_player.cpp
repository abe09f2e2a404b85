#include "watermark/job/editor_player.h"

#include "media/media_decoder.h"
#include "services/log.h"

#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <future>

TEditorPlayer::TEditorPlayer(std::shared_ptr<const TLayerStackSnapshotBox> box, QObject* parent)
    : QObject(parent), box_(std::move(box))
{
}

TEditorPlayer::~TEditorPlayer()
{
    Stop();
}

void TEditorPlayer::Start(const QString& path, int64_t from, int intervalMs)
{
    Stop();
    SetInterval(intervalMs);
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
    }
    pending_.store(false);
    const uint64_t generation = ++generation_;
    worker_ = std::thread([this, path, from, generation] { Run(path, from, generation); });
}

void TEditorPlayer::Stop()
{
    if (!worker_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    ++generation_; // pictures already queued are dropped on arrival
}

void TEditorPlayer::SetInterval(int ms)
{
    interval_.store(ms > 0 ? ms : 30);
}

void TEditorPlayer::Deliver(const QImage& frame, int64_t time, uint64_t generation)
{
    // Runs on the worker: queue the picture to the interface thread.
    QPointer<TEditorPlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, frame, time, generation] {
            if (!self || generation != self->generation_.load())
                return;
            emit self->frameReady(frame, time);
        },
        Qt::QueuedConnection);
}

void TEditorPlayer::Run(QString path, int64_t from, uint64_t generation)
{
    using Clock = std::chrono::steady_clock;
    MediaDecoder decoder;
    auto fail = [&](const QString& text) {
        QPointer<TEditorPlayer> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, text, generation] {
                if (self && generation == self->generation_.load())
                    emit self->failed(text);
            },
            Qt::QueuedConnection);
    };
    MediaError error = decoder.Open(path);
    if (error.Ok())
        error = decoder.Seek(from);
    if (error.Ok()) {
        const MediaFrameStep first = decoder.DecodeNextFrame();
        if (!first)
            error = first.AtEnd() ? MediaError{QStringLiteral("No picture to play in ") + path, path, -1, {}} : first.error;
    }
    if (error.IsError()) {
        fail(error.Text());
        return;
    }
    // The drawing stack is rebuilt off the frame path: cloning a snapshot
    // drops every layer cache (rendered text, scaled pictures), and the first
    // draw that refills them would cost a tick. A helper clones and warms the
    // new stack on a copy of a frame while the old stack goes on drawing;
    // the new one takes over once ready, a frame or two after the edit.
    TLayerStackSnapshotPtr built = box_ ? box_->Current() : nullptr;
    // The first stack is warmed on the frame already on screen, before the
    // clock starts.
    TLayerList layers = BuildStack(built, decoder.FrameImage(QImage::Format_RGB32), decoder.FrameTime());
    std::future<TLayerList> building;
    TLayerStackSnapshotPtr buildingFor;
    auto next = Clock::now();
    int emptyLoops = 0;
    for (;;) {
        next += std::chrono::milliseconds(interval_.load());
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_until(lock, next, [this] { return stop_; }))
                return;
        }
        // The next frame; at the end the playback starts over.
        MediaFrameStep step = decoder.DecodeNextFrame();
        if (step.AtEnd()) {
            const MediaError rewound = decoder.Seek(0);
            step = rewound.Ok() ? decoder.DecodeNextFrame() : MediaFrameStep::Failure(rewound);
        }
        if (!step) {
            if (++emptyLoops > 3) {
                fail(step.Failed() ? step.error.Text() : QStringLiteral("No picture to play in ") + path);
                return;
            }
            continue;
        }
        emptyLoops = 0;
        const bool late = Clock::now() > next + std::chrono::milliseconds(interval_.load());
        if (pending_.load() || late) {
            ++dropped_;
            if (late)
                next = Clock::now();
            continue;
        }
        const int64_t time = decoder.FrameTime();
        QImage picture = decoder.FrameImage(QImage::Format_RGB32); // its own buffer: handed over
        if (building.valid() && building.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            layers = building.get();
            built = buildingFor;
        }
        if (!building.valid()) {
            TLayerStackSnapshotPtr snapshot = box_ ? box_->Current() : nullptr;
            if (snapshot != built) {
                buildingFor = snapshot;
                building = std::async(std::launch::async, &TEditorPlayer::BuildStack, snapshot, picture, time);
            }
        }
        DrawStack(layers, picture, time);
        pending_.store(true);
        ++drawn_;
        Deliver(picture, time, generation);
    }
}

void TEditorPlayer::DrawStack(TLayerList& layers, QImage& picture, int64_t time)
{
    try {
        for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
            if (layers[i] && layers[i]->Visible)
                layers[i]->Draw(picture, false, time);
        }
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Error occurs OnVideoHook: ") + QString::fromUtf8(e.what()));
    }
}

TLayerList TEditorPlayer::BuildStack(TLayerStackSnapshotPtr snapshot, QImage scratch, int64_t time)
{
    TLayerList layers = snapshot ? CloneLayers(*snapshot) : TLayerList{};
    if (!scratch.isNull())
        DrawStack(layers, scratch, time);
    return layers;
}
