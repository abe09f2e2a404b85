/*
 * Watches one window's close events through an event filter and, once a close has been handled,
 * calls the quit function if the window is no longer visible.
 */
#include "services/ui/quit_with_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace {

class TCloseWatcher : public QObject {
public:
    // As the window's child the watcher is deleted with it, so no queued check runs afterwards.
    TCloseWatcher(QWidget& window, std::function<void()> quit) : QObject(&window), window_(window), quit_(std::move(quit))
    {
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The window may still refuse the close: look once it has been handled.
        if (watched == &window_ && e->type() == QEvent::Close)
            QTimer::singleShot(0, this, [this] {
                if (!window_.isVisible())
                    quit_();
            });
        // False lets the window handle the event itself.
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> quit_;
};

} // namespace

void QuitWithWindow(QWidget& window, std::function<void()> quit)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!quit)
        quit = [] { QCoreApplication::quit(); };
    window.installEventFilter(new TCloseWatcher(window, std::move(quit)));
}
