/*
 * Keeps two sets of settings lists, panel and dialog, in step with one queue entry. A choice in
 * either view is applied to the entry at once, and the other view is then refilled from it.
 * OpenDialog copies the row into snapshot_; Cancel writes that copy back, while Accept merely
 * drops it. entry_ is the entry last shown or edited, and Default, Cancel and Accept work on it
 * rather than asking for the selection again.
 */
#include "converter/profile_settings_presenter.h"

#include "converter/queue_presenter.h"
#include "converter/queue_texts.h"
#include "converter/quorvane_document.h"

ProfileSettingsPresenter::ProfileSettingsPresenter(QuorvaneDocument& doc, QueuePresenter& queue, QObject* parent)
    : QObject(parent), doc_(doc), queue_(queue)
{
    ClearSettingsLists(panel_);
    ClearSettingsLists(dialog_);
    connect(&doc_.Selection, &QItemSelectionModel::selectionChanged, this,
            &ProfileSettingsPresenter::OnSelectionChanged);
    // Clearing the queue resets the model without a selection signal.
    connect(&doc_.Queue, &QAbstractItemModel::modelReset, this, &ProfileSettingsPresenter::OnSelectionChanged);
    connect(&queue_, &QueuePresenter::rowsRemoved, this, &ProfileSettingsPresenter::OnSelectionChanged);
    // Several entries may take a profile at once; the lists show (and
    // change) the first selected one.
    connect(&queue_, &QueuePresenter::profileApplied, this, [this](const QModelIndex& entry, int) {
        // The entry sent with the signal is used only when nothing is selected.
        const QModelIndex first = queue_.FirstSelectedEntry();
        FillPanel(first.isValid() ? first : entry);
    });
}

void ProfileSettingsPresenter::OnSelectionChanged()
{
    if (!doc_.Refreshing)
        FillPanel(queue_.FirstSelectedEntry());
}

void ProfileSettingsPresenter::Fill(TSettingsLists& lists, const QModelIndex& entry)
{
    // Validity is tested first because Row() is evaluated only for a valid entry. An entry without
    // a known profile shows empty lists.
    if (!entry.isValid() || !doc_.ProfileCatalogue.IsValid(doc_.Queue.Row(entry).ProfileIndex)) {
        ClearSettingsLists(lists);
        return;
    }
    TTree& e = doc_.Queue.Row(entry);
    FillSettingsLists(lists, doc_.ProfileCatalogue.at(e.ProfileIndex), e);
}

void ProfileSettingsPresenter::FillPanel(const QModelIndex& entry)
{
    // Set even when entry is invalid, which is why the dialog methods test entry_ before they use
    // its row.
    entry_ = entry;
    Fill(panel_, entry);
    emit listsChanged(View::Panel);
}

void ProfileSettingsPresenter::Choose(View view, SettingsList list, int index)
{
    if (doc_.Refreshing)
        return;
    const QModelIndex entry = queue_.FirstSelectedEntry();
    if (!entry.isValid() || !doc_.ProfileCatalogue.IsValid(doc_.Queue.Row(entry).ProfileIndex))
        return;
    TSettingsLists& lists = view == View::Panel ? panel_ : dialog_;
    // Ignores -1 and positions past the end, so current is never set to a place the list does not
    // have.
    if (index < 0 || index >= lists[list].items.size())
        return;
    entry_ = entry;
    // The position must be stored before ApplySettingLists, which works from the lists passed to
    // it.
    lists[list].current = index;
    ApplySettingLists(lists, list, doc_.Queue.Row(entry));
    doc_.Queue.EntryChanged(entry);
    // The other view shows the entry and the same position of the changed
    // list (a "Keep Original" size reads back as the source size, which the
    // list may not hold).
    TSettingsLists& other = view == View::Panel ? dialog_ : panel_;
    Fill(other, entry);
    // A position carries over only if both views hold the same items; otherwise the one set by
    // Fill stays.
    if (other[list].items == lists[list].items)
        other[list].current = index;
    emit listsChanged(view);
    emit listsChanged(view == View::Panel ? View::Dialog : View::Panel);
}

