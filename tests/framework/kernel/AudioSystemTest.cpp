/*
 * Runs the audio system against a recording sound output, so tests can read which requests reach
 * it and with which volumes. The fixture gives CAudioEngine a factory for the recording bridge,
 * and that bridge writes into a record owned by the fixture, which therefore survives the bridge.
 * A test acts through the audio system or a kernel, reads the volumes from the record and takes
 * the call lines, which empties them for the next step. The engine is reached through one shared
 * instance, so the fixture shuts it down and removes the factory when a test ends.
 */
#include "framework/kernel/AudioSystem.h"

#include "framework/kernel/AudioEngine.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "tests/framework/kernel/KernelTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// What the engine asked of the sound output, as "what:argument" lines, and the state it left.
struct BridgeRecord {
    std::vector<std::string> calls;
    // Both volumes start at -1, outside the 0 to 1 range the tests expect, so a value that was not
    // set cannot pass for silence.
    float musicVolume = -1.0f;
    float masterGain = -1.0f;
    std::set<std::string> refused; // paths that play as kNoSound
    // Raised before use, so the first sound gets 1 and later ones get new numbers; a stop line can
    // then be matched to its play.
    unsigned int lastId = 0;
    int alive = 0;
};

class RecordingBridge : public ISoundBridge {
public:
    explicit RecordingBridge(BridgeRecord& record) : m_record(record) { ++m_record.alive; }
    ~RecordingBridge() override { --m_record.alive; }

    // Name cuts just after the slash in front of "audio/", so a path ending in /audio/bgm.mp3 is
    // recorded as audio/bgm.mp3. A path without that folder stays whole, because npos plus one
    // wraps to 0.
    void PreloadMusic(const std::string& path) override { Add("preload", Name(path)); }
    void PlayMusic(const std::string& path, bool loop) override
    {
        // The line holds the volume in force when the track starts, which shows whether the volume
        // was set before the play. std::to_string prints six decimals, so 0.6 appears as 0.600000.
        Add("music", Name(path) + (loop ? " loop" : " once") + " at " + std::to_string(m_record.musicVolume));
    }
    void StopMusic() override { Add("stop-music", ""); }
    // Volume changes overwrite the last value and add no call line, so the exact call lists in the
    // tests stay free of them.
    void SetMusicVolume(float volume) override { m_record.musicVolume = volume; }
    unsigned int PlaySound(const std::string& path, bool loop) override
    {
        Add("play", Name(path) + (loop ? " loop" : " once"));
        // A refused path still leaves its play line but uses up no id.
        return m_record.refused.count(Name(path)) ? kNoSound : ++m_record.lastId;
    }
    void StopSound(unsigned int soundId) override { Add("stop", std::to_string(soundId)); }
    void StopAllSounds() override { Add("stop-all", ""); }
    void SetMasterGain(float gain) override { m_record.masterGain = gain; }

private:
    // The path below the bundle, so lines do not depend on the temporary folder.
    static std::string Name(const std::string& path) { return path.substr(path.find("/audio/") + 1); }
    void Add(const char* what, const std::string& argument) { m_record.calls.push_back(what + (":" + argument)); }

    // Not owned: the record must outlive the bridge, since even the destructor writes to it.
    BridgeRecord& m_record;
};

class AudioSystemTest : public testing::Test {
protected:
    AudioSystemTest()
    {
        // The files have to exist because a missing one is reported and does not reach the bridge;
        // their content is a dummy, as the bridge does not open them.
        for (const char* name : {"audio/bgm.mp3", "audio/begin.mp3", "audio/sfx_rain_loop.wav", "audio/sfx_click.wav"})
            m_folders.Bundle().Write(name, "sound");
        // The factory captures this fixture, so it must be gone before the fixture is.
        CAudioEngine::SetBridgeFactory([this] { return std::make_unique<RecordingBridge>(m_record); });
    }
    ~AudioSystemTest() override
    {
        // Exit comes first, while the record is still there for the bridge to write its last lines
        // and its count into.
        m_audio.Exit(nullptr);
        CAudioEngine::SetBridgeFactory(nullptr);
    }

    // Hands over the lines so far and leaves the list empty, so the next check sees just what came
    // after.
    std::vector<std::string> TakeCalls() { return std::exchange(m_record.calls, {}); }

    TestFolders m_folders;
    BridgeRecord m_record;
    CAudioSystem m_audio;
};

