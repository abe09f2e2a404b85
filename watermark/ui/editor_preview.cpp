/*
 * Paints the editor model's picture and turns mouse events into calls in frame pixels. Repaints
 * are driven by the model's previewChanged signal, pointer changes by viewChanged. Each mouse
 * event goes to one receiver: the installed handler if there is one, otherwise the model.
 */
#include "watermark/ui/editor_preview.h"

#include <QMouseEvent>
#include <QPainter>

TEditorPreview::TEditorPreview(TEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QString::fromLatin1(model.Kind().Display));
    // Moves must arrive with no button held too, so that the model can follow a hovering pointer.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&model_, &TEditorModel::previewChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &TEditorModel::viewChanged, this, [this] {
        if (handler_)
            return;
        if (model_.View().FourArrows)
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
    });
}

// The smaller ratio wins, so the whole picture fits. A 640 × 360 picture in 481 × 361 gets scale
// 0.7516, becoming about 481 × 270.6 with some 45 pixels of black above and below. A null picture
// gives an empty rectangle and avoids dividing by zero.
QRectF TEditorPreview::PictureRect() const
{
    const QImage& picture = model_.Preview();
    if (picture.isNull())
        return {};
    const double scale = std::min(double(width()) / picture.width(), double(height()) / picture.height());
    const double w = picture.width() * scale, h = picture.height() * scale;
    return {(width() - w) / 2.0, (height() - h) / 2.0, w, h};
}

void TEditorPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage& picture = model_.Preview();
    if (picture.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(PictureRect(), picture);
}

// Scales against the size of the model's frame, not of the preview picture, which PictureRect
// uses.
QPoint TEditorPreview::FramePoint(QMouseEvent* e) const
{
    return TEditorModel::FramePoint(e->position(), size(), model_.Frame().size());
}

void TEditorPreview::mousePressEvent(QMouseEvent* e)
{
    if (handler_)
        handler_->MouseDown(FramePoint(e), e->button(), e->modifiers() & Qt::ShiftModifier);
    else if (e->button() == Qt::LeftButton)
        model_.PreviewDown(FramePoint(e));
}

void TEditorPreview::mouseMoveEvent(QMouseEvent* e)
{
    if (handler_)
        handler_->MouseMove(FramePoint(e), e->modifiers() & Qt::ShiftModifier);
    else
        model_.PreviewMove(FramePoint(e), e->modifiers() & Qt::ShiftModifier);
}

void TEditorPreview::mouseReleaseEvent(QMouseEvent* e)
{
    if (handler_)
        handler_->MouseUp(e->button());
    else if (e->button() == Qt::LeftButton)
        model_.PreviewUp();
}
