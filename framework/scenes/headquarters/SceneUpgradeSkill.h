#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

class CGeneral;
class CRepeater;
struct SkillSetting;

// "SceneUpgradeSkill": the general's skills in a list; the chosen skill's level and the next, the
// nobility the next level needs, and its upgrade for medals.
class CSceneUpgradeSkill : public CSceneTmpForm {
public:
    CSceneUpgradeSkill() : CSceneTmpForm("SceneUpgradeSkill") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;

    const SkillSetting* GetSelected() const { return m_selected; }
    void Select(const SkillSetting* skill);
    // Learns the next level of the selected skill for its medals; nothing when it cannot.
    void Upgrade();

private:
    static void GuiEvent_OnBtnUpgrade(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSkill(CKernel* kernel, CElement* sender, CSceneBase* scene);

    // The general's skill of the type as it counts (one level up while his equipment boosts it);
    // null when he has none of the type.
    const SkillSetting* CountedSkillOfType(int type) const;
    void FillList();
    void FillPanel();

    CGeneral* m_general = nullptr;
    CRepeater* m_list = nullptr;
    CElement* m_panel = nullptr;
    const SkillSetting* m_selected = nullptr;
    int m_highlightedRow = -1;
};
