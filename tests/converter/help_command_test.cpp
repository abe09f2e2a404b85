// "Help" opens quorvane's own help pages (help_command_cases.h).
#include "converter/ui/main_form.h"
#include "converter/ui/main_menus.h"
#include "tests/converter/fake_prober.h"
#include "tests/support/help_command_cases.h"

#include <QAction>

namespace {

// Triggers the real Help action of a main window once for each HelpCase and leaves the judging to
// CheckHelpCase, which gets the action as a callback.
struct QuorvaneHelp : ::testing::TestWithParam<HelpCase> {
    TempProgramDir dir;
    PromptScope prompts;
    // As a member it outlives the form that the test builds on its address.
    FakeProber prober;
};

TEST_P(QuorvaneHelp, Help)
{
    TForm_Main form(&prober);
    QAction* help = form.menus().Help;
    ASSERT_NE(help, nullptr);
    CheckHelpCase(GetParam(), QStringLiteral("quorvane"), dir, prompts.prompt(), [help] { help->trigger(); });
}

INSTANTIATE_TEST_SUITE_P(Cases, QuorvaneHelp, ::testing::ValuesIn(kHelpCases), HelpCaseName);

} // namespace
