#pragma once
// TYCLButton: the picture button of both programs. Its picture holds four
// states of equal width side by side: normal, hover, pressed, disabled.
// Entering shows hover and leaving normal; with Ani set the two cross-fade,
// a 10 ms timer moving the mix by 10 of 255 per tick. Pressing shows the
// pressed state, releasing the hover state; a disabled button shows the
// disabled state. A new button is 105 × 105 pixels.
//
// Thread: interface thread.
#include <QAbstractButton>
#include <QImage>
#include <QTimer>

class TYCLButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TYCLButton(QWidget* parent = nullptr);

    // The four-state picture; a null picture uses the built-in plain look.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    bool Ani() const { return ani_; }
    void setAni(bool on) { ani_ = on; }

    // 0 = normal … 255 = hover.
    int mix() const { return mix_; }
    // The state shown now: 0 normal, 1 hover, 2 pressed, 3 disabled.
    int shownState() const;
    // The picture as it is painted now (the mixed state while fading).
    QImage currentFace() const;

    QSize sizeHint() const override { return {105, 105}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QImage State(int index) const;
    void Step();

    QImage picture_;
    bool ani_ = false;
    bool hovered_ = false;
    int mix_ = 0;
    QTimer fade_;
};
