/*
 * Connects the actions of the help menu to the update check, the help page and three addresses
 * opened through the platform.
 */
#include "converter/ui/help_commands.h"

#include "converter/ui/main_menus.h"
#include "services/ini_file.h"
#include "services/platform.h"
#include "services/ui/help_page.h"
#include "services/ui/prompt.h"
#include "services/ui/update_command.h"

#include <QAction>
#include <QUrl>
#include <QWidget>

void WireHelpCommands(MainMenus& m, IniFile& setup, UpdateCommand& updates, QWidget* window)
{
    QObject::connect(m.CheckUpdate, &QAction::triggered, &updates, [&updates] { updates.Check(true); });
    QObject::connect(m.Help, &QAction::triggered, window,
                     [window] { OpenHelpPage(window, QStringLiteral("quorvane")); });
    auto link = [&setup, window](QAction* action, const char* key, const QString& fallback) {
        // The address is read at each click, so a changed setting takes effect without wiring
        // again. setup is held by reference and key as a bare pointer, so both must outlive the
        // connection; the keys passed below are string literals.
        QObject::connect(action, &QAction::triggered, window, [&setup, key, fallback] {
            CurrentPlatform().OpenUrl(QUrl(setup.ReadString(QStringLiteral("Setup"), QLatin1String(key), fallback)));
        });
    };
    link(m.HomePage, "HomePage", QStringLiteral("https://quorvane.example.org/"));
    link(m.ProductPage, "ProductPage", QStringLiteral("https://quorvane.example.org/converter/"));
    link(m.Email, "Email", QStringLiteral("mailto:support@quorvane.example.org"));
}
