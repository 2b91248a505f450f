#pragma once

#include "framework/scenes/city/SceneBuildList.h"

#include <string>

struct FortificationSetting;

// "SceneBuildFortification": the four fortifications an army may dig on its area, their effect
// and cost; the fortification command (8) for the chosen one.
class CSceneBuildFortification : public CSceneBuildList {
public:
    static constexpr int kFortificationCount = 4;

    CSceneBuildFortification() : CSceneBuildList("SceneBuildFortification", "form_build_fortification", "rpt_list") {}

    bool Init(CKernel* kernel) override;

private:
    void FillList() override;
    void ShowEntry(int index) override;
    CommandRefusal Check(int index) const override;
    BuildCost CostOf(int index) const override;
    bool Carry(int index) override;
    // The fortification's settings row; null (the row shows as unavailable) when missing.
    const FortificationSetting* Setting(int id) const;
    std::string NameKey(int id) const;
};
