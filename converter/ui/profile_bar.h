#pragma once
// ProfileBar: the 488 × 21 bar under the queue that shows the current
// profile (CurrentProfileName and the icon of CurrentCategory) on a strip of
// three states: normal, hover (pointer over it), pressed. Pressing it with
// any button but the right one asks for the profile menu.
//
// Owner: the main window. Thread: interface thread.
#include <QString>
#include <QWidget>

class ProfileBar : public QWidget {
    Q_OBJECT
public:
    explicit ProfileBar(QWidget* parent = nullptr);

    void SetProfile(int category, const QString& name);
    const QString& profileName() const { return name_; }
    // 0 normal, 1 hover, 2 pressed.
    int state() const { return state_; }
    // Back to the normal state (the menu it opened has closed).
    void Release() { SetState(0); }

    QSize sizeHint() const override { return {488, 21}; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetState(int state);

    int category_ = 0;
    QString name_;
    int state_ = 0;
};
