/*
 * Places the picture editor's controls at fixed coordinates and ties them to a TImageEditorModel.
 * A user's change goes from the control's signal to the model, and the model answers with
 * viewChanged or thumbnailChanged, on which the panel writes the model's values back into the
 * controls. Qt's change signals also fire for such writes, so showing_ is set during them and the
 * handlers then do nothing. A size change runs through SizeKnobDown, SizeKnobAt and SizeKnobUp in
 * that order.
 */
#include "watermark/ui/image_editor_panel.h"

#include "services/ui/knob_slider.h"
#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"
#include "watermark/job/image_editor_model.h"
#include "watermark/ui/button_art.h"
#include "watermark/ui/editor_knob_panel.h"
#include "watermark/ui/watermark_browse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int PanelTop = 196;
constexpr int PanelWidth = 232;
constexpr int KnobHalf = 6; // KnobSlider lays its range out from half a knob

// A frame with a dot where preset n puts the picture.
QIcon PresetIcon(int n)
{
    QPixmap pm(20, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 61, 81));
    p.drawRect(1, 1, 17, 13);
    // Presets count row by row from 1. For n = 6, col is 5 % 3 = 2 and row is 5 / 3 = 1, so the
    // dot is filled at x 13, y 7.
    const int col = (n - 1) % 3, row = (n - 1) / 3;
    p.fillRect(3 + col * 5, 3 + row * 4, 5, 3, QColor(40, 118, 212));
    return QIcon(pm);
}

// A small padlock, shut or open.
QIcon LockIcon()
{
    QIcon icon;
    // Both pictures go into one icon, shut as On and open as Off, so the checkable lock button
    // changes its picture with its checked state and needs no code for it.
    for (bool shut : {true, false}) {
        QPixmap pm(18, 20);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 61, 81), 2));
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
        // ellipse. Shut, its ends lie at y 2 + 6 = 8 and both legs run down to the body at 10;
        // open, the shackle sits two pixels higher and has just the left leg.
        p.drawArc(QRectF(4, shut ? 2 : 0, 10, 12), 0, 180 * 16);
        p.drawLine(QPointF(4, shut ? 8 : 6), QPointF(4, 10));
        if (shut)
            p.drawLine(QPointF(14, 8), QPointF(14, 10));
        p.fillRect(QRectF(2, 10, 14, 9), shut ? QColor(40, 118, 212) : QColor(150, 160, 172));
        // Painting ends before the icon takes the pixmap, so no painter is still active on it when
        // it is handed over.
        p.end();
        icon.addPixmap(pm, QIcon::Normal, shut ? QIcon::On : QIcon::Off);
    }
    return icon;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text, QRect g)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(g);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    return l;
}

} // namespace

