/*
 * Shows one weather effect at a time at the middle of the screen and passes the weather's sounds
 * to the audio system. The effect pointer kept between calls is what StopEffect later hands to the
 * bridge. Without an audio system the sound calls do nothing.
 */
#include "framework/game/KernelWeatherOutput.h"

#include "framework/kernel/AudioSystem.h"
#include "framework/kernel/Kernel.h"

namespace {

// Under the interface, over the map.
constexpr int kEffectLayer = 0;
// The emitter area is wider than the screen so that the view's edges are never bare.
constexpr float kAreaScreens = 1.5f;

} // namespace

void CKernelWeatherOutput::StartEffect(const char* name)
{
    // Comes before the map check, so an effect started earlier ends even when the map has since
    // taken over the drawing.
    StopEffect(false);
    if (m_effectsOnMap)
        return;
    IEffectBridge* bridge = m_kernel.GetEffectBridge();
    m_effect = m_kernel.AddEffect(kEffectLayer, name);
    if (!m_effect || !bridge)
        return;
    // On a screen of 1024 by 768 the effect stands at 512, 384 and its area measures 1536 by 1152.
    const KernelSize screen = m_kernel.GetScreenSize();
    const float scale = m_kernel.IsPadLayout() ? 1.0f : 0.5f;
    bridge->StartEffect(m_effect, float(screen.width) / 2.0f, float(screen.height) / 2.0f, scale,
                        kAreaScreens * float(screen.width), kAreaScreens * float(screen.height));
}

void CKernelWeatherOutput::StopEffect(bool clearParticles)
{
    if (IEffectBridge* bridge = m_kernel.GetEffectBridge(); bridge && m_effect)
        bridge->StopEffect(m_effect, clearParticles);
    m_effect = nullptr;
}

void CKernelWeatherOutput::PlaySound(const char* file, bool loop)
{
    if (CAudioSystem* audio = m_kernel.GetAudioSystem())
        audio->PlaySound(file, loop);
}

void CKernelWeatherOutput::StopLoopingSounds()
{
    if (CAudioSystem* audio = m_kernel.GetAudioSystem())
        audio->StopLoopingSounds();
}
