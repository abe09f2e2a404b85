// "Help Content" opens tessaline's own help pages (help_command_cases.h).
#include "tests/support/fake_preview_player.h"
#include "tests/support/help_command_cases.h"
#include "tests/watermark/fake_source_prober.h"
#include "watermark/ui/main_form.h"
#include "watermark/ui/main_menus.h"

#include <QAction>

namespace {

struct TessalineHelp : ::testing::TestWithParam<HelpCase> {
    TempProgramDir dir;
    PromptScope prompts;
};

TEST_P(TessalineHelp, HelpContent)
{
    // The form takes ownership of both fakes, so the menu is exercised with no real prober and no
    // real player behind it.
    TForm1 form(std::make_unique<FakeSourceProber>(), std::make_unique<FakePreviewPlayer>());
    QAction* help = form.Menus().Action(QStringLiteral("HelpContent1"));
    // An ASSERT, because the lambda below dereferences the pointer: a missing action has to end
    // the test here.
    ASSERT_NE(help, nullptr);
    CheckHelpCase(GetParam(), QStringLiteral("tessaline"), dir, prompts.prompt(),
                  [help] { help->trigger(); });
}

INSTANTIATE_TEST_SUITE_P(Cases, TessalineHelp, ::testing::ValuesIn(kHelpCases), HelpCaseName);

} // namespace
