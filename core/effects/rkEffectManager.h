#pragma once

#include "core/effects/rkEmitterPool.h"

#include <array>
#include <list>
#include <memory>
#include <string>

class rkEffect;

// Three layers of running effects over one emitter pool. The game's motion system updates the
// layers; layer 0 is drawn under the interface, layer 2 above it.
class rkEffectManager {
public:
    static constexpr int kLayerCount = 3;

    rkEffectManager();
    ~rkEffectManager();
    rkEffectManager(const rkEffectManager&) = delete;
    rkEffectManager& operator=(const rkEffectManager&) = delete;

    static rkEffectManager& GetInstance();

    // An effect outside the layers, for the caller to update, draw and delete; null on failure.
    [[nodiscard]] std::unique_ptr<rkEffect> CreateEffect(const std::string& fileName);
    // Appended to the layer, which owns it; null on failure.
    [[nodiscard]] rkEffect* AddEffect(int layer, const std::string& fileName, bool autoRemove);
    void RemoveEffect(rkEffect* effect);
    // Whether the effect is on a layer (a pointer AddEffect gave may outlive its effect).
    bool Contains(const rkEffect* effect) const;
    // Updates every effect; a dead one with auto-remove is deleted.
    void Update(float dt);
    void DrawLayer(int layer) const;
    void Clear();

    int GetEffectCount(int layer) const { return static_cast<int>(m_layers[layer].size()); }
    rkEmitterPool& GetPool() { return m_pool; }

private:
    std::array<std::list<std::unique_ptr<rkEffect>>, kLayerCount> m_layers;
    rkEmitterPool m_pool;
};
