/*
 * Builds the preview region and wires it to a presenter it creates. Input on the play, sound and
 * slider controls goes to the presenter; the presenter answers with viewChanged, and Apply copies
 * its view into the widgets with the sliders' signals blocked, so the values do not return as user
 * input. The queue's signals reach the presenter directly. A player can be passed in; otherwise
 * the panel makes one that is given its display widget, and Shutdown detaches it.
 */
#include "converter/ui/quorvane_preview_panel.h"

#include "converter/queue_presenter.h"
#include "media/media_preview_player.h"
#include "media/video_widget.h"
#include "services/platform.h"
#include "services/ui/prompt.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A click on the track brings the knob there (instead of paging), the way
// a player's position bar is used.
class JumpStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Qt asks this hint on a mouse press on the slider; naming the left button makes the knob jump
    // to the pointer. Other hints go to the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QIcon CameraIcon()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 61, 81), 1.5));
    p.setBrush(QColor(220, 228, 236));
    p.drawRoundedRect(QRectF(2, 6, 16, 11), 2, 2);
    p.drawRect(QRectF(6, 3.5, 6, 3));
    p.setBrush(QColor(40, 118, 212));
    p.drawEllipse(QPointF(10, 11.5), 3.5, 3.5);
    return QIcon(pixmap);
}

}  // namespace

