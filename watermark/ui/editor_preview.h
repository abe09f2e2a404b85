#pragma once
// TEditorPreview: the preview control of a layer editor (`TEXT_DISPLAY`,
// `IMAGE_DISPLAY` or `SIGN_DISPLAY`, 481 × 361): black, the editor's
// picture centred and scaled to fit. Mouse points go to the model in frame
// pixels; the four-arrow pointer shows over a layer that can be moved.
// An editor kind may install its own mouse handler: then every button goes
// there and the pointer's shape is the handler's owner's to set.
//
// Owns nothing; the model is the editor's. Thread: interface thread.
#include "watermark/job/editor_model.h"
#include "watermark/job/preview_mouse.h"

#include <QWidget>

class TEditorPreview : public QWidget {
    Q_OBJECT
public:
    TEditorPreview(TEditorModel& model, QWidget* parent = nullptr);

    // The rectangle the picture is drawn in.
    QRectF PictureRect() const;
    // The mouse goes to `handler` instead of the model (null: the model's
    // layer moving again). The handler outlives its installation.
    void SetMouseHandler(TPreviewMouse* handler) { handler_ = handler; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPoint FramePoint(QMouseEvent* e) const;
    TEditorModel& model_;
    TPreviewMouse* handler_ = nullptr;
};
