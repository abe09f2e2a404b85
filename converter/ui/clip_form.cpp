/*
 * Builds and runs the modal dialog that picks the start and end of a clip while the file plays.
 * The clip's values live in the presenter: buttons, sliders, time edits and marker drags call it,
 * and its viewChanged signal brings the new view back through Apply, which copies it into the
 * widgets. The dialog plays through the preview panel's player, so Run points the video at its own
 * display and borrows the preview for the time it is open. Each run has to hand both back at its
 * end.
 */
#include "converter/ui/clip_form.h"

#include "converter/ui/quorvane_preview_panel.h"
#include "media/media_preview_player.h"
#include "media/video_widget.h"
#include "services/ui/look.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also counted in the widths of the track and groove, so that a marker at the right end still fits
// on them.
constexpr int kMarkerWidth = 6;
constexpr int kTrackHeight = 26;

// Makes one draggable handle at the track's left edge; Apply moves it to its place.
// WA_StyledBackground makes the plain widget paint its style sheet background.
QWidget* Marker(QWidget* track, const char* name, const QString& tip)
{
    auto* m = new QWidget(track);
    m->setObjectName(QLatin1String(name));
    m->setAttribute(Qt::WA_StyledBackground);
    m->setStyleSheet(QStringLiteral("background: rgb(40,118,212); border-radius: 2px;"));
    m->setCursor(Qt::SizeHorCursor);
    m->setToolTip(tip);
    m->resize(kMarkerWidth, kTrackHeight);
    return m;
}

}  // namespace

