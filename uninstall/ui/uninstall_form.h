#pragma once
// The uninstaller's one window (caption "Quorvane Uninstall"): headings, the
// file being removed and a progress bar. One second after it first shows,
// its timer starts the work of the session, one manifest line per step, and
// at the end the window closes, which ends the program. It does not close
// while the work runs, so an installation is never left half removed.
//
// The session is owned by the caller and outlives the window.
// Thread: interface thread.
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;
class TUninstallSession;

class TUninstall_form : public QWidget {
    Q_OBJECT
public:
    // session: opened and Ready.
    explicit TUninstall_form(TUninstallSession& session, QWidget* parent = nullptr);

    bool Working() const { return working_; }

signals:
    // The work is over and the window is closing.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1Timer();
    void BeginRemoval();
    void NextStep();

    TUninstallSession& session_;
    QLabel* fileLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer* timer1_ = nullptr;
    bool started_ = false;
    bool working_ = false;
};