QuorvanePreviewPanel::QuorvanePreviewPanel(QuorvaneDocument& doc, QueuePresenter& queue, TSnapshotSettings& snapshots,
                                           TPreviewPlayer* player,
                                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    // No layout here: hint and display lie on the same 280 × 209 area, and Apply shows one and
    // hides the other.
    auto* screen = new QWidget(this);
    screen->setFixedSize(280, 209);
    hint_ = new QLabel(QStringLiteral("Select a file in the list\nand press Play to look at it."), screen);
    hint_->setObjectName(QStringLiteral("DisplayHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setGeometry(0, 0, 280, 209);
    hint_->setStyleSheet(QStringLiteral("background: black; color: rgb(150,160,170);"));
    display_ = new VideoWidget(screen);
    display_->setObjectName(QStringLiteral("Display"));
    display_->setGeometry(0, 0, 280, 209);
    display_->hide();
    column->addWidget(screen);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("Slider"));
    slider_->setRange(0, TQuorvanePreviewPresenter::SliderMaximum);
    slider_->setFixedWidth(280);
    // A proxy owns the base it is given, and a widget does not own its
    // style: the proxy gets a base of its own and the slider as parent.
    auto* jump = new JumpStyle(QStyleFactory::create(QApplication::style()->name()));
    jump->setParent(slider_);
    slider_->setStyle(jump);
    slider_->setToolTip(QStringLiteral("Position"));
    column->addWidget(slider_);
    auto* strip = new QWidget(this);
    strip->setFixedSize(280, 3);
    // The holder has no layout, so Apply can set the bar's width without moving other widgets.
    bar_ = new QFrame(strip);
    bar_->setObjectName(QStringLiteral("PLAY_BAR"));
    bar_->setStyleSheet(QStringLiteral("background: rgb(40,118,212);"));
    bar_->setGeometry(0, 0, 1, 3);
    column->addWidget(strip);

    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    QStyle* s = style();
    play_ = Button("Play_Button", s->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Play"));
    pause_ = Button("Pause_Button", s->standardIcon(QStyle::SP_MediaPause), QStringLiteral("Pause"));
    stop_ = Button("Stop_Button", s->standardIcon(QStyle::SP_MediaStop), QStringLiteral("Stop"));
    snapshot_ = Button("Snapshot_Button", CameraIcon(), QStringLiteral("Snapshot"));
    folder_ = Button("SnapFolder_Button", s->standardIcon(QStyle::SP_DirOpenIcon),
                     QStringLiteral("Open snapshot folder"));
    // The name tells the present state and the tip what a click does: SOUND_ON is visible while
    // sound is on, and a click mutes.
    soundOn_ = Button("SOUND_ON", s->standardIcon(QStyle::SP_MediaVolume), QStringLiteral("Sound off"));
    soundOff_ = Button("SOUND_OFF", s->standardIcon(QStyle::SP_MediaVolumeMuted), QStringLiteral("Sound on"));
    for (QToolButton* b : {play_, pause_, stop_, snapshot_, folder_, soundOn_, soundOff_})
        row->addWidget(b);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("SOUND_VOL"));
    volume_->setRange(0, TQuorvanePreviewPresenter::VolumeMaximum);
    volume_->setFixedWidth(60);
    volume_->setToolTip(QStringLiteral("Volume"));
    row->addWidget(volume_);
    row->addStretch(1);
    column->addLayout(row);

    auto* info = new QHBoxLayout;
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("Label_time"));
    info->addWidget(time_);
    info->addStretch(1);
    // Where the last snapshot went: the button itself says nothing.
    saved_ = new QLabel(this);
    saved_->setObjectName(QStringLiteral("SnapStatus"));
    saved_->setMaximumWidth(150);
    info->addWidget(saved_);
    column->addLayout(info);
    column->addStretch(1);
    setFixedWidth(280);

    // The display must exist by now, as the panel's own player is given it. A player passed in is
    // not recorded in mediaPlayer_, and must outlive the presenter, which gets a reference to it.
    if (!player) {
        mediaPlayer_ = new MediaPreviewPlayer(display_, TQuorvanePreviewPresenter::VolumeMaximum, this);
        player = mediaPlayer_;
    }
    player_ = player;
    presenter_ = new TQuorvanePreviewPresenter(doc, *player_, snapshots, this);
    TQuorvanePreviewPresenter* p = presenter_;

    connect(&queue, &QueuePresenter::entrySelected, p, &TQuorvanePreviewPresenter::SelectEntry);
    connect(&queue, &QueuePresenter::rowsRemoved, p, &TQuorvanePreviewPresenter::RowsRemoved);
    connect(p, &TQuorvanePreviewPresenter::viewChanged, this, &QuorvanePreviewPanel::Apply);
    connect(p, &TQuorvanePreviewPresenter::tips, this, [this](const QString& t) { ShowTips(window(), t); });
    connect(p, &TQuorvanePreviewPresenter::warning, this, [this](const QString& t) {
        CurrentPrompt().Message(window(), t, QStringLiteral("Warning"), PromptButtons::Ok, PromptIcon::Warning);
    });
    // Starting a running timer restarts it, so a second snapshot 4 seconds after the first is
    // shown until second 10, not cut off at 6.
    auto* clearSaved = new QTimer(this);
    clearSaved->setSingleShot(true);
    clearSaved->setInterval(6000);
    connect(clearSaved, &QTimer::timeout, saved_, &QLabel::clear);
    connect(p, &TQuorvanePreviewPresenter::snapshotSaved, this, [this, clearSaved](const QString& path) {
        const QString text = QStringLiteral("Saved: ") + QFileInfo(path).fileName();
        // Shortened in the middle to the label's 150 pixels, which keeps both ends of the text;
        // the tip holds the full path.
        saved_->setText(saved_->fontMetrics().elidedText(text, Qt::ElideMiddle, saved_->maximumWidth()));
        saved_->setToolTip(path);
        clearSaved->start();
    });

    connect(play_, &QToolButton::clicked, p, &TQuorvanePreviewPresenter::Play);
    connect(pause_, &QToolButton::clicked, p, &TQuorvanePreviewPresenter::Pause);
    connect(stop_, &QToolButton::clicked, p, &TQuorvanePreviewPresenter::Stop);
    connect(snapshot_, &QToolButton::clicked, p, [p] { p->Snapshot(); });
    // The folder is checked on disk after the settings return its path, so a missing one brings a
    // tip with its name instead of being opened.
    connect(folder_, &QToolButton::clicked, this, [this] {
        const QString folder = presenter_->SnapshotSettings().MakeSnapshotFolder();
        if (!QFileInfo(folder).isDir())
            ShowTips(window(), QStringLiteral("The snapshot folder %1 does not exist.").arg(folder));
        else
            CurrentPlatform().OpenPath(folder);
    });
    connect(soundOn_, &QToolButton::clicked, p, [p] { p->SetMuted(true); });
    connect(soundOff_, &QToolButton::clicked, p, [p] { p->SetMuted(false); });
    // valueChanged also fires for values set in code, which is why Apply blocks the signals around
    // setValue.
    connect(volume_, &QSlider::valueChanged, p, &TQuorvanePreviewPresenter::SetVolume);
    connect(slider_, &QSlider::sliderMoved, p, [p](int v) { p->SliderMoved(v, true); });
    // actionTriggered comes before value() is updated, so the new place is read from
    // sliderPosition(). The two tests keep out keyboard steps and wheel moves, which do not hold
    // the knob.
    connect(slider_, &QSlider::actionTriggered, p, [this](int action) {
        if (action == QAbstractSlider::SliderMove && slider_->isSliderDown())
            presenter_->SliderMoved(slider_->sliderPosition(), true);
    });
    // Ends a drag, and also a click on the track, because the jump leaves the knob held until the
    // mouse button is let go.
    connect(slider_, &QSlider::sliderReleased, p, [this] { presenter_->SliderReleased(slider_->value()); });
    // Fills the widgets from the presenter's starting view, before a first viewChanged arrives.
    Apply();
}