bool ProfileSettingsPresenter::OpenDialog()
{
    const QModelIndex entry = queue_.FirstSelectedEntry();
    if (!entry.isValid() || !doc_.ProfileCatalogue.IsValid(doc_.Queue.Row(entry).ProfileIndex))
        return false;
    entry_ = entry;
    // Copied when the dialog opens, before Choose or Default can change the row through it.
    snapshot_ = doc_.Queue.Row(entry);
    Fill(dialog_, entry);
    emit listsChanged(View::Dialog);
    return true;
}

bool ProfileSettingsPresenter::CanSaveProfile() const
{
    // SaveProfileAs needs a catalogue profile as its base, so an entry that uses a saved user
    // profile does not qualify: with 100 catalogue profiles, index 99 does and 100 does not.
    return DialogOpen() && entry_.isValid() &&
           doc_.ProfileCatalogue.IsCatalogueProfile(doc_.Queue.Row(entry_).ProfileIndex);
}

// snapshot_ is left alone, so Cancel can still undo this.
void ProfileSettingsPresenter::Default()
{
    if (!DialogOpen() || !entry_.isValid())
        return;
    TTree& e = doc_.Queue.Row(entry_);
    const TFormat& p = doc_.ProfileCatalogue.at(e.ProfileIndex);
    TakeProfileSettings(e, p);
    Fill(dialog_, entry_);
    // Set after Fill, which rebuilds the lists from the entry and would overwrite these positions.
    dialog_[SettingsList::AspectRatio].current = 0;
    dialog_[SettingsList::Volume].current = 0;
    // Choosing "Keep original volume" stores the lists (and the estimate).
    ApplySettingLists(dialog_, SettingsList::Volume, e);
    doc_.Queue.EntryChanged(entry_);
    Fill(panel_, entry_);
    emit listsChanged(View::Dialog);
    emit listsChanged(View::Panel);
}

void ProfileSettingsPresenter::Cancel()
{
    if (!DialogOpen())
        return;
    if (entry_.isValid()) {
        // Everything the dialog can change goes back, the aspect ratio, the
        // volume, the estimate and the state included: Cancel loses nothing.
        TTree& e = doc_.Queue.Row(entry_);
        const TTree& s = *snapshot_;
        // Copied field by field, so the rest of the row, ProfileIndex included, keeps its present
        // value. A new setting that the dialog can change has to be added here.
        e.OutWidth = s.OutWidth;
        e.OutHeight = s.OutHeight;
        e.VideoBitrate = s.VideoBitrate;
        e.FrameRate = s.FrameRate;
        e.SampleRate = s.SampleRate;
        e.AudioBitrate = s.AudioBitrate;
        e.Channels = s.Channels;
        e.Interpolation = s.Interpolation;
        e.ResizeStyle = s.ResizeStyle;
        e.Zoom = s.Zoom;
        e.AudioEncoder = s.AudioEncoder;
        e.VideoEncoder = s.VideoEncoder;
        e.Norm = s.Norm;
        e.Formate = s.Formate;
        e.AspectRatio = s.AspectRatio;
        e.Volume = s.Volume;
        e.EstimatedSize = s.EstimatedSize;
        e.State = s.State;
        doc_.Queue.EntryChanged(entry_);
    }
    // Dropped only after the copying, since s refers to its contents. An entry that is no longer
    // valid skips the copying, but the dialog still closes.
    snapshot_.reset();
    Fill(dialog_, entry_);
    FillPanel(entry_);
    emit listsChanged(View::Dialog);
    emit dialogClosed();
}

void ProfileSettingsPresenter::Accept()
{
    if (!DialogOpen())
        return;
    // The choices are already in the row, so accepting only gives up the way back and refreshes
    // the panel.
    snapshot_.reset();
    FillPanel(entry_);
    emit dialogClosed();
}
