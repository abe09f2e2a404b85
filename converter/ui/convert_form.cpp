/*
 * Shows the state of a conversion run in a dialog and a tray icon, and passes the user's clicks
 * back to that run. The constructor builds the widgets, connects them and paints a first state;
 * after that, each change signal makes Refresh copy the run's view again, while preview pictures
 * take their own path through ShowPicture and ClearPicture. The first show disables the main
 * window and activates the run, by which time the connections exist. The ways of closing meet in
 * FinishClose, which tells the run, enables the main window again and ends the dialog.
 */
#include "converter/ui/convert_form.h"

#include "converter/convert_run.h"
#include "services/rounding.h"
#include "services/ui/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <algorithm>

// Compares the proportions of picture and area to find the side that limits the size, then derives
// the other side from it. A 1920 x 1080 picture in 278 x 210 is relatively wider (1.78 against
// 1.32), so it gets the full width, height 278 * 1080 / 1920 = 156 and top (210 - 156) / 2 = 27.
// An empty size gives an empty rectangle, which also keeps zero out of the divisions.
QRect FitPreviewRect(const QSize& picture, const QSize& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const double pw = picture.width();
    const double ph = picture.height();
    if (pw / ph > double(area.width()) / area.height()) {
        const int h = RoundHalfEvenInt(area.width() * ph / pw);
        return {0, RoundHalfEvenInt((area.height() - h) / 2.0), area.width(), h};
    }
    // The height limits here: 600 x 700 in 278 x 210 becomes 180 wide and starts at x = 49.
    const int w = RoundHalfEvenInt(area.height() * pw / ph);
    return {RoundHalfEvenInt((area.width() - w) / 2.0), 0, w, area.height()};
}

namespace {

QLabel* Caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

}  // namespace

QIcon TForm_Convert::TrayIconImage(int k)
{
    // A ring that fills by tenths, in the program's accent colour.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 61, 81));
    p.drawEllipse(2, 2, 28, 28);
    p.setBrush(QColor(40, 118, 212));
    // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // start of 90 degrees is therefore twelve o'clock, and the negative span runs clockwise: k = 3
    // fills 108 degrees. The clamp keeps a k outside 0 to 10 from drawing more than a full turn or
    // going backwards.
    p.drawPie(QRect(2, 2, 28, 28), 90 * 16, -std::clamp(k, 0, 10) * 36 * 16);
    // Covers the middle of the disc and the pie, so it has to be drawn last.
    p.setBrush(Qt::white);
    p.drawEllipse(10, 10, 12, 12);
    return QIcon(pixmap);
}

