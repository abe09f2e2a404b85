#include "converter/ui/main_form.h"

#include <QWidget>

TForm_Main::TForm_Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("Quorvane"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);
    resize(900, 620);
}
