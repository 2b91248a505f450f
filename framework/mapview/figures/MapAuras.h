#pragma once

#include "framework/mapview/figures/EffectSequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CAnimationDefs;
class CEntityMap;
class CUnitArmy;
class CUnitBuilding;

// The lasting auras on the battle map: an army's status buff (poison, bleeding, chaos, a march
// bonus) and its morale or confusion over it, and a building's own aura. Each update it looks at
// what the map holds: an aura that appears while watched plays its activation first (and a
// morale change its rise or fall with its sound), one already there when first seen plays quietly.
// It reads the map and changes nothing in it.
class CMapAuras {
public:
    CMapAuras(CEntityMap& map, const CAnimationDefs& definitions, CEffectSequence::SoundCue sound = {});
    ~CMapAuras();
    CMapAuras(const CMapAuras&) = delete;
    CMapAuras& operator=(const CMapAuras&) = delete;

    void Update(float dt);
    // An aura's entries of layer 0 lie under what it surrounds, those of layer 1 over it.
    enum Layer : int { UNDER, OVER };
    // The army's buff aura standing at (x, height) and its morale sign over its shoulder, upright
    // at the depth.
    void DrawArmy(const CUnitArmy& army, float x, float height, float depth, Layer layer);
    // The building's aura around its picture standing at (x, height), at the depth.
    void DrawBuilding(const CUnitBuilding& building, float x, float height, float depth, Layer layer);

    // The element-animation names an aura loads; empty for none.
    static std::string BuffNames(int buffId, bool activate);
    static std::string MoraleNames(int morale, bool change);
    // Null when the army or building shows no aura.
    const CEffectSequence* FindBuff(const CUnitArmy& army) const;
    const CEffectSequence* FindMorale(const CUnitArmy& army) const;
    const CEffectSequence* FindBuilding(const CUnitBuilding& building) const;

private:
    struct ArmyAuras {
        int buffId = 0;
        int morale = 0;
        std::unique_ptr<CEffectSequence> buff;
        std::unique_ptr<CEffectSequence> morality;
        uint32_t seen = 0;
    };
    struct BuildingAura {
        int settingId = 0;
        std::unique_ptr<CEffectSequence> effect;
        uint32_t seen = 0;
    };

    void FollowArmy(const CUnitArmy* army);
    void FollowBuilding(const CUnitBuilding* building);
    std::unique_ptr<CEffectSequence> Make(const std::string& names) const;

    CEntityMap& m_map;
    const CAnimationDefs& m_definitions;
    CEffectSequence::SoundCue m_sound;
    std::unordered_map<const CUnitArmy*, ArmyAuras> m_armies;
    std::unordered_map<const CUnitBuilding*, BuildingAura> m_buildings;
    uint32_t m_frame = 0;
};
