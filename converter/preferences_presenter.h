#pragma once
// TPreferencesPresenter: quorvane's preferences without widgets. It reads
// every key of the preferences from "Setup.ini" section "Setup" when it is
// made (a missing key gives its default), writes a key the moment its value
// changes, keeps the enabling rules (the sound file with the sound switch,
// the interval with the update switch), remembers the values when the
// dialog shows (Activate) and puts them back on Cancel, and resets them
// ("Default"). The after-done choice is the main window's AfterDoneChoice,
// so the dialog's list and the menu always agree.
//
// These values, not the file, are what the program uses: the run takes its
// thread priority, completion sound and clip mode from RunSettings(), the
// preview's snapshots their folder, format and counter through
// TSnapshotSettings. When the file cannot be written the value is kept for
// this run of the program and writeFailed() says so once, until a write
// succeeds again.
//
// Owner: the main window; the after-done choice outlives it. Thread:
// interface thread.
#include "converter/snapshot_settings.h"

#include <QObject>
#include <QString>

class AfterDoneChoice;
struct TRunSettings;

// The preference values as stored in "Setup.ini" section "Setup".
struct TQuorvanePreferences {
    QString SnapshotFolder;     // "Snapshot"
    QString SoundFile;          // "SoundFile"
    int SnapshotCount = 0;      // "Snapshot_count"
    int SnapshotFormat = 0;     // "Snapshot_format", 0 … 5
    int ThreadMode = 3;         // "ThreadMode", 0 "Idle" … 5 "Highest"
    bool Sound = true;          // "Sound"
    bool ClipAccuracy = true;   // "ClipMode": 1 "Accuracy", 0 "Speed"
    bool Update = true;         // "Update"
    int AutoUpdate = 1;         // "Autoupdate", 0 "Every Day", 1 "Every Week", 2 "Every Month"
    bool operator==(const TQuorvanePreferences&) const = default;
};

// The defaults of a program in programFolder (with its trailing "/").
TQuorvanePreferences DefaultQuorvanePreferences(const QString& programFolder);

class TPreferencesPresenter : public QObject, public TSnapshotSettings {
    Q_OBJECT
public:
    // The "Priority" list, the "Update" interval list and the clip modes.
    static QStringList PriorityItems();
    static QStringList IntervalItems();

    // programFolder: the folder of "Setup.ini" and of the defaults.
    TPreferencesPresenter(const QString& programFolder, AfterDoneChoice& afterDone, QObject* parent = nullptr);

    const TQuorvanePreferences& Values() const { return values_; }
    int AfterDone() const;
    QString SetupPath() const;
    const QString& ProgramFolder() const { return programFolder_; }
    // Enabling rules of the dialog.
    bool SoundFileEnabled() const { return values_.Sound; }
    bool IntervalEnabled() const { return values_.Update; }

    // Each setter stores a changed value and writes its key at once;
    // out-of-range indexes are ignored.
    void SetAfterDone(int index);
    void SetThreadMode(int mode);
    void SetSound(bool on);
    void SetSoundFile(const QString& path);
    void SetUpdate(bool on);
    void SetAutoUpdate(int interval);
    void SetSnapshotFolderPath(const QString& folder);
    void SetSnapshotFormat(int format);
    void SetClipAccuracy(bool accuracy);

    // The dialog shows: its values are remembered for Cancel.
    void Activate();
    // Cancel: the remembered values come back (and into the file). The
    // snapshot counter is not among them.
    void Cancel();
    // "Default": no action after a run, "Normal" priority, the snapshot
    // folder beside the program, JPEG, the completion sound beside the
    // program and on, "Accuracy", update check on every week. The counter
    // stays.
    void Reset();
    // "Zero": the snapshot counter goes to 0.
    void Zero() { SetSnapshotCounter(0); }
    // "Update Now": asks whoever runs the update check; false when no part
    // of the program answers.
    bool UpdateNow();

    // The run's preferences; the output folder is the main window's.
    TRunSettings RunSettings() const;

    // TSnapshotSettings
    QString SnapshotFolder() const override;
    QString MakeSnapshotFolder() const override;
    int SnapshotFormat() const override { return values_.SnapshotFormat; }
    int SnapshotCounter() const override { return values_.SnapshotCount; }
    void SetSnapshotCounter(int counter) override;

signals:
    // Some value moved (also the after-done choice through the menu).
    void changed();
    void snapshotCounterChanged(int counter);
    // "Unable to write to <path>": once, until a write succeeds again.
    void writeFailed(const QString& message);
    void updateNowRequested();

private:
    template <typename T>
    void Store(T TQuorvanePreferences::*field, const T& value, const char* key);
    void Written(bool ok, const QString& error);

    QString programFolder_;
    AfterDoneChoice& afterDone_;
    TQuorvanePreferences values_;
    TQuorvanePreferences remembered_;
    int rememberedAfterDone_ = 0;
    bool failing_ = false;
};
