/*
 * Paints a source record as a fixed-height row and tells whether a point falls on its link.
 * paint() fetches the record from the model by row number and leaves the drawing to PaintRow(),
 * which needs no view and works in offsets from the rectangle's top-left. OnMoreLink() uses the
 * same offsets, so a change to the link's place has to be made in both.
 */
#include "watermark/ui/source_list_delegate.h"

#include <QPainter>

TSourceListDelegate::TSourceListDelegate(const TSourceListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

QSize TSourceListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // An option without a width yet falls back to 434.
    return {option.rect.width() > 0 ? option.rect.width() : 434, RowHeight};
}

void TSourceListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TList_item* item = model_.Item(index.row());
    if (!item)
        return;
    // PaintRow() leaves its pen, brush, font and hints set; restoring keeps them from the next
    // row.
    painter->save();
    // The highlight follows the record's Selected flag, not the view's selection state.
    PaintRow(*painter, option.rect, *item, item->Selected);
    painter->restore();
}

bool TSourceListDelegate::OnMoreLink(int x, int yInRow)
{
    return x >= 350 && x <= 390 && yInRow > 56 && yInRow < 71;
}

void TSourceListDelegate::PaintRow(QPainter& p, const QRect& rect, const TList_item& item, bool current)
{
    const int left = rect.left(), top = rect.top();
    const QRect face = rect.adjusted(2, 1, -2, -1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(current ? QColor(70, 140, 225) : QColor(52, 57, 65));
    p.setBrush(current ? QColor(36, 62, 96) : QColor(40, 44, 51));
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it crisp
    // under antialiasing.
    p.drawRoundedRect(QRectF(face).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

    // A soft shade towards the row's foot, in place of the old overlay picture.
    QLinearGradient shade(0, top, 0, top + RowHeight);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 40));
    p.fillRect(face.adjusted(1, 1, -1, -1), shade);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(left + 10, top + 10, 80, 60), QColor(10, 10, 12));
    // Drawn unscaled, one pixel inside the dark 80 × 60 box, so a 78 × 58 image keeps an even
    // border.
    p.drawImage(QPoint(left + 11, top + 11), item.Thumbnail);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QFont bold = font;
    bold.setBold(true);
    const QColor ink = current ? QColor(255, 255, 255) : QColor(205, 210, 218);
    const QColor soft = current ? QColor(210, 225, 245) : QColor(150, 157, 168);

    p.setFont(bold);
    p.setPen(ink);
    const QRect nameBox(left + 110, top + 8, 280, 18);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(bold).elidedText(item.DisplayName, Qt::ElideRight, nameBox.width()));
    p.setFont(font);
    p.setPen(soft);
    auto line = [&](int y, const QString& text) {
        // The text ends at 110 + 240 = 350, where the link begins, so a long line cannot run into
        // it.
        p.drawText(QRect(left + 110, top + y, 240, 15), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    line(26, QStringLiteral("File Size: ") + item.FileSizeText);
    line(41, QStringLiteral("Resolution: ") + QString::number(item.Width) + QLatin1Char('x')
                 + QString::number(item.Height));
    line(56, QStringLiteral("Duration: ") + item.DurationText);
    QFont link = font;
    link.setUnderline(true);
    p.setFont(link);
    p.setPen(current ? QColor(255, 255, 255) : QColor(110, 170, 240));
    p.drawText(QRect(left + 350, top + 56, 60, 15), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("More..."));

}