// The volume and the scale are percentages multiplied as integers and then turned into a fraction:
// 33 under scale 50 is 1650 / 100 = 16, so the output gets 0.16 and not 0.165.
TEST_F(AudioSystemTest, TheMusicPlaysAtItsVolumeTimesTheScale)
{
    struct Step {
        const char* what = nullptr;
        int volume = 0;
        int scale = 0;
        float bridgeVolume = 0;
    };
    const Step steps[] = {
        {"volume 80 under scale 50", 80, 50, 0.40f},
        {"ducking lifted", 80, 100, 0.80f},
        {"ducked hard", 80, 20, 0.16f},
        {"integer division rounds down", 33, 50, 0.16f},
        {"muted", 0, 100, 0.0f},
    };
    for (const Step& step : steps) {
        m_audio.SetMusicScale(step.scale);
        m_audio.SetMusicVolume(step.volume);
        EXPECT_FLOAT_EQ(m_record.musicVolume, step.bridgeVolume) << step.what << " (volume set last)";
        // Moves the scale away first, so in the rows with another scale the last call has to bring
        // the product back by itself.
        m_audio.SetMusicScale(100);
        m_audio.SetMusicScale(step.scale);
        EXPECT_FLOAT_EQ(m_record.musicVolume, step.bridgeVolume) << step.what << " (scale set last)";
    }
}

TEST_F(AudioSystemTest, ANewTrackStartsAtTheCurrentMusicVolume)
{
    m_audio.SetMusicVolume(60);
    m_audio.PlayMusic("audio/bgm.mp3", true);
    EXPECT_THAT(TakeCalls(), testing::ElementsAre("preload:audio/bgm.mp3", "music:audio/bgm.mp3 loop at 0.600000"));
}

TEST_F(AudioSystemTest, TheSameTrackGoesOnAndAnotherReplacesIt)
{
    m_audio.PlayMusic("audio/bgm.mp3", true);
    TakeCalls();
    m_audio.PlayMusic("audio/bgm.mp3", true);
    EXPECT_THAT(TakeCalls(), testing::IsEmpty());
    m_audio.PlayMusic("audio/begin.mp3", false);
    // No volume was set in this test, so the 0.500000 is the engine's starting volume of 50.
    EXPECT_THAT(TakeCalls(), testing::ElementsAre("stop-music:", "preload:audio/begin.mp3",
                                                  "music:audio/begin.mp3 once at 0.500000"));
    EXPECT_EQ(m_audio.GetCurrentMusic(), "audio/begin.mp3");
}

TEST_F(AudioSystemTest, AfterStopMusicTheSameTrackPlaysAgain)
{
    // The menu music must come back when the game returns to the menu after a restart.
    m_audio.PlayMusic("audio/bgm.mp3", true);
    m_audio.StopMusic();
    // The remembered name has to be cleared, or the rule that a running track is not started again
    // would swallow the next request for it.
    EXPECT_EQ(m_audio.GetCurrentMusic(), "");
    TakeCalls();
    m_audio.PlayMusic("audio/bgm.mp3", true);
    EXPECT_THAT(TakeCalls(), testing::ElementsAre("preload:audio/bgm.mp3", "music:audio/bgm.mp3 loop at 0.500000"));
}

TEST_F(AudioSystemTest, StopLoopingSoundsStopsEveryLoopAndNothingElse)
{
    const unsigned int rain = m_audio.PlaySound("audio/sfx_rain_loop.wav", true);
    m_audio.PlaySound("audio/sfx_click.wav", false);
    const unsigned int rain2 = m_audio.PlaySound("audio/sfx_rain_loop.wav", true);
    TakeCalls();
    m_audio.StopLoopingSounds();
    // The bridge numbers the three sounds 1, 2 and 3; the click is 2 and plays once, so the stops
    // are for 1 and 3, in the order they were started.
    EXPECT_THAT(TakeCalls(), testing::ElementsAre("stop:" + std::to_string(rain), "stop:" + std::to_string(rain2)));
    m_audio.StopLoopingSounds();
    EXPECT_THAT(TakeCalls(), testing::IsEmpty()) << "the list is emptied";
}

TEST_F(AudioSystemTest, StopAllSoundsAlsoForgetsTheLoops)
{
    m_audio.PlaySound("audio/sfx_rain_loop.wav", true);
    m_audio.StopAllSounds();
    TakeCalls();
    // The loops already ended with the rest; a remembered id would show up here as a second stop.
    m_audio.StopLoopingSounds();
    EXPECT_THAT(TakeCalls(), testing::IsEmpty());
}

TEST_F(AudioSystemTest, TheEffectVolumeIsTheMasterGain)
{
    m_audio.SetSoundVolume(0);
    EXPECT_FLOAT_EQ(m_record.masterGain, 0.0f);
    m_audio.SetSoundVolume(35);
    EXPECT_FLOAT_EQ(m_record.masterGain, 0.35f);
}

TEST_F(AudioSystemTest, MissingOrRefusedSoundsPlayNothingAndAreNotKept)
{
    LogCapture log;
    EXPECT_EQ(m_audio.PlaySound("audio/none.wav", true), ISoundBridge::kNoSound);
    EXPECT_TRUE(log.Reported("audio/none.wav"));
    m_audio.PlayMusic("audio/none.mp3", true);
    EXPECT_THAT(TakeCalls(), testing::IsEmpty()) << "nothing reaches the sound output";

    // This file exists, so the request gets as far as the bridge and is turned down there, unlike
    // the missing file above.
    m_record.refused.insert("audio/sfx_rain_loop.wav");
    EXPECT_EQ(m_audio.PlaySound("audio/sfx_rain_loop.wav", true), ISoundBridge::kNoSound);
    TakeCalls();
    m_audio.StopLoopingSounds();
    EXPECT_THAT(TakeCalls(), testing::IsEmpty()) << "the reserved id is not a loop to stop";
}

