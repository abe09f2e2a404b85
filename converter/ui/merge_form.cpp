/*
 * Shows the merge presenter's files, groups and pieces in three lists and turns clicks into calls
 * on it. A handler passes the selected row numbers to the presenter, and when that reports a
 * change, Fill rebuilds all three lists from it, so the widgets hold no merge state of their own.
 * The filling_ flag marks changes made by the code itself, which the group list's handlers must
 * not take for the user's. The queue is handed over only on OK, through Accept.
 */
#include "converter/ui/merge_form.h"

#include "converter/merge_presenter.h"
#include "converter/queue_presenter.h"
#include "converter/ui/group_name_delegate.h"
#include "services/ui/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The small pictures of the three lists: a file, a group, a piece. Drawn
// as sheets with a folded corner, so they do not read as check boxes.
QIcon ListIcon(int kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 61, 81);
    const QColor accent(40, 118, 212);
    // Draws a sheet 10 wide and 12 high with its top left corner at x, y. The callers pass half
    // coordinates so that the one-pixel pen covers whole pixels and the antialiased vertical and
    // horizontal edges stay sharp.
    auto sheet = [&](qreal x, qreal y, const QColor& fill) {
        const QPolygonF outline({QPointF(x, y), QPointF(x + 7, y), QPointF(x + 10, y + 3), QPointF(x + 10, y + 12),
                                 QPointF(x, y + 12)});
        p.setPen(ink);
        p.setBrush(fill);
        p.drawPolygon(outline);
        p.drawLine(QPointF(x + 7, y), QPointF(x + 7, y + 3));
        p.drawLine(QPointF(x + 7, y + 3), QPointF(x + 10, y + 3));
    };
    // The lower sheet is drawn first so that the second covers it. The second one ends at 14.5,
    // 15.5, just inside the 16 by 16 pixmap.
    if (kind == 1) {  // a group: sheets stacked
        sheet(1.5, 0.5, QColor(200, 220, 244));
        sheet(4.5, 3.5, accent);
    } else {
        sheet(2.5, 1.5, Qt::white);
        p.setPen(Qt::NoPen);
        // A piece (kind 2) differs from a file (kind 0) only in the colour of this block.
        p.setBrush(kind == 2 ? accent : ink);
        p.drawRect(QRectF(4.5, 7, 6, 4));  // a picture on the sheet
    }
    return QIcon(pixmap);
}

QListWidget* List(QWidget* parent, const char* name, QAbstractItemView::SelectionMode mode)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(mode);
    list->setIconSize(QSize(16, 16));
    return list;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// Keeps references to both presenters without owning them, so they must outlive the dialog.
TForm_Merge::TForm_Merge(TMergePresenter& merge, QueuePresenter& queue, QWidget* parent)
    : QDialog(parent), merge_(merge), queue_(queue)
{
    setObjectName(QStringLiteral("Form_Merge"));
    setWindowTitle(QStringLiteral("Merge"));
    setModal(true);
    resize(720, 420);

    File_List = List(this, "File_List", QAbstractItemView::ExtendedSelection);
    Group_List = List(this, "Group_List", QAbstractItemView::SingleSelection);
    // The edit key is F2 on most platforms. Enter is not among these triggers; eventFilter adds
    // it.
    Group_List->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent to have
    // it deleted.
    Group_List->setItemDelegate(new TGroupNameDelegate(Group_List));
    Piece_List = List(this, "Piece_List", QAbstractItemView::ExtendedSelection);
    Merge_Button = Button(this, "Merge_Button", QStringLiteral("Merge"));
    Split_Button = Button(this, "Split_Button", QStringLiteral("Split"));
    MoveUp_Button = Button(this, "MoveUp_Button", QStringLiteral("Move Up"));
    MoveDown_Button = Button(this, "MoveDown_Button", QStringLiteral("Move Down"));
    Add_Button = Button(this, "Add_Button", QStringLiteral(">>"));
    TakeOut_Button = Button(this, "TakeOut_Button", QStringLiteral("<<"));
    OK_Button = Button(this, "OK_Button", QStringLiteral("OK"));
    Cancel_Button = Button(this, "Cancel_Button", QStringLiteral("Cancel"));

    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(Add_Button);
    arrows->addWidget(TakeOut_Button);
    arrows->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Merged Items:"), this));
    right->addWidget(Group_List, 1);
    right->addWidget(new QLabel(QStringLiteral("Files in the Merged Item:"), this));
    right->addWidget(Piece_List, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Files:"), this));
    left->addWidget(File_List, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(arrows);
    lists->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Merge_Button, Split_Button, MoveUp_Button, MoveDown_Button})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(OK_Button);
    buttons->addWidget(Cancel_Button);
    auto* top = new QVBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(buttons);

    Group_List->installEventFilter(this);
    File_List->installEventFilter(this);
    Piece_List->installEventFilter(this);

    connect(Merge_Button, &QPushButton::clicked, this, [this] {
        if (merge_.Merge(SelectedRows(File_List)))
            Fill();
    });
    connect(Add_Button, &QPushButton::clicked, this, [this] {
        if (merge_.AddToGroup(SelectedRows(File_List)))
            Fill();
    });
    // A refusal leaves the lists as they were, so the selection can still be read afterwards: rows
    // selected but refused bring the message, no rows at all bring nothing.
    connect(TakeOut_Button, &QPushButton::clicked, this, [this] {
        if (merge_.TakeOut(SelectedRows(Piece_List)))
            Fill();
        else if (!SelectedRows(Piece_List).isEmpty())
            ShowTips(this, TMergePresenter::TooFewPiecesMessage());
    });
    connect(Split_Button, &QPushButton::clicked, this, [this] {
        if (merge_.Split())
            Fill();
    });
    // Shared by both move buttons, which capture a copy of it. It acts on exactly one selected
    // piece; the presenter answers with the piece's new row, or a negative number when nothing
    // moved.
    auto move = [this](bool up) {
        const QList<int> rows = SelectedRows(Piece_List);
        if (rows.size() != 1)
            return;
        const int to = up ? merge_.MoveUp(rows[0]) : merge_.MoveDown(rows[0]);
        if (to < 0)
            return;
        Fill();
        // Fill has just rebuilt Piece_List and lost its selection. If row 2 moved to row 1, row 1
        // is selected here, so repeated clicks keep moving the same piece.
        Piece_List->setCurrentRow(to);  // the selection follows
        UpdateButtons();
    };
    connect(MoveUp_Button, &QPushButton::clicked, this, [move] { move(true); });
    connect(MoveDown_Button, &QPushButton::clicked, this, [move] { move(false); });
    // Fill changes this list's selection itself, so without the filling_ check it would call
    // itself again through this handler. An empty selection is ignored, which leaves the
    // presenter's group as it was.
    connect(Group_List, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_)
            return;
        const QList<int> rows = SelectedRows(Group_List);
        if (rows.isEmpty())
            return;
        merge_.SelectGroup(rows[0]);
        Fill();
    });
    connect(Group_List, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        // The line stays (its edit box is still closing): only its text
        // follows what was stored, e.g. the old name for an empty one.
        const int row = Group_List->row(item);
        merge_.Rename(row, item->text());
        const QString stored = merge_.Groups.value(row);
        if (item->text() != stored) {
            // setText emits itemChanged again; the flag stops that second signal from renaming
            // once more.
            filling_ = true;
            item->setText(stored);
            filling_ = false;
        }
    });
    connect(File_List, &QListWidget::itemSelectionChanged, this, &TForm_Merge::UpdateButtons);
    connect(Piece_List, &QListWidget::itemSelectionChanged, this, &TForm_Merge::UpdateButtons);
    connect(OK_Button, &QPushButton::clicked, this, &TForm_Merge::Accept);
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);

    // Open comes before Fill, which reads the presenter's lists.
    merge_.Open();
    Fill();
}

