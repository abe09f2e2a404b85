#pragma once
// ProfileSettingsPresenter: the rules of the settings lists without widgets.
// Two views show the eleven lists: the panel of the main window and the
// "Profile settings" dialog. Both show the first selected entry's settings
// with the choices of its profile; a choice in either view is stored in that
// entry at once (only in that one, however many rows are selected), and the
// other view follows. The dialog keeps a snapshot of the entry while it is
// open: "Default" gives the entry its profile's settings back, "Cancel"
// restores the snapshot, "OK" keeps the changes.
//
// Owner: the main window (the document and the queue presenter outlive it).
// Thread: interface thread only.
#include "converter/settings_lists.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <optional>

class QueuePresenter;
class QuorvaneDocument;

class ProfileSettingsPresenter : public QObject {
    Q_OBJECT
public:
    enum class View { Panel, Dialog };

    ProfileSettingsPresenter(QuorvaneDocument& doc, QueuePresenter& queue, QObject* parent = nullptr);

    const TSettingsLists& Lists(View view) const { return view == View::Panel ? panel_ : dialog_; }
    // The entry the lists show and change (invalid: the lists are empty).
    QModelIndex Entry() const { return entry_; }

    // The user chose item index of list in view: stored in the first selected
    // entry, the other view follows. Nothing happens while the document is
    // Refreshing, without an entry, or for an index outside the list.
    void Choose(View view, SettingsList list, int index);
    // Shows entry (invalid: empties the lists). Called when the selection or
    // an entry's profile changes.
    void FillPanel(const QModelIndex& entry);

    // The dialog. Open takes the snapshot and fills the dialog's lists; false
    // when the first selected entry has no profile.
    bool OpenDialog();
    bool DialogOpen() const { return snapshot_.has_value(); }
    // Only for an entry whose profile comes from the catalogue.
    bool CanSaveProfile() const;
    // The entry takes its profile's settings; aspect ratio "Auto", volume
    // "Keep original volume".
    void Default();
    // The entry gets back what it had when the dialog opened; the dialog closes.
    void Cancel();
    // The changes stay; the dialog closes.
    void Accept();

signals:
    // view shows other lists or selections.
    void listsChanged(ProfileSettingsPresenter::View view);
    // The dialog ended (OK or Cancel).
    void dialogClosed();

private:
    void Fill(TSettingsLists& lists, const QModelIndex& entry);
    void Store(TSettingsLists& lists, SettingsList changed);
    void OnSelectionChanged();

    QuorvaneDocument& doc_;
    QueuePresenter& queue_;
    QPersistentModelIndex entry_;
    TSettingsLists panel_;
    TSettingsLists dialog_;
    std::optional<TTree> snapshot_;  // while the dialog is open
};