QuorvanePreviewPanel::~QuorvanePreviewPanel()
{
    // Runs before QWidget's destructor deletes the children, so the display still exists while the
    // player is detached.
    Shutdown();
}

// The sound is turned down before the player is detached. The pointer is kept, so a call by the
// owner followed by the destructor's call repeats both steps.
void QuorvanePreviewPanel::Shutdown()
{
    if (mediaPlayer_) {
        mediaPlayer_->SetVolume(0);
        mediaPlayer_->Detach();
    }
}

QToolButton* QuorvanePreviewPanel::Button(const char* name, const QIcon& icon, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(28, 26);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// Copies the presenter's current view, so the presenter must exist first. The bar's width is
// scaled in integers from 240 to 280: 120 gives 140, 1 gives 1, and a negative width gives 0.
void QuorvanePreviewPanel::Apply()
{
    const TQuorvanePreviewView& v = presenter_->View();
    display_->setVisible(v.DisplayVisible);
    hint_->setVisible(!v.DisplayVisible);
    play_->setEnabled(v.PlayEnabled);
    pause_->setEnabled(v.PauseEnabled);
    stop_->setEnabled(v.StopEnabled);
    snapshot_->setEnabled(v.SnapshotEnabled);
    slider_->setEnabled(v.SliderEnabled);
    // While the user holds the knob, the playback position must not pull it away. The volume knob
    // below is guarded the same way.
    if (!slider_->isSliderDown()) {
        const QSignalBlocker block(slider_);
        slider_->setValue(v.Slider);
    }
    // The strip's widths run 0 … 240 over the slider's range; the panel is
    // wider than the strip's old track.
    bar_->setFixedWidth(std::max(0, v.ProgressWidth) * 280 / 240);
    time_->setText(v.CurrentText + QLatin1Char('/') + v.TotalText);
    volume_->setEnabled(v.VolumeEnabled);
    if (!volume_->isSliderDown()) {
        const QSignalBlocker block(volume_);
        volume_->setValue(v.Volume);
    }
    // Exactly one of the pair is shown, so in the row they look like one button that changes its
    // picture.
    soundOn_->setVisible(!v.Muted);
    soundOff_->setVisible(v.Muted);
}
