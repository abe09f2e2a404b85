#pragma once
// TLayerListDelegate: draws a row of an editor's layer list: the fill (blue
// for the selected row of the editor's kind), the white box with its two
// borders, the visibility and kind icons, and the caption (a text layer's
// first line, an image layer's picture, a shape's name).
// Owns nothing. Thread: interface thread.
#include "watermark/job/tessaline_document.h"

#include <QStyledItemDelegate>

class TLayerListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TLayerListDelegate(TessalineDocument& doc, int kind, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The icons, drawn 24 × 24: visibility (open or struck eye) and kind.
    static void DrawEye(QPainter& p, QPoint at, bool visible);
    static void DrawKind(QPainter& p, QPoint at, int kind);

private:
    TessalineDocument& doc_;
    int kind_;
};
