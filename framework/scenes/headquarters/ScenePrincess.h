#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

class CGeneralBank;
class CItemBank;
class CPrincessBank;
class CProgressBar;
class CRepeater;
class CRepeaterItem;
struct PrincessSetting;

// "ScenePrincess": every princess, whether the corps has her, her level and experience; roses
// given five at a time raise her level, and her page opens the general she brings.
class CScenePrincess : public CSceneTmpForm {
public:
    static constexpr int ITEM_ROSE = 201;
    static constexpr int ROSES_PER_GIFT = 5;
    // The experience bar grows this much a second towards its target.
    static constexpr float BAR_SPEED = 120;
    // The general page's modes: the corps' own general, or the general she would bring.
    static constexpr int GENERAL_PAGE_OWNED = 4;
    static constexpr int GENERAL_PAGE_SETTING = 2;

    CScenePrincess() : CSceneTmpForm("ScenePrincess") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string& poppedName) override;
    void Update(CKernel* kernel, float dt) override;

    // The princess setting the item shows: her current level when held, else her first.
    const PrincessSetting* GetItemSetting(int item) const;
    // Gives five roses to the item's princess; false when she takes none or the roses are short.
    bool GiveRoses(int item);
    // Opens the page of the general the item's princess brings.
    void OpenGeneralPage(int item);
    float GetBarTarget() const { return m_barTarget; }

private:
    static void GuiEvent_OnBtnGift(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnInfo(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void UpdateRoses();
    void UpdatePrincess(int item);

    CItemBank* m_itemBank = nullptr;
    CPrincessBank* m_princessBank = nullptr;
    CGeneralBank* m_generalBank = nullptr;
    CRepeater* m_list = nullptr;
    CElement* m_roseLabel = nullptr;
    CProgressBar* m_animatedBar = nullptr;
    CElement* m_animatedItem = nullptr;
    float m_barTarget = 1;
    float m_barMaximum = 1;
    bool m_initialising = true;
    bool m_giftSound = false;
};
