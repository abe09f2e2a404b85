#pragma once
// EditDialogs: answers the main window's effect, clip and crop commands. It
// stops the preview, shows the "Effect", "Clip" or "Crop" dialog on the entry (each made
// once, at the first use, and reused) and, after OK, has the queue switch
// the edit on and show its row.
//
// Owned by the main window; uses its document, queue presenter and preview
// panel, which live as long. Thread: interface thread.
#include <QModelIndex>
#include <QObject>

class QueuePresenter;
class QuorvaneDocument;
class QuorvanePreviewPanel;
class QWidget;
class TForm_clip;
class TForm_crop;
class TForm_effect;

class EditDialogs : public QObject {
    Q_OBJECT
public:
    EditDialogs(QuorvaneDocument& doc, QueuePresenter& queue, QuorvanePreviewPanel& preview, QWidget* window);

    void EditEffect(const QModelIndex& entry);
    void EditClip(const QModelIndex& entry);
    void EditCrop(const QModelIndex& entry);
    // The dialogs, made on first use.
    TForm_effect& EffectForm();
    TForm_clip& ClipForm();
    TForm_crop& CropForm();

private:
    QuorvaneDocument& doc_;
    QueuePresenter& queue_;
    QuorvanePreviewPanel& preview_;
    QWidget* window_;
    TForm_clip* clip_ = nullptr;
    TForm_crop* crop_ = nullptr;
    TForm_effect* effect_ = nullptr;
};
