#pragma once

#include "framework/battle/objects/CommandRefusal.h"

#include <array>
#include <cstdint>

class CUnitCountry;
struct BuffSetting;
struct CountryTechGroup;
struct CountryTechSetting;

// A battle country's research tree of five tiers: each tier offers two options of the country's
// technology group (line 1 and line 2); researching one costs material and industry, takes some
// rounds and needs a capital level; finished options give effects (buff settings) that the rules
// look up by effect type.
class CCountryTech {
public:
    static constexpr int TIERS = 5;
    // Its block of the country record.
    static constexpr int BLOCK_SIZE = 44;
    using Block = std::array<uint8_t, BLOCK_SIZE>;

    struct Cost {
        int material = 0;
        int industry = 0;
    };

    // False (logged) when neither the owner's country nor country 0 has a technology group.
    [[nodiscard]] bool Init(CUnitCountry* owner);
    void Save(uint8_t* block) const;
    // False (logged), leaving the tree as it was, for a block whose tier count is outside 0..5,
    // whose rounds left are negative, that runs a research with every tier done or one that is
    // no option of the next tier.
    [[nodiscard]] bool Load(const uint8_t* block);

    int GetTiersCompleted() const { return m_tiersCompleted; }
    int GetResearchId() const { return m_researchId; }
    int GetRoundsLeft() const { return m_roundsLeft; }
    const CountryTechGroup* GetGroup() const { return m_group; }
    // Tier 1..5: 0 none, 1 the first option, 2 the second, for a finished tier or the one under
    // research.
    int GetTierChoice(int tier) const;
    // Among the finished tiers, the first effect of the type; settings bound to another army type
    // are skipped (0 asks for the effects bound to none).
    const BuffSetting* FindEffect(int effectType, int armyType) const;
    // The effect's value, 0 without it.
    int GetEffectValue(int effectType, int armyType) const;
    // Free for a computer country.
    Cost GetUpgradeCost(int id) const;
    bool CanResearch(int id) const;
    CommandRefusal CheckResearch(int id) const;
    [[nodiscard]] bool StartResearch(int id);
    bool HasTech(int id) const;
    // The owner's turn starts.
    void UpdateResearch(int round);

private:
    // The option of the line (0 or 1) for tier index 0..4; null past the line's end.
    const CountryTechSetting* GetOption(int line, int tierIndex) const;
    // 1 or 2 when the setting is that line's option of the tier index, else 0.
    int ChoiceOf(const CountryTechSetting* setting, int tierIndex) const;

    CUnitCountry* m_owner = nullptr;
    const CountryTechGroup* m_group = nullptr;
    // Finished options below the tiers completed, planned ones above.
    std::array<const CountryTechSetting*, TIERS> m_tierSettings{};
    // The round from which a computer country researches each tier.
    std::array<int, TIERS> m_researchRounds{};
    int m_tiersCompleted = 0;
    int m_researchId = 0;
    int m_roundsLeft = 0;
};
