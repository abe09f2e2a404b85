/*
 * Prepares a temporary program folder and three generated clips, then photographs windows into the
 * help folder. Prepare has to succeed first, because it fills the clip paths and points the
 * program directory at the temporary folder. ShootModal watches from a timer while the opened
 * window runs its own event loop, and hands the window to Save. Problems these steps detect are
 * collected by Fail as text, so one missing picture does not end the session.
 */
#include "assets/docs/picture_session.h"

#include "assets/docs/scenery.h"
#include "media/clip_writer.h"
#include "services/program_dir.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QWidget>

HelpPictureSession::HelpPictureSession(const QString& output, const QString& shipped)
    : output_(output), shipped_(shipped)
{
}

QString HelpPictureSession::ProgramFolder() const
{
    // The closing slash matters: callers append file names directly.
    return work_.path() + QStringLiteral("/program/");
}

bool HelpPictureSession::Prepare()
{
    if (!work_.isValid()) {
        Fail(QStringLiteral("(start)"), QStringLiteral("no temporary folder"));
        return false;
    }
    const QString program = ProgramFolder();
    // data must exist before the loop links data/oldfilm.dat into it.
    QDir().mkpath(program + QStringLiteral("data"));
    // The data the windows read: the catalogue, the old-film clip and the
    // stock library. Links are enough: nothing writes into them.
    for (const char* name : {"format.dat", "data/oldfilm.dat", "Example", "Complete.wav"}) {
        const QString from = shipped_ + QLatin1String(name);
        if (!QFile::exists(from)) {
            Fail(QStringLiteral("(start)"), QStringLiteral("missing in the program folder: ") + from);
            return false;
        }
        QFile::link(from, program + QLatin1String(name));
    }
    SetProgramDir(program);

    const QString media = work_.path() + QStringLiteral("/Videos/");
    QDir().mkpath(media);
    landscape_ = media + QStringLiteral("Summer holiday.mp4");
    harbour_ = media + QStringLiteral("Harbour at dusk.mp4");
    tune_ = media + QStringLiteral("Morning tune.mp3");
    ClipSpec wide;
    wide.width = 640;
    wide.height = 360;
    // 300 frames, which is 12 seconds at 25 frames a second.
    wide.frames = 25 * 12;
    ClipSpec harbour = wide;
    harbour.width = 480;
    harbour.frames = 25 * 8;
    ClipSpec tune;
    tune.video = false;
    tune.frames = 25 * 5;
    tune.toneHz = 523.25;
    for (const auto& [path, clip, dusk] :
         {std::tuple{landscape_, wide, false}, std::tuple{harbour_, harbour, true},
          std::tuple{tune_, tune, false}}) {
        const MediaError error = WriteClip(path, clip, ScenicPainter(clip, dusk));
        if (error.IsError()) {
            Fail(QStringLiteral("(start)"), error.message);
            return false;
        }
    }
    return true;
}

void HelpPictureSession::Save(QWidget* widget, const QString& program, const QString& name)
{
    QWidget* window = widget->window();
    // Drawn and flushed first, so pending updates are in the grabbed picture.
    window->repaint();
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    const QString folder = output_ + QLatin1Char('/') + program + QStringLiteral("/images/");
    QDir().mkpath(folder);
    const QString path = folder + name + QStringLiteral(".png");
    // PNG is lossless: the low quality number only asks for stronger compression.
    if (picture.isNull() || !picture.save(path, "PNG", 9)) {
        Fail(program + QLatin1Char('/') + name, QStringLiteral("could not be saved to ") + path);
        return;
    }
    saved_ << program + QLatin1Char('/') + name;
}

void HelpPictureSession::ShootModal(const QString& program, const QString& name,
                                    const std::function<void()>& open, int settleMs,
                                    const std::function<void(QWidget*)>& prepare,
                                    const std::function<void(QWidget*)>& finish)
{
    bool seen = false;
    bool shot = false;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(40);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // Menus are popups, not modal widgets, so they are found only here.
        if (!w)
            w = QApplication::activePopupWidget();
        if (!w || !w->isVisible())
            return;
        // The first sighting runs prepare and returns, so the picture is taken on a later tick
        // even when settleMs is 0.
        if (!seen) {
            seen = true;
            since.start();
            if (prepare)
                prepare(w);
            return;
        }
        if (since.elapsed() < settleMs)
            return;
        // Stopped before Save, which processes events, and before finish, which may open another
        // window: a further tick would photograph twice.
        poll.stop();
        Save(w, program, name);
        shot = true;
        if (finish)
            finish(w);
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    });
    poll.start();
    // With exec() this returns only after the timer has closed the window, so the waits below end
    // at once.
    open();
    // A window opened with open() rather than exec() returns at once; a
    // command that showed no window (only a message) has nothing to wait for.
    const bool showing = WaitUntil([&] { return shot || seen || QApplication::activeModalWidget(); }, 1500);
    // Two limits: 1.5 seconds for a window to appear, then 20 seconds for its picture.
    if (!showing || !WaitUntil([&] { return shot; }, 20000))
        Fail(program + QLatin1Char('/') + name, QStringLiteral("the window did not show"));
    poll.stop();
}

bool HelpPictureSession::WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // done() is tested before the clock, so a condition that already holds succeeds even with ms
    // at 0.
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from using a full processor core when no events are
        // waiting.
        QThread::msleep(5);
    }
    return true;
}

void HelpPictureSession::Pause(int ms)
{
    // The condition is never met, so this lasts the full time while events keep running.
    WaitUntil([] { return false; }, ms);
}

void HelpPictureSession::Fail(const QString& name, const QString& why)
{
    failures_ << name + QStringLiteral(": ") + why;
}
