/*
 * Passes the kernel's effect calls on to the one rkEffectManager, which is asked whether it still
 * holds an effect before that effect is started or stopped.
 */
#include "platform/linux/game/rkEffectManagerBridge.h"

#include "core/effects/rkEffect.h"
#include "core/effects/rkEffectManager.h"

rkEffect* rkEffectManagerBridge::AddEffect(int layer, const std::string& fileName)
{
    // Effects the kernel puts on a layer are the game's fire-and-forget ones: they go when they die.
    return rkEffectManager::GetInstance().AddEffect(layer, fileName, true);
}

rkEffectPtr rkEffectManagerBridge::CreateEffect(const std::string& fileName)
{
    // Ownership leaves the manager's pointer and passes to the caller's, whose deleter is given
    // here.
    return {rkEffectManager::GetInstance().CreateEffect(fileName).release(), [](rkEffect* effect) { delete effect; }};
}

void rkEffectManagerBridge::StartEffect(rkEffect* effect, float x, float y, float scale, float areaWidth,
                                        float areaHeight)
{
    // The pointer may outlive its effect, so it is looked up before it is used; an unknown one is
    // ignored.
    if (!rkEffectManager::GetInstance().Contains(effect))
        return;
    effect->SetEmitSize(areaWidth, areaHeight);
    effect->Start(x, y, scale, 0.0f);
}

void rkEffectManagerBridge::StopEffect(rkEffect* effect, bool clearParticles)
{
    rkEffectManager& manager = rkEffectManager::GetInstance();
    if (!manager.Contains(effect))
        return;
    effect->Stop(clearParticles);
    // Without clearParticles the effect stays with the manager after stopping.
    if (clearParticles)
        manager.RemoveEffect(effect);
}
