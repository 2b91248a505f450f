/*
 * Tests rkOpenALSoundBridge on its own: effect ids, gains, the limit on simultaneous effects,
 * music, and the muted state without a device. The fixture writes tones whose lengths suit the
 * checks: 3 s outlasts a test's assertions, while 0.05 s and 0.3 s end soon enough to be waited
 * for. Playback runs in real time beside the test, so endings are polled with WaitFor. The case
 * without a device runs in a child process.
 */
#include "platform/linux/audio/rkOpenALSoundBridge.h"

#include "tests/platform/linux/audio/ToneFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// The null output plays in real time, so what ends by itself is waited for, with a generous limit.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the clock, so one that already holds returns at once without
    // sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class rkOpenALSoundBridgeTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a muted bridge gives this one
    // message instead of a string of misleading failures.
    void SetUp() override { ASSERT_FALSE(m_bridge.IsMuted()) << "the tests run on OpenAL's null output"; }

    TempDirectory m_folder;
    // Members are initialised in declaration order, so m_folder has to stay above the tones
    // written into it.
    std::string m_long = WriteTone(m_folder.File("long.wav"), 3.0, 1, SF_FORMAT_WAV);
    std::string m_short = WriteTone(m_folder.File("short.wav"), 0.05, 2, SF_FORMAT_WAV);
    std::string m_music = WriteTone(m_folder.File("music.ogg"), 0.3, 2, SF_FORMAT_OGG);
    rkOpenALSoundBridge m_bridge;
};

TEST_F(rkOpenALSoundBridgeTest, AnEffectEndsByItselfButALoopingOneGoesOn)
{
    const unsigned int once = m_bridge.PlaySound(m_short, false);
    // Both effects use the same 0.05 s file, so the loop flag alone explains why one of them is
    // still playing after the other has ended.
    const unsigned int looping = m_bridge.PlaySound(m_short, true);
    ASSERT_NE(once, ISoundBridge::kNoSound);
    ASSERT_NE(looping, once);
    EXPECT_TRUE(WaitFor([&] { return !m_bridge.IsSoundPlaying(once); }));
    EXPECT_TRUE(m_bridge.IsSoundPlaying(looping));
}

TEST_F(rkOpenALSoundBridgeTest, StopSoundStopsOnlyThatEffect)
{
    const unsigned int a = m_bridge.PlaySound(m_long, false);
    const unsigned int b = m_bridge.PlaySound(m_long, false);
    m_bridge.StopSound(a);
    EXPECT_FALSE(m_bridge.IsSoundPlaying(a));
    EXPECT_TRUE(m_bridge.IsSoundPlaying(b));
    m_bridge.StopAllSounds();
    EXPECT_FALSE(m_bridge.IsSoundPlaying(b));
}

TEST_F(rkOpenALSoundBridgeTest, AnIdOfAFinishedEffectNeverStopsTheEffectThatReusedItsSource)
{
    const unsigned int old = m_bridge.PlaySound(m_short, false);
    ASSERT_TRUE(WaitFor([&] { return !m_bridge.IsSoundPlaying(old); }));
    const unsigned int next = m_bridge.PlaySound(m_long, false);
    // The finished effect's source is free by now and may be serving the new one. The old id must
    // therefore not be resolved by source alone, or this call would silence the wrong effect.
    m_bridge.StopSound(old);
    EXPECT_TRUE(m_bridge.IsSoundPlaying(next));
}

TEST_F(rkOpenALSoundBridgeTest, MasterGainReachesPlayingAndNewEffects)
{
    const unsigned int before = m_bridge.PlaySound(m_long, true);
    EXPECT_FLOAT_EQ(m_bridge.GetSoundGain(before), 1.0f);
    // Set while one effect is already playing, so the gain has to be applied to it as well as
    // remembered for the effect started below.
    m_bridge.SetMasterGain(0.0f);
    EXPECT_FLOAT_EQ(m_bridge.GetSoundGain(before), 0.0f);
    const unsigned int after = m_bridge.PlaySound(m_long, false);
    // An effect at gain zero still counts as playing; it is not dropped for being inaudible.
    ASSERT_TRUE(m_bridge.IsSoundPlaying(after));
    EXPECT_FLOAT_EQ(m_bridge.GetSoundGain(after), 0.0f);
}

