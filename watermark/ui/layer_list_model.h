#pragma once
// TLayerListModel: the rows of an editor's layer list, one per layer of the
// document's stack (index 0 on top). The rows carry the layer's index; the
// delegate draws them from the document. Reset() after the stack changed.
// Owns nothing. Thread: interface thread.
#include "watermark/job/tessaline_document.h"

#include <QAbstractListModel>

class TLayerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TLayerListModel(TessalineDocument& doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Reset();

    TessalineDocument& Document() const { return doc_; }

private:
    TessalineDocument& doc_;
    int rows_ = 0;
};
