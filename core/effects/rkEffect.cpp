/*
 * Borrows emitters from the pool in Init, drives them as one unit and hands them back on the next
 * Init or on destruction, so the pool has to outlive the effect. The emitters keep pointers into
 * the definition, which has to stay loaded while the effect runs. Without a successful Init the
 * emitter count is 0 and the per-frame calls do nothing.
 */
#include "core/effects/rkEffect.h"

#include "core/effects/rkEffectDef.h"
#include "core/effects/rkEffectLibrary.h"
#include "core/effects/rkEmitterPool.h"
#include "core/effects/rkParticleEmitter.h"

rkEffect::rkEffect(rkEmitterPool& pool) : m_pool(pool) {}

rkEffect::~rkEffect()
{
    ReturnEmitters();
}

// Zeroing the count keeps the destructor from giving the same emitters back twice, which would let
// two effects share one.
void rkEffect::ReturnEmitters()
{
    for (int i = 0; i < m_emitterCount; ++i)
        m_pool.Give(m_emitters[i]);
    m_emitters = {};
    m_emitterCount = 0;
}

bool rkEffect::Init(const std::string& fileName)
{
    return Init(rkEffectLibrary::GetInstance().GetEffectDef(fileName));
}

bool rkEffect::Init(const rkEffectDef* definition)
{
    // Comes first so that a repeated Init does not strand the emitters of the previous one.
    ReturnEmitters();
    m_definition = definition;
    m_autoRemove = true;
    if (!definition || definition->GetEmitterCount() == 0)
        return false;
    // m_emitters holds 4 and the index is not checked, so the array must not be smaller than
    // rkEffectDef::kMaxEmitters.
    for (int i = 0; i < definition->GetEmitterCount(); ++i) {
        rkParticleEmitter* emitter = m_pool.Take();
        emitter->Init(&definition->GetEmitter(i));
        m_emitters[m_emitterCount++] = emitter;
    }
    return true;
}

void rkEffect::Start(float x, float y, float scale, float angle)
{
    for (int i = 0; i < m_emitterCount; ++i)
        m_emitters[i]->Start(x, y, scale, angle);
}

void rkEffect::Stop(bool clear)
{
    for (int i = 0; i < m_emitterCount; ++i)
        m_emitters[i]->Stop(clear);
}

void rkEffect::SetPosition(bool move, float x, float y)
{
    for (int i = 0; i < m_emitterCount; ++i)
        m_emitters[i]->SetPosition(move, x, y);
}

void rkEffect::Update(float dt)
{
    for (int i = 0; i < m_emitterCount; ++i)
        m_emitters[i]->Update(dt);
}

void rkEffect::Draw() const
{
    for (int i = 0; i < m_emitterCount; ++i)
        m_emitters[i]->Draw();
}

bool rkEffect::IsAlive() const
{
    for (int i = 0; i < m_emitterCount; ++i)
        if (m_emitters[i]->IsAlive())
            return true;
    return false;
}

void rkEffect::SetEmitSize(float width, float height)
{
    for (int i = 0; i < m_emitterCount; ++i)
        m_emitters[i]->SetEmitSize(width, height);
}
