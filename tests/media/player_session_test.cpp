// PlayerSession's seeks with the race windows held open: the read thread is
// stopped while it carries a seek out (after taking it, before its new serial
// is out), and the video thread inside the hook, so what the session does in
// those windows is seen every time, not only on an unlucky run.
#include "media/player_session.h"
#include "tests/media/thread_hold.h"
#include "tests/support/media_assert.h"
#include "tests/support/test_clips.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int64_t kFrameUs = 40000;

// What the session told, in order; waited on from the test's thread.
class Told {
public:
    PlayerEvents Events(ThreadHold& seeking)
    {
        PlayerEvents e;
        e.position = [this](int64_t t, int request) {
            std::lock_guard lock(mutex_);
            positions_.push_back({t, request});
            changed_.notify_all();
        };
        e.repaint = [] {};
        e.stepped = [] {};
        e.ended = [this] {
            std::lock_guard lock(mutex_);
            ++ends_;
            changed_.notify_all();
        };
        e.seeking = [&seeking] { seeking.Hold(); };
        return e;
    }
    struct Position {
        int64_t us;
        int request;
    };
    std::vector<Position> Positions() const
    {
        std::lock_guard lock(mutex_);
        return positions_;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        positions_.clear();
    }
    int Ends() const
    {
        std::lock_guard lock(mutex_);
        return ends_;
    }
    // Waits until done() holds (checked under the lock); false after ms.
    template <class Done>
    bool WaitFor(Done done, int ms)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done(positions_, ends_); });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Position> positions_;
    int ends_ = 0;
};

class PlayerSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        ClipSpec spec;
        spec.frames = 40; // 1.6 s
        spec.audio = false; // timed by the system clock: no sound device needed
        clip_ = new QString(MakeTestClip(dir_->path(), "video.mp4", spec));
    }
    static void TearDownTestSuite()
    {
        delete clip_;
        delete dir_;
    }
    static QTemporaryDir* dir_;
    static QString* clip_;
};
QTemporaryDir* PlayerSessionTest::dir_ = nullptr;
QString* PlayerSessionTest::clip_ = nullptr;

using Positions = std::vector<Told::Position>;

TEST_F(PlayerSessionTest, AFrameDecodedBeforeASeekIsNeverShownAfterIt)
{
    ThreadHold seeking, inHook;
    Told told;
    auto slot = std::make_shared<PlayerFrameSlot>();
    auto hook = std::make_shared<PlayerHookBox>();
    hook->hook = [&](QImage&, int64_t t, bool&) {
        if (t >= 200000)
            inHook.Hold();
    };
    inHook.Arm();
    seeking.Arm();
    {
        PlayerSession session(told.Events(seeking), slot, hook);
        ASSERT_TRUE(Succeeded(session.Open(*clip_)));
        session.Start(false, 128, true);
        const struct Releaser {
            ThreadHold &a, &b;
            ~Releaser()
            {
                a.Release();
                b.Release();
            }
        } releaser{seeking, inHook};

        // The frame at 0.2 s is in the hook; the seek is asked for and taken,
        // and the read thread is stopped before its new serial is out. Only
        // then does the held frame go on towards the screen.
        ASSERT_TRUE(inHook.WaitHeld(10000));
        const int64_t heldAt = slot->TimeUs();
        const int request = session.Seek(800000);
        EXPECT_EQ(request, 1);
        told.Clear();
        ASSERT_TRUE(seeking.WaitHeld(10000));
        inHook.Release();
        // The frame would be shown at once (it is late): give it the chance.
        // Nothing may come; the outcome does not depend on this wait.
        told.WaitFor([](const Positions& p, int) { return !p.empty(); }, 300);
        EXPECT_TRUE(told.Positions().empty()) << "shown after the seek: " << told.Positions().front().us;
        EXPECT_EQ(slot->TimeUs(), heldAt) << "the screen changed while the seek was on its way";
        EXPECT_FALSE(session.AtEnd());

        seeking.Release();
        ASSERT_TRUE(told.WaitFor([](const Positions& p, int) { return !p.empty(); }, 10000));
        const Told::Position first = told.Positions().front();
        EXPECT_NEAR(double(first.us), 800000.0, double(kFrameUs));
        EXPECT_EQ(first.request, request);
        EXPECT_GE(slot->TimeUs(), 800000 - kFrameUs);
    }
}

TEST_F(PlayerSessionTest, AnEndIsNotCurrentWhileALaterSeekIsCarriedOut)
{
    // Between the read thread taking a seek and the new serial coming out,
    // the old end must not count: the interface would act on it (play again
    // from 0) and undo the user's seek.
    ThreadHold seeking;
    Told told;
    {
        PlayerSession session(told.Events(seeking), std::make_shared<PlayerFrameSlot>(),
                              std::make_shared<PlayerHookBox>());
        ASSERT_TRUE(Succeeded(session.Open(*clip_)));
        session.Start(false, 128, true);
        const struct Releaser {
            ThreadHold& hold;
            ~Releaser() { hold.Release(); }
        } releaser{seeking};
        ASSERT_TRUE(told.WaitFor([](const Positions&, int ends) { return ends == 1; }, 15000));
        EXPECT_TRUE(session.AtEnd());

        seeking.Arm();
        told.Clear();
        session.Seek(400000);
        EXPECT_FALSE(session.AtEnd()) << "asked for";
        ASSERT_TRUE(seeking.WaitHeld(10000));
        EXPECT_FALSE(session.AtEnd()) << "taken, not yet out";
        seeking.Release();
        ASSERT_TRUE(told.WaitFor([](const Positions& p, int) { return !p.empty(); }, 10000));
        EXPECT_NEAR(double(told.Positions().front().us), 400000.0, double(kFrameUs));
        EXPECT_FALSE(session.AtEnd()) << "playing again";
        ASSERT_TRUE(told.WaitFor([](const Positions&, int ends) { return ends == 2; }, 15000));
        EXPECT_TRUE(session.AtEnd());
    }
}

} // namespace
