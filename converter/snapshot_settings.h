#pragma once
// TSnapshotSettings: where the preview's snapshots take their folder, format
// and counter from, and where the counter goes after each snapshot. In the
// program these are the live values of the preferences
// (TPreferencesPresenter), which keep "Setup.ini" in step.
//
// Thread: interface thread.
#include <QString>

class TSnapshotSettings {
public:
    virtual ~TSnapshotSettings() = default;

    // The snapshot folder with a trailing "/".
    virtual QString SnapshotFolder() const = 0;
    // The folder, made first when it is the default one beside the program
    // and missing (a folder the user chose is never made).
    virtual QString MakeSnapshotFolder() const = 0;
    // Index into SnapshotFormats() (quorvane_preview_presenter.h).
    virtual int SnapshotFormat() const = 0;
    virtual int SnapshotCounter() const = 0;
    // Stores the counter (also in "Setup.ini"); negative values are refused.
    virtual void SetSnapshotCounter(int counter) = 0;
};
