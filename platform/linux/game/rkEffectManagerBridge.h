#pragma once

#include "framework/kernel/IEffectBridge.h"

// The kernel's particle effects made by the engine's effect manager, from the definitions of the
// effect library.
class rkEffectManagerBridge : public IEffectBridge {
public:
    rkEffect* AddEffect(int layer, const std::string& fileName) override;
    rkEffectPtr CreateEffect(const std::string& fileName) override;
    void StartEffect(rkEffect* effect, float x, float y, float scale, float areaWidth, float areaHeight) override;
    void StopEffect(rkEffect* effect, bool clearParticles) override;
};
