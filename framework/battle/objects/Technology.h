#pragma once

#include <array>
#include <unordered_map>

class ICorps;
class IGameContext;
struct ArmySetting;
struct TechSetting;
namespace Game::ProtoBuf {
class CorpsArgs;
}

// The level of each of the 39 technology types and the effect tables derived from them: bonuses
// to attack, defence, hit points and mobility, population and build-round reductions per army
// kind, and additions to buff values. The corps owns one (researched with gold between battles);
// every battle country owns one whose levels come from the battle file.
class CTechnology {
public:
    static constexpr int TYPE_COUNT = 39;
    // Effect kinds of the army table.
    enum Effect { ADD_ATTACK = 0, ADD_DEFENSE, ADD_HP, ADD_MOBILITY, EASE_POPULATION, EASE_BUILD_ROUND, EFFECT_COUNT };

    // Reset, then RebuildEffects. With a corps the types start below their first level.
    void Init(IGameContext* context, ICorps* corps);
    void Reset();
    void RebuildEffects();
    // The corps record names the current technology setting of each researched type.
    void Load(const Game::ProtoBuf::CorpsArgs& record);
    void Save(Game::ProtoBuf::CorpsArgs& record) const;

    // The setting's type takes the setting's level; unknown ids and types are ignored.
    void SetTech(int id);
    // Types outside 0..38 are ignored.
    void SetLevel(int type, int level);
    int GetLevel(int type) const;
    int GetTechId(int type) const;
    const TechSetting* GetTechSetting(int type) const;
    int GetNextTechId(int type) const;
    int GetNextLevel(int type) const;
    bool IsTechUnlocked(int id) const;
    bool CanUpgradeTech(int type) const;
    bool CanAffordTech(int type) const;
    void GetTechCost(const TechSetting* setting, int& gold) const;
    // Pays the corps and raises the type one level.
    [[nodiscard]] bool UpgradeTech(int type);

    int GetBuffAdd(int buffId) const;
    int GetAddAttack(const ArmySetting& army) const { return GetArmyEffect(army, ADD_ATTACK); }
    int GetAddDefense(const ArmySetting& army) const { return GetArmyEffect(army, ADD_DEFENSE); }
    int GetAddHP(const ArmySetting& army) const { return GetArmyEffect(army, ADD_HP); }
    int GetAddMobility(const ArmySetting& army) const { return GetArmyEffect(army, ADD_MOBILITY); }
    int GetEasePopulation(const ArmySetting& army) const { return GetArmyEffect(army, EASE_POPULATION); }
    int GetEaseBuildRound(const ArmySetting& army) const { return GetArmyEffect(army, EASE_BUILD_ROUND); }

private:
    const TechSetting* GetNextTechSetting(int type) const;
    int GetArmyEffect(const ArmySetting& army, Effect effect) const;

    IGameContext* m_context = nullptr;
    ICorps* m_corps = nullptr;
    std::array<int, TYPE_COUNT> m_levels{};
    // (army kind << 8) | effect kind -> the setting that gives it.
    std::unordered_map<int, const TechSetting*> m_armyEffects;
    std::unordered_map<int, const TechSetting*> m_buffEffects;
};