// The run is kept by reference and must outlive the dialog, whose destructor still calls it.
// mainWindow may be null; the steps that concern it are then skipped.
TForm_Convert::TForm_Convert(TConvertRun& run, QWidget* mainWindow, QWidget* parent)
    : QDialog(parent), run_(run), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("Form_Convert"));
    setWindowTitle(QStringLiteral("Converting"));
    setModal(true);

    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setFixedSize(278, 210);
    ShowPreview_Check = new QCheckBox(QStringLiteral("Show Preview"), this);
    ShowPreview_Check->setObjectName(QStringLiteral("ShowPreview_Check"));
    ShowPreview_Check->setChecked(true);
    Clip_Label = new QLabel(QStringLiteral("Current Clip [1/1]:"), this);
    Clip_Label->setObjectName(QStringLiteral("Clip_Label"));
    // Room for the whole 63-character text the run shortens it to.
    Clip_Label->setMinimumWidth(Clip_Label->fontMetrics().horizontalAdvance(QString(66, QLatin1Char('n'))));
    Current_Bar = new QProgressBar(this);
    Current_Bar->setObjectName(QStringLiteral("Current_Bar"));
    Total_Bar = new QProgressBar(this);
    Total_Bar->setObjectName(QStringLiteral("Total_Bar"));
    for (QProgressBar* bar : {Current_Bar, Total_Bar}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(true);
        // Replaces Qt's default percentage text; Refresh puts the run's own text here.
        bar->setFormat(QString());
    }
    Elapsed_Label = new QLabel(QStringLiteral("00:00:00"), this);
    Elapsed_Label->setObjectName(QStringLiteral("Elapsed_Label"));
    Remaining_Label = new QLabel(QStringLiteral("00:00:00"), this);
    Remaining_Label->setObjectName(QStringLiteral("Remaining_Label"));
    Background_Button = new QPushButton(QStringLiteral("Background"), this);
    Background_Button->setObjectName(QStringLiteral("Background_Button"));
    First_Button = new QPushButton(QStringLiteral("Start"), this);
    First_Button->setObjectName(QStringLiteral("First_Button"));
    Cancel_Button = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));

    auto* left = new QVBoxLayout;
    left->addWidget(Preview);
    left->addWidget(ShowPreview_Check);
    auto* grid = new QGridLayout;
    grid->addWidget(Clip_Label, 0, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Current Progress:"), this), 1, 0, 1, 2);
    grid->addWidget(Current_Bar, 2, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Total Progress:"), this), 3, 0, 1, 2);
    grid->addWidget(Total_Bar, 4, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Elapsed time:"), this), 5, 0);
    grid->addWidget(Elapsed_Label, 5, 1);
    grid->addWidget(Caption(QStringLiteral("Remaining time:"), this), 6, 0);
    grid->addWidget(Remaining_Label, 6, 1);
    grid->setRowStretch(7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Background_Button);
    buttons->addStretch(1);
    buttons->addWidget(First_Button);
    buttons->addWidget(Cancel_Button);
    grid->addLayout(buttons, 8, 0, 1, 2);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(grid, 1);

    Tray = new QSystemTrayIcon(this);
    Tray->setObjectName(QStringLiteral("Tray"));
    TrayMenu = new QMenu(this);
    TrayOpen = TrayMenu->addAction(QStringLiteral("Open Window"));
    TrayPause = TrayMenu->addAction(QStringLiteral("Pause"));
    TrayMenu->addSeparator();
    TrayExit = TrayMenu->addAction(QStringLiteral("Exit"));
    // The tray icon does not take ownership of its menu, so the menu has the dialog as its parent.
    Tray->setContextMenu(TrayMenu);
    Tray->setIcon(TrayIconImage(0));
    Tray->setToolTip(QStringLiteral("Converting..."));
    Tray->show();

    ClearPicture();
    // The run now holds a pointer to this dialog; the destructor takes it back, so that none is
    // left to a deleted widget.
    run_.SetMessageParent(this);
    run_.SetPreview(true);

    connect(&run_, &TConvertRun::changed, this, &TForm_Convert::Refresh);
    connect(&run_, &TConvertRun::previewFrame, this, &TForm_Convert::ShowPicture);
    connect(&run_, &TConvertRun::previewCleared, this, &TForm_Convert::ClearPicture);
    connect(&run_, &TConvertRun::closeDialog, this, &TForm_Convert::FinishClose);
    connect(&run_, &TConvertRun::restoreWindows, this, &TForm_Convert::RestoreWindows);
    // Queued: the box waits until the run's event handler has returned.
    connect(
        &run_, &TConvertRun::soundFailed, this, [this](const QString& problem) { ShowTips(this, problem); },
        Qt::QueuedConnection);
    connect(First_Button, &QPushButton::clicked, &run_, &TConvertRun::FirstButtonClicked);
    // Goes through close() and thus closeEvent, where the run may refuse.
    connect(Cancel_Button, &QPushButton::clicked, this, &TForm_Convert::close);
    connect(Background_Button, &QPushButton::clicked, this, &TForm_Convert::GoBackground);
    connect(ShowPreview_Check, &QCheckBox::toggled, this, [this](bool on) {
        Preview->setVisible(on);
        run_.SetPreview(on);
    });
    connect(TrayOpen, &QAction::triggered, this, &TForm_Convert::RestoreWindows);
    connect(TrayPause, &QAction::triggered, &run_, &TConvertRun::TrayPauseClicked);
    // With no active job there is nothing to ask, so both windows close at once; otherwise the
    // run's TrayExit decides. FinishClose comes first in both cases, so the main window is enabled
    // again and the dialog has ended before the main window gets its close.
    connect(TrayExit, &QAction::triggered, this, [this] {
        if (!run_.Job().Active()) {
            FinishClose();
            if (mainWindow_)
                mainWindow_->close();
            return;
        }
        if (run_.TrayExit()) {
            FinishClose();
            if (mainWindow_)
                mainWindow_->close();
        }
    });
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            RestoreWindows();
    });
    // The run may have state already, and no change signal has reached this dialog yet.
    Refresh();
    adjustSize();  // its real size, so the caller can centre it before it shows
}

TForm_Convert::~TForm_Convert()
{
    run_.SetMessageParent(nullptr);
}

