/*
 * Loads the preferences into one struct, then sends each later change back to the settings file
 * one key at a time. A setter checks its range and calls Store, which compares, updates values_,
 * writes the key and emits changed(); Written then decides whether a failure is reported. Cancel
 * and Reset run through the same setters, so they write only the keys that differ and signal just
 * as an edit does. The after-done index lives in another object, so it is read, set and observed
 * through afterDone_ instead of values_.
 */
#include "converter/preferences_presenter.h"

#include "converter/convert_run.h"
#include "converter/quorvane_preview_presenter.h"
#include "services/after_done_choice.h"
#include "services/ini_file.h"
#include "services/path_text.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <type_traits>

namespace {

const QString kSetup = QStringLiteral("Setup");

// Falls back to def rather than clamping to the nearest end: a stored ThreadMode of 9 with last 5
// and def 3 gives 3, not 5.
int InRange(int value, int last, int def)
{
    return value >= 0 && value <= last ? value : def;
}

}  // namespace

TQuorvanePreferences DefaultQuorvanePreferences(const QString& programFolder)
{
    // The fields not set here keep the initialisers of the struct, which are therefore part of the
    // defaults. Both paths are plain concatenation and rely on the trailing slash of
    // programFolder.
    TQuorvanePreferences p;
    p.SnapshotFolder = programFolder + QStringLiteral("Snapshot");
    p.SoundFile = programFolder + QStringLiteral("Complete.wav");
    return p;
}

// The position in this list is the stored ThreadMode, so "Normal" is 3. Reordering the items would
// change the meaning of existing settings files, and a longer list also needs the bound 5 raised
// in the constructor and in SetThreadMode.
QStringList TPreferencesPresenter::PriorityItems()
{
    return {QStringLiteral("Idle"),   QStringLiteral("Lowest"), QStringLiteral("Lower"),
            QStringLiteral("Normal"), QStringLiteral("Higher"), QStringLiteral("Highest")};
}

// Position is the stored AutoUpdate value; the bound 2 in the constructor and in SetAutoUpdate
// belongs to this list.
QStringList TPreferencesPresenter::IntervalItems()
{
    return {QStringLiteral("Every Day"), QStringLiteral("Every Week"), QStringLiteral("Every Month")};
}

TPreferencesPresenter::TPreferencesPresenter(const QString& programFolder, AfterDoneChoice& afterDone,
                                             QObject* parent)
    : QObject(parent), programFolder_(programFolder), afterDone_(afterDone)
{
    const TQuorvanePreferences d = DefaultQuorvanePreferences(programFolder);
    // SetupPath() builds on programFolder_, which the initialiser list has already filled.
    const IniFile setup(SetupPath());
    values_.SnapshotFolder = setup.ReadString(kSetup, QStringLiteral("Snapshot"), d.SnapshotFolder);
    values_.SoundFile = setup.ReadString(kSetup, QStringLiteral("SoundFile"), d.SoundFile);
    // A negative stored count is lifted to 0. SetSnapshotCounter refuses negatives too, so the
    // counter in values_ is never below 0.
    values_.SnapshotCount = std::max(0, setup.ReadInteger(kSetup, QStringLiteral("Snapshot_count"), d.SnapshotCount));
    const int lastFormat = static_cast<int>(SnapshotFormats().size()) - 1;
    values_.SnapshotFormat =
        InRange(setup.ReadInteger(kSetup, QStringLiteral("Snapshot_format"), d.SnapshotFormat), lastFormat, 0);
    values_.ThreadMode = InRange(setup.ReadInteger(kSetup, QStringLiteral("ThreadMode"), d.ThreadMode), 5, 3);
    values_.Sound = setup.ReadBool(kSetup, QStringLiteral("Sound"), d.Sound);
    values_.ClipAccuracy = setup.ReadBool(kSetup, QStringLiteral("ClipMode"), d.ClipAccuracy);
    values_.Update = setup.ReadBool(kSetup, QStringLiteral("Update"), d.Update);
    values_.AutoUpdate = InRange(setup.ReadInteger(kSetup, QStringLiteral("Autoupdate"), d.AutoUpdate), 2, 1);
    // Gives Cancel the loaded values to return to even if Activate was never called.
    remembered_ = values_;
    rememberedAfterDone_ = afterDone_.index();
    connect(&afterDone_, &AfterDoneChoice::changed, this, &TPreferencesPresenter::changed);
}

QString TPreferencesPresenter::SetupPath() const
{
    return programFolder_ + QStringLiteral("Setup.ini");
}

int TPreferencesPresenter::AfterDone() const
{
    return afterDone_.index();
}

// The member pointer selects both the field and, through T, the write function, so one body serves
// the bool, int and text preferences.
template <typename T>
void TPreferencesPresenter::Store(T TQuorvanePreferences::*field, const T& value, const char* key)
{
    // An equal value neither writes nor signals. This also ends the loop when a listener of
    // changed() sets the same value again.
    if (values_.*field == value)
        return;
    // Assigned before the write and kept if the write fails, so listeners of changed() already
    // read the new value.
    values_.*field = value;
    IniFile setup(SetupPath());
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>)
        ok = setup.WriteBool(kSetup, QLatin1String(key), value);
    else if constexpr (std::is_same_v<T, int>)
        ok = setup.WriteInteger(kSetup, QLatin1String(key), value);
    else
        ok = setup.WriteString(kSetup, QLatin1String(key), value);
    emit changed();
    Written(ok, setup.lastError());
}

