#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// "SceneHintNewHead": announces what the corps has just won, with a flourish that must end before
// the pop-up can be closed. Arguments: the kind (KIND_GENERAL with a general setting id,
// KIND_PRINCESS with a princess's group, KIND_EQUIPMENT with an equipment id) and the id.
class CSceneHintNewHead : public CSceneFormBase {
public:
    static constexpr int KIND_GENERAL = 0;
    static constexpr int KIND_PRINCESS = 1;
    static constexpr int KIND_EQUIPMENT = 2;

    CSceneHintNewHead() : CSceneFormBase("SceneHintNewHead") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // Closes only once the flourish has ended.
    bool OnBack(CKernel* kernel) override;

    bool IsClosable() const { return m_closable; }
    int GetGeneralId() const { return m_generalId; }

    // Opens the pop-up over the screens for the kind and id.
    static void Announce(CKernel* kernel, int kind, int id);

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnAnimationEnd(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowGeneral(int generalId);
    void ShowPrincess(int group);
    void ShowEquipment(int equipmentId);

    bool m_closable = false;
    int m_generalId = 0;
};

// Makes the screen open the pop-up for the equipment and princesses an achievement pays while it
// is open.
void AnnounceAchievementPrizes(CSceneBase& scene);
