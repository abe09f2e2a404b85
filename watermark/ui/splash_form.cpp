/*
 * Paints the whole splash by hand, without child widgets, and ends the dialog with accept whether
 * the timer, a click or a key comes first.
 */
#include "watermark/ui/splash_form.h"

#include "services/ui/look.h"

#include <QPainter>
#include <QTimer>

TSplashForm::TSplashForm(QWidget* parent, int showMs) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(420, 220);
    setModal(true);
    CentreOnScreen(this);
    // Having the form as its context drops the timer's call if the form is destroyed earlier.
    QTimer::singleShot(showMs, this, &QDialog::accept);
}

void TSplashForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(46, 51, 59));
    g.setColorAt(1, QColor(24, 26, 30));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(40, 118, 212), 2));
    // The two-pixel pen is centred on the outline, so the inset of 1 keeps its outer half inside
    // the window.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(236, 240, 245));
    p.drawText(QRect(0, 50, width(), 60), Qt::AlignCenter, QStringLiteral("Tessaline"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(150, 160, 172));
    p.drawText(QRect(0, 115, width(), 24), Qt::AlignCenter, QStringLiteral("Watermarks for your videos"));
    p.drawText(QRect(0, 180, width(), 20), Qt::AlignCenter, QStringLiteral("Loading..."));
}

void TSplashForm::mousePressEvent(QMouseEvent*)
{
    accept();
}

// Escape is accepted like any other key; QDialog's own handling would reject.
void TSplashForm::keyPressEvent(QKeyEvent*)
{
    accept();
}
