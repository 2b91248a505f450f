#pragma once

#include "framework/battle/flow/IWeatherOutput.h"

class CKernel;
class rkEffect;

// The weather's effect on the kernel's lowest effect layer, spread over one and a half screens at
// the resource scale, and its sounds through the kernel's audio system. Until the map camera
// exists the effect stands at the middle of the screen.
class CKernelWeatherOutput : public IWeatherOutput {
public:
    explicit CKernelWeatherOutput(CKernel& kernel) : m_kernel(kernel) {}

    void StartEffect(const char* name) override;
    void StopEffect(bool clearParticles) override;
    void PlaySound(const char* file, bool loop) override;
    void StopLoopingSounds() override;

private:
    CKernel& m_kernel;
    // Owned by its layer, which deletes it once it has died; the bridge checks it is still there.
    rkEffect* m_effect = nullptr;
};
