#pragma once
// TSplashForm: the simple splash window shown centred and modal at start:
// the product name on the programs' dark face. It closes itself after a
// moment or on a click or key.
//
// Thread: interface thread.
#include <QDialog>

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr, int showMs = 1200);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
};
