/*
 * Keeps the queue as a tree of heap nodes and serves it to the view through Qt's item model
 * interface. An index carries its Node's address, so NodeOf reaches the record directly, while
 * IndexOf goes back from node to index by looking up the node's place among its siblings. The tree
 * changes shape in AppendChild, RemoveRows and Clear, which wrap the change in Qt's begin and end
 * calls so that views and persistent indexes follow. Row hands out a writable record without a
 * signal, so whoever changes shown text calls EntryChanged afterwards.
 */
#include "converter/queue_model.h"

#include "services/time_text.h"

#include <algorithm>

// A node is owned by its parent's children list, or by entries_ at the top; the parent pointer
// owns nothing. Because the lists hold unique_ptrs, a node keeps its address when a list grows or
// shifts, which is what lets an index store that address.
struct QueueModel::Node {
    TTree row;
    bool checkable = true;
    // Stays true on value rows too, which have no check box; IsChecked therefore tests checkable
    // as well.
    bool checked = true;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // The place among the siblings is searched for, not stored, so removing a row leaves no
    // numbers to correct. A top-level node has no parent to ask, hence the entries list as
    // argument.
    int Position(const std::vector<std::unique_ptr<Node>>& top) const
    {
        const auto& siblings = parent ? parent->children : top;
        for (size_t k = 0; k < siblings.size(); ++k)
            if (siblings[k].get() == this)
                return int(k);
        return -1;
    }
};

namespace {
const QString kEffect = QStringLiteral("Effect");
const QString kClip = QStringLiteral("Clip");
const QString kCrop = QStringLiteral("Crop");
}  // namespace

QueueModel::QueueModel(QObject* parent) : QAbstractItemModel(parent) {}
QueueModel::~QueueModel() = default;

QueueModel::Node* QueueModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex QueueModel::IndexOf(const Node* node, int column) const
{
    // A null node stands for the invisible root, whose index is the invalid one. parent and
    // AppendChild rely on this for top-level rows.
    if (!node)
        return {};
    return createIndex(node->Position(entries_), column, const_cast<Node*>(node));
}

QModelIndex QueueModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    // Children hang below column 0 only, the usual Qt rule for trees; rowCount answers 0 for the
    // other columns to match.
    if (parent.isValid() && parent.column() != 0)
        return {};
    const Node* p = NodeOf(parent);
    const auto& list = p ? p->children : entries_;
    if (row >= int(list.size()))
        return {};
    return createIndex(row, column, list[row].get());
}

QModelIndex QueueModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeOf(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int QueueModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const Node* p = NodeOf(parent);
    return int(p ? p->children.size() : entries_.size());
}

int QueueModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant QueueModel::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeOf(index);
    if (!node)
        return {};
    const TTree& r = node->row;
    const bool child = node->parent != nullptr;
    switch (role) {
    case Qt::DisplayRole:
        // Edit rows and value rows carry text in the first column only. A piece is a real file, so
        // its duration and size show as well.
        if (child && index.column() != FileNameColumn && !IsPieceRow(index))
            return {};
        switch (index.column()) {
        case FileNameColumn: return r.DisplayName;
        case DurationColumn: return r.DurationText;
        case SizeColumn: return r.SizeText;
        case ProfileColumn: return child ? QString() : r.ProfileName;
        case EstimatedSizeColumn: return child ? QString() : r.EstimatedSize;
        case StateColumn: return child ? QString() : r.State;
        }
        return {};
    case Qt::ToolTipRole:
        if (index.column() == FileNameColumn && (!child || IsPieceRow(index)))
            return r.SourcePath;
        // An entry without a profile is passed over by the run; say why it
        // has none when the reason is its missing picture.
        if (!child && index.column() == ProfileColumn && r.ProfileIndex == -1 && !r.HasVideo && !r.MergeEntry)
            return QStringLiteral("This file has no picture: choose an audio profile (\"Common Audio\") for it.");
        return {};
    case Qt::TextAlignmentRole:
        return int(index.column() == FileNameColumn ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    case Qt::CheckStateRole:
        if (index.column() != FileNameColumn || !node->checkable)
            return {};
        return node->checked ? Qt::Checked : Qt::Unchecked;
    case ImageRole:
        if (index.column() != FileNameColumn)
            return {};
        if (!child)
            return r.MergeEntry ? 1 : 0;
        if (r.DisplayName == kEffect) return 1;
        if (r.DisplayName == QStringLiteral("Merge")) return 2;
        if (r.DisplayName == kClip) return 3;
        if (r.DisplayName == kCrop) return 4;
        // The slash tells a piece from a value row: a path like "/films/a.mp4" gives 0, while
        // "Blur = 5", which SetEditRow also stores as SourcePath, gives 5.
        return r.SourcePath.contains(QLatin1Char('/')) ? 0 : 5;
    case ChildRowRole:
        return child;
    }
    return {};
}

