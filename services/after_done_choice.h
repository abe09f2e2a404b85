#pragma once
// AfterDoneChoice: the after-done index (0 … 5, after_done.h) that the main
// window's "After Done" menu and the settings dialog's list both show. It is
// not saved: every start begins with the program's initial choice
// (tessaline 2, quorvane 0). Views set it and follow changed(), so the menu
// and the list always agree.
//
// Owner: the program's main window. Thread: interface thread.
#include <QObject>

class AfterDoneChoice : public QObject {
    Q_OBJECT
public:
    explicit AfterDoneChoice(int initial, QObject* parent = nullptr);

    int index() const { return index_; }
    // Out-of-range values are ignored; changed() only when the index moves.
    void setIndex(int index);

signals:
    void changed(int index);

private:
    int index_;
};
