// The uninstaller's window: what it shows and how its timer runs the work.
#include "tests/uninstall/uninstall_support.h"

#include "uninstall/manifest.h"
#include "uninstall/ui/uninstall_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Follows the window through one whole run: idle when built, timer started by showing, close
// refused while work is pending, then closed by itself at the end.
TEST(UninstallForm, ShowsItsHeadingsRunsOneSecondAfterShowingAndClosesWhenDone)
{
    TempFolder base, apps, locks;
    PromptScope prompts;
    WriteFile(base / QStringLiteral("keep")); // ends the upward removal
    const QString dir = base / QStringLiteral("Quorvane");
    WriteFile(dir + QStringLiteral("/quorvane"));
    WriteFile(dir + QStringLiteral("/data/oldfilm.dat"));
    // Five entries, which is where the progress bar's maximum below comes from. The folder lines
    // stand after the files that have to be gone first.
    WriteFile(dir + QStringLiteral("/Uninstall.txt"),
              ManifestText({dir + QStringLiteral("/quorvane"), dir + QStringLiteral("/data/oldfilm.dat"),
                            dir + QStringLiteral("/Uninstall.txt"),
                            FolderEntry(dir + QStringLiteral("/data")), FolderUpwardEntry(dir)}));
    // Under a name other than "uninstall" Open asks nothing, so no answer is queued.
    TUninstallSession session({dir, apps.path(), locks.path(), QStringLiteral("x"), QString()});
    ASSERT_EQ(session.Open(nullptr), TUninstallSession::Start::Ready);

    TUninstall_form form(session);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorvane Uninstall"));
    QStringList texts;
    for (const QLabel* l : form.findChildren<QLabel*>())
        texts << l->text();
    // The comparison is ordered, so it also fixes the order of the labels; the last one has no
    // text before the work starts.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Uninstall Status"),
                                  QStringLiteral("Please wait while Quorvane is removed from your computer."),
                                  QStringLiteral("Uninstall Quorvane..."), QString()}));
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());

    // Set up before show() so that the signal cannot be missed.
    QSignalSpy finished(&form, &TUninstall_form::finished);
    form.show();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    // Closing while the work runs would leave the installation half removed.
    form.close();
    EXPECT_TRUE(form.isVisible());
    // No event loop has run since show(), so the timer has not fired and nothing is removed yet.
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/quorvane")));

    // Runs the event loop, which lets the timer fire; the limit covers the one-second delay and
    // the removal.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(form.isVisible());
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(Tree(base.path()), QStringList{QStringLiteral("keep")});
    EXPECT_EQ(prompts.prompt().messages(),
              QStringList{QStringLiteral("Quorvane was successfully removed from your computer.")});
}
} // namespace
