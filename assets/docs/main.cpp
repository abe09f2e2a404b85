// Makes the pictures of one program's help pages: opens every window of the
// program offscreen on generated media and saves it.
//   help_pictures_<program> HELP_FOLDER [PROGRAM_FOLDER]
// HELP_FOLDER gets <program>/images/*.png;
// PROGRAM_FOLDER is the build's program folder (default: ../bin beside this
// program), whose shipped data the windows read. Ends with 1 and lists the
// windows it could not photograph when any is missing.
#include "assets/docs/picture_session.h"
#include "assets/docs/program_pictures.h"
#include "services/fake_platform.h"
#include "services/platform.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"
#include "services/ui/scripted_prompt.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    // Offscreen unless asked otherwise, so the pictures do not depend on the
    // desktop they are made on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("help_pictures_") + PictureProgram());
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: help_pictures_%s HELP_FOLDER [PROGRAM_FOLDER]\n",
                     qPrintable(PictureProgram()));
        return 2;
    }
    const QString shipped = args.size() > 2 ? args[2] : app.applicationDirPath() + QStringLiteral("/../bin");
    ApplyLook(app);
    // Nothing reaches the desktop, and every question gets its default.
    SetPlatform(std::make_unique<FakePlatform>());
    SetPrompt(std::make_unique<ScriptedPrompt>());

    HelpPictureSession session(QDir(args[1]).absolutePath(), QDir(shipped).absolutePath() + QLatin1Char('/'));
    if (session.Prepare()) {
        MakePictures(session);
    }
    for (const QString& name : session.Saved())
        std::printf("saved %s\n", qPrintable(name));
    for (const QString& failure : session.Failures())
        std::fprintf(stderr, "missing %s\n", qPrintable(failure));
    return session.Failures().isEmpty() ? 0 : 1;
}
