/*
 * Runs a splash dialog whose fader decides the opacity and the phase. The two timers, a click and
 * Escape each change the fader and then call Step(), which applies the new opacity and starts or
 * stops the timers to suit the phase. Nothing moves until showEvent makes the first Step() call,
 * and the Done phase accepts the dialog. The wait cursor is taken in showEvent and given back in
 * hideEvent.
 */
#include "services/ui/logo_flash.h"

#include "services/ui/look.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

const QColor kAccent(40, 118, 212);

} // namespace

TLOGO_FLASH::TLOGO_FLASH(const QString& product, const QString& tagline, Mark mark, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), product_(product), tagline_(tagline), mark_(mark)
{
    setObjectName(QStringLiteral("LOGO_FLASH"));
    setFixedSize(460, 240);
    setModal(true);
    // Fully transparent until showEvent calls Step(), so the picture does not appear at full
    // strength before the fade.
    setWindowOpacity(0.0);
    tick_.setInterval(TFlashFader::kTickMs);
    // The hold ends once; tick_ repeats until Step() stops it.
    hold_.setSingleShot(true);
    hold_.setInterval(TFlashFader::kHoldMs);
    connect(&tick_, &QTimer::timeout, this, [this] {
        fader_.Tick();
        Step();
    });
    connect(&hold_, &QTimer::timeout, this, [this] {
        fader_.HoldOver();
        Step();
    });
    CentreOnScreen(this);
}

// Brings the window and both timers into line with the fader. It stops one timer before starting
// the other, so a tick can not arrive during the hold.
void TLOGO_FLASH::Step()
{
    using P = TFlashFader::Phase;
    // The fader counts to 255 while Qt wants 0.0 to 1.0: 51 becomes 0.2.
    setWindowOpacity(fader_.Opacity() / 255.0);
    switch (fader_.CurrentPhase()) {
    case P::FadeIn:
    case P::FadeOut:
        hold_.stop();
        if (!tick_.isActive())
            tick_.start();
        break;
    case P::Hold:
        tick_.stop();
        // Starting a running timer begins its interval again, so a Step() that finds the phase
        // unchanged must leave it alone or the hold would grow longer.
        if (!hold_.isActive())
            hold_.start();
        break;
    case P::Done:
        tick_.stop();
        hold_.stop();
        // Accepting hides the dialog, and hideEvent then restores the cursor.
        accept();
        break;
    }
}

void TLOGO_FLASH::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt stacks override cursors, so each set needs exactly one restore; the flag keeps them
    // paired when a show event comes twice.
    if (!cursorSet_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
    Step();
}

void TLOGO_FLASH::hideEvent(QHideEvent* e)
{
    tick_.stop();
    hold_.stop();
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    QDialog::hideEvent(e);
}

void TLOGO_FLASH::mousePressEvent(QMouseEvent*)
{
    fader_.Click();
    Step();
}

void TLOGO_FLASH::keyPressEvent(QKeyEvent* e)
{
    // Escape would reject the dialog at once; it skips ahead as a click does.
    if (e->key() == Qt::Key_Escape) {
        fader_.Click();
        Step();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TLOGO_FLASH::PaintMark(QPainter& p, const QRectF& box) const
{
    p.save();
    p.setPen(Qt::NoPen);
    if (mark_ == Mark::Tiles) {
        // A mosaic of tiles, one corner tile lit: a stamp over a picture.
        const qreal gap = box.width() / 16;
        // Three tiles and two gaps fill the width: a box 96 wide gives a gap of 6 and tiles of 28,
        // and 3 × 28 + 2 × 6 = 96.
        const qreal tile = (box.width() - 2 * gap) / 3;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const QRectF r(box.left() + col * (tile + gap), box.top() + row * (tile + gap), tile, tile);
                QColor c = (row + col) % 2 ? QColor(70, 84, 102) : QColor(96, 112, 132);
                if (row == 2 && col == 2)
                    c = kAccent;
                p.setBrush(c);
                p.drawRoundedRect(r, tile / 6, tile / 6);
            }
        }
    } else {
        // Two arrows chasing each other round a circle: one format into another.
        const QRectF ring = box.adjusted(box.width() / 8, box.height() / 8, -box.width() / 8, -box.height() / 8);
        QPen pen(kAccent, box.width() / 9, Qt::SolidLine, Qt::RoundCap);
        p.setBrush(Qt::NoBrush);
        for (int half = 0; half < 2; ++half) {
            pen.setColor(half ? QColor(96, 112, 132) : kAccent);
            p.setPen(pen);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. The arcs run from 20° to 150° and from 200° to 330°, which leaves 50°
            // between them for the heads.
            p.drawArc(ring, (half * 180 + 20) * 16, 130 * 16);
            // The head at the arc's end.
            const qreal a = qDegreesToRadians(half * 180.0 + 150.0);
            // The sine is subtracted because widget y grows downwards; at 150° the tip lies left
            // of the centre and above it.
            const QPointF tip(ring.center().x() + ring.width() / 2 * std::cos(a),
                              ring.center().y() - ring.height() / 2 * std::sin(a));
            const qreal s = box.width() / 7;
            QPainterPath head;
            const QPointF along(-std::sin(a), -std::cos(a)); // direction of travel (counter-clockwise)
            const QPointF out(std::cos(a), -std::sin(a));
            head.moveTo(tip + along * s);
            head.lineTo(tip + out * (s * 0.8));
            head.lineTo(tip - out * (s * 0.8));
            head.closeSubpath();
            // The head is filled without an outline; the next pass sets the arc's pen again.
            p.setPen(Qt::NoPen);
            p.setBrush(pen.color());
            p.drawPath(head);
        }
    }
    p.restore();
}

void TLOGO_FLASH::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(46, 51, 59));
    g.setColorAt(1, QColor(22, 24, 28));
    p.fillRect(rect(), g);
    p.setPen(QPen(kAccent, 2));
    // The 2-pixel pen straddles its line, so an inset of 1 keeps the whole border inside the
    // window.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));

    PaintMark(p, QRectF(40, 62, 96, 96));

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(236, 240, 245));
    p.drawText(QRect(160, 64, width() - 180, 52), Qt::AlignLeft | Qt::AlignVCenter, product_);
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(160, 170, 182));
    p.drawText(QRect(162, 118, width() - 180, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, tagline_);
    p.setPen(QColor(110, 120, 132));
    p.drawText(QRect(0, height() - 34, width() - 20, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Loading..."));
}