// The widgets are children of the panel and are deleted by Qt with it. ShowThumbnail and ShowView
// stand at the end because they write through the member pointers, which must all be set by then.
TImageEditorPanel::TImageEditorPanel(TEditorModel& model, TEditorKnobPanel& knobs, QWidget* parent)
    : TEditorKindPanel(parent), model_(model), image_(std::make_unique<TImageEditorModel>(model))
{
    setObjectName(QStringLiteral("image_panel"));
    setGeometry(TEditorKnobPanel::Left, PanelTop, PanelWidth, 200);

    thumb_ = new QLabel(this);
    thumb_->setObjectName(QStringLiteral("PaintBox1"));
    thumb_->setGeometry(0, 2, TImageEditorModel::ThumbSide, TImageEditorModel::ThumbSide);
    thumb_->setToolTip(QStringLiteral("The picture of new layers; double click to choose another"));
    // QLabel has no signal for a double click, so the panel watches the label's events in
    // eventFilter.
    thumb_->installEventFilter(this);

    auto* browse = new TYCLButton(this);
    browse->setObjectName(QStringLiteral("YCLButton10"));
    browse->setPicture(ButtonPicture(TButtonGlyph::Image, {106, 30}, QStringLiteral("Browse")));
    browse->setGeometry(126, 2, 106, 30);
    browse->setToolTip(QStringLiteral("Choose a picture from the watermark library"));
    connect(browse, &QAbstractButton::clicked, this, &TImageEditorPanel::Browse);

    blend_ = new QComboBox(this);
    blend_->setObjectName(QStringLiteral("Effect_box"));
    // The row index is the blend mode: it is passed to SetBlendMode as it is, and ShowView selects
    // the row by v.BlendMode. Moving or inserting a name would shift what the rows after it stand
    // for.
    blend_->addItems({QStringLiteral("Normal"), QStringLiteral("Linear Dodge"), QStringLiteral("Linear Burn"),
                      QStringLiteral("Multiply"), QStringLiteral("Screen"), QStringLiteral("Lighten"),
                      QStringLiteral("Darken"), QStringLiteral("Exclusion"), QStringLiteral("Difference")});
    blend_->setGeometry(126, 38, 106, 24);
    blend_->setToolTip(QStringLiteral("Blend mode"));
    connect(blend_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!showing_)
            image_->SetBlendMode(i);
    });

    Caption(this, "preset_caption", QStringLiteral("Place:"), {126, 68, 40, 18});
    for (int n = 1; n <= 9; ++n) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("YCLButton%1").arg(n));
        b->setIcon(PresetIcon(n));
        b->setIconSize({20, 16});
        b->setAutoRaise(true);
        // Cells of 24 by 20 pixels in three columns. Preset 6 lands at x 160 + 2 * 24 = 208 and y
        // 66 + 20 = 86, and its right edge, 232, is exactly the panel's width.
        b->setGeometry(160 + ((n - 1) % 3) * 24, 66 + ((n - 1) / 3) * 20, 24, 20);
        static const char* const where[9] = {"top left",    "top centre",    "top right",
                                             "middle left", "centre",        "middle right",
                                             "bottom left", "bottom centre", "bottom right"};
        b->setToolTip(QStringLiteral("Put the picture at the ") + QLatin1String(where[n - 1]));
        connect(b, &QToolButton::clicked, this, [this, n] { image_->Preset(n); });
    }

    Caption(this, "Label15_caption", QStringLiteral("W:"), {0, 130, 16, 18});
    width_ = SizeKnob("WIDTH_JD", false, 130);
    label15_ = Caption(this, "Label15", QStringLiteral("100"), {76, 130, 30, 18});
    Caption(this, "Label18_caption", QStringLiteral("H:"), {0, 152, 16, 18});
    height_ = SizeKnob("HEIGHT_JD", true, 152);
    label18_ = Caption(this, "Label18", QStringLiteral("100"), {76, 152, 30, 18});
    lock_ = new QToolButton(this);
    lock_->setObjectName(QStringLiteral("SIZE_LOCK"));
    lock_->setCheckable(true);
    lock_->setIcon(LockIcon());
    lock_->setIconSize({18, 20});
    lock_->setGeometry(106, 132, 26, 38);
    lock_->setToolTip(QStringLiteral("Width and height move together"));
    // The signal toggled comes for setChecked as well as for a click. Without the test, ShowView
    // would send the model's own value back to it as if the user had changed it.
    connect(lock_, &QToolButton::toggled, this, [this](bool on) {
        if (!showing_)
            image_->SetSizeLock(on);
    });

    keepLoop_ = new QCheckBox(QStringLiteral("Keep looping."), this);
    keepLoop_->setObjectName(QStringLiteral("KEEPLOOP"));
    keepLoop_->setGeometry(138, 130, 94, 20);
    keepLoop_->setToolTip(QStringLiteral("An animated picture starts over after its last frame"));
    connect(keepLoop_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            image_->SetKeepLooping(on);
    });
    autoSize_ = new QCheckBox(QStringLiteral("Auto image size to adapt each videos."), this);
    autoSize_->setObjectName(QStringLiteral("AutoSizeCheck"));
    autoSize_->setGeometry(0, 176, PanelWidth, 20);
    autoSize_->setToolTip(QStringLiteral("The picture keeps its share of the frame width in every video"));
    for (QCheckBox* c : {keepLoop_, autoSize_}) {
        QFont f = c->font();
        f.setPixelSize(11);
        c->setFont(f);
    }
    connect(autoSize_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            image_->SetAutoSize(on);
    });

    // The model is the receiver here, so the connection ends with the model even though the button
    // belongs to the knob panel.
    connect(knobs.AddButton(), &QAbstractButton::clicked, image_.get(), &TImageEditorModel::AddLayer);
    connect(image_.get(), &TImageEditorModel::viewChanged, this, &TImageEditorPanel::ShowView);
    connect(image_.get(), &TImageEditorModel::thumbnailChanged, this, &TImageEditorPanel::ShowThumbnail);
    connect(image_.get(), &TImageEditorModel::tips, this, [this](const QString& text) { ShowTips(this, text); });
    ShowThumbnail();
    ShowView();
}

