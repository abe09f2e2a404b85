#pragma once
// QueuePresenter: the rules of the conversion queue and of the profile
// choice, without widgets. It adds probed files, gives profiles to the
// selected entries, removes rows by the queue's rules, keeps the recent list
// and the profile bar's state, saves user profiles, and decides which
// commands are enabled. The main window and its panels show what it holds
// and call it; window tests drive it through a fake prober.
//
// Owner: the main window (the document and the prober outlive it). Thread:
// interface thread only; probing runs on the prober's workers.
#include "converter/profile_choice.h"
#include "converter/queue_prober.h"
#include "converter/quorvane_document.h"
#include "services/ini_file.h"

#include <QObject>
#include <QStringList>

// Enabled state of the main window's commands (buttons and menus).
struct QueueCommands {
    bool addFiles = true;      // not while files are being added
    bool clear = false;        // "Clear", "Select All", "Check All", "Uncheck All"
    bool remove = false;
    bool profile = false;      // Profile button, "Add Profile"
    bool effect = false;
    bool clip = false;
    bool crop = false;
    bool merge = false;
    bool information = false;
    bool saveProfileAs = false;
    bool advanced = false;     // "Advanced" button, "Profile Settings"
    bool run = false;          // run button, "Start Conversion"
    bool operator==(const QueueCommands&) const = default;
};

// Enabled items of the tree's pop-up menu opened on a row (or on no row).
struct QueuePopupCommands {
    bool changeProfile = false;
    bool addEffect = false;
    bool addClip = false;
    bool addCrop = false;
    bool remove = false;
    bool information = false;
    bool clear = false;        // with "Check All" and "Uncheck All": the tree is not empty
    bool operator==(const QueuePopupCommands&) const = default;
};

// Gives an entry the output settings of profile p (size, rates, encoders,
// norm, container settings); a profile that keeps the source size gives the
// entry its own size. Used when a profile is applied and by "Default".
void TakeProfileSettings(TTree& e, const TFormat& p);

class QueuePresenter : public QObject {
    Q_OBJECT
public:
    // setupPath and userPath: "Setup.ini" and "User.ini" of the program.
    QueuePresenter(QuorvaneDocument& doc, QueueProber& prober, const QString& setupPath, const QString& userPath,
                   QObject* parent = nullptr);

    QuorvaneDocument& document() { return doc_; }
    IniFile& setup() { return setup_; }
    const QString& userPath() const { return userPath_; }

    // Start-up: reads the catalogue from folder, the user profiles, the
    // default profile and the profile bar's state. False when "format.dat"
    // is missing or malformed (the program then ends).
    bool LoadProfiles(const QString& folder, QString* error);

    // Adding. Files are probed off the interface thread and appended in the
    // order given; a file that cannot be opened is skipped without a message.
    // Each added entry becomes the only selection and gets DefaultProfile.
    void AddFiles(const QStringList& paths);
    // The media files directly in folder (see FolderMediaFiles).
    void AddFolder(const QString& folder);
    bool IsAdding() const { return adding_; }
    // The start logo shows until the first file is added and again after Clear.
    bool LogoVisible() const { return logoVisible_; }

    // Gives profile index to the selected entries (the entry of a selected
    // child row too); an entry without video takes only audio profiles.
    // Returns how many entries took it.
    int ApplyProfile(int index);
    // A profile menu item was clicked: ApplyProfile, then, when an entry took
    // it, the bar, "LastClick", the default profile and the recent list.
    // Returns whether an entry took it.
    bool ChooseProfile(int index, const QString& caption, const QString& root, int subitem);
    // Saves the first selected entry's settings as a user profile; -1 with
    // *error when User.ini cannot be written. Needs CanSaveProfile().
    int SaveProfileAs(const QString& name, QString* error);
    bool CanSaveProfile() const;

    // The edit commands ("Effect", "Clip", "Crop"): BeginEdit makes the first
    // selected row's entry the CurrentItem the dialog works on and returns it
    // (invalid when the command does not apply: nothing selected, a merge
    // entry for a clip or crop). After the dialog's OK the matching
    // ...Accepted call switches the edit on and puts a new checked edit row
    // with its value rows in place of the old one, as the only selection;
    // editRowAdded() asks the view to unfold it.
    enum class EditKind { Effect, Clip, Crop };
    QModelIndex BeginEdit(EditKind kind);
    void EffectAccepted(const QModelIndex& entry);
    // Only when ClipStart or ClipEnd is set; the estimate then covers the span.
    void ClipAccepted(const QModelIndex& entry);
    // Only when the cropped width and height are both above 0.
    void CropAccepted(const QModelIndex& entry, int croppedWidth, int croppedHeight);

    // Removes the selected rows by the queue's rules; false when a piece of a
    // merge entry with fewer than three child rows stopped it.
    bool Remove();
    void Clear();
    void CheckAll();
    void UncheckAll();
    void SelectAll();

    QueueCommands Commands() const;
    QueuePopupCommands PopupCommands(const QModelIndex& at) const;
    // The entry of the first selected row (invalid when nothing is selected).
    QModelIndex FirstSelectedEntry() const;
    // Keyboard focus may not rest on a value row.
    bool CanFocus(const QModelIndex& index) const { return doc_.Queue.Level(index) <= 1; }
    // The row the profile bar's text comes from.
    const TFormat* DefaultFormat() const;

signals:
    void addingChanged(bool adding);
    // Something the enabling rules read changed.
    void commandsChanged();
    // One row is selected (not while Refreshing): the panel and the preview
    // follow its entry. Invalid when the selection became empty.
    void entrySelected(const QModelIndex& entry);
    // An entry took a profile (the settings panel fills from it).
    void profileApplied(const QModelIndex& entry, int profile);
    void profileBarChanged();
    void recentChanged();
    void userProfilesChanged();
    // Rows went away: the preview closes and its time labels reset.
    void rowsRemoved();
    // A new edit row to unfold.
    void editRowAdded(const QModelIndex& row);
    // A settings file could not be written.
    void writeFailed(const QString& message);

private:
    void StartNextBatch();
    void OnProbed(int index, const QueueProbeResult& result);
    void OnBatchFinished();
    void OnSelectionChanged();
    void SelectOnly(const QModelIndex& row);
    void ShowEditRow(const QModelIndex& entry, const QString& kind, const QStringList& values);
    QList<QModelIndex> SelectedRowsInOrder() const;

    QuorvaneDocument& doc_;
    QueueProber& prober_;
    IniFile setup_;
    QString userPath_;
    QList<QStringList> pending_;  // batches waiting for the prober
    int batchSize_ = 0;
    bool adding_ = false;
    bool logoVisible_ = true;
};
