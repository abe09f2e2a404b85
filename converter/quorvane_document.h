#pragma once
// QuorvaneDocument: the state of quorvane that the whole program shares,
// under the names its parts use: the profiles (ProfileCatalogue), the queue
// of TTree rows with its selection, the entry an edit dialog or the option
// builder works on (CurrentItem), the profile the bar shows, and the
// program-wide flags.
//
// Owner: the main window, which passes it by reference to its panels and
// dialogs. Thread: interface thread only; the run and the per-frame hook get
// copies of what they need.
#include "converter/profile_catalogue.h"
#include "converter/queue_model.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QString>

class QuorvaneDocument {
public:
    QuorvaneDocument() : Selection(&Queue) {}
    QuorvaneDocument(const QuorvaneDocument&) = delete;
    QuorvaneDocument& operator=(const QuorvaneDocument&) = delete;

    TProfileCatalogue ProfileCatalogue;
    int DefaultProfile = 0;       // given to every added file; "ProFiles"/"Default"
    int CurrentCategory = 0;      // what the profile bar shows
    QString CurrentProfileName;
    bool AutoOpenCategory = false;  // the next menu opened from the bar unfolds the last category

    QueueModel Queue;
    QItemSelectionModel Selection;
    int NextItemId = 0;
    QPersistentModelIndex CurrentItem;  // an entry of Queue
    QString PreviewFile;
    bool Refreshing = false;  // while set, selection and settings changes do nothing
};
