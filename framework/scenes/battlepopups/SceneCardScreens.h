#pragma once

#include "framework/scenes/city/SceneBuildList.h"

#include <array>

struct CardSetting;

// The first card of each of the six card types.
constexpr int kCardTypeCount = 6;
// Most cards a country holds and produces at once.
constexpr int kMaxCards = 9;

// The card types in the order the card pop-up lists them: the types the country holds first, in
// ascending order, the others after them as the swaps leave them.
std::array<int, kCardTypeCount> HeldCardTypesFirst(const CUnitCountry& country);

// "SceneTactics": the six tactical cards a city may produce, locked by its war college; the card
// production command (10) for the chosen one.
class CSceneTactics : public CSceneBuildList {
public:
    CSceneTactics() : CSceneBuildList("SceneTactics", "form_build_tactics", "rpt_list") {}

    const CardSetting* GetCard(int index) const { return m_cards[size_t(index)]; }

private:
    void FillList() override;
    void ShowEntry(int index) override;
    CommandRefusal Check(int index) const override;
    BuildCost CostOf(int index) const override;
    bool Carry(int index) override;

    std::array<const CardSetting*, kCardTypeCount> m_cards{};
};

// "SceneUseTactics": the cards the country holds; the chosen one's targets are marked on the map
// from the area, where the battle screen takes the target.
class CSceneUseTactics : public CSceneBuildList {
public:
    CSceneUseTactics() : CSceneBuildList("SceneUseTactics", "form_use_tactics", "rpt_list") {}

    const CardSetting* GetCard(int index) const { return m_cards[size_t(index)]; }

private:
    void FillList() override;
    void ShowEntry(int index) override;
    CommandRefusal Check(int index) const override;
    BuildCost CostOf(int) const override { return {}; }
    bool ShowsCost() const override { return false; }
    bool Carry(int index) override;

    std::array<const CardSetting*, kCardTypeCount> m_cards{};
};

// "SceneUseItem": the two battle items of the player's item bank; the use-item command (18).
class CSceneUseItem : public CSceneBuildList {
public:
    static constexpr std::array<int, 2> kItems{601, 602};

    CSceneUseItem() : CSceneBuildList("SceneUseItem", "form_use_item", "rpt_items") {}

private:
    void FillList() override;
    void ShowEntry(int index) override;
    CommandRefusal Check(int index) const override;
    BuildCost CostOf(int) const override { return {}; }
    bool ShowsCost() const override { return false; }
    bool Carry(int index) override;
    // How many of the row's item the bank holds (0 without a bank).
    int HeldCount(int index) const;
};
