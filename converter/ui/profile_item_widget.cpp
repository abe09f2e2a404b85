/*
 * Paints one menu row by hand and turns pointer events into its highlight and its clicked signal.
 * The flags lastUsed_ and highlighted_ choose the colours in paintEvent; their setters store them
 * and ask for a repaint. The texts are fixed at construction, and with them the size.
 */
#include "converter/ui/profile_item_widget.h"

#include "converter/profile_menu_model.h"
#include "converter/ui/quorvane_art.h"

#include <QMouseEvent>
#include <QPainter>

// In menu texts "&" marks a shortcut letter, but here it would be painted as a character, so it is
// removed: "&Audio" becomes "Audio".
ProfileItemWidget::ProfileItemWidget(const QString& name, const QString& description, const QString& iconName,
                                 QWidget* parent)
    : QWidget(parent), name_(QString(name).remove(QLatin1Char('&'))),
      description_(QString(description).remove(QLatin1Char('&'))), iconName_(iconName)
{
    setMouseTracking(true);
    // Needs description_ to be set already, because the height is worked out from it.
    setFixedSize(sizeHint());
    setToolTip(description_);
}

QSize ProfileItemWidget::sizeHint() const { return {kProfileItemWidth, ProfileItemHeight(description_)}; }

void ProfileItemWidget::SetLastUsed(bool on)
{
    lastUsed_ = on;
    update();
}

void ProfileItemWidget::SetHighlighted(bool on)
{
    if (highlighted_ != on) {
        highlighted_ = on;
        update();
    }
}

void ProfileItemWidget::paintEvent(QPaintEvent*)
{
    using namespace QuorvaneArt;
    QPainter p(this);
    const QRect r = rect();
    QColor background = Qt::white;
    QColor text = kText;
    // The highlight wins over the last-used mark: an item that is both gets kHighlight and keeps
    // the dark kText, as white text goes with kAccent only.
    if (highlighted_)
        background = kHighlight;
    else if (lastUsed_) {
        background = kAccent;
        text = Qt::white;
    }
    p.fillRect(r, background);
    p.fillRect(QRect(r.left(), r.top(), 40, r.height()), Qt::white);
    p.drawPixmap(r.left() + 4, r.top(), ProfileIcon(iconName_));

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    font.setBold(true);
    font.setUnderline(true);
    p.setFont(font);
    p.setPen(text);
    p.drawText(QRect(r.left() + 43, r.top(), r.width() - 48, 17), Qt::AlignLeft | Qt::AlignTop, name_);
    if (!description_.isEmpty()) {
        font.setBold(false);
        font.setUnderline(false);
        font.setPixelSize(11);
        p.setFont(font);
        // The lines may reach into the bottom inset rather than lose their
        // descenders.
        const QRect area(QPoint(r.left() + 43, r.top() + 15), QPoint(r.right() - 5, r.bottom() - 15));
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, description_);
    }
}

void ProfileItemWidget::enterEvent(QEnterEvent*) { SetHighlighted(true); }
void ProfileItemWidget::leaveEvent(QEvent*) { SetHighlighted(false); }
// A menu closed by a click leaves no leave event behind; the item must not
// open highlighted next time.
void ProfileItemWidget::hideEvent(QHideEvent*) { SetHighlighted(false); }

void ProfileItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release can arrive after the pointer was dragged off the item; that does not count as a
    // click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
