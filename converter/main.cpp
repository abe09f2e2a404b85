// quorvane: converts queues of video and audio files with profiles.
#include "converter/ui/main_form.h"
#include "media/library_check.h"
#include "services/log.h"
#include "services/program_dir.h"
#include "services/setup_file_check.h"
#include "services/single_instance.h"
#include "services/ui/logo_flash.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/ui/quit_with_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvane"));
    app.setApplicationDisplayName(QStringLiteral("Quorvane"));

    SingleInstance instance(QStringLiteral("Quorvane"));
    if (!instance.Acquire())
        return 0;  // the running copy has been raised

    ApplyLook(app);
    if (const MediaError problem = CheckMediaLibraries(QuorvaneEncoders()); problem.IsError()) {
        LogMessage(QStringLiteral("Media libraries: ") + problem.message);
        ShowTips(nullptr, QStringLiteral("Can not find required files, please reinstall!"));
        return 1;
    }

    // A settings file the program cannot use is looked at before any window
    // reads it, and told about once the main window shows.
    const TSetupFileCheck setup = CheckSetupFile(ProgramDir() + QStringLiteral("Setup.ini"));

    TForm_Main window;
    QuitWithWindow(window);
    if (!window.LoadCatalogue()) {
        ShowTips(nullptr, QStringLiteral("Can not find required files, please reinstall!"));
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] { RaiseWindow(&window); });
    TLOGO_FLASH splash(QStringLiteral("Quorvane"), QStringLiteral("Converts your video and audio files"),
                       TLOGO_FLASH::Mark::Turn);
    splash.exec();
    CentreOnScreen(&window);
    window.show();
    if (!setup.Problem.isEmpty())
        QTimer::singleShot(0, &window, [&window, &setup] { ShowTips(&window, setup.Problem); });
    return app.exec();
}
