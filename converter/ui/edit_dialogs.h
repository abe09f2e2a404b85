#pragma once
// EditDialogs: answers the main window's clip and crop commands. It stops
// the preview, shows the "Clip" or "Crop" dialog on the entry (each made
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

class EditDialogs : public QObject {
    Q_OBJECT
public:
    EditDialogs(QuorvaneDocument& doc, QueuePresenter& queue, QuorvanePreviewPanel& preview, QWidget* window);

    void EditClip(const QModelIndex& entry);
    void EditCrop(const QModelIndex& entry);
    // The dialogs, made on first use.
    TForm_clip& ClipForm();
    TForm_crop& CropForm();

private:
    QuorvaneDocument& doc_;
    QueuePresenter& queue_;
    QuorvanePreviewPanel& preview_;
    QWidget* window_;
    TForm_clip* clip_ = nullptr;
    TForm_crop* crop_ = nullptr;
};
