#pragma once

#include <memory>
#include <vector>

class rkParticleEmitter;

// Emitters waiting for an effect. The pool owns every emitter it ever made and never shrinks, so
// effects come and go without allocating particles.
class rkEmitterPool {
public:
    static constexpr int kInitialSize = 33;
    static constexpr int kGrowth = 17;

    rkEmitterPool();
    ~rkEmitterPool();
    rkEmitterPool(const rkEmitterPool&) = delete;
    rkEmitterPool& operator=(const rkEmitterPool&) = delete;

    // A free emitter; the pool grows by kGrowth when none is left.
    rkParticleEmitter* Take();
    void Give(rkParticleEmitter* emitter);

    int GetFreeCount() const { return static_cast<int>(m_free.size()); }
    int GetSize() const { return static_cast<int>(m_all.size()); }

private:
    void Grow(int count);

    std::vector<std::unique_ptr<rkParticleEmitter>> m_all;
    std::vector<rkParticleEmitter*> m_free;
};
