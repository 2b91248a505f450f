#pragma once

#include "core/effects/rkParticle.h"

#include <array>

struct rkEmitterDef;

// Spawns, moves and draws up to 100 particles of one emitter definition. Emitters are pooled and
// reused; nothing is allocated per particle or per frame.
class rkParticleEmitter {
public:
    static constexpr int kMaxParticles = 100;

    void Init(const rkEmitterDef* definition);
    // Scale s and angle offset a apply to everything spawned from now on.
    void Start(float x, float y, float scale, float angle);
    void Stop(bool clear);
    // With move set the live particles shift with the emitter; otherwise new particles are spread
    // along the way from the old position while emitting.
    void SetPosition(bool move, float x, float y);
    void Update(float dt);
    void Draw() const;
    bool IsAlive() const { return m_liveCount > 0 || m_emitting; }
    // Resizes the line, area or ellipse of the definition, for every effect of the same file.
    void SetEmitSize(float width, float height);

    const rkEmitterDef* GetDefinition() const { return m_definition; }
    bool IsEmitting() const { return m_emitting; }
    float GetEmissionRate() const { return m_rate; }
    int GetLiveCount() const { return m_liveCount; }
    const rkParticle& GetParticle(int index) const { return m_particles[index]; }

private:
    void AdvanceEmissionTrack(float dt);
    // Moves the particle; false when it died of age.
    bool Move(rkParticle& particle, float dt) const;
    void AdvanceLifeTrack(rkParticle& particle, float dt) const;
    void Spawn(rkParticle& particle);

    const rkEmitterDef* m_definition = nullptr;
    bool m_emitting = false;
    float m_elapsed = 0;
    float m_rate = 0;
    float m_rateChange = 0;
    float m_carry = 0;
    float m_previousX = 0;
    float m_previousY = 0;
    float m_x = 0;
    float m_y = 0;
    float m_angle = 0;
    float m_scale = 1;
    float m_sizeFactorX = 1;
    float m_sizeFactorY = 1;
    int m_emissionKey = 0;
    int m_liveCount = 0;
    std::array<rkParticle, kMaxParticles> m_particles{};
};
