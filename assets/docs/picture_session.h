#pragma once
// HelpPictureSession: what the help picture maker shares between the
// windows it photographs: the folder the pictures go to, a program folder
// of its own (the shipped data copied from the build's program folder, so
// "Setup.ini" of the real one is never touched), generated media, and the
// ways of waiting for a window and saving it.
//
// A picture that could not be made is remembered by name, so the maker ends
// with a list of what is missing instead of stopping at the first.
//
// Thread: interface thread only.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QWidget;

class HelpPictureSession {
public:
    // output: the help folder ("<output>/<program>/images/<name>.png").
    // shipped: the build's program folder (format.dat, data/, Example/).
    HelpPictureSession(const QString& output, const QString& shipped);

    // False (with the reason in Failures) when the program folder or the
    // media could not be made.
    bool Prepare();
    // The generated clips: a 640×360 landscape with sound, 12 s; a second
    // 480×360 one, 8 s; a 5-second tune without picture.
    QString Landscape() const { return landscape_; }
    QString Harbour() const { return harbour_; }
    QString Tune() const { return tune_; }
    QString ProgramFolder() const;

    // Saves widget's picture (its whole window, menus included).
    void Save(QWidget* widget, const QString& program, const QString& name);
    // Runs open, which shows a modal window (exec() or open()); once it is
    // shown, prepare runs on it, then after settleMs the window is saved and
    // finish closes it (reject() when finish is empty). A window that never
    // shows is recorded as missing.
    void ShootModal(const QString& program, const QString& name, const std::function<void()>& open,
                    int settleMs = 300, const std::function<void(QWidget*)>& prepare = {},
                    const std::function<void(QWidget*)>& finish = {});
    // Processes events until done() or ms have passed; false on time-out.
    static bool WaitUntil(const std::function<bool()>& done, int ms);
    static void Pause(int ms);

    void Fail(const QString& name, const QString& why);
    const QStringList& Failures() const { return failures_; }
    const QStringList& Saved() const { return saved_; }

private:
    QString output_;
    QString shipped_;
    QTemporaryDir work_;
    QString landscape_, harbour_, tune_;
    QStringList failures_;
    QStringList saved_;
};
