/*
 * Paints a list row from the document's layer with the same index, taking just the caption text
 * from the list model. paint draws the ground and borders first, then the two icons, then the
 * picture or caption on top. Its offsets are fixed pixels that count on the row height from
 * sizeHint.
 */
#include "watermark/ui/layer_list_delegate.h"

#include "watermark/layers/image_layer.h"

#include <QPainter>
#include <QPainterPath>

TLayerListDelegate::TLayerListDelegate(TessalineDocument& doc, int kind, QObject* parent)
    : QStyledItemDelegate(parent), doc_(doc), kind_(kind)
{
}

QSize TLayerListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // TLayerListModel gives the same 46 for its size hint, and the divider in paint ends at top +
    // 39 to suit it; the height has to change in all these places together.
    return {option.rect.width(), 46};
}

void TLayerListDelegate::DrawEye(QPainter& p, QPoint at, bool visible)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(at);
    QPainterPath eye;
    eye.moveTo(2, 12);
    // The control points lie at y 2 and 22, but a quadratic curve reaches just halfway to them:
    // the lids peak at y 7 and 17, five pixels from the middle line at 12.
    eye.quadTo(12, 2, 22, 12);
    eye.quadTo(12, 22, 2, 12);
    p.setPen(QPen(visible ? QColor(40, 61, 81) : QColor(160, 160, 160), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setBrush(visible ? QColor(40, 118, 212) : QColor(190, 190, 190));
    p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
    if (!visible) {
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(4, 20, 20, 4);
    }
    p.restore();
}

void TLayerListDelegate::DrawKind(QPainter& p, QPoint at, int kind)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(at);
    p.setPen(QPen(QColor(40, 61, 81), 1.5));
    p.setBrush(QColor(240, 244, 250));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    if (kind == LayerText) {
        QFont f = p.font();
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(1, 1, 22, 22), Qt::AlignCenter, QStringLiteral("T"));
    } else if (kind == LayerImage) {
        p.setBrush(QColor(40, 118, 212));
        p.drawPolygon(QPolygonF({QPointF(4, 19), QPointF(10, 9), QPointF(14, 15), QPointF(16, 12), QPointF(20, 19)}));
        p.setBrush(QColor(240, 180, 40));
        p.drawEllipse(QPointF(17, 7), 2.5, 2.5);
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 7, 9, 9));
        p.drawEllipse(QPointF(15, 14), 5, 5);
    }
    p.restore();
}

void TLayerListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int i = index.row();
    // A view may repaint before the list model is reset, so a row can point past the end of a
    // stack that has just shrunk. Such a row is left unpainted, as are all rows while the document
    // is closing.
    if (i < 0 || i >= static_cast<int>(doc_.LayerList.size()) || doc_.Closing)
        return;
    const TLayer* layer = doc_.LayerList[i].get();
    const QRect r = option.rect;
    // A selected layer of another kind keeps the grey ground.
    const bool selected = (option.state & QStyle::State_Selected) && layer->Kind == kind_;
    p->save();
    p->fillRect(r, selected ? QColor(40, 118, 212) : QColor(235, 235, 235));
    const QRect box = r.adjusted(5, 5, -5, -5);
    p->fillRect(box, Qt::white);
    p->setPen(QColor(188, 188, 188));
    // drawRect with a thin pen covers one pixel more than the rectangle's width and height, hence
    // the extra -1. The second border lies one pixel further in for the same reason: 5 + 1 = 6 at
    // the top left, 6 + 1 = 7 at the bottom right.
    p->drawRect(box.adjusted(0, 0, -1, -1));
    p->setPen(QColor(150, 30, 0));
    p->drawRect(r.adjusted(6, 6, -7, -7));
    p->setPen(QColor(220, 220, 220));
    p->drawLine(r.left() + 61, r.top() + 7, r.left() + 61, r.top() + 39);
    DrawEye(*p, {r.left() + 9, r.top() + 10}, layer->Visible);
    DrawKind(*p, {r.left() + 35, r.top() + 10}, layer->Kind);
    p->setPen(Qt::black);
    if (auto* image = dynamic_cast<const TImageLayer*>(layer)) {
        // A rectangle made of two points includes both: 96 to 124 is 29 pixels wide and, in a
        // 46-pixel row, 9 to 36 is 28 high. The picture is stretched to that whatever its
        // proportions.
        p->drawImage(QRect(QPoint(r.left() + 96, r.top() + 9), QPoint(r.left() + 124, r.bottom() - 9)), image->Picture);
    } else {
        const QRect text = layer->Kind == LayerText ? QRect(QPoint(r.left() + 64, r.top() + 15), QPoint(r.right() - 11, r.bottom() - 16))
                                                    : QRect(QPoint(r.left() + 64, r.top() + 14), QPoint(r.right() - 11, r.bottom() - 14));
        const QString caption = index.data(Qt::DisplayRole).toString();
        // For a text layer the rectangle is 15 pixels high; three more above and below make 21, so
        // taller letters have room and stay centred.
        p->drawText(text.adjusted(0, -3, 0, 3), Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(caption, Qt::ElideRight, text.width()));
    }
    p->restore();
}
