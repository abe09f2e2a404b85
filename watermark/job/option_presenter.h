#pragma once
// TOptionPresenter: what the options dialog ("Option") holds, without the
// widgets: the after-done choice (shared with the main window's menu), the
// encoder's thread priority, the completion sound switch and file, and the
// automatic update check with its interval. Keys of section "Setup" of the
// settings file: "ThreadMode" (0 … 5, default 3), "Sound" (1), "SoundFile"
// (program folder + "Complete.wav"), "Updata" (1), "Autoupdata" (0 … 2,
// default 1). The after-done choice is not stored.
//
// Everything is read once, when the presenter is made; each setter writes
// its key at once (a refused write is told once through writeFailed, and the
// value is kept for this run). Activate remembers the values, Cancel puts
// them back into the presenter and the file, ResetAll sets the after-done
// choice to "No Action", the sound file to the default, the priority to
// "Normal" and the sound on, leaving the update settings as they are.
//
// Owner: the main window (one for the program's run). Thread: interface
// thread.
#include "services/setup_writer.h"
#include "watermark/job/run_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

class AfterDoneChoice;

struct TOptionValues {
    int AfterDone = 2;
    int ThreadMode = 3;
    QString SoundFile;
    bool SoundOn = true;
    bool UpdateOn = true;
    int Interval = 1; // 0 every day, 1 every week, 2 every month

    bool operator==(const TOptionValues&) const = default;
};

class TOptionPresenter : public QObject {
    Q_OBJECT
public:
    // setupPath: the settings file; programFolder ends with "/".
    TOptionPresenter(AfterDoneChoice& afterDone, const QString& setupPath, const QString& programFolder,
                     QObject* parent = nullptr);

    static QStringList PriorityItems();
    static QStringList IntervalItems();

    TOptionValues Values() const;
    // The run's settings with the live priority and sound values.
    TRunSettings RunSettings() const;
    // The sound file box and its browse button follow the sound switch; the
    // interval list follows the update switch.
    bool SoundFileEnabled() const { return soundOn_; }
    bool IntervalEnabled() const { return updateOn_; }

    void SetAfterDone(int index);
    void SetThreadMode(int mode);
    void SetSoundOn(bool on);
    void SetSoundFile(const QString& file);
    void SetUpdateOn(bool on);
    void SetInterval(int index);

    void Activate();
    void Cancel();
    void ResetAll();
    // "Update Now": the update check listens.
    void UpdateNow() { emit updateNowRequested(); }

    // Why the chosen sound file would not play (empty when it plays, or
    // when the sound is off).
    QString SoundProblem() const;

    TSetupWriter& Writer() { return writer_; }

signals:
    // A value changed (also through the menu's after-done choice): the
    // dialog shows Values() again.
    void changed();
    void writeFailed(const QString& message);
    void updateNowRequested();

private:
    void Apply(const TOptionValues& v);

    AfterDoneChoice& afterDone_;
    TSetupWriter writer_;
    QString programFolder_;
    int threadMode_ = 3;
    QString soundFile_;
    bool soundOn_ = true;
    bool updateOn_ = true;
    int interval_ = 1;
    TOptionValues remembered_;
};
