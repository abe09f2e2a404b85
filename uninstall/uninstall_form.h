#pragma once
// The uninstaller's one window (caption "Quorvane Uninstall").
// Thread: interface thread.
#include <QWidget>

class QLabel;
class QProgressBar;

class TUninstall_form : public QWidget {
    Q_OBJECT
public:
    explicit TUninstall_form(QWidget* parent = nullptr);

private:
    QLabel* fileLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