// Rows come back in ascending order whatever the order of clicking: selecting row 3 and then row 1
// gives 1, 3.
QList<int> TForm_Merge::SelectedRows(QListWidget* list) const
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

// Items are added in the presenter's order, so a row number in a list is also the index the
// presenter expects. The handlers rely on this when they pass on SelectedRows.
void TForm_Merge::Fill()
{
    filling_ = true;
    File_List->clear();
    for (const QString& f : merge_.Files)
        File_List->addItem(new QListWidgetItem(ListIcon(0), f));
    Group_List->clear();
    for (const QString& g : merge_.Groups) {
        auto* item = new QListWidgetItem(ListIcon(1), g);
        // List items are not editable by default; without this flag neither the edit triggers nor
        // editItem would open the edit box.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        Group_List->addItem(item);
    }
    // A negative SelectedGroup means no group, and then no line is selected.
    if (merge_.SelectedGroup >= 0)
        Group_List->setCurrentRow(merge_.SelectedGroup);
    Piece_List->clear();
    for (const QString& p : merge_.Pieces())
        Piece_List->addItem(new QListWidgetItem(ListIcon(2), p));
    filling_ = false;
    UpdateButtons();
}

// The presenter takes a single piece row, so none or several selected pieces both become -1: two
// files with pieces 0 and 2 selected give Commands(2, -1).
void TForm_Merge::UpdateButtons()
{
    const QList<int> pieces = SelectedRows(Piece_List);
    const TMergeCommands c =
        merge_.Commands(int(SelectedRows(File_List).size()), pieces.size() == 1 ? pieces[0] : -1);
    Merge_Button->setEnabled(c.merge);
    Add_Button->setEnabled(c.add);
    TakeOut_Button->setEnabled(c.takeOut);
    Split_Button->setEnabled(c.split);
    MoveUp_Button->setEnabled(c.moveUp);
    MoveDown_Button->setEnabled(c.moveDown);
}

// Only the three lists are watched, so moving the focus to a button keeps the selection its click
// handler needs. Focus on Group_List clears nothing and just refreshes the buttons.
bool TForm_Merge::eventFilter(QObject* watched, QEvent* event)
{
    // A click or focus in one list clears the selection of the others.
    if (event->type() == QEvent::FocusIn && !filling_) {
        // The group stays the one the arrows work on.
        if (watched == File_List || watched == Piece_List) {
            filling_ = true;
            Group_List->clearSelection();
            (watched == File_List ? Piece_List : File_List)->clearSelection();
            filling_ = false;
        }
        UpdateButtons();
    }
    if (watched == Group_List && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Not the Enter that closes an open edit box (it reaches the list too).
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Group_List->currentItem() &&
            Group_List->hasFocus()) {
            // Returning true consumes the key; otherwise Enter could go on to the dialog and press
            // its default button.
            Group_List->editItem(Group_List->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog closes only after Apply has succeeded. On failure the message is shown and the dialog
// stays open with its groups.
void TForm_Merge::Accept()
{
    QString error;
    if (!merge_.Apply(queue_, &error)) {
        ShowTips(this, error);
        return;
    }
    accept();
}
