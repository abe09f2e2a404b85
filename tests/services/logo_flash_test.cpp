// The start-up splash as a window: it comes up transparent with the
// hourglass, clicks skip the fade-in and the hold, and it closes itself when
// the fading out ends, giving the cursor back.
#include "services/ui/logo_flash.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(LogoFlash, ClicksSkipAheadAndItClosesItself)
{
    TLOGO_FLASH splash("Tessaline", "Text, picture and shape watermarks", TLOGO_FLASH::Mark::Tiles);
    QSignalSpy finished(&splash, &QDialog::finished);
    splash.show();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(splash.Fader().CurrentPhase(), TFlashFader::Phase::FadeIn);
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_EQ(splash.Fader().CurrentPhase(), TFlashFader::Phase::Hold);
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 1.0);
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_EQ(splash.Fader().CurrentPhase(), TFlashFader::Phase::FadeOut);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(splash.Fader().CurrentPhase(), TFlashFader::Phase::Done);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
