/*
 * Mirrors the run controller's view in the system tray. The controller's change signal leads to
 * Update(), which copies caption, picture and hint; the constructor calls it once so they are set
 * before the first signal. Pause goes straight to the controller, while opening the window and
 * exiting are passed on as signals for the owner.
 */
#include "watermark/ui/run_tray.h"

#include "watermark/job/run_controller.h"

#include <QPainter>
#include <QPixmap>

TRunTray::TRunTray(TRunController& run, QObject* parent) : QObject(parent), run_(run)
{
    open_ = menu_.addAction(QStringLiteral("Open Window"));
    open_->setObjectName(QStringLiteral("OpenWindow1"));
    pause_ = menu_.addAction(QStringLiteral("Pause"));
    pause_->setObjectName(QStringLiteral("Pause1"));
    exit_ = menu_.addAction(QStringLiteral("Exit"));
    exit_->setObjectName(QStringLiteral("Exit1"));
    icon_.setContextMenu(&menu_);
    connect(open_, &QAction::triggered, this, &TRunTray::openWindow);
    connect(pause_, &QAction::triggered, &run_, &TRunController::TrayPauseClicked);
    connect(exit_, &QAction::triggered, this, &TRunTray::exitChosen);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a single click, so one click is enough to ask for the window.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            emit openWindow();
    });
    connect(&run_, &TRunController::changed, this, &TRunTray::Update);
    Update();
}

bool TRunTray::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon TRunTray::Picture(int index)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(3, 3, 26, 26);
    p.setPen(QPen(QColor(170, 182, 196), 5));
    p.drawEllipse(ring);
    p.setPen(QPen(QColor(40, 118, 212), 5, Qt::SolidLine, Qt::FlatCap));
    // Angles are in sixteenths of a degree, starting at 12 o'clock, negative for clockwise: index
    // 3 gives -3 * 36 * 16 = -1728, an arc of 108 degrees.
    p.drawArc(ring, 90 * 16, -std::clamp(index, 0, 10) * 36 * 16);
    return QIcon(pixmap);
}

void TRunTray::Show()
{
    Update();
    icon_.show();
}

void TRunTray::Hide()
{
    icon_.hide();
}

void TRunTray::Update()
{
    const TRunView& v = run_.view();
    pause_->setText(v.PauseCaption);
    // The picture is redrawn on a new index alone; the initial -1 lies outside 0 … 10, so the
    // first call sets one.
    if (v.TrayIcon != shownIndex_) {
        shownIndex_ = v.TrayIcon;
        icon_.setIcon(Picture(v.TrayIcon));
    }
    icon_.setToolTip(v.TrayHint);
}
