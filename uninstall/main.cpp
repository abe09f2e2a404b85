// uninstall: removes a quorvane installation from its manifest.
#include "services/program_dir.h"
#include "services/ui/look.h"
#include "uninstall/desktop_entry.h"
#include "uninstall/ui/uninstall_form.h"
#include "uninstall/uninstall_session.h"

#include <QApplication>
#include <QFileInfo>

// The session is opened before any window exists, so a cancelled start ends with 0 and a refused
// one or a bad manifest with 1, without entering the event loop.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvane Uninstall"));
    app.setApplicationDisplayName(QStringLiteral("Quorvane Uninstall"));
    ApplyLook(app);
    // Needs the QApplication above, since applicationFilePath depends on it. The window is
    // declared after the session it uses and is therefore destroyed first.
    TUninstallSession session({ProgramDir(), UserApplicationsFolder(), QString(),
                               QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                               QStringLiteral(QUORVANE_PRODUCT_PAGE)});
    switch (session.Open(nullptr)) {
    case TUninstallSession::Start::Ready:
        break;
    case TUninstallSession::Start::Cancelled:
        return 0;
    case TUninstallSession::Start::Refused:
    case TUninstallSession::Start::BadManifest:
        return 1;
    }
    TUninstall_form window(session);
    CentreOnScreen(&window);
    window.show();
    return app.exec();
}
