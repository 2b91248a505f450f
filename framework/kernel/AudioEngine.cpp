/*
 * Holds the single sound engine and passes music and effects to the bridge it owns. The engine and
 * the bridge factory live in function-local statics, created at first use. Music takes two steps:
 * LoadMusic finds the file and sets the loaded flag, and PlayMusic depends on that flag. Effects
 * are looked up at each call, and only the looping ones leave an id behind.
 */
#include "framework/kernel/AudioEngine.h"

#include "framework/kernel/MutedSoundBridge.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

namespace {

CAudioEngine::BridgeFactory& Factory()
{
    static CAudioEngine::BridgeFactory factory;
    return factory;
}

std::unique_ptr<CAudioEngine>& Engine()
{
    static std::unique_ptr<CAudioEngine> engine;
    return engine;
}

float Fraction(int volume)
{
    // The float divisor keeps the fraction: 50 becomes 0.5, where integer division would give 0.
    return static_cast<float>(volume) / 100.0f;
}

// The full path of a sound, or empty (reported) when the bundle lacks it.
std::string FindSound(const char* file)
{
    const std::string path = rkFileUtils::GetInstance()->GetFullPath(file ? file : "");
    if (path.empty())
        LogWarning("Sound %s is not in the bundle", file ? file : "(null)");
    return path;
}

} // namespace

void CAudioEngine::SetBridgeFactory(BridgeFactory factory)
{
    Factory() = std::move(factory);
}

CAudioEngine* CAudioEngine::GetInstance()
{
    if (!Engine()) {
        // The factory is asked only while no engine exists, so one installed later has no effect
        // until Destroy. A factory that returns null also leads to the muted bridge.
        std::unique_ptr<ISoundBridge> bridge = Factory() ? Factory()() : nullptr;
        if (!bridge)
            bridge = std::make_unique<CMutedSoundBridge>();
        Engine().reset(new CAudioEngine(std::move(bridge)));
    }
    return Engine().get();
}

void CAudioEngine::Destroy()
{
    if (!Engine())
        return;
    Engine()->StopMusic();
    Engine().reset();
}

CAudioEngine::CAudioEngine(std::unique_ptr<ISoundBridge> bridge) : m_bridge(std::move(bridge)) {}

void CAudioEngine::LoadMusic(const char* file)
{
    m_musicPath = FindSound(file);
    m_musicLoaded = !m_musicPath.empty();
    if (m_musicLoaded)
        m_bridge->PreloadMusic(m_musicPath);
}

void CAudioEngine::PlayMusic(bool loop)
{
    // The flag is false after a failed lookup and after StopMusic, so LoadMusic has to succeed
    // again before each restart.
    if (!m_musicLoaded)
        return;
    m_bridge->SetMusicVolume(Fraction(m_musicVolume));
    m_bridge->PlayMusic(m_musicPath, loop);
}

void CAudioEngine::StopMusic()
{
    m_bridge->StopMusic();
    m_musicLoaded = false;
}

void CAudioEngine::SetMusicVolume(int volume)
{
    m_musicVolume = volume;
    m_bridge->SetMusicVolume(Fraction(volume));
}

void CAudioEngine::SetSoundVolume(int volume)
{
    m_effectVolume = volume;
    m_bridge->SetMasterGain(Fraction(volume));
}

unsigned int CAudioEngine::PlaySound(const char* file, bool loop)
{
    // Tested before the lookup, so a muted engine neither searches for the file nor logs a missing
    // one.
    if (IsMuted())
        return ISoundBridge::kNoSound;
    const std::string path = FindSound(file);
    if (path.empty())
        return ISoundBridge::kNoSound;
    const unsigned int id = m_bridge->PlaySound(path, loop);
    // One-shot effects are not recorded, which is why StopLoopingSounds leaves them running.
    if (loop && id != ISoundBridge::kNoSound)
        m_loopingIds.push_back(id);
    return id;
}

void CAudioEngine::StopAllSounds()
{
    m_bridge->StopAllSounds();
    m_loopingIds.clear();
}

void CAudioEngine::StopLoopingSounds()
{
    for (unsigned int id : m_loopingIds)
        m_bridge->StopSound(id);
    m_loopingIds.clear();
}
