#pragma once
// ProfileItemWidget: one owner-drawn profile of the profile menu, 430 pixels
// wide and 27 + 17 per started 63 characters of its description high: the
// profile's picture in a white strip, its name bold and underlined, the
// description wrapped below. Highlighted under the pointer; the profile used
// last is drawn in the accent colour.
//
// Owner: its QWidgetAction in the profile menu. Thread: interface thread.
#include <QString>
#include <QWidget>

class ProfileItemWidget : public QWidget {
    Q_OBJECT
public:
    ProfileItemWidget(const QString& name, const QString& description, const QString& iconName,
                    QWidget* parent = nullptr);

    void SetLastUsed(bool on);
    bool lastUsed() const { return lastUsed_; }
    void SetHighlighted(bool on);
    bool highlighted() const { return highlighted_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString name_;
    QString description_;
    QString iconName_;
    bool lastUsed_ = false;
    bool highlighted_ = false;
};
