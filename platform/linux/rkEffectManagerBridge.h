#pragma once

#include "framework/kernel/IEffectBridge.h"

// The kernel's particle effects made by the engine's effect manager, from the definitions of the
// effect library.
class rkEffectManagerBridge : public IEffectBridge {
public:
    rkEffect* AddEffect(int layer, const std::string& fileName) override;
    rkEffectPtr CreateEffect(const std::string& fileName) override;
};
