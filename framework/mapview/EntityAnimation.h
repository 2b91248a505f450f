#pragma once

#include "framework/kernel/IEntity.h"

#include <memory>
#include <vector>

class CAnimationDefs;
struct EffectAnimAnimation;
struct EffectAnimDef;
class rkElement;
class rkElementRes;

// Short one-shot animations on the battle map by name (kernel entity "Animation"): strikes, card
// blasts, upgrades and the like, each a definition of def_effectsanim whose keys, at their times,
// play a sound, start a particle effect on the effect layers and play an element animation. The
// map's layers draw the element animations of each animation layer.
class CEntityAnimation : public IEntity {
public:
    // One running animation.
    class Instance {
    public:
        Instance(const EffectAnimDef& definition, float x, float y, float horizontalFactor, float delay);
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        // Fires the keys whose time came and advances the playing elements; without a kernel no
        // sound plays and no particle effect starts.
        void Update(CKernel* kernel, float dt);
        void DrawLayer(int layer) const;
        bool IsDone() const { return m_done; }
        float GetTime() const { return m_time; }
        int GetPlayingCount() const { return static_cast<int>(m_playing.size()); }
        // The time of its last key in seconds from its start; -1 without keys.
        float GetLastKeyTime() const;

    private:
        struct Playing {
            const EffectAnimAnimation* key = nullptr;
            std::unique_ptr<rkElement> element;
            rkElementRes* library = nullptr;
        };
        void Release(Playing& playing);

        float m_x = 0, m_y = 0;
        float m_horizontalFactor = 0;
        const EffectAnimDef& m_definition;
        std::vector<Playing> m_playing;
        float m_time = 0;
        size_t m_nextEffect = 0;
        size_t m_nextAnimation = 0;
        bool m_done = false;
    };

    explicit CEntityAnimation(const CAnimationDefs& definitions);
    ~CEntityAnimation() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;

    // The animation of that name at the map point, after the delay in seconds; null, playing
    // nothing, for a null or unknown name.
    Instance* PlayAnimation(const char* name, float x, float y, float horizontalFactor, float delay);
    // The element animations of that animation layer, upright in the rotated view.
    void DrawLayer(int layer) const;
    int GetInstanceCount() const { return static_cast<int>(m_instances.size()); }

private:
    const CAnimationDefs& m_definitions;
    std::vector<std::unique_ptr<Instance>> m_instances;
};