// Creates every widget with a parent, so the dialog frees them all, then connects them to the
// presenter. The presenter has to exist before the connections and the closing Apply call, which
// reads its view.
TForm_clip::TForm_clip(QuorvaneDocument& doc, QuorvanePreviewPanel& preview, QWidget* parent)
    : QDialog(parent), preview_(preview)
{
    setObjectName(QStringLiteral("Form_clip"));
    setWindowTitle(QStringLiteral("Clip"));
    presenter_ = new TClipPresenter(doc, preview.Player(), this);
    auto* column = new QVBoxLayout(this);

    auto* screen = new QWidget(this);
    screen->setFixedSize(443, 250);
    hint_ = new QLabel(QStringLiteral("Press Play to watch the file."), screen);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setGeometry(screen->rect());
    hint_->setStyleSheet(QStringLiteral("background: black; color: rgb(150,160,170);"));
    // Created after the hint and given the same rectangle, so it lies on top and covers the hint
    // while it is shown.
    display_ = new VideoWidget(screen);
    display_->setObjectName(QStringLiteral("display"));
    display_->setGeometry(screen->rect());
    column->addWidget(screen, 0, Qt::AlignHCenter);

    seek_ = new QSlider(Qt::Horizontal, this);
    seek_->setObjectName(QStringLiteral("bsSkinSlider2"));
    seek_->setRange(0, TClipPresenter::SeekMaximum);
    seek_->setToolTip(QStringLiteral("Position"));
    column->addWidget(seek_);
    // The bar sits in this strip without a layout of its own, so Apply can set its width freely.
    auto* strip = new QWidget(this);
    strip->setFixedHeight(3);
    playBar_ = new QFrame(strip);
    playBar_->setObjectName(QStringLiteral("PLAY_BAR"));
    playBar_->setStyleSheet(QStringLiteral("background: rgb(40,118,212);"));
    playBar_->setGeometry(0, 0, 1, 3);
    column->addWidget(strip);

    auto* controls = new QHBoxLayout;
    QStyle* s = style();
    play_ = Button("YCLButton_play", s->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Play"));
    pause_ = Button("YCLButton_pause", s->standardIcon(QStyle::SP_MediaPause), QStringLiteral("Pause"));
    stop_ = Button("YCLButton_stop", s->standardIcon(QStyle::SP_MediaStop), QStringLiteral("Stop"));
    play1_ = Button("YCLButton_play1", s->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Play the selection"));
    // Each of the two sound buttons shows the present state, while its tip names what a click
    // does. This one is visible while sound is on and mutes it; Apply swaps them.
    soundOn_ = Button("SOUND_ON", s->standardIcon(QStyle::SP_MediaVolume), QStringLiteral("Sound off"));
    soundOff_ = Button("SOUND_OFF", s->standardIcon(QStyle::SP_MediaVolumeMuted), QStringLiteral("Sound on"));
    for (QToolButton* b : {play_, pause_, stop_, play1_, soundOn_, soundOff_})
        controls->addWidget(b);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("SOUND_VOL"));
    volume_->setRange(0, 128);
    volume_->setFixedWidth(70);
    volume_->setToolTip(QStringLiteral("Volume"));
    controls->addWidget(volume_);
    controls->addStretch(1);
    label8_ = new QLabel(this);
    label8_->setObjectName(QStringLiteral("Label8"));
    label7_ = new QLabel(this);
    label7_->setObjectName(QStringLiteral("Label7"));
    controls->addWidget(label8_);
    controls->addWidget(new QLabel(QStringLiteral("/"), this));
    controls->addWidget(label7_);
    column->addLayout(controls);

    // The marker track: positions 22 … 421 are the markers' x.
    track_ = new QWidget(this);
    track_->setObjectName(QStringLiteral("ClipTrack"));
    // With 421 as the last marker position the track is 421 + 6 + 22 = 449 pixels wide, which
    // leaves the margin of 22 on the right as well.
    track_->setFixedSize(TClipPresenter::TrackRight + kMarkerWidth + 22, kTrackHeight);
    auto* groove = new QWidget(track_);
    groove->setAttribute(Qt::WA_StyledBackground);
    groove->setStyleSheet(QStringLiteral("background: rgb(40,48,56);"));
    groove->setGeometry(TClipPresenter::TrackLeft, 8, TClipPresenter::TrackRight - TClipPresenter::TrackLeft + kMarkerWidth, 10);
    // Siblings created later lie on top, so the selection covers the groove and the markers cover
    // both and receive the mouse. Its geometry comes from Apply.
    selection_ = new QWidget(track_);
    selection_->setObjectName(QStringLiteral("Image_clip"));
    selection_->setAttribute(Qt::WA_StyledBackground);
    selection_->setStyleSheet(QStringLiteral("background: rgb(90,200,110);"));
    startMarker_ = Marker(track_, "YCLButton_start", QStringLiteral("Drag to set the start"));
    endMarker_ = Marker(track_, "YCLButoon_end", QStringLiteral("Drag to set the end"));
    // The markers are plain widgets without any drag handling; eventFilter supplies it.
    for (QWidget* m : {startMarker_, endMarker_})
        m->installEventFilter(this);
    column->addWidget(track_, 0, Qt::AlignHCenter);

    auto* times = new QGridLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("00:00:00.000"), this);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(QStringLiteral("hours:minutes:seconds, then OK"));
        e->setMaximumWidth(110);
        return e;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a time
        // edit would then press one of them as well.
        b->setAutoDefault(false);
        return b;
    };
    edit1_ = edit("Edit1");
    edit2_ = edit("Edit2");
    QPushButton* ok1 = button("bsSkinButton1", QStringLiteral("OK"));
    QPushButton* ok2 = button("bsSkinButton2", QStringLiteral("OK"));
    setStart_ = button("YCLButton1", QStringLiteral("Set start here"));
    setEnd_ = button("YCLButton2", QStringLiteral("Set end here"));
    times->addWidget(new QLabel(QStringLiteral("Start time:"), this), 0, 0);
    times->addWidget(edit1_, 0, 1);
    times->addWidget(ok1, 0, 2);
    times->addWidget(setStart_, 0, 3);
    times->addWidget(new QLabel(QStringLiteral("End time:"), this), 1, 0);
    times->addWidget(edit2_, 1, 1);
    times->addWidget(ok2, 1, 2);
    times->addWidget(setEnd_, 1, 3);
    times->addWidget(new QLabel(QStringLiteral("Length:"), this), 2, 0);
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    times->addWidget(label3_, 2, 1);
    QPushButton* reset = button("bsSkinButton3", QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("The whole file"));
    times->addWidget(reset, 2, 3);
    times->setColumnStretch(4, 1);
    column->addLayout(times);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* ok = button("Button_OK", QStringLiteral("OK"));
    QPushButton* cancel = button("button_cancel", QStringLiteral("Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);

    TClipPresenter* p = presenter_;
    // Carries the presenter's changes back to the widgets. Calls made by the connections below
    // show their effect through it.
    connect(p, &TClipPresenter::viewChanged, this, &TForm_clip::Apply);
    connect(play_, &QToolButton::clicked, p, &TClipPresenter::Play);
    connect(pause_, &QToolButton::clicked, p, &TClipPresenter::Pause);
    connect(stop_, &QToolButton::clicked, p, &TClipPresenter::Stop);
    connect(play1_, &QToolButton::clicked, p, &TClipPresenter::PlaySelectionPressed);
    connect(soundOn_, &QToolButton::clicked, p, [p] { p->SetMuted(true); });
    connect(soundOff_, &QToolButton::clicked, p, [p] { p->SetMuted(false); });
    // valueChanged covers keys and clicks as well as drags, but also fires on setValue, which is
    // why Apply blocks the slider's signals.
    connect(volume_, &QSlider::valueChanged, p, &TClipPresenter::SetVolume);
    // sliderMoved comes only from the user's drag, so positions set by Apply during playback do
    // not seek. The release passes the final position separately.
    connect(seek_, &QSlider::sliderMoved, p, [p](int v) { p->SeekMoved(v, true); });
    connect(seek_, &QSlider::sliderReleased, p, [this] { presenter_->SeekReleased(seek_->value()); });
    // A refused time shows the current one again.
    connect(ok1, &QPushButton::clicked, p, [this] {
        presenter_->TypeStart(edit1_->text());
        edit1_->setText(presenter_->View().Edit1);
    });
    connect(ok2, &QPushButton::clicked, p, [this] {
        presenter_->TypeEnd(edit2_->text());
        edit2_->setText(presenter_->View().Edit2);
    });
    // Enter in an edit applies it as its "OK" does, rather than closing the dialog.
    connect(edit1_, &QLineEdit::returnPressed, ok1, &QPushButton::click);
    connect(edit2_, &QLineEdit::returnPressed, ok2, &QPushButton::click);
    connect(setStart_, &QPushButton::clicked, p, &TClipPresenter::SetStartHere);
    connect(setEnd_, &QPushButton::clicked, p, &TClipPresenter::SetEndHere);
    connect(reset, &QPushButton::clicked, p, &TClipPresenter::Reset);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Gives the widgets their first state, before any viewChanged has arrived.
    Apply();
}

// Makes a flat icon button of the common size. The caller adds it to a layout and connects it.
QToolButton* TForm_clip::Button(const char* name, const QIcon& icon, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(30, 28);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// Shows the dialog for one queue entry and returns its result. When the entry cannot be activated,
// nothing is shown and the result is Rejected. The display is redirected and the preview lent
// before activation, and both are given back on either path.
int TForm_clip::Run(const QModelIndex& entry)
{
    MediaPreviewPlayer* engine = preview_.MediaPlayer();
    // There may be no media player, in which case there is no display to redirect here or to
    // restore at the end.
    if (engine)
        engine->SetDisplay(display_);
    preview_.Presenter().Lend();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = presenter_->Activate(entry);
    // Restored before exec, so the wait cursor covers only the opening and not the whole time the
    // dialog is up.
    QApplication::restoreOverrideCursor();
    int result = QDialog::Rejected;
    if (opened) {
        const TClipView& v = presenter_->View();
        // Set without comparing, so a time typed but never applied in an earlier run does not
        // linger. Remembering the shown text keeps Apply from writing it again until the view's
        // time differs.
        edit1_->setText(shownEdit1_ = v.Edit1);
        edit2_->setText(shownEdit2_ = v.Edit2);
        // The size is settled first, so that the dialog is centred with its final measures.
        adjustSize();
        CentreOnScreen(this);
        result = exec();
        // Escape and the window's close button end here too, since QDialog turns both into a
        // rejection. Cancel has to come before Close, which runs for every opened entry.
        if (result != QDialog::Accepted)
            presenter_->Cancel();
        presenter_->Close();
    }
    preview_.Presenter().Return();
    if (engine)
        engine->SetDisplay(preview_.Display());
    return result;
}

// Turns mouse drags on the two markers into new positions for the presenter. Handled mouse events
// return true and go no further; other objects and event types take the normal route.
bool TForm_clip::eventFilter(QObject* watched, QEvent* event)
{
    const bool start = watched == startMarker_;
    if (!start && watched != endMarker_)
        return QDialog::eventFilter(watched, event);
    const TClipView& v = presenter_->View();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dragging_ = true;
        // Global coordinates are needed because the marker moves along with the pointer, which
        // would shift positions measured inside it.
        pressX_ = qRound(static_cast<QMouseEvent*>(event)->globalPosition().x());
        // Taken from the view and not from the widget, because Apply draws the end marker one
        // pixel further right. Reading the widget would push the end by a pixel with every drag.
        pressMarker_ = start ? v.StartMarker : v.EndMarker;
        return true;
    case QEvent::MouseMove:
        if (dragging_) {
            // The marker's position at the press plus the distance moved since: pressed at 500
            // with the marker at 100, a pointer at 530 gives 130. Measuring from the press keeps
            // rounding from adding up over many moves.
            const int to = pressMarker_ + qRound(static_cast<QMouseEvent*>(event)->globalPosition().x()) - pressX_;
            start ? presenter_->DragStart(to) : presenter_->DragEnd(to);
        }
        return true;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

// Copies the presenter's view into the widgets after each change. It must not trigger new
// presenter calls through the sliders or disturb what the user is dragging or typing.
void TForm_clip::Apply()
{
    const TClipView& v = presenter_->View();
    display_->setVisible(v.DisplayVisible || preview_.Player().IsOpen());
    hint_->setVisible(!display_->isVisible());
    seek_->setEnabled(v.SeekEnabled);
    // While the user holds the handle, the playing position must not pull it away.
    if (!seek_->isSliderDown()) {
        const QSignalBlocker block(seek_);
        seek_->setValue(v.Seek);
    }
    // A ProgressWidth of 376 fills the slider's width, and negative values count as 0. Multiplying
    // before dividing keeps the precision: 188 with a slider 443 wide gives 83284 / 376, so 221
    // pixels.
    playBar_->setFixedWidth(std::max(0, v.ProgressWidth) * seek_->width() / 376);
    label8_->setText(v.Label8);
    label7_->setText(v.Label7);
    play_->setEnabled(v.PlayEnabled);
    pause_->setEnabled(v.PauseEnabled);
    stop_->setEnabled(v.StopEnabled);
    play1_->setEnabled(v.PlaySelectionEnabled);
    soundOn_->setVisible(!v.Muted);
    soundOff_->setVisible(v.Muted);
    volume_->setEnabled(v.VolumeEnabled);
    if (!volume_->isSliderDown()) {
        // Without the blocker, setValue would emit valueChanged and send the presenter's own
        // volume back to it as if the user had set it.
        const QSignalBlocker block(volume_);
        volume_->setValue(v.Volume);
    }
    startMarker_->move(v.StartMarker, 0);
    // Drawn one pixel right of its position in the view; eventFilter works with the view's value,
    // without this offset.
    endMarker_->move(v.EndMarker + 1, 0);
    // Uses the same top and height as the groove, so it fills the groove between its ends. A
    // negative width is drawn as none.
    selection_->setGeometry(v.BarLeft, 8, std::max(0, v.BarWidth), 10);
    // Only a changed time replaces the text, so typing is not undone by
    // the position events of a playing file.
    if (v.Edit1 != shownEdit1_)
        edit1_->setText(shownEdit1_ = v.Edit1);
    if (v.Edit2 != shownEdit2_)
        edit2_->setText(shownEdit2_ = v.Edit2);
    setStart_->setEnabled(v.SetStartEnabled);
    setEnd_->setEnabled(v.SetEndEnabled);
    label3_->setText(v.Label3);
}
