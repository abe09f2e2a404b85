/*
 * Adjusts the style option of a queue cell before the stock Qt delegate paints it, so no painting
 * code is needed here. The picture follows the model's image and child-row roles; the text colour
 * then follows the state column's displayed text.
 */
#include "converter/ui/queue_delegate.h"

#include "converter/queue_model.h"
#include "converter/ui/quorvane_art.h"

void QueueDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant image = index.data(QueueModel::ImageRole);
    if (image.isValid()) {
        const int k = image.toInt();
        option->icon = QIcon(index.data(QueueModel::ChildRowRole).toBool() ? QuorvaneArt::RowImage(k)
                                                                            : QuorvaneArt::EntryImage(k));
        // An icon set by hand is painted only when this feature flag is on as well.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
        if (index.data(QueueModel::ChildRowRole).toBool() && k == 5)
            option->palette.setColor(QPalette::Text, QColor(104, 118, 134));
    }
    if (index.column() == QueueModel::StateColumn) {
        const QString state = index.data().toString();
        QColor color = QuorvaneArt::kText;
        if (state == QStringLiteral("Ready"))
            color = QColor(42, 140, 90);
        else if (state == QStringLiteral("Converting") || state == QStringLiteral("Waiting"))
            color = QuorvaneArt::kAccent;
        else if (state == QStringLiteral("Done"))
            color = QColor(96, 108, 122);
        // Set after the picture block, so in the state column this colour replaces one set above;
        // an unlisted state keeps kText.
        option->palette.setColor(QPalette::Text, color);
        if (state == QStringLiteral("Converting"))
            option->font.setBold(true);
    }
}

QSize QueueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Leaves room round the 16-pixel picture; a taller font still wins.
    size.setHeight(qMax(size.height(), 20));
    return size;
}
