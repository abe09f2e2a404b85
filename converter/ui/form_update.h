#pragma once
// TForm_Update: quorvane's update download window (caption "Updating"). The
// controls and their behaviour are the shared UpdateDialog's.
//
// Owner: the main window. Thread: interface thread.
#include "services/ui/update_dialog.h"

class TForm_Update : public UpdateDialog {
    Q_OBJECT
public:
    explicit TForm_Update(QWidget* parent) : UpdateDialog(QStringLiteral("Updating"), parent)
    {
        setObjectName(QStringLiteral("Form_Update"));
    }
};
