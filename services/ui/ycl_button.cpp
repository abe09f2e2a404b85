/*
 * Paints a button from one of four state images and cross-fades between normal and hover. Entering
 * and leaving set hovered_, the target; with animation on, the timer runs Step, which moves mix_
 * towards that target and repaints, otherwise the repaint is immediate. Painting asks currentFace,
 * which picks the state through shownState and cuts or blends the images from State.
 */
#include "services/ui/ycl_button.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace {

// mix table: value = i × j shr 8, built once.
const std::array<std::array<uint8_t, 256>, 256>& MixTable()
{
    // Both indexes span a full byte, so a lookup by weight and channel value needs no range check.
    static const auto table = [] {
        std::array<std::array<uint8_t, 256>, 256> t{};
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
                t[i][j] = static_cast<uint8_t>((i * j) >> 8);
        return t;
    }();
    return table;
}

}  // namespace

TYCLButton::TYCLButton(QWidget* parent) : QAbstractButton(parent)
{
    resize(105, 105);
    setMouseTracking(true);
    fade_.setInterval(10);
    connect(&fade_, &QTimer::timeout, this, &TYCLButton::Step);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void TYCLButton::setPicture(const QImage& picture)
{
    // A null image stays null through the conversion, and State then draws the plain look.
    picture_ = picture.convertToFormat(QImage::Format_ARGB32);
    update();
}

int TYCLButton::shownState() const
{
    // The order is the priority: disabled beats pressed, and pressed beats hover.
    if (!isEnabled())
        return 3;
    if (isDown())
        return 2;
    // During a fade this reports normal until the mix reaches 255; currentFace does the blending.
    if (ani_)
        return mix_ >= 255 ? 1 : 0;
    return hovered_ ? 1 : 0;
}

QImage TYCLButton::State(int index) const
{
    if (picture_.isNull()) {
        // The plain look: a rounded face whose shade tells the state.
        static const QColor faces[] = {QColor(40, 118, 212), QColor(70, 146, 232), QColor(24, 88, 170),
                                       QColor(160, 168, 178)};
        QImage img(size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(faces[index]);
        p.drawRoundedRect(QRectF(img.rect()).adjusted(1, 1, -1, -1), 6, 6);
        p.setPen(Qt::white);
        p.drawText(img.rect(), Qt::AlignCenter, text());
        return img;
    }
    // Whole-number division: a picture 422 pixels wide gives states of 105 and leaves its last 2
    // columns unused.
    const int w = picture_.width() / 4;
    return picture_.copy(index * w, 0, w, picture_.height());
}

QImage TYCLButton::currentFace() const
{
    const int state = shownState();
    // Pressed and disabled appear without a fade. The two ends skip the table, which would darken
    // them: 255 × 255 shr 8 is 254.
    if (!ani_ || state >= 2 || mix_ == 0 || mix_ == 255)
        return State(state);
    // The plain look is premultiplied, so both images are brought to the same four-byte layout
    // before mixing.
    const QImage a = State(0).convertToFormat(QImage::Format_ARGB32);
    const QImage b = State(1).convertToFormat(QImage::Format_ARGB32);
    QImage out(a.size(), QImage::Format_ARGB32);
    const auto& t = MixTable();
    // The weights add up to 255, so a sum never passes a byte. With mix 100, values 200 and 240
    // give 121 + 93 = 214.
    const auto& ta = t[255 - mix_];
    const auto& tb = t[mix_];
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* pa = a.constScanLine(y);
        const uint8_t* pb = b.constScanLine(y);
        uint8_t* po = out.scanLine(y);
        for (int x = 0; x < a.width() * 4; ++x)
            po[x] = static_cast<uint8_t>(ta[pa[x]] + tb[pb[x]]);
    }
    return out;
}

void TYCLButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Drawing into rect() scales the face to the button's current size.
    p.drawImage(rect(), currentFace());
}

void TYCLButton::enterEvent(QEnterEvent* e)
{
    hovered_ = true;
    if (ani_)
        fade_.start();
    else
        update();
    QAbstractButton::enterEvent(e);
}

void TYCLButton::leaveEvent(QEvent* e)
{
    hovered_ = false;
    // Leaving in mid-fade turns back from the current mix: from 130 it takes 13 ticks to reach 0.
    if (ani_)
        fade_.start();
    else
        update();
    QAbstractButton::leaveEvent(e);
}

void TYCLButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(e);
}

void TYCLButton::Step()
{
    // Clamping makes the ends exact, as the stop test and shownState require: 250 goes to 255, so
    // a full fade takes 26 ticks.
    mix_ = hovered_ ? std::min(255, mix_ + 10) : std::max(0, mix_ - 10);
    if ((hovered_ && mix_ == 255) || (!hovered_ && mix_ == 0))
        fade_.stop();
    update();
}
