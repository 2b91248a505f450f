#pragma once

#include "framework/battle/flow/IWeatherOutput.h"

class CKernel;
class rkEffect;

// The weather's effect on the kernel's lowest effect layer, spread over one and a half screens at
// the resource scale, and its sounds through the kernel's audio system. The effect stands at the
// middle of the screen; where the battle's map draws its own weather, only the sounds are played.
class CKernelWeatherOutput : public IWeatherOutput {
public:
    explicit CKernelWeatherOutput(CKernel& kernel) : m_kernel(kernel) {}

    // The map shows the weather's effects: starting one here does nothing.
    void SetEffectsOnMap(bool onMap) { m_effectsOnMap = onMap; }

    void StartEffect(const char* name) override;
    void StopEffect(bool clearParticles) override;
    void PlaySound(const char* file, bool loop) override;
    void StopLoopingSounds() override;

private:
    CKernel& m_kernel;
    // Owned by its layer, which deletes it once it has died; the bridge checks it is still there.
    rkEffect* m_effect = nullptr;
    bool m_effectsOnMap = false;
};