// Turns a run of failures into one signal: with fail, fail, success, fail, writeFailed() goes out
// for the first and the last.
void TPreferencesPresenter::Written(bool ok, const QString& error)
{
    // A folder that refuses writes would otherwise say so on every key
    // stroke of a path box.
    if (ok) {
        failing_ = false;
        return;
    }
    if (failing_)
        return;
    // Set before the signal, so a further failed write made by a listener does not report again.
    failing_ = true;
    emit writeFailed(error);
}

// Bypasses Store because no field of values_ holds this index; changed() follows only when
// afterDone_ emits its own signal.
void TPreferencesPresenter::SetAfterDone(int index)
{
    afterDone_.setIndex(index);
}

void TPreferencesPresenter::SetThreadMode(int mode)
{
    if (mode >= 0 && mode <= 5)
        Store(&TQuorvanePreferences::ThreadMode, mode, "ThreadMode");
}

void TPreferencesPresenter::SetSound(bool on)
{
    Store(&TQuorvanePreferences::Sound, on, "Sound");
}

void TPreferencesPresenter::SetSoundFile(const QString& path)
{
    Store(&TQuorvanePreferences::SoundFile, path, "SoundFile");
}

void TPreferencesPresenter::SetUpdate(bool on)
{
    Store(&TQuorvanePreferences::Update, on, "Update");
}

void TPreferencesPresenter::SetAutoUpdate(int interval)
{
    if (interval >= 0 && interval <= 2)
        Store(&TQuorvanePreferences::AutoUpdate, interval, "Autoupdate");
}

void TPreferencesPresenter::SetSnapshotFolderPath(const QString& folder)
{
    Store(&TQuorvanePreferences::SnapshotFolder, folder, "Snapshot");
}

void TPreferencesPresenter::SetSnapshotFormat(int format)
{
    if (format >= 0 && format < SnapshotFormats().size())
        Store(&TQuorvanePreferences::SnapshotFormat, format, "Snapshot_format");
}

void TPreferencesPresenter::SetClipAccuracy(bool accuracy)
{
    Store(&TQuorvanePreferences::ClipAccuracy, accuracy, "ClipMode");
}

void TPreferencesPresenter::SetSnapshotCounter(int counter)
{
    // Store has its own equality test but returns nothing, so without this one
    // snapshotCounterChanged() would go out for an unchanged counter.
    if (counter < 0 || counter == values_.SnapshotCount)
        return;
    Store(&TQuorvanePreferences::SnapshotCount, counter, "Snapshot_count");
    emit snapshotCounterChanged(counter);
}

void TPreferencesPresenter::Activate()
{
    remembered_ = values_;
    rememberedAfterDone_ = afterDone_.index();
}

// Each setter signals by itself, so a listener of changed() can see a mix of restored and not yet
// restored values. If only ThreadMode went from 3 to 5, Store writes that one key and skips the
// others.
void TPreferencesPresenter::Cancel()
{
    const TQuorvanePreferences& r = remembered_;
    SetAfterDone(rememberedAfterDone_);
    SetThreadMode(r.ThreadMode);
    SetSoundFile(r.SoundFile);
    SetSound(r.Sound);
    SetUpdate(r.Update);
    SetAutoUpdate(r.AutoUpdate);
    SetSnapshotFolderPath(r.SnapshotFolder);
    SetSnapshotFormat(r.SnapshotFormat);
    SetClipAccuracy(r.ClipAccuracy);
}

// Takes effect in the file at once, but leaves remembered_ alone, so a Cancel afterwards still
// brings back the values from Activate.
void TPreferencesPresenter::Reset()
{
    const TQuorvanePreferences d = DefaultQuorvanePreferences(programFolder_);
    SetAfterDone(0);
    SetThreadMode(d.ThreadMode);
    SetSnapshotFolderPath(d.SnapshotFolder);
    SetSnapshotFormat(d.SnapshotFormat);
    SetSoundFile(d.SoundFile);
    SetSound(d.Sound);
    SetClipAccuracy(d.ClipAccuracy);
    SetUpdate(d.Update);
    SetAutoUpdate(d.AutoUpdate);
}

bool TPreferencesPresenter::UpdateNow()
{
    // Emitting gives no answer, so the connection is tested first. True means that a receiver is
    // connected, not that an update check succeeded.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TPreferencesPresenter::updateNowRequested)))
        return false;
    emit updateNowRequested();
    return true;
}

// Returns a separate settings object filled from the values of this moment; later preference
// changes do not reach it.
TRunSettings TPreferencesPresenter::RunSettings() const
{
    TRunSettings settings;
    settings.Build.ClipAccuracy = values_.ClipAccuracy;
    settings.Build.ProgramFolder = programFolder_;
    settings.ThreadMode = values_.ThreadMode;
    settings.SoundOn = values_.Sound;
    settings.SoundFile = values_.SoundFile;
    settings.AfterDone = afterDone_.index();
    settings.OverlayClip = programFolder_ + QStringLiteral("data/oldfilm.dat");
    return settings;
}

QString TPreferencesPresenter::SnapshotFolder() const
{
    return IncludeTrailingSlash(values_.SnapshotFolder);
}

QString TPreferencesPresenter::MakeSnapshotFolder() const
{
    const QString folder = SnapshotFolder();
    // The default folder beside the program is ours to make; a folder the
    // user chose and that went away is reported by whoever uses it.
    const QString ours = DefaultQuorvanePreferences(programFolder_).SnapshotFolder;
    // cleanPath drops a trailing slash and resolves "..", so "/q/Snapshot/" and "/q/Snapshot"
    // count as the same folder.
    if (QDir::cleanPath(folder) == QDir::cleanPath(ours) && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}
