/*
 * Hands out emitters from a free list, the last returned first. They stay owned by m_all, so each
 * must be given back only once per Take, and it keeps its old state until the next Init.
 */
#include "core/effects/rkEmitterPool.h"

#include "core/effects/rkParticleEmitter.h"

rkEmitterPool::rkEmitterPool()
{
    Grow(kInitialSize);
}

rkEmitterPool::~rkEmitterPool() = default;

void rkEmitterPool::Grow(int count)
{
    for (int i = 0; i < count; ++i) {
        m_all.push_back(std::make_unique<rkParticleEmitter>());
        m_free.push_back(m_all.back().get());
    }
}

rkParticleEmitter* rkEmitterPool::Take()
{
    // Taking a 34th emitter with none returned grows the pool from 33 to 50 and leaves 16 free.
    if (m_free.empty())
        Grow(kGrowth);
    rkParticleEmitter* emitter = m_free.back();
    m_free.pop_back();
    return emitter;
}

void rkEmitterPool::Give(rkParticleEmitter* emitter)
{
    if (emitter)
        m_free.push_back(emitter);
}
