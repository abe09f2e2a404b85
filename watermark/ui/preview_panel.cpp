/*
 * Lays out the video preview with its buttons, sliders and snapshot menu, and connects them to a
 * presenter that decides what they show. The constructor places the controls; SetPresenter makes
 * the connections later, so the panel exists for a while without a presenter. From then on user
 * input goes to the presenter, and its viewChanged signal runs Apply, which copies the view into
 * the controls. Snapshots take a separate way back through ShowSaved.
 */
#include "watermark/ui/preview_panel.h"

#include "media/video_widget.h"
#include "services/platform.h"
#include "services/ui/knob_slider.h"
#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"
#include "watermark/ui/button_art.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>

TPreviewPanel::TPreviewPanel(TessalineDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    setObjectName(QStringLiteral("PreviewPanel"));
    // Positions are written in coordinates where the panel's corner lies at (Left, Top), so a
    // control at x = Left + 10 sits 10 pixels from the panel's edge. Button and Apply subtract the
    // same offsets; a move of the panel needs only the constants changed.
    auto at = [](QWidget* w, int x, int y, int width, int height) { w->setGeometry(x - Left, y - Top, width, height); };

    displayBack_ = new QLabel(this);
    displayBack_->setObjectName(QStringLiteral("DisplayBack"));
    displayBack_->setAlignment(Qt::AlignCenter);
    displayBack_->setWordWrap(true);
    displayBack_->setText(QStringLiteral("Select a video in the list and press Play\n"
                                         "to see it with its watermarks."));
    at(displayBack_, 437, 86, 400, 300);
    // Covers the same rectangle as the hint label and is created after it, so the video hides the
    // hint whenever Apply makes it visible.
    display_ = new VideoWidget(this);
    display_->setObjectName(QStringLiteral("Display"));
    at(display_, 437, 86, 400, 300);
    display_->hide();

    positionBar_ = new QFrame(this);
    positionBar_->setObjectName(QStringLiteral("JD_WIDTH"));
    position_ = new KnobSlider(this);
    position_->setObjectName(QStringLiteral("JD_Button"));
    position_->setRange(TPreviewPresenter::KnobStart, TPreviewPresenter::KnobEnd);
    at(position_, 445, 392, 370 + 12, 18);

    // Play and pause share one place, as do the two sound buttons further down. Apply shows one of
    // each pair, so their rectangles have to stay equal.
    play_ = Button("Play_Button", 445, 416, 44, 34, int(TButtonGlyph::Play), QStringLiteral("Play"));
    pause_ = Button("Pause_Button", 445, 416, 44, 34, int(TButtonGlyph::Pause), QStringLiteral("Pause"));
    stop_ = Button("Stop_Button", 493, 416, 44, 34, int(TButtonGlyph::Stop), QStringLiteral("Stop"));
    snap_ = Button("snap_button", 549, 416, 44, 34, int(TButtonGlyph::Camera), QStringLiteral("Snapshot"));
    snot_ = Button("snot_button", 593, 416, 18, 34, int(TButtonGlyph::Menu), QStringLiteral("Snapshot format and folder"));
    sound_ = Button("SOUND_button", 736, 419, 30, 28, int(TButtonGlyph::Sound), QStringLiteral("Sound off"));
    mute_ = Button("Mute_button", 736, 419, 30, 28, int(TButtonGlyph::Mute), QStringLiteral("Sound on"));

    volumeBar_ = new QFrame(this);
    volumeBar_->setObjectName(QStringLiteral("AUDIO_WIDTH"));
    volume_ = new KnobSlider(this);
    volume_->setObjectName(QStringLiteral("AUDIO_JD"));
    volume_->setRange(TPreviewPresenter::VolumeStart, TPreviewPresenter::VolumeEnd);
    volume_->setToolTip(QStringLiteral("Volume"));
    at(volume_, 772, 424, 40 + 12, 18);
    // The bars go behind the sliders that share their place, so the knobs are drawn over them and
    // the mouse reaches the sliders.
    positionBar_->lower();
    volumeBar_->lower();

    // Where the last snapshot went: the button itself says nothing.
    snapStatus_ = new QLabel(this);
    snapStatus_->setObjectName(QStringLiteral("SnapStatus"));
    at(snapStatus_, 445, 486, 245, 22);
    snapStatusTimer_ = new QTimer(this);
    snapStatusTimer_->setSingleShot(true);
    snapStatusTimer_->setInterval(6000);
    connect(snapStatusTimer_, &QTimer::timeout, snapStatus_, &QLabel::clear);

    snapMenu_ = new QMenu(this);
    snapMenu_->setObjectName(QStringLiteral("snap_menu"));
    jpeg_ = snapMenu_->addAction(QStringLiteral("JPEG"));
    bmp_ = snapMenu_->addAction(QStringLiteral("BMP"));
    jpeg_->setObjectName(QStringLiteral("JPEG1"));
    bmp_->setObjectName(QStringLiteral("BMP1"));
    // An action group is exclusive by default, so checking one format unchecks the other.
    auto* formats = new QActionGroup(this);
    for (QAction* a : {jpeg_, bmp_}) {
        a->setCheckable(true);
        formats->addAction(a);
    }
    snapMenu_->addSeparator();
    QAction* select = snapMenu_->addAction(QStringLiteral("Select output folder"));
    select->setObjectName(QStringLiteral("SelectOutputFolder1"));
    QAction* open = snapMenu_->addAction(QStringLiteral("Open output folder"));
    open->setObjectName(QStringLiteral("OpenOutputFolder1"));
    // The point (0, height) is the button's lower left corner; popup needs it in screen
    // coordinates.
    connect(snot_, &QAbstractButton::clicked, this, [this] { snapMenu_->popup(snot_->mapToGlobal(QPoint(0, snot_->height()))); });
    connect(select, &QAction::triggered, this, &TPreviewPanel::SelectSnapFolder);
    connect(open, &QAction::triggered, this, [this] {
        // The menu can be used before SetPresenter has run, and there is no folder to open then.
        if (presenter_)
            CurrentPlatform().OpenPath(presenter_->SnapFolder());
    });
}

