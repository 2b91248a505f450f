/*
 * Remembers the current track, the music volume and its scale, and forwards the rest to the shared
 * engine, which Exit destroys.
 */
#include "framework/kernel/AudioSystem.h"

#include "framework/kernel/AudioEngine.h"

bool CAudioSystem::Init(CKernel*)
{
    return true;
}

bool CAudioSystem::Exit(CKernel*)
{
    CAudioEngine::Destroy();
    return true;
}

void CAudioSystem::PlayMusic(const char* file, bool loop)
{
    const std::string name = file ? file : "";
    if (name == m_currentMusic)
        return;
    CAudioEngine* engine = CAudioEngine::GetInstance();
    // The old track has to stop before the new one loads: the engine's StopMusic clears the loaded
    // flag, and PlayMusic would then do nothing.
    if (!m_currentMusic.empty())
        engine->StopMusic();
    engine->LoadMusic(name.c_str());
    engine->PlayMusic(loop);
    // Kept even when the file was not found, so asking for the same name again returns early.
    m_currentMusic = name;
}

void CAudioSystem::StopMusic()
{
    CAudioEngine::GetInstance()->StopMusic();
    m_currentMusic.clear();
}

unsigned int CAudioSystem::PlaySound(const char* file, bool loop)
{
    return CAudioEngine::GetInstance()->PlaySound(file, loop);
}

bool CAudioSystem::IsMuted() const
{
    return CAudioEngine::GetInstance()->IsMuted();
}

void CAudioSystem::StopAllSounds()
{
    CAudioEngine::GetInstance()->StopAllSounds();
}

void CAudioSystem::StopLoopingSounds()
{
    CAudioEngine::GetInstance()->StopLoopingSounds();
}

void CAudioSystem::SetMusicVolume(int volume)
{
    m_musicVolume = volume;
    // Multiplied before dividing to keep precision: volume 80 at scale 50 gives 40. The unscaled
    // volume stays stored, so raising the scale later restores the level.
    CAudioEngine::GetInstance()->SetMusicVolume(volume * m_musicScale / 100);
}

void CAudioSystem::SetMusicScale(int scale)
{
    m_musicScale = scale;
    CAudioEngine::GetInstance()->SetMusicVolume(scale * m_musicVolume / 100);
}

void CAudioSystem::SetSoundVolume(int volume)
{
    CAudioEngine::GetInstance()->SetSoundVolume(volume);
}