TEST_F(rkOpenALSoundBridgeTest, AnEffectThatDoesNotDecodeGivesTheReservedIdAndIsReportedOnce)
{
    LogCapture log;
    EXPECT_EQ(m_bridge.PlaySound(m_folder.File("missing.wav"), false), ISoundBridge::kNoSound);
    EXPECT_EQ(m_bridge.PlaySound(m_folder.File("missing.wav"), true), ISoundBridge::kNoSound);
    // Two failed plays of the same file, with different loop flags, leave one log line between
    // them.
    EXPECT_EQ(log.Lines().size(), 1u);
    m_bridge.StopSound(ISoundBridge::kNoSound);
}

TEST_F(rkOpenALSoundBridgeTest, TooManyEffectsAtOnceDropTheNewOnesInsteadOfFailing)
{
    LogCapture log;
    int played = 0;
    // The effects loop, so none of them ends and frees its voice during the count: of 40 requests
    // 32 get a voice and the other 8 get kNoSound.
    for (int i = 0; i < 40; ++i)
        played += m_bridge.PlaySound(m_long, true) != ISoundBridge::kNoSound ? 1 : 0;
    EXPECT_EQ(played, 32);
    EXPECT_TRUE(log.Reported("busy"));
    m_bridge.StopAllSounds();
    EXPECT_NE(m_bridge.PlaySound(m_long, false), ISoundBridge::kNoSound) << "stopped voices are reused";
}

TEST_F(rkOpenALSoundBridgeTest, MusicPlaysOnceOrGoesRoundWhenLooping)
{
    m_bridge.PlayMusic(m_music, false);
    EXPECT_TRUE(m_bridge.IsMusicPlaying());
    EXPECT_TRUE(WaitFor([&] { return !m_bridge.IsMusicPlaying(); }));

    m_bridge.PlayMusic(m_music, true);
    // 800 ms is more than two full passes of the 0.3 s track, so music still playing afterwards
    // must have started over.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(m_bridge.IsMusicPlaying()) << "a 0.3 s track that loops outlasts itself";
    m_bridge.StopMusic();
    EXPECT_FALSE(m_bridge.IsMusicPlaying());
}

TEST_F(rkOpenALSoundBridgeTest, MusicVolumeHoldsAcrossTracks)
{
    m_bridge.SetMusicVolume(0.4f);
    m_bridge.PreloadMusic(m_music);
    m_bridge.PlayMusic(m_music, true);
    EXPECT_FLOAT_EQ(m_bridge.GetMusicGain(), 0.4f);
    m_bridge.SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(m_bridge.GetMusicGain(), 0.25f);
    // No volume is set for this second track, so 0.25 must carry over from the first. It is a WAV
    // file, which shows that music is not tied to Ogg.
    m_bridge.PlayMusic(m_long, true);
    EXPECT_TRUE(m_bridge.IsMusicPlaying());
    EXPECT_FLOAT_EQ(m_bridge.GetMusicGain(), 0.25f);
}

TEST_F(rkOpenALSoundBridgeTest, MusicThatDoesNotDecodeStopsTheOldTrackAndIsReported)
{
    m_bridge.PlayMusic(m_music, true);
    // Created after the first track has started, so the report checked below comes from the broken
    // file.
    LogCapture log;
    m_bridge.PlayMusic(m_folder.Write("broken.ogg", "OggS not really"), true);
    EXPECT_TRUE(log.Reported("broken.ogg"));
    EXPECT_FALSE(m_bridge.IsMusicPlaying());
}

TEST(rkOpenALSoundBridgeNoDevice, EverythingWorksMutedWhenNoDeviceOpens)
{
    // OpenAL reads its driver list once per process, so the device-less case runs in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test binary afresh for this statement, so the changed
    // environment does not reach the other tests. The child exits with 0 when the bridge is muted,
    // the effect gets the reserved id and no music plays; its error output must also contain
    // "muted".
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            TempDirectory folder;
            const std::string tone = WriteTone(folder.File("tone.wav"), 0.1, 1, SF_FORMAT_WAV);
            rkOpenALSoundBridge bridge;
            bridge.SetMasterGain(0.5f);
            bridge.SetMusicVolume(0.5f);
            bridge.PreloadMusic(tone);
            bridge.PlayMusic(tone, true);
            const bool quiet = bridge.IsMuted() && bridge.PlaySound(tone, true) == ISoundBridge::kNoSound &&
                               !bridge.IsMusicPlaying();
            bridge.StopAllSounds();
            bridge.StopMusic();
            std::exit(quiet ? 0 : 1);
        },
        testing::ExitedWithCode(0), "muted");
}

} // namespace
