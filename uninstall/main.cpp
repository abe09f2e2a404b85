// uninstall: removes a quorvane installation from its manifest.
#include "services/ui/look.h"
#include "uninstall/uninstall_form.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvane Uninstall"));
    ApplyLook(app);
    TUninstall_form window;
    CentreOnScreen(&window);
    window.show();
    return app.exec();
}
