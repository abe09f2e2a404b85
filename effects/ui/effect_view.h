#pragma once
// TEffectView: one of an effect dialog's two picture views: the picture it
// is given, centred on black (pictures larger than the view are scaled down
// to fit, keeping their aspect). Shared by the effect dialogs of both
// programs; a dialog that marks something on a view paints over it in a
// subclass (PictureRect() tells where the picture is).
//
// Thread: interface thread.
#include <QImage>
#include <QWidget>

class TEffectView : public QWidget {
    Q_OBJECT
public:
    explicit TEffectView(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    // Where the picture is drawn, in widget pixels (empty without one).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
};
