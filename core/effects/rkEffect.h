#pragma once

#include <array>
#include <string>

class rkEffectDef;
class rkEmitterPool;
class rkParticleEmitter;

// A running particle effect: one pooled emitter per emitter of its file. Every call but Init and
// IsAlive goes to each emitter in order. Destroying the effect gives its emitters back.
class rkEffect {
public:
    explicit rkEffect(rkEmitterPool& pool);
    ~rkEffect();
    rkEffect(const rkEffect&) = delete;
    rkEffect& operator=(const rkEffect&) = delete;

    // The definition from the effect library; false when it cannot be loaded or has no emitter.
    [[nodiscard]] bool Init(const std::string& fileName);
    [[nodiscard]] bool Init(const rkEffectDef* definition);
    void Start(float x, float y, float scale, float angle);
    void Stop(bool clear);
    void SetPosition(bool move, float x, float y);
    void Update(float dt);
    void Draw() const;
    bool IsAlive() const;
    void SetEmitSize(float width, float height);

    void SetAutoRemove(bool autoRemove) { m_autoRemove = autoRemove; }
    bool IsAutoRemove() const { return m_autoRemove; }
    int GetEmitterCount() const { return m_emitterCount; }
    const rkParticleEmitter& GetEmitter(int index) const { return *m_emitters[index]; }

private:
    void ReturnEmitters();

    int m_emitterCount = 0;
    std::array<rkParticleEmitter*, 4> m_emitters{};
    const rkEffectDef* m_definition = nullptr;
    rkEmitterPool& m_pool;
    bool m_autoRemove = true;
};
