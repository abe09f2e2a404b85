// install_toolset: lays out an installed program folder from the build.
//   install_toolset --from BUILD_PROGRAM_DIR [--applications FOLDER] DIR
#include "install/installer.h"
#include "uninstall/desktop_entry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Exit codes: 0 when installed, 1 when the installation failed, 2 for wrong arguments. Errors and
// the usage text go to stderr, the summary to stdout.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Installs quorvane, tessaline and uninstall into DIR."));
    parser.addHelpOption();
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("The build's program folder."),
                                  QStringLiteral("folder"));
    const QCommandLineOption apps(QStringLiteral("applications"),
                                  QStringLiteral("Where the desktop entries go (default: the user's "
                                                 "applications folder)."),
                                  QStringLiteral("folder"));
    parser.addOption(from);
    parser.addOption(apps);
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The program folder to lay out."));
    // Handles --help and unknown options itself by ending the program, so the test below only has
    // to look for a missing --from and for anything but exactly one folder.
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || !parser.isSet(from)) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    const QString applications = parser.isSet(apps) ? parser.value(apps) : UserApplicationsFolder();
    const InstallReport r =
        TInstaller({parser.value(from), parser.positionalArguments().first(), applications}).Run();
    // On failure only the error is printed; files already copied are not reported.
    if (!r.ok()) {
        std::fprintf(stderr, "install: %s\n", qPrintable(r.error));
        return 1;
    }
    // The count covers the copied files, not the manifest or the desktop entries. The cast gives
    // %lld the exact type it expects, since qsizetype may differ between platforms.
    std::printf("Installed %lld files into %s\n", static_cast<long long>(r.files.size()),
                qPrintable(r.programDir));
    for (const QString& s : r.staleRemoved)
        std::printf("Removed %s, which this build no longer has\n", qPrintable(s));
    for (const QString& e : r.desktopEntries)
        std::printf("Desktop entry %s\n", qPrintable(e));
    // Uses the resolved programDir, so the printed command works from any current folder, even
    // when DIR was relative.
    std::printf("Uninstall with %s/uninstall\n", qPrintable(r.programDir));
    return 0;
}
