#include "converter/ui/help_commands.h"

#include "converter/ui/main_menus.h"
#include "services/ini_file.h"
#include "services/platform.h"
#include "services/program_dir.h"
#include "services/ui/prompt.h"

#include <QAction>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

void WireHelpCommands(MainMenus& m, IniFile& setup, QWidget* window)
{
    QObject::connect(m.Help, &QAction::triggered, window, [window] {
        const QString help = ProgramDir() + QStringLiteral("help/index.html");
        if (!QFileInfo::exists(help) || !CurrentPlatform().OpenPath(help))
            ShowTips(window, QStringLiteral("Can not find required files, please reinstall!"));
    });
    auto link = [&setup, window](QAction* action, const char* key, const QString& fallback) {
        QObject::connect(action, &QAction::triggered, window, [&setup, key, fallback] {
            CurrentPlatform().OpenUrl(QUrl(setup.ReadString(QStringLiteral("Setup"), QLatin1String(key), fallback)));
        });
    };
    link(m.HomePage, "HomePage", QStringLiteral("https://quorvane.example.org/"));
    link(m.ProductPage, "ProductPage", QStringLiteral("https://quorvane.example.org/converter/"));
    link(m.Email, "Email", QStringLiteral("mailto:support@quorvane.example.org"));
}
