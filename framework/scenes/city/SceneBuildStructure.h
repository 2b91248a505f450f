#pragma once

#include "framework/scenes/city/SceneBuildList.h"

#include <vector>

class CUnitBuilding;
struct BuildingSetting;
struct WonderSetting;

// "SceneBuildStructure": the outer buildings of a city, its country's wonder and the defences
// that may stand on a free area next to it; the building command (6) for the chosen one.
class CSceneBuildStructure : public CSceneBuildList {
public:
    CSceneBuildStructure() : CSceneBuildList("SceneBuildStructure", "form_build_structure", "rpt_list") {}

    bool Init(CKernel* kernel) override;
    // The building settings of the rows, in order.
    const std::vector<const BuildingSetting*>& GetRows() const { return m_rows; }

private:
    void FillList() override;
    void ShowEntry(int index) override;
    CommandRefusal Check(int index) const override;
    BuildCost CostOf(int index) const override;
    bool Carry(int index) override;
    void FillRow(int index, const BuildingSetting& building, int cityLevel);

    const CUnitBuilding* m_city = nullptr;
    const WonderSetting* m_wonder = nullptr;
    std::vector<const BuildingSetting*> m_rows;
};
