// Entry point of every test program: an offscreen QApplication (headless),
// SDL's dummy audio driver, and the fake platform so no test reaches the
// real desktop or power state.
#include "services/fake_platform.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    SetPlatform(std::make_unique<FakePlatform>());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
