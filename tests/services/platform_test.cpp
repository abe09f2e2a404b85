/*
 * Checks how the program reaches the desktop and how it keeps to one running copy. Platform calls
 * made through CurrentPlatform() land in a shared fake that records them as text, so it is cleared
 * before use. The lock tests each take a temporary folder, where copies meet only if they share
 * both the name and the folder.
 */
#include "services/linux_platform.h"
#include "services/single_instance.h"
#include "tests/support/temp_program_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Platform, TestsRunOnTheRecordingFake)
{
    FakePlatform& fake = TestPlatform();
    fake.clear();
    CurrentPlatform().OpenPath("/tmp/out");
    CurrentPlatform().Shutdown();
    CurrentPlatform().SetCurrentThreadPriority(0);
    EXPECT_EQ(fake.calls(), QStringList({"OpenPath:/tmp/out", "Shutdown:", "SetCurrentThreadPriority:0"}));
}

TEST(Platform, PriorityModesMapToNiceValues)
{
    // Position is the mode number: mode 0 is the nicest at 19, mode 3 is the normal 0, and mode 5
    // is the most urgent at -10.
    const int expected[] = {19, 15, 10, 0, -5, -10};
    for (int mode = 0; mode < 6; ++mode)
        EXPECT_EQ(LinuxPlatform::NiceValue(mode), expected[mode]);
    EXPECT_EQ(LinuxPlatform::NiceValue(42), 0) << "an unknown mode is Normal";
}

TEST(SingleInstance, SecondCopyRaisesTheFirstAndIsToldToEnd)
{
    QTemporaryDir folder;
    SingleInstance first("TestProgram", folder.path());
    ASSERT_TRUE(first.Acquire());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });

    // The second copy runs on another thread, as a second process would; the
    // first keeps serving its event loop meanwhile.
    bool secondAcquired = true;
    // The flag starts as true, so only a refusal by Acquire() can clear it. It is read after
    // join(), when the thread can no longer write it.
    std::thread second([&] {
        SingleInstance other("TestProgram", folder.path());
        secondAcquired = other.Acquire();
    });
    QElapsedTimer t;
    t.start();
    while (raised == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    second.join();
    EXPECT_FALSE(secondAcquired);
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, LockIsFreedWhenTheFirstEnds)
{
    QTemporaryDir folder;
    {
        // The inner block destroys the first copy, which must give up the lock for the next one to
        // get it.
        SingleInstance first("TestProgram2", folder.path());
        ASSERT_TRUE(first.Acquire());
    }
    SingleInstance next("TestProgram2", folder.path());
    EXPECT_TRUE(next.Acquire());
}

TEST(SingleInstance, ALockThatCannotBeMadeDoesNotStopTheProgram)
{
    QTemporaryDir folder;
    QElapsedTimer t;
    t.start();
    SingleInstance only("TestProgram3", folder.filePath("no/such/folder"));
    EXPECT_TRUE(only.Acquire()) << "only another running copy may end this one";
    EXPECT_LT(t.elapsed(), 2000) << "no wait for a first copy that does not exist";
}
