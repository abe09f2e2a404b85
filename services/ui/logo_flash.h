#pragma once
// TLOGO_FLASH: the borderless start-up picture of both programs, shown
// modally before the main window. It fades in, holds and fades out as
// TFlashFader says (a 30 ms timer and a 2-second hold), shows the hourglass
// cursor while it is up, and closes itself when the fading ends. Clicks skip
// ahead. Where the desktop has no compositor the window shows at full
// strength for the same time.
//
// The picture is our own: the program's mark, its name and a line about it,
// drawn with QPainter. Thread: interface thread.
#include "services/flash_fader.h"

#include <QDialog>
#include <QTimer>

class TLOGO_FLASH : public QDialog {
    Q_OBJECT
public:
    enum class Mark { Tiles, Turn }; // tessaline's tiles, quorvane's turning arrows

    TLOGO_FLASH(const QString& product, const QString& tagline, Mark mark, QWidget* parent = nullptr);

    const TFlashFader& Fader() const { return fader_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Step(); // after any change of the fader
    void PaintMark(QPainter& p, const QRectF& box) const;

    QString product_;
    QString tagline_;
    Mark mark_;
    TFlashFader fader_;
    QTimer tick_;
    QTimer hold_;
    bool cursorSet_ = false;
};