// A game without sound plays every effect as nothing: it looks no sound file up (a missing one
// would be reported) and asks nothing of the output, through the audio system or the kernel.
TEST_F(AudioSystemTest, AMutedGameLooksUpNoSoundFiles)
{
    class MutedBridge : public RecordingBridge {
    public:
        using RecordingBridge::RecordingBridge;
        bool IsMuted() const override { return true; }
    };
    // Ends any engine made so far, so the next use builds its bridge from the factory set below.
    m_audio.Exit(nullptr);
    CAudioEngine::SetBridgeFactory([this] { return std::make_unique<MutedBridge>(m_record); });
    CKernelRegistration registration;
    registration.AddSystem("AudioSystem", [] { return std::make_unique<CAudioSystem>(); });
    CKernel kernel(registration);
    // Drops whatever the kernel asked of the output while starting.
    TakeCalls();

    LogCapture log;
    EXPECT_EQ(m_audio.PlaySound("audio/none.wav", false), ISoundBridge::kNoSound);
    EXPECT_EQ(kernel.PlaySound("none.wav"), ISoundBridge::kNoSound);
    EXPECT_EQ(kernel.PlaySound("sfx_click.wav"), ISoundBridge::kNoSound);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << "a sound file was looked up: " << log.Lines().front();
    EXPECT_THAT(TakeCalls(), testing::IsEmpty());
}

TEST_F(AudioSystemTest, ExitShutsTheOutputDownAndTheNextUseStartsAFreshEngine)
{
    m_audio.SetSoundVolume(10);
    m_audio.PlayMusic("audio/bgm.mp3", true);
    ASSERT_EQ(m_record.alive, 1);
    TakeCalls();
    m_audio.Exit(nullptr);
    EXPECT_THAT(TakeCalls(), testing::ElementsAre("stop-music:"));
    EXPECT_EQ(m_record.alive, 0);
    // Asking for the instance makes a new engine with a new bridge; its effect volume is the
    // starting 50, not the 10 set before Exit.
    EXPECT_EQ(CAudioEngine::GetInstance()->GetSoundVolume(), 50);
    EXPECT_EQ(m_record.alive, 1);
}

TEST_F(AudioSystemTest, TheKernelAppliesTheSavedVolumesAndPlaysFromTheAudioFolder)
{
    m_folders.Bundle().Write("global_data.xml", R"(<GlobalDatas><Settings>
        <Property name="MusicVol" type="int" value="30" save="true"/>
        <Property name="SoundVol" type="int" value="20" save="true"/>
    </Settings></GlobalDatas>)");
    CKernelRegistration registration;
    registration.AddSystem("AudioSystem", [] { return std::make_unique<CAudioSystem>(); })
        .AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
    CKernel kernel(registration);
    EXPECT_FLOAT_EQ(m_record.musicVolume, 0.30f);
    EXPECT_FLOAT_EQ(m_record.masterGain, 0.20f);

    kernel.PlayMusic("bgm.mp3", true);
    kernel.PlaySound("sfx_click.wav");
    kernel.SetMusicScale(50);
    // The saved volume 30 under scale 50 gives 30 * 50 / 100 = 15, so 0.15. The music line below
    // still says 0.300000, because the track started before the scale changed.
    EXPECT_FLOAT_EQ(m_record.musicVolume, 0.15f);
    EXPECT_THAT(TakeCalls(), testing::ElementsAre("preload:audio/bgm.mp3", "music:audio/bgm.mp3 loop at 0.300000",
                                                  "play:audio/sfx_click.wav once"));
    kernel.Restart("SceneMain");
    EXPECT_THAT(TakeCalls(), testing::ElementsAre("stop-music:", "stop-all:"));
    kernel.PlayMusic("bgm.mp3", true);
    // Both the saved volume and the scale of 50 outlast the restart, hence 0.150000. Contains is
    // enough, as a preload line comes with it.
    EXPECT_THAT(TakeCalls(), testing::Contains("music:audio/bgm.mp3 loop at 0.150000"))
        << "the menu music comes back after a restart";
}

TEST(AudioEngine, WithoutASoundOutputEverythingIsSilentlyAccepted)
{
    TestFolders folders;
    folders.Bundle().Write("audio/sfx_click.wav", "sound");
    CAudioSystem audio;
    audio.SetSoundVolume(80);
    audio.PlayMusic("audio/sfx_click.wav", true);
    // The file exists and no factory is set, so kNoSound here comes from the lack of an output and
    // not from a failed lookup.
    EXPECT_EQ(audio.PlaySound("audio/sfx_click.wav", true), ISoundBridge::kNoSound);
    audio.StopLoopingSounds();
    audio.Exit(nullptr);
}

} // namespace
