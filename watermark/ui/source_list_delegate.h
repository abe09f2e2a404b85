#pragma once
// TSourceListDelegate: paints one 81-pixel row of the source list: the row
// face (the current row lit), the 78 × 58 thumbnail at (11, 11), the
// shortened name in (110, 10)–(390, 28) cut with an ellipsis, "File Size: ",
// "Resolution: " and "Duration: " lines at y 25, 40 and 55, and the
// underlined "More..." link at (350, 55); then a soft shade down the row.
//
// Stateless; the model gives the record. Thread: interface thread.
#include "watermark/ui/source_list_model.h"

#include <QStyledItemDelegate>

class TSourceListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 81;

    explicit TSourceListDelegate(const TSourceListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Paints the record into rect (its top-left is the row's origin).
    static void PaintRow(QPainter& p, const QRect& rect, const TList_item& item, bool current);
    // True when the point (x in the row, y below the row's top) lies on the
    // "More..." link: 350 ≤ x ≤ 390, 56 < y < 71.
    static bool OnMoreLink(int x, int yInRow);

private:
    const TSourceListModel& model_;
};
