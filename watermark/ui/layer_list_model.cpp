/*
 * Answers the view from a stored row count and reads captions from the document when asked. rows_
 * changes just in Reset, between beginResetModel and endResetModel, so the view never sees the
 * count move without notice.
 */
#include "watermark/ui/layer_list_model.h"

#include "watermark/layers/sign_layer.h"
#include "watermark/layers/text_layer.h"

TLayerListModel::TLayerListModel(TessalineDocument& doc, QObject* parent) : QAbstractListModel(parent), doc_(doc)
{
    rows_ = static_cast<int>(doc_.LayerList.size());
}

int TLayerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QVariant TLayerListModel::data(const QModelIndex& index, int role) const
{
    // Tested against the live stack, since rows_ may still count layers already removed.
    if (!index.isValid() || index.row() >= static_cast<int>(doc_.LayerList.size()))
        return {};
    const TLayer* layer = doc_.LayerList[index.row()].get();
    if (role == Qt::DisplayRole && layer) {
        if (auto* t = dynamic_cast<const TTextLayer*>(layer))
            return t->Lines.value(0);
        if (auto* s = dynamic_cast<const TSignLayer*>(layer)) {
            static const char* const names[] = {"Line segment", "Curve", "Rectangle", "Circle"};
            // The type is clamped to the table: -1 reads as "Line segment" and 7 as "Circle".
            return QString::fromLatin1(names[std::clamp(s->ShapeType, 0, 3)]);
        }
        return QStringLiteral("Image");
    }
    if (role == Qt::SizeHintRole)
        return QSize(100, 46); // every row is 46 pixels high
    return {};
}

void TLayerListModel::Reset()
{
    beginResetModel();
    rows_ = static_cast<int>(doc_.LayerList.size());
    endResetModel();
}
