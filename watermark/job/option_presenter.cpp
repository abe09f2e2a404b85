/*
 * Keeps the dialog's values in members, loads them from the settings file in the constructor and
 * passes later changes through setters. A setter drops an unchanged value or an index out of
 * range, then updates the member, writes the key and emits changed(), in that order. Cancel and
 * ResetAll reach the same setters through Apply, so they write only what differs. The after-done
 * index is the exception: it lives in the shared AfterDoneChoice, whose signal is forwarded.
 */
#include "watermark/job/option_presenter.h"

#include "services/after_done.h"
#include "services/after_done_choice.h"

namespace {

const QString kThreadMode = QStringLiteral("ThreadMode");
const QString kSound = QStringLiteral("Sound");
const QString kSoundFile = QStringLiteral("SoundFile");
// The key names must stay spelled as they are, or values already saved under them would no longer
// be found.
const QString kUpdate = QStringLiteral("Updata");
const QString kInterval = QStringLiteral("Autoupdata");

} // namespace

TOptionPresenter::TOptionPresenter(AfterDoneChoice& afterDone, const QString& setupPath, const QString& programFolder,
                                   QObject* parent)
    : QObject(parent), afterDone_(afterDone), writer_(setupPath, QStringLiteral("Setup")),
      programFolder_(programFolder)
{
    // The 6 here and the 3 for the interval match the lengths of the item lists and the bounds in
    // the setters; they must change together.
    threadMode_ = writer_.ReadIndex(kThreadMode, 3, 6);
    soundFile_ = writer_.ReadText(kSoundFile, programFolder_ + QStringLiteral("Complete.wav"));
    soundOn_ = writer_.ReadSwitch(kSound, true);
    updateOn_ = writer_.ReadSwitch(kUpdate, true);
    interval_ = writer_.ReadIndex(kInterval, 1, 3);
    // Taken after the reads, so a Cancel before the first Activate restores the loaded values and
    // not the member defaults.
    remembered_ = Values();
    connect(&writer_, &TSetupWriter::writeFailed, this, &TOptionPresenter::writeFailed);
    connect(&afterDone_, &AfterDoneChoice::changed, this, &TOptionPresenter::changed);
}

QStringList TOptionPresenter::PriorityItems()
{
    return {QStringLiteral("Idle"),   QStringLiteral("Lowest"), QStringLiteral("Lower"),
            QStringLiteral("Normal"), QStringLiteral("Higher"), QStringLiteral("Highest")};
}

QStringList TOptionPresenter::IntervalItems()
{
    return {QStringLiteral("Every Day"), QStringLiteral("Every Week"), QStringLiteral("Every Month")};
}

TOptionValues TOptionPresenter::Values() const
{
    TOptionValues v;
    v.AfterDone = afterDone_.index();
    v.ThreadMode = threadMode_;
    v.SoundFile = soundFile_;
    v.SoundOn = soundOn_;
    v.UpdateOn = updateOn_;
    v.Interval = interval_;
    return v;
}

TRunSettings TOptionPresenter::RunSettings() const
{
    // The live values go on top of what was read, so a value whose write was refused still counts
    // for this run.
    TRunSettings s = ReadRunSettings();
    s.ThreadMode = threadMode_;
    s.SoundOn = soundOn_;
    s.SoundFile = soundFile_;
    return s;
}

void TOptionPresenter::SetAfterDone(int index)
{
    afterDone_.setIndex(index); // changed() comes through the choice
}

void TOptionPresenter::SetThreadMode(int mode)
{
    if (mode < 0 || mode > 5 || mode == threadMode_)
        return;
    // Set before the write and the signal, so a slot that calls Values() already gets the new
    // mode.
    threadMode_ = mode;
    writer_.WriteInteger(kThreadMode, mode);
    emit changed();
}

void TOptionPresenter::SetSoundOn(bool on)
{
    if (on == soundOn_)
        return;
    soundOn_ = on;
    writer_.WriteSwitch(kSound, on);
    emit changed();
}

void TOptionPresenter::SetSoundFile(const QString& file)
{
    if (file == soundFile_)
        return;
    soundFile_ = file;
    writer_.WriteText(kSoundFile, file);
    emit changed();
}

void TOptionPresenter::SetUpdateOn(bool on)
{
    if (on == updateOn_)
        return;
    updateOn_ = on;
    writer_.WriteSwitch(kUpdate, on);
    emit changed();
}

void TOptionPresenter::SetInterval(int index)
{
    if (index < 0 || index > 2 || index == interval_)
        return;
    interval_ = index;
    writer_.WriteInteger(kInterval, index);
    emit changed();
}

void TOptionPresenter::Activate()
{
    remembered_ = Values();
}

void TOptionPresenter::Apply(const TOptionValues& v)
{
    // Each setter signals on its own, so a listener can see a mix of old and new values until the
    // last one has run.
    SetAfterDone(v.AfterDone);
    SetThreadMode(v.ThreadMode);
    SetSoundFile(v.SoundFile);
    SetSoundOn(v.SoundOn);
    SetUpdateOn(v.UpdateOn);
    SetInterval(v.Interval);
}

void TOptionPresenter::Cancel()
{
    Apply(remembered_);
}

void TOptionPresenter::ResetAll()
{
    // Starting from the current values makes the update fields compare equal in their setters and
    // go unwritten. remembered_ is left alone, so Cancel can still undo the reset.
    TOptionValues v = Values();
    v.AfterDone = AfterDoneNone;
    v.SoundFile = programFolder_ + QStringLiteral("Complete.wav");
    v.ThreadMode = 3;
    v.SoundOn = true;
    Apply(v);
}

QString TOptionPresenter::SoundProblem() const
{
    return soundOn_ && !soundFile_.isEmpty() ? SoundFileProblem(soundFile_) : QString();
}
