#pragma once
// TUpdata_form: tessaline's update download window (caption "Update"). The
// controls and their behaviour are the shared UpdateDialog's.
//
// Owner: the main window. Thread: interface thread.
#include "services/ui/update_dialog.h"

class TUpdata_form : public UpdateDialog {
    Q_OBJECT
public:
    explicit TUpdata_form(QWidget* parent) : UpdateDialog(QStringLiteral("Update"), parent)
    {
        setObjectName(QStringLiteral("Updata_form"));
    }
};
