#pragma once

#include "framework/scenes/city/SceneBuildList.h"

#include <vector>

class CUnitBuilding;
struct ArmySetting;

// "SceneBuildArmy": the armies a city can recruit, their values, locks and costs; the recruit
// command (9) for the chosen one in the city.
class CSceneBuildArmy : public CSceneBuildList {
public:
    CSceneBuildArmy() : CSceneBuildList("SceneBuildArmy", "form_build_army", "rpt_armylist") {}

    bool Init(CKernel* kernel) override;
    // The army ids of the rows, in order.
    const std::vector<int>& GetArmyIds() const { return m_armyIds; }

private:
    void FillList() override;
    void ShowEntry(int index) override;
    CommandRefusal Check(int index) const override;
    BuildCost CostOf(int index) const override;
    bool Carry(int index) override;
    void FillRow(int index, const ArmySetting& army, int cityLevel);

    CUnitBuilding* m_building = nullptr;
    std::vector<int> m_armyIds;
    std::vector<const ArmySetting*> m_armies;
};
