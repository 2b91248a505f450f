/*
 * Drives CAudioSystem through a real rkOpenALSoundBridge and checks what the bridge then reports
 * as playing and how loud. The fixture writes tones into a temporary bundle folder, installs file
 * utilities that look there, and sets a bridge factory that notes the address of the bridge it
 * makes. The tests call the audio system and observe the result through that pointer.
 */
#include "framework/kernel/AudioEngine.h"
#include "framework/kernel/AudioSystem.h"
#include "platform/linux/audio/rkOpenALSoundBridge.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/platform/linux/audio/ToneFile.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

// The audio system as the game runs it, heard through OpenAL's null output.
class AudioSystemOnOpenALTest : public testing::Test {
protected:
    AudioSystemOnOpenALTest()
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_bundle.Path(), m_documents.Path()}));
        // The horn lasts 3 s so that it is still sounding when the tests look at it; the rain can
        // be short because it is looped.
        WriteTone(m_bundle.File("audio/rain.wav"), 0.5, 1, SF_FORMAT_WAV);
        WriteTone(m_bundle.File("audio/horn.wav"), 3.0, 1, SF_FORMAT_WAV);
        WriteTone(m_bundle.File("audio/march.ogg"), 1.0, 2, SF_FORMAT_OGG);
        CAudioEngine::SetBridgeFactory([this] {
            auto bridge = std::make_unique<rkOpenALSoundBridge>();
            m_bridge = bridge.get();
            return bridge;
        });
        // The first test reads m_bridge before it plays a sound, so the factory has to have run by
        // the end of this call.
        m_audio.SetSoundVolume(100);
    }
    ~AudioSystemOnOpenALTest() override
    {
        m_audio.Exit(nullptr);
        // The factory captures this, so it must not stay installed after the fixture is gone.
        CAudioEngine::SetBridgeFactory(nullptr);
        rkFileUtils::SetInstance(nullptr);
    }

    TempDirectory m_bundle;
    TempDirectory m_documents;
    // Borrowed: ownership leaves the factory with the returned unique_ptr.
    rkOpenALSoundBridge* m_bridge = nullptr;
    CAudioSystem m_audio;
};

TEST_F(AudioSystemOnOpenALTest, StopLoopingSoundsSilencesTheLoopsWhileOtherEffectsPlayOn)
{
    ASSERT_FALSE(m_bridge->IsMuted());
    const unsigned int rain = m_audio.PlaySound("audio/rain.wav", true);
    const unsigned int horn = m_audio.PlaySound("audio/horn.wav", false);
    ASSERT_TRUE(m_bridge->IsSoundPlaying(rain));
    m_audio.StopLoopingSounds();
    EXPECT_FALSE(m_bridge->IsSoundPlaying(rain));
    EXPECT_TRUE(m_bridge->IsSoundPlaying(horn));
}

TEST_F(AudioSystemOnOpenALTest, DuckedMusicPlaysQuieterAndComesBackAfterAStop)
{
    m_audio.SetMusicVolume(80);
    m_audio.PlayMusic("audio/march.ogg", true);
    ASSERT_TRUE(m_bridge->IsMusicPlaying());
    EXPECT_FLOAT_EQ(m_bridge->GetMusicGain(), 0.8f);
    m_audio.SetMusicScale(50);
    // The scale multiplies the volume: 80 % of full gain, halved by a scale of 50, gives 0.4.
    EXPECT_FLOAT_EQ(m_bridge->GetMusicGain(), 0.4f);
    m_audio.StopMusic();
    EXPECT_FALSE(m_bridge->IsMusicPlaying());
    m_audio.PlayMusic("audio/march.ogg", true);
    EXPECT_TRUE(m_bridge->IsMusicPlaying());
}

TEST_F(AudioSystemOnOpenALTest, EffectsStartedAtEffectVolumeZeroPlayAtGainZero)
{
    m_audio.SetSoundVolume(0);
    const unsigned int horn = m_audio.PlaySound("audio/horn.wav", false);
    ASSERT_TRUE(m_bridge->IsSoundPlaying(horn));
    EXPECT_FLOAT_EQ(m_bridge->GetSoundGain(horn), 0.0f);
}

} // namespace
