// "Complete.wav" as the build ships it: a short wave file that the sound
// playback of the programs loads (SDL) and that the media player plays to
// its end, fading out rather than stopping on a click.
#include "media/media_player.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const QString kSound = QStringLiteral(TOOLSET_PROGRAM_DIR "/Complete.wav");

TEST(CompletionSound, LoadsAsTheProgramsPlayItAndIsShort)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(QFile::encodeName(kSound).constData(), &format, &buffer, &length), nullptr)
        << SDL_GetError();
    const int frameBytes = format.channels * SDL_AUDIO_BITSIZE(format.format) / 8;
    const double seconds = double(length) / frameBytes / format.freq;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 3.0);
    ASSERT_EQ(format.format, AUDIO_S16LSB);
    // Loud enough to hear, never clipped, and silent at the end.
    const auto* samples = reinterpret_cast<const qint16*>(buffer);
    const Uint32 count = length / 2;
    int peak = 0;
    for (Uint32 i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian(samples[i]))));
    int tail = 0;
    for (Uint32 i = count - count / 100; i < count; ++i)
        tail = std::max(tail, std::abs(int(qFromLittleEndian(samples[i]))));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767);
    EXPECT_LT(tail, 200);
    SDL_FreeWAV(buffer);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(CompletionSound, TheMediaPlayerPlaysItToTheEnd)
{
    MediaPlayer player;
    QSignalSpy states(&player, &MediaPlayer::StateChanged);
    const MediaError opened = player.Open(kSound, nullptr);
    ASSERT_FALSE(opened.IsError()) << opened.message.toStdString();
    EXPECT_GE(player.AudioStream(), 0);
    EXPECT_EQ(player.VideoStream(), -1);
    EXPECT_GT(player.Duration(), 500000);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& s : states)
                if (s[0].value<PlayerState>() == PlayerState::Ended)
                    return true;
            return false;
        },
        10000));
}

} // namespace
