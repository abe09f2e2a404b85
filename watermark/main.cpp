// tessaline: stamps watermark layers and effects onto batches of videos.
#include "media/library_check.h"
#include "services/log.h"
#include "services/program_dir.h"
#include "services/setup_file_check.h"
#include "services/single_instance.h"
#include "services/ui/logo_flash.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/ui/quit_with_window.h"
#include "watermark/ui/main_form.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tessaline"));
    app.setApplicationDisplayName(QStringLiteral("Tessaline"));

    SingleInstance instance(QStringLiteral("Tessaline"));
    if (!instance.Acquire())
        return 0;  // the running copy has been raised

    ApplyLook(app);
    if (const MediaError problem = CheckMediaLibraries(TessalineEncoders()); problem.IsError()) {
        LogMessage(QStringLiteral("Media libraries: ") + problem.message);
        ShowTips(nullptr, QStringLiteral("Can not find required files, please reinstall!"));
        return 1;
    }

    // A settings file the program cannot use is looked at before any window
    // reads it, and told about once the main window shows.
    const TSetupFileCheck setup = CheckSetupFile(ProgramDir() + QStringLiteral("Setup.ini"));

    // The windows are made once; the splash shows modally before the main
    // window, which centres itself whenever it is shown.
    TForm1 window;
    window.SetSetupProblemTold(!setup.Writable);
    QuitWithWindow(window);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] { RaiseWindow(&window); });
    TLOGO_FLASH splash(QStringLiteral("Tessaline"), QStringLiteral("Text, picture and shape watermarks for your videos"),
                       TLOGO_FLASH::Mark::Tiles);
    splash.exec();
    window.show();
    // The effect dialog is made at start; it says so now when the old-film
    // clip is missing.
    window.EffectForm();
    if (!setup.Problem.isEmpty())
        QTimer::singleShot(0, &window, [&window, &setup] { ShowTips(&window, setup.Problem); });
    return app.exec();
}
