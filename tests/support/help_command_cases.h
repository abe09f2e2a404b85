#pragma once
// The cases every program's help menu item is checked with: the program's
// own start page opens through the platform layer; a missing help folder or
// a desktop that can not open the page is told in a box naming the page.
#include "services/ui/help_page.h"
#include "tests/support/temp_program_dir.h"

#include <functional>
#include <gtest/gtest.h>

struct HelpCase {
    const char* name;
    bool pageThere;    // help/<program>/index.html exists (else only another program's)
    bool desktopOpens; // the platform's answer to OpenPath
    const char* told;  // part of the one message shown; null: none
};

inline const HelpCase kHelpCases[] = {
    {"OpensTheStartPage", true, true, nullptr},
    {"AMissingFolderIsTold", false, true, "can not be found"},
    {"ADesktopThatCanNotOpenItIsTold", true, false, "web browser"},
};

inline std::string HelpCaseName(const ::testing::TestParamInfo<HelpCase>& info)
{
    return info.param.name;
}

// Writes the pages the case calls for, runs trigger (the menu item) and
// checks what reached the platform and the user.
inline void CheckHelpCase(const HelpCase& c, const QString& program, const TempProgramDir& dir,
                          ScriptedPrompt& prompt, const std::function<void()>& trigger)
{
    dir.write(QStringLiteral("help/") + (c.pageThere ? program : QStringLiteral("other")) +
                  QStringLiteral("/index.html"),
              "<html></html>");
    FakePlatform& platform = TestPlatform();
    platform.clear();
    platform.result = c.desktopOpens;
    trigger();
    platform.result = true;
    const QString page = dir.path() + QStringLiteral("help/") + program + QStringLiteral("/index.html");
    EXPECT_EQ(platform.calls(),
              c.pageThere ? QStringList{QStringLiteral("OpenPath:") + page} : QStringList());
    const QStringList told = prompt.messages();
    if (!c.told) {
        EXPECT_EQ(told, QStringList());
        return;
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(page)) << told[0].toStdString();
}
