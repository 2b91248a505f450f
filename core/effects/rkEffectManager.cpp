/*
 * Owns the running effects in one list per layer: AddEffect builds an effect over the shared pool,
 * Update advances and prunes them, and DrawLayer draws a layer in the order of adding. A pointer
 * from AddEffect stays valid until its effect is removed, pruned or cleared. An effect from
 * CreateEffect uses the same pool, so it must be destroyed before the manager.
 */
#include "core/effects/rkEffectManager.h"

#include "core/effects/rkEffect.h"
#include "utility/Assert.h"

rkEffectManager::rkEffectManager() = default;

// The explicit Clear is needed because m_pool is declared after m_layers and would be destroyed
// before them.
rkEffectManager::~rkEffectManager()
{
    // Effects give their emitters back to the pool, which must still be there.
    Clear();
}

rkEffectManager& rkEffectManager::GetInstance()
{
    static rkEffectManager instance;
    return instance;
}

std::unique_ptr<rkEffect> rkEffectManager::CreateEffect(const std::string& fileName)
{
    auto effect = std::make_unique<rkEffect>(m_pool);
    if (!effect->Init(fileName))
        return nullptr;
    return effect;
}

rkEffect* rkEffectManager::AddEffect(int layer, const std::string& fileName, bool autoRemove)
{
    RK_ASSERT(layer >= 0 && layer < kLayerCount);
    std::unique_ptr<rkEffect> effect = CreateEffect(fileName);
    if (!effect)
        return nullptr;
    effect->SetAutoRemove(autoRemove);
    m_layers[layer].push_back(std::move(effect));
    return m_layers[layer].back().get();
}

// Destroys the effect, which returns its emitters to the pool. A pointer that is on no layer, null
// included, changes nothing.
void rkEffectManager::RemoveEffect(rkEffect* effect)
{
    for (auto& layer : m_layers)
        for (auto it = layer.begin(); it != layer.end(); ++it)
            if (it->get() == effect) {
                layer.erase(it);
                return;
            }
}

bool rkEffectManager::Contains(const rkEffect* effect) const
{
    for (const auto& layer : m_layers)
        for (const auto& held : layer)
            if (held.get() == effect)
                return true;
    return false;
}

void rkEffectManager::Update(float dt)
{
    for (auto& layer : m_layers)
        for (auto it = layer.begin(); it != layer.end();) {
            rkEffect& effect = **it;
            effect.Update(dt);
            // A dead effect without auto-remove stays on its layer, where its owner can start it
            // again or remove it.
            if (!effect.IsAlive() && effect.IsAutoRemove())
                it = layer.erase(it);
            else
                ++it;
        }
}

void rkEffectManager::DrawLayer(int layer) const
{
    RK_ASSERT(layer >= 0 && layer < kLayerCount);
    for (const auto& effect : m_layers[layer])
        effect->Draw();
}

void rkEffectManager::Clear()
{
    for (auto& layer : m_layers)
        layer.clear();
}