TYCLButton* TPreviewPanel::Button(const char* name, int x, int y, int w, int h, int glyph, const QString& tip)
{
    auto* b = new TYCLButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // The picture is requested at the button's own size, so a change of w or h needs no other
    // picture.
    b->setPicture(ButtonPicture(TButtonGlyph(glyph), QSize(w, h)));
    b->setToolTip(tip);
    b->setAni(true);
    b->setGeometry(x - Left, y - Top, w, h);
    return b;
}

// The presenter must not be null, since it is used at once. Call this a single time: connections
// add up, and a second call would make one click act twice.
void TPreviewPanel::SetPresenter(TPreviewPresenter* presenter)
{
    presenter_ = presenter;
    (presenter_->SnapJpeg() ? jpeg_ : bmp_)->setChecked(true);
    connect(presenter_, &TPreviewPresenter::viewChanged, this, &TPreviewPanel::Apply);
    connect(play_, &QAbstractButton::clicked, presenter_, &TPreviewPresenter::Play);
    connect(pause_, &QAbstractButton::clicked, presenter_, &TPreviewPresenter::Pause);
    connect(stop_, &QAbstractButton::clicked, presenter_, &TPreviewPresenter::Stop);
    connect(snap_, &QAbstractButton::clicked, presenter_, [this] { presenter_->Snapshot(); });
    connect(presenter_, &TPreviewPresenter::snapshotSaved, this, &TPreviewPanel::ShowSaved);
    connect(position_, &KnobSlider::positionChanged, presenter_, &TPreviewPresenter::DragPosition);
    connect(position_, &KnobSlider::released, presenter_, [this] { presenter_->ReleasePosition(); });
    connect(volume_, &KnobSlider::positionChanged, presenter_, &TPreviewPresenter::DragVolume);
    // ReleaseVolume is told whether the list is empty, while SetMuted below gets the opposite,
    // whether it has entries. Both read the list when the signal arrives, so later additions
    // count.
    connect(volume_, &KnobSlider::released, presenter_,
            [this] { presenter_->ReleaseVolume(doc_.SourceList.empty()); });
    connect(sound_, &QAbstractButton::clicked, presenter_,
            [this] { presenter_->SetMuted(true, !doc_.SourceList.empty()); });
    connect(mute_, &QAbstractButton::clicked, presenter_,
            [this] { presenter_->SetMuted(false, !doc_.SourceList.empty()); });
    connect(jpeg_, &QAction::triggered, presenter_, [this] { presenter_->SetSnapJpeg(true); });
    connect(bmp_, &QAction::triggered, presenter_, [this] { presenter_->SetSnapJpeg(false); });
    Apply();
}

void TPreviewPanel::ShowSaved(const QString& path)
{
    const QString text = QStringLiteral("Saved: ") + QFileInfo(path).fileName();
    // Cutting in the middle keeps the start and the file extension readable in a long name; the
    // tooltip holds the full path.
    snapStatus_->setText(snapStatus_->fontMetrics().elidedText(text, Qt::ElideMiddle, snapStatus_->width()));
    snapStatus_->setToolTip(path);
    // start restarts a running timer: a second snapshot 4 seconds after the first keeps its text
    // until second 10, not second 6.
    snapStatusTimer_->start();
}

void TPreviewPanel::SelectSnapFolder()
{
    if (!presenter_)
        return;
    const QString current = presenter_->SnapFolder();
    const QString chosen = CurrentPrompt().Folder(window(), QStringLiteral("Please Select Folder..."), current);
    // With an empty answer the current folder is set again, so the presenter never receives an
    // empty choice from the prompt.
    presenter_->SetSnapFolder(chosen.isEmpty() ? current : chosen);
}

// Needs a presenter, which is why SetPresenter stores it before connecting this slot and calling
// it for the first fill.
void TPreviewPanel::Apply()
{
    const TPreviewView& v = presenter_->View();
    play_->setVisible(v.PlayVisible);
    pause_->setVisible(!v.PlayVisible);
    play_->setEnabled(v.PlayEnabled);
    stop_->setEnabled(v.StopEnabled);
    snap_->setEnabled(v.SnapshotEnabled);
    display_->setVisible(v.DisplayVisible);
    // While the user drags, the knob belongs to the mouse; a view update from playback would pull
    // it away.
    if (!position_->isDragging())
        position_->setPosition(v.PositionKnob);
    // The bar's width shows the progress. The slider is 18 high and the bar 4, so an offset of 7
    // leaves 7 below and centres it; the volume bar uses the same numbers.
    positionBar_->setGeometry(446 - Left, 392 - Top + 7, v.PositionBar, 4);
    volume_->setPosition(v.VolumeKnob);
    // Muting hides the slider and its bar together and swaps the two sound buttons, so the button
    // on view offers the opposite state.
    volume_->setVisible(!v.Muted);
    volumeBar_->setGeometry(772 - Left, 424 - Top + 7, v.VolumeBar, 4);
    volumeBar_->setVisible(!v.Muted);
    sound_->setVisible(!v.Muted);
    mute_->setVisible(v.Muted);
}
