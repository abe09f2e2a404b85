/*
 * Draws the bar from one strip image and a state number that pointer events move between 0, 1 and
 * 2. A change of state or profile only asks for a repaint; paintEvent then reads state_, name_ and
 * category_.
 */
#include "converter/ui/profile_bar.h"

#include "converter/ui/quorvane_art.h"

#include <QMouseEvent>
#include <QPainter>

ProfileBar::ProfileBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProfileBar"));
    setFixedSize(488, 21);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Choose the output profile of the selected files"));
}

void ProfileBar::SetProfile(int category, const QString& name)
{
    category_ = category;
    name_ = name;
    update();
}

void ProfileBar::SetState(int state)
{
    if (state_ != state) {
        state_ = state;
        update();
    }
}

void ProfileBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The strip stacks its states 21 pixels apart: state 2 is copied from y = 42.
    p.drawImage(QPoint(0, 0), QuorvaneArt::ProfileBarStrip(), QRect(0, state_ * 21, 488, 21));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(248, 248, 248));
    p.drawText(QRect(25, 3, 440, 16), Qt::AlignLeft | Qt::AlignVCenter, name_);
    // The icon index is one lower than the category: category 3 takes icon 2.
    p.drawPixmap(5, 2, QuorvaneArt::BarCategoryIcon(category_ - 1));
}

void ProfileBar::enterEvent(QEnterEvent*) { SetState(1); }
void ProfileBar::leaveEvent(QEvent*) { SetState(0); }

void ProfileBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    // Set before the signal, since a receiver may call Release while handling it.
    SetState(2);
    emit pressed();
}

void ProfileBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        SetState(0);
}