// Copies the whole view each time instead of tracking what changed, so it can be called at any
// moment once the widgets exist.
void TForm_Convert::Refresh()
{
    const TConvertView& v = run_.view();
    Clip_Label->setText(v.ClipText);
    Current_Bar->setValue(v.Current);
    Current_Bar->setFormat(v.CurrentText);
    Total_Bar->setValue(v.Total);
    Total_Bar->setFormat(v.TotalText);
    Elapsed_Label->setText(v.ElapsedText);
    Remaining_Label->setText(v.RemainingText);
    First_Button->setText(v.FirstButton);
    Cancel_Button->setEnabled(v.CancelEnabled);
    Background_Button->setEnabled(v.BackgroundEnabled);
    ShowPreview_Check->setEnabled(v.ShowPreviewEnabled);
    TrayPause->setEnabled(v.TrayPauseEnabled);
    TrayPause->setText(v.TrayPauseCaption);
    Tray->setIcon(TrayIconImage(v.TrayImage));
    // Works on a copy, since the view is read only here; each carriage return in the hint becomes
    // a line feed for the tooltip.
    Tray->setToolTip(QString(v.TrayHint).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Paints the picture onto a black canvas of the label's size, so the bars beside it are part of
// the image. A frame that arrives while the box is unticked, or a null one, is dropped and the
// last picture stays.
void TForm_Convert::ShowPicture(const QImage& picture)
{
    if (!ShowPreview_Check->isChecked() || picture.isNull())
        return;
    QImage canvas(Preview->size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(FitPreviewRect(picture.size(), canvas.size()), picture);
    // Painting has to end before the canvas is copied and turned into a pixmap.
    p.end();
    picture_ = canvas;
    Preview->setPixmap(QPixmap::fromImage(picture_));
}

// Stores a black image of full size rather than a null one, so PreviewPicture has the same size
// with and without a frame.
void TForm_Convert::ClearPicture()
{
    picture_ = QImage(Preview->size(), QImage::Format_RGB32);
    picture_.fill(Qt::black);
    Preview->setPixmap(QPixmap::fromImage(picture_));
}

// A show event comes again when the dialog returns from the tray. activated_ lets only the first
// one disable the main window and start the run, and it is set before Activate so that a show
// event during that call cannot start it twice.
void TForm_Convert::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    if (mainWindow_) {
        mainWindow_->setEnabled(false);
        // Disabling a window disables the windows it parents too; this one
        // stays usable (a window may be enabled under a disabled parent).
        setEnabled(true);
    }
    run_.SetPreview(ShowPreview_Check->isChecked());
    run_.Activate();
}

// Only the tray branch tells the run that it is in the tray; minimized windows leave that state
// alone. Without a main window the button does nothing.
void TForm_Convert::GoBackground()
{
    if (!mainWindow_)
        return;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        mainWindow_->hide();
        hide();
        run_.SetInTray(true);
    } else {
        // No tray on this desktop: the windows go to the task bar instead.
        mainWindow_->showMinimized();
        showMinimized();
    }
}

// Reached from the tray menu, a double click on the icon and the run's own signal. The dialog is
// raised after the main window so that it ends up in front of it.
void TForm_Convert::RestoreWindows()
{
    if (mainWindow_) {
        mainWindow_->showNormal();
        mainWindow_->raise();
    }
    run_.SetInTray(false);
    showNormal();
    raise();
    activateWindow();
}

// Once closing_ is set the run is not asked again. Otherwise a false answer from CloseRequested
// keeps the dialog open. The base version is not called, because it would call reject, which leads
// back here.
void TForm_Convert::closeEvent(QCloseEvent* event)
{
    if (closing_ || run_.CloseRequested()) {
        FinishClose();
        event->accept();
        return;
    }
    event->ignore();
}

// The base version would end the dialog without a close event, so the run would not be asked and
// FinishClose would be skipped.
void TForm_Convert::reject()
{
    close();  // Escape asks like the close box
}

// Can be entered again through the signals and close events its own calls set off, so closing_ is
// set before anything else. Neither closing_ nor activated_ is ever reset: one dialog object
// serves one run.
void TForm_Convert::FinishClose()
{
    if (closing_)
        return;
    closing_ = true;
    run_.DialogClosed();
    Tray->hide();
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    // The result is Accepted after a cancel too, so it does not tell how the run ended.
    done(QDialog::Accepted);
}