// Defined here, where TImageEditorModel is a complete type; the header just declares it, and
// unique_ptr needs the full type to delete it.
TImageEditorPanel::~TImageEditorPanel() = default;

// Makes the width or the height knob; the captured height flag tells the model which of the two is
// moving, so both share the same handlers. The range stops one short of SizeKnobLow and
// SizeKnobHigh at either end.
KnobSlider* TImageEditorPanel::SizeKnob(const char* name, bool height, int y)
{
    auto* s = new KnobSlider(this);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(TImageEditorModel::SizeKnobLow + 1, TImageEditorModel::SizeKnobHigh - 1);
    // The 42 pixels of travel get half a knob on both sides: 42 + 2 * 6 = 54. From x 18 the knob
    // ends at 72, just before the number label at 76.
    s->setGeometry(18, y, 42 + 2 * KnobHalf, 18);
    connect(s, &KnobSlider::positionChanged, this, [this, height](int left) {
        // A press on the track; the moves of a drag come through dragged.
        if (showing_ || model_.Flags().Dragging)
            return;
        // A press must open the size change before its position is applied. The dragged handler
        // sends further positions without opening it again, and released closes it.
        image_->SizeKnobDown(0);
        image_->SizeKnobAt(height, left);
    });
    connect(s, &KnobSlider::dragged, this, [this, height](int left) {
        if (!showing_)
            image_->SizeKnobAt(height, left);
    });
    connect(s, &KnobSlider::released, this, [this] { image_->SizeKnobUp(); });
    return s;
}

QRect TImageEditorPanel::ListGeometry() const
{
    const int left = TEditorKnobPanel::Left + PanelWidth + 6;
    // The width is worked out from the left edge, so the list ends at x 888 even if the panel's
    // width changes.
    return QRect(left, 198, 888 - left, 196);
}

void TImageEditorPanel::ShowView()
{
    const TImageEditorView& v = image_->View();
    showing_ = true;
    // A knob held by the mouse is left where it is, or the model's answer would pull it away
    // during the drag. The other knob and both labels still follow, which shows a locked pair
    // moving together.
    if (!width_->isDragging())
        width_->setPosition(v.WidthKnob);
    if (!height_->isDragging())
        height_->setPosition(v.HeightKnob);
    label15_->setText(QString::number(v.WidthLabel));
    label18_->setText(QString::number(v.HeightLabel));
    lock_->setChecked(v.SizeLock);
    blend_->setCurrentIndex(v.BlendMode);
    keepLoop_->setChecked(v.KeepLooping);
    keepLoop_->setEnabled(v.KeepLoopEnabled);
    autoSize_->setChecked(v.AutoSize);
    height_->setEnabled(v.HeightEnabled);
    // The flag has to be cleared on the way out, so an early return added above would leave the
    // controls deaf to the user.
    showing_ = false;
}

void TImageEditorPanel::Activated()
{
    // Follow comes first because the two calls after it show what the model holds.
    image_->Follow();
    ShowThumbnail();
    ShowView();
}

void TImageEditorPanel::ShowThumbnail()
{
    const int side = TImageEditorModel::ThumbSide;
    QImage box(side, side, QImage::Format_RGB32);
    box.fill(Qt::white);
    const QImage& picture = image_->Thumbnail();
    // With no picture the box stays plain white. Otherwise the picture is scaled into the
    // rectangle that ThumbnailRect gives for its size.
    if (!picture.isNull()) {
        QPainter p(&box);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(TImageEditorModel::ThumbnailRect(picture.size()), picture);
    }
    thumb_->setPixmap(QPixmap::fromImage(box));
}

bool TImageEditorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == thumb_ && event->type() == QEvent::MouseButtonDblClick) {
        Browse();
        // Returning true ends the event here; the rest of the label's events take the base class's
        // way.
        return true;
    }
    return TEditorKindPanel::eventFilter(watched, event);
}

void TImageEditorPanel::Browse()
{
    // The preview pauses while the library is up and goes on afterwards.
    const bool playing = model_.Playing();
    if (playing)
        model_.Pause();
    // Copied before the library opens, since the library is handed the same pending settings;
    // Browsed then gets the path from before the choice.
    const QString previous = image_->Pending().PendingImagePath;
    {
        // exec returns when the library is closed, and the inner block destroys the dialog before
        // the model and the preview go on. Its result is not looked at, so Browsed runs after a
        // cancel too.
        Twatermark_browse library(image_->Pending(), this);
        library.exec();
    }
    image_->Browsed(previous);
    ShowThumbnail();
    if (playing)
        model_.Play();
}
