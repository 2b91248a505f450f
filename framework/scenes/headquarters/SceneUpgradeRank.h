#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

class CGeneral;

// "SceneUpgradeRank": every military rank as a tree of nodes joined by link bars, the ranks the
// general has reached in colour; any rank can be selected to read its hit-point bonus, and the
// next one bought for medals.
class CSceneUpgradeRank : public CSceneTmpForm {
public:
    // The length of a link bar between two nodes.
    static constexpr float kLinkLength = 85;

    CSceneUpgradeRank() : CSceneTmpForm("SceneUpgradeRank") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string&) override { UpdateRankDesc(); }

    int GetSelectedRank() const { return m_selectedRank; }
    void Select(int level);
    // Raises the general one rank for its medals; nothing when they fall short.
    void Upgrade();

private:
    static void GuiEvent_OnBtnUpgrade(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSelRank(CKernel* kernel, CElement* sender, CSceneBase* scene);

    int MaxRank() const;
    int GeneralRank() const;
    // Node i: the "tpl_general_rank_%d" element for the ranks below the highest, the
    // "gb_general_rank_%d" element for the highest.
    CElement* NodeFrame(int level) const;
    CElement* Node(int level) const;
    void BuildRankTree();
    void UpdateRankTree();
    void UpdateRankSelection();
    void UpdateRankDesc();

    CGeneral* m_general = nullptr;
    int m_selectedRank = 0;
    int m_previousRank = 0;
    bool m_firstDrawing = true;
};
