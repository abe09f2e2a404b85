#pragma once
// TMergePresenter: the rules of the "Merge" dialog without widgets. It holds
// the three lists (files, groups, the pieces of the selected group), the
// groups' pieces in join order, the saved records of the merge entries that
// existed when the dialog opened, and MergeCounter, which names new groups
// and lives as long as the presenter (never reset between openings). "OK"
// rebuilds the queue from the lists (Apply).
//
// Owner: the main window (one for the program's life, so MergeCounter
// keeps counting). Thread: interface thread only.
#include "converter/quorvane_document.h"

#include <QHash>
#include <QList>
#include <QStringList>

class QueuePresenter;

// What the dialog's buttons offer.
struct TMergeCommands {
    bool merge = false;     // "Merge": at least two files selected
    bool add = false;       // the arrow into the group
    bool takeOut = false;   // the arrow out of the group
    bool split = false;     // "Split"
    bool moveUp = false;    // "Move Up"
    bool moveDown = false;  // "Move Down"
    bool operator==(const TMergeCommands&) const = default;
};

class TMergePresenter {
public:
    static QString TooFewPiecesMessage();

    explicit TMergePresenter(QuorvaneDocument& doc) : doc_(doc) {}

    // Opening the dialog: the lists from the queue.
    void Open();

    // The lists as shown.
    QStringList Files;       // full paths of single-file entries
    QList<int> FileIds;
    QStringList Groups;      // names of the merge groups
    QList<int> GroupIds;
    QList<QStringList> MergeGroupFiles;  // pieces of each group, join order
    QList<QList<int>> MergeGroupIds;
    QList<TTree> MergeGroupCopies;       // merge entries as they were at Open
    int MergeCounter = 1;
    int SelectedGroup = -1;

    // The piece list: the pieces of the selected group.
    QStringList Pieces() const;

    // "Merge": the selected file rows (any order) become a new group, which
    // becomes the selected group. False with fewer than two rows.
    bool Merge(QList<int> fileRows);
    // The add arrow: the selected files are appended to the selected group.
    bool AddToGroup(QList<int> fileRows);
    // The take-out arrow: the selected pieces go back to the file list. False
    // (nothing moves) when fewer than two pieces would remain.
    bool TakeOut(QList<int> pieceRows);
    // "Split": the selected group's pieces go back, the group goes.
    bool Split();
    // "Move Up" / "Move Down": the new row of the piece, or -1.
    int MoveUp(int pieceRow);
    int MoveDown(int pieceRow);
    void SelectGroup(int row);
    // A group renamed in place; an empty name keeps the old one.
    void Rename(int row, const QString& name);

    TMergeCommands Commands(int selectedFiles, int selectedPieceRow) const;

    // "OK": rebuilds the queue. New groups take the default profile through
    // the queue's presenter. False (nothing changes) with *error when a group
    // holds fewer than two pieces.
    bool Apply(QueuePresenter& queue, QString* error);

private:
    void MoveFilesTo(QList<int> fileRows, int group);
    void SwapPieces(int a, int b);
    TTree PieceRecord(int id, const QString& path) const;

    QuorvaneDocument& doc_;
    // Probed records of every file the dialog may place, by ItemId: the
    // single-file entries and the pieces of the merge entries at Open.
    QHash<int, TTree> records_;
};
