#pragma once
// TEditorPlayer: the playback of a layer editor's preview. A worker thread
// opens the source with its own decoder, decodes one frame per interval
// (the "Preview Speed:" choice; playback loops to the start at the end),
// draws the layers onto it with the editing decorations (Final false) and
// hands the picture to the interface thread (frameReady, queued).
//
// Race-free editing while it plays: the worker never reads the document's
// layers. It draws its own clones of the latest snapshot published in the
// document's box (TessalineDocument::CommitLayers after each edit). A newer
// snapshot is cloned and its caches warmed on a helper thread while the
// older clones go on drawing, so an edit shows a frame or two later but
// never costs a tick.
//
// Frames: a frame whose tick comes while the interface has not yet taken
// the previous picture, or that the worker is too late for (more than one
// interval behind), is decoded but not drawn: it counts as dropped.
//
// Ownership: owns the worker and its decoder; shares the snapshot box.
// Threads: every method on the interface thread (the object's thread);
// frameReady and failed arrive there.
#include "watermark/layers/layer_stack_snapshot.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class TEditorPlayer : public QObject {
    Q_OBJECT
public:
    explicit TEditorPlayer(std::shared_ptr<const TLayerStackSnapshotBox> box, QObject* parent = nullptr);
    ~TEditorPlayer() override;

    // Plays `path` from the frame after the first one at or after `from`
    // (that one is on screen already). Stops a running playback first.
    void Start(const QString& path, int64_t from, int intervalMs);
    // Stops and joins the worker; pictures still queued are not delivered.
    void Stop();
    bool Playing() const { return worker_.joinable(); }
    void SetInterval(int ms);

    int64_t FramesDrawn() const { return drawn_.load(); }
    int64_t FramesDropped() const { return dropped_.load(); }
    // The interface took the last picture (frameReady's receiver calls it).
    void Taken() { pending_.store(false); }

signals:
    void frameReady(const QImage& frame, qint64 timeUs);
    void failed(const QString& error);

private:
    void Run(QString path, int64_t from, uint64_t generation);
    void Deliver(const QImage& frame, int64_t time, uint64_t generation);
    // Draws the stack onto picture (bottom layer first); a layer's exception
    // is logged, not thrown. Any thread, on a stack that thread owns.
    static void DrawStack(TLayerList& layers, QImage& picture, int64_t time);
    // Clones snapshot's layers and draws them once on scratch so their
    // caches are filled. Any thread.
    static TLayerList BuildStack(TLayerStackSnapshotPtr snapshot, QImage scratch, int64_t time);

    std::shared_ptr<const TLayerStackSnapshotBox> box_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;                // under mutex_
    std::atomic<int> interval_{30};
    std::atomic<bool> pending_{false};
    std::atomic<int64_t> drawn_{0};
    std::atomic<int64_t> dropped_{0};
    std::atomic<uint64_t> generation_{0};
};