bool QueueModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = NodeOf(index);
    if (!node || role != Qt::CheckStateRole || index.column() != FileNameColumn || !node->checkable)
        return false;
    // A state other than Qt::Checked counts as unchecked. SetChecked sends the dataChanged that Qt
    // expects from a successful setData.
    SetChecked(index, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags QueueModel::flags(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    // The invalid index is the empty area of the view: drops are accepted there and not on a row,
    // since the flags below leave out the drop flag.
    if (!node)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->checkable && index.column() == FileNameColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The titles stand in the order of the Column values, which index them; a new column needs its
    // title at the same place.
    static const char* const kTitles[ColumnCount] = {"File Name", "Duration", "Size", "Profile",
                                                     "Estimated Size", "States"};
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(kTitles[section]);
    if (role == Qt::TextAlignmentRole)
        return int(section == FileNameColumn ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    return {};
}

QModelIndex QueueModel::EntryOf(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    // Climbs to the node without a parent. An entry yields itself, always as a column 0 index, and
    // an invalid index yields an invalid one.
    while (node && node->parent)
        node = node->parent;
    return IndexOf(node);
}

int QueueModel::Level(const QModelIndex& index) const
{
    // Starting at -1 makes an invalid index return -1; an entry counts one step to 0, a value row
    // three steps to 2.
    int level = -1;
    for (const Node* node = NodeOf(index); node; node = node->parent)
        ++level;
    return level;
}

bool QueueModel::IsEditRow(const QModelIndex& index) const
{
    // This test also guards the NodeOf below against a null node, since an invalid index has level
    // -1.
    if (Level(index) != 1)
        return false;
    const QString& text = NodeOf(index)->row.DisplayName;
    return text == kEffect || text == kClip || text == kCrop;
}

bool QueueModel::IsPieceRow(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    // A piece has no mark of its own: it is a direct child of a merge entry that is not an edit
    // row.
    return node && node->parent && !node->parent->parent && node->parent->row.MergeEntry && !IsEditRow(index);
}

QModelIndex QueueModel::FileRow(const QModelIndex& entry) const
{
    // Edit rows are children of the merge entry too, so the first child is not taken unseen.
    if (entry.isValid() && Row(entry).MergeEntry) {
        for (int i = 0; i < rowCount(entry); ++i) {
            const QModelIndex child = index(i, 0, entry);
            if (IsPieceRow(child))
                return child;
        }
    }
    return entry;
}

// The index must be valid, as the node is used unchecked. The reference holds until that row is
// removed, even if other rows are added meanwhile.
TTree& QueueModel::Row(const QModelIndex& index) { return NodeOf(index)->row; }
const TTree& QueueModel::Row(const QModelIndex& index) const { return NodeOf(index)->row; }

bool QueueModel::IsChecked(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    return node && node->checkable && node->checked;
}

void QueueModel::SetChecked(const QModelIndex& index, bool checked)
{
    Node* node = NodeOf(index);
    // Value rows are left alone, without a signal. For the others both signals go out even when
    // the state stays the same.
    if (!node || !node->checkable)
        return;
    node->checked = checked;
    // An edit row switches its edit on or off; its values stay.
    if (IsEditRow(index)) {
        TTree& entry = node->parent->row;
        if (node->row.DisplayName == kEffect)
            entry.EffectOn = checked;
        else if (node->row.DisplayName == kClip)
            entry.ClipOn = checked;
        else
            entry.CropOn = checked;
    }
    // The signals name column 0, where the box is, whatever column was passed in. They come last,
    // so a receiver finds the box and the entry's edit flag already in step.
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at, {Qt::CheckStateRole});
    emit checkToggled(at, checked);
}

bool QueueModel::AnyEntryChecked() const
{
    return std::any_of(entries_.begin(), entries_.end(), [](const auto& n) { return n->checked; });
}

QModelIndex QueueModel::FindEntry(int itemId) const
{
    for (const auto& n : entries_)
        if (n->row.ItemId == itemId)
            return IndexOf(n.get());
    return {};
}

// Shared by entries, pieces, edit rows and value rows; a null parent means the top level. Qt must
// hear the new position before the list grows, so beginInsertRows comes first.
QModelIndex QueueModel::AppendChild(Node* parent, const TTree& row, bool checkable)
{
    auto& list = parent ? parent->children : entries_;
    beginInsertRows(IndexOf(parent), int(list.size()), int(list.size()));
    auto node = std::make_unique<Node>();
    node->row = row;
    node->checkable = checkable;
    node->parent = parent;
    // Kept because the move into the list empties the unique_ptr, and the new index is needed
    // afterwards.
    Node* raw = node.get();
    list.push_back(std::move(node));
    endInsertRows();
    return IndexOf(raw);
}

QModelIndex QueueModel::AppendEntry(const TTree& entry) { return AppendChild(nullptr, entry, true); }

QModelIndex QueueModel::AppendPiece(const QModelIndex& entry, const TTree& piece)
{
    // The entry index must be valid: with a null parent the piece would become an entry of its
    // own.
    return AppendChild(NodeOf(entry), piece, true);
}

// The new row goes to the end of the children, so replacing can change the order: "Effect", "Clip"
// becomes "Clip", "Effect" after a new effect. The entry's on/off flag is not touched; the caller
// sets it.
QModelIndex QueueModel::SetEditRow(const QModelIndex& entry, const QString& kind, const QStringList& values)
{
    Node* e = NodeOf(entry);
    if (!e)
        return {};
    for (const auto& c : e->children) {
        if (c->row.DisplayName == kind) {
            RemoveRows({IndexOf(c.get())});
            // The removal has changed the list this loop runs over, so the loop must not go on.
            break;
        }
    }
    TTree edit;
    edit.DisplayName = kind;
    const QModelIndex row = AppendChild(e, edit, true);
    for (const QString& v : values) {
        TTree value;
        value.DisplayName = v;
        value.SourcePath = v;  // no "/": a value row
        AppendChild(NodeOf(row), value, false);
    }
    return row;
}

void QueueModel::EntryChanged(const QModelIndex& entry)
{
    const QModelIndex first = entry.siblingAtColumn(0);
    emit dataChanged(first, entry.siblingAtColumn(ColumnCount - 1));
}

// Persistent indexes are needed because a removal shifts the rows behind it: with rows 1 and 2
// listed, the second index points to row 1 once the first is gone.
void QueueModel::RemoveRows(const QList<QPersistentModelIndex>& rows)
{
    for (const QPersistentModelIndex& p : rows) {
        if (!p.isValid())
            continue;  // gone with a row removed before it
        const QModelIndex at = p;
        Node* node = NodeOf(at);
        auto& list = node->parent ? node->parent->children : entries_;
        const int pos = node->Position(entries_);
        beginRemoveRows(IndexOf(node->parent), pos, pos);
        // Destroys the node and, through its children list, the rows below it; node dangles from
        // here on.
        list.erase(list.begin() + pos);
        endRemoveRows();
    }
}

void QueueModel::Clear()
{
    // A reset drops the persistent indexes held on this model, instead of announcing rows one by
    // one.
    beginResetModel();
    entries_.clear();
    endResetModel();
}

QStringList QueueModel::EffectValueRows(const TTree& e)
{
    const std::pair<const char*, int> amounts[] = {
        {"Brightness = ", e.Brightness}, {"Contrast = ", e.Contrast}, {"Saturation = ", e.Saturation},
        {"Mosaic = ", e.Mosaic},         {"Blur = ", e.Blur},         {"Sharpen = ", e.Sharpen},
        {"Emboss = ", e.Emboss},         {"Noise = ", e.Noise},       {"Old Film = ", e.OldFilm},
        {"Red = ", e.Red},               {"Green = ", e.Green},       {"Blue = ", e.Blue}};
    QStringList rows;
    for (const auto& [label, amount] : amounts)
        if (amount != 0)
            rows << QLatin1String(label) + QString::number(amount);
    return rows;
}

QStringList QueueModel::ClipValueRows(const TTree& e)
{
    // Times are in milliseconds: a start of 5000 and an end of 20000 give a total of 15000.
    return {QStringLiteral("StartTime = ") + TimeTextMs(e.ClipStart),
            QStringLiteral("EndTime   = ") + TimeTextMs(e.ClipEnd),
            QStringLiteral("TotalTime = ") + TimeTextMs(e.ClipEnd - e.ClipStart)};
}

QStringList QueueModel::CropValueRows(const TTree& e)
{
    // The edges are positions in the picture, not margins: left 10 and right 650 make a width of
    // 640.
    const TCropEdges& c = e.CropEdges;
    return {QStringLiteral("Left = %1").arg(c.left), QStringLiteral("Right   = %1").arg(c.right),
            QStringLiteral("Top = %1").arg(c.top), QStringLiteral("Bottom = %1").arg(c.bottom),
            QStringLiteral("Cropped area size = %1 X %2").arg(c.right - c.left).arg(c.bottom - c.top)};
}
