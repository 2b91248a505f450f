/*
 * Plays timed animations: PlayAnimation looks a definition up by name and adds an instance, and
 * each Update moves its clock on, fires the keys that have come due and drops the instance once it
 * is done. Sounds and particle effects are handed to the kernel and not tracked further, while
 * element animations stay in the instance, which holds their library until they finish. Drawing
 * changes no state and picks the playing elements by the layer of their key. Instances refer to
 * the definitions instead of copying them, so the definitions must outlive them.
 */
#include "framework/mapview/EntityAnimation.h"

#include "core/effects/rkEffect.h"
#include "element/rkElement.h"
#include "element/rkElementRes.h"
#include "element/rkElementResManager.h"
#include "element/rkLibrary.h"
#include "framework/data/AnimationDefRecords.h"
#include "framework/data/AnimationDefs.h"
#include "framework/kernel/Kernel.h"

#include <algorithm>

// The clock starts below zero to hold the delay: with 0.5, a key at 0.2 fires once 0.7 seconds of
// updates have added up.
CEntityAnimation::Instance::Instance(const EffectAnimDef& definition, float x, float y, float horizontalFactor,
                                     float delay)
    : m_x(x), m_y(y), m_horizontalFactor(horizontalFactor), m_definition(definition), m_time(-delay)
{
}

CEntityAnimation::Instance::~Instance()
{
    for (Playing& playing : m_playing)
        Release(playing);
}

void CEntityAnimation::Instance::Release(Playing& playing)
{
    // The element was initialised from the library, so it goes first, while the library is still
    // held.
    playing.element.reset();
    if (playing.library)
        rkElementResManager::GetInstance().ReleaseElementRes(playing.library);
    playing.library = nullptr;
}

void CEntityAnimation::Instance::Update(CKernel* kernel, float dt)
{
    if (m_done)
        return;
    m_time += dt;
    const auto& effects = m_definition.effects;
    // The index only moves forward, so each key fires once, and a long step fires several. Keys
    // must be in ascending time, since a later one listed first holds back those behind it.
    for (; m_nextEffect < effects.size() && effects[m_nextEffect].at <= m_time; ++m_nextEffect) {
        const EffectAnimEffect& key = effects[m_nextEffect];
        if (!kernel)
            continue;
        if (!key.sound.empty())
            kernel->PlaySound(key.sound.c_str());
        if (key.name.empty())
            continue;
        if (rkEffect* effect = kernel->AddEffect(0, key.name.c_str()))
            effect->Start(m_x + key.x, m_y + key.y, 1, key.rot);
    }
    const auto& animations = m_definition.animations;
    for (; m_nextAnimation < animations.size() && animations[m_nextAnimation].at <= m_time; ++m_nextAnimation) {
        const EffectAnimAnimation& key = animations[m_nextAnimation];
        if (kernel && !key.sound.empty())
            kernel->PlaySound(key.sound.c_str());
        if (key.res.empty())
            continue;
        rkElementRes* library = rkElementResManager::GetInstance().GetElementRes(key.res);
        if (!library)
            continue;
        // The library is already held here, so this early way out has to give it back.
        if (!library->GetLibrary() || !library->GetLibrary()->FindItem(key.name)) {
            rkElementResManager::GetInstance().ReleaseElementRes(library);
            continue;
        }
        auto element = std::make_unique<rkElement>();
        element->Init(key.name, library->GetLibrary());
        element->Play();
        m_playing.push_back({&key, std::move(element), library});
    }
    // Elements started above are in this list too and advance by the full step at once. A true
    // result from Update ends the element.
    for (Playing& playing : m_playing) {
        if (playing.element->Update(dt * playing.key->speed))
            Release(playing);
    }
    m_playing.erase(
        std::remove_if(m_playing.begin(), m_playing.end(), [](const Playing& playing) { return !playing.element; }),
        m_playing.end());
    // A definition without keys is done at its first update, whatever the delay.
    m_done = m_nextEffect >= effects.size() && m_nextAnimation >= animations.size() && m_playing.empty();
}

float CEntityAnimation::Instance::GetLastKeyTime() const
{
    float last = -1;
    for (const EffectAnimEffect& key : m_definition.effects)
        last = std::max(last, key.at);
    for (const EffectAnimAnimation& key : m_definition.animations)
        last = std::max(last, key.at);
    return last;
}

void CEntityAnimation::Instance::DrawLayer(int layer) const
{
    for (const Playing& playing : m_playing) {
        const EffectAnimAnimation& key = *playing.key;
        if (key.layer != layer)
            continue;
        // The point's y is passed apart from the matrix, which carries only the key's own offset.
        // A horizontal factor of -1 with hscale 1 gives -0.5, a mirrored picture at half size.
        playing.element->Draw({0.5f * key.hscale * m_horizontalFactor, 0, 0, 0.5f * key.vscale, m_x + key.x, key.y},
                              -m_y);
    }
}

CEntityAnimation::CEntityAnimation(const CAnimationDefs& definitions) : m_definitions(definitions)
{
}

CEntityAnimation::~CEntityAnimation() = default;

bool CEntityAnimation::Init(CKernel*)
{
    return true;
}

bool CEntityAnimation::Exit(CKernel*)
{
    m_instances.clear();
    return true;
}

void CEntityAnimation::Update(CKernel* kernel, float dt)
{
    for (const std::unique_ptr<Instance>& instance : m_instances)
        instance->Update(kernel, dt);
    // This destroys finished instances, so a pointer from PlayAnimation is valid only until the
    // update that finishes it.
    m_instances.erase(std::remove_if(m_instances.begin(), m_instances.end(),
                                     [](const std::unique_ptr<Instance>& instance) { return instance->IsDone(); }),
                      m_instances.end());
}

CEntityAnimation::Instance* CEntityAnimation::PlayAnimation(const char* name, float x, float y, float horizontalFactor,
                                                            float delay)
{
    const EffectAnimDef* definition = name ? m_definitions.GetEffectAnimDef(name) : nullptr;
    if (!definition)
        return nullptr;
    m_instances.push_back(std::make_unique<Instance>(*definition, x, y, horizontalFactor, delay));
    return m_instances.back().get();
}

void CEntityAnimation::DrawLayer(int layer) const
{
    for (const std::unique_ptr<Instance>& instance : m_instances)
        instance->DrawLayer(layer);
}
