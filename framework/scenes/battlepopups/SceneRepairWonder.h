#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CUnitArea;
class CUnitCountry;

// "SceneLookWonder": a wonder's picture, name and effect; a tap outside closes it.
class CSceneLookWonder : public CSceneFormBase {
public:
    CSceneLookWonder() : CSceneFormBase("SceneLookWonder") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // One int: the wonder id.
    bool OnEntry(const CVarSet& args) override;
    bool OnTouchOutsideForm(CKernel* kernel) override;
};

// "SceneRepairWonder": the wonder of a damaged wonder building, what its repair costs, and the
// repair command (14) for the area's owner. Only the player's own country repairs: any other
// owner, or a battle without a player, shows the pop-up read-only with the reason.
class CSceneRepairWonder : public CSceneFormBase {
public:
    CSceneRepairWonder() : CSceneFormBase("SceneRepairWonder") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // One pointer: the area of the damaged wonder building.
    bool OnEntry(const CVarSet& args) override;
    bool OnTouchOutsideForm(CKernel* kernel) override;

    // Issues the repair when the owner's check passes; otherwise tells why and changes nothing.
    void Repair();

private:
    static void GuiEvent_OnBtnRepair(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // Fills the two cost slots; false when the owner's stock does not cover them.
    bool ShowCost(const CUnitCountry& owner);
    // The text key telling why the player may not repair; null when the check passes.
    const char* RefusalOf() const;
    void ShowRefusal(const char* key);

    CUnitArea* m_pUnitArea = nullptr;
    CUnitCountry* m_player = nullptr;
};

// Shows a wonder's name ("lbl_wonder"), effect (the label of the id given) and picture
// ("img_wonder") on the form; a wonder id of 0 (a building without one) shows "unavailable".
void ShowWonderOn(CElement* form, int wonderId, const char* descriptionId);
