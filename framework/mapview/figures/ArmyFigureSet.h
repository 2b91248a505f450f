#pragma once

#include "framework/mapview/figures/ArmyFigures.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CEntityMap;
class CUnitArea;
class CUnitCountry;
struct ArmySetting;

// The figures of every army on the battle map. Each update it looks at what the areas hold and
// follows it: figures are made for new armies and let go with gone ones, soldiers fall as hit
// points go, walkers walk, the destroyed fall. It reads the map and changes nothing in it.
class CArmyFigureSet {
public:
    CArmyFigureSet(CEntityMap& map, const CArmyFigures::Sources& sources);
    ~CArmyFigureSet();
    CArmyFigureSet(const CArmyFigureSet&) = delete;
    CArmyFigureSet& operator=(const CArmyFigureSet&) = delete;

    void Update(float dt);
    // Null for an army without figures (not seen yet, or its kind has none).
    CArmyFigures* Find(const CUnitArmy& army) const;
    int GetArmyCount() const { return static_cast<int>(m_entries.size()); }
    // The dust of every march, flat on the map.
    void DrawDust() const;
    // The figures of the country's standing armies are made afresh: in formation, as many as the
    // hit points allow, none striking or marching (the winners when a battle is over).
    void ResetArmyFormations(const CUnitCountry& country);

private:
    enum class Pose { Standing, Walking, Falling };
    struct Entry {
        std::unique_ptr<CArmyFigures> figures;
        // What the figures were made for: an army in the same place with another kind or owner
        // is another army.
        const ArmySetting* setting = nullptr;
        const CUnitCountry* owner = nullptr;
        int hp = 0;
        int direction = -1;
        Pose pose = Pose::Standing;
        uint32_t seen = 0;
    };

    void Follow(const CUnitArmy* army, Pose pose);
    void FollowArea(const CUnitArea& area);

    CEntityMap& m_map;
    CArmyFigures::Sources m_sources;
    std::unordered_map<const CUnitArmy*, Entry> m_entries;
    uint32_t m_frame = 0;
};
