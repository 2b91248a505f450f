#pragma once

#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/headquarters/EquipSlotRanks.h"

#include <memory>

class CCorps;
class CEntityDomination;
class CGeneral;
class CGeneralBank;
struct GeneralSetting;

// "SceneGeneralInfo": one general in detail: photo, name plate, nobility experience, bonuses,
// battle values, ranks, equipment slots and skills. By its mode (the first argument) it is
// read-only, a purchase page, or the management page of an owned general.
class CSceneGeneralInfo : public CSceneTmpForm {
public:
    enum Mode {
        // A general in a battle, read-only. Argument 1: the general.
        MODE_VIEW = 0,
        // A general the player may come to own. Argument 1: his settings row.
        MODE_PREVIEW = 1,
        // The shop's offer. Argument 1: his settings row; argument 2, when a princess leads to him,
        // her settings row.
        MODE_SHOP = 2,
        // An owned general with upgrades, equipment, dismissal and paging. Argument 1: the general.
        MODE_MANAGE = 3,
        // An owned princess's general. Argument 1: the general.
        MODE_PRINCESS = 4,
    };
    static constexpr int kDismissBoxId = 1001;
    // The Leader value of a general a princess leads to.
    static constexpr int kLedByPrincess = 2;
    // The page slides this far when the next or previous general comes in.
    static constexpr float kSlideDistance = 976;
    static constexpr float kSlideSeconds = 0.3f;
    // The "seats full" notice rises and fades at these rates.
    static constexpr float kNoticeRisePerSecond = 120;
    static constexpr float kNoticeFadePerSecond = 0.6f;

    CSceneGeneralInfo();
    ~CSceneGeneralInfo() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string& poppedName) override;
    bool OnBack(CKernel* kernel) override;
    void OnTouchEnded(CKernel*, int, float, float) override { HideTips(); }
    void Update(CKernel* kernel, float dt) override;

    int GetMode() const { return m_mode; }
    int GetPrice() const { return m_price; }
    CGeneral* GetShownGeneral() const { return m_general; }
    bool IsEquipSlotUnlocked(int slot) const;
    // The purchase of the shop's offer; nothing when the medals fall short or the seats are full.
    void Buy();
    // The previous or next general of the bank (or the shop) slides in.
    void ShowNeighbour(bool next);
    void Dismiss();

private:
    static void GuiEvent_OnBtnUpgrade(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUpgradeSkill(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnMountEquip(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLock(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnFire(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnBuy(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSkillTips(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEquipTips(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnNobilityTips(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPropTips(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnIntro(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPrev(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnNext(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnMountEquip(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);

    // Reads the arguments of the mode; false (logged) when they are not what the mode needs.
    bool TakeGeneral(const CVarSet& args);
    // The own general at the row's first ranks, plus the nobility levels a princess adds.
    bool SetUpOwnGeneral(const GeneralSetting& setting, int extraTitleLevels);
    void Refresh(CElement* page);
    void UpdateActionButtons();
    void UpdatePageButtons();
    void UpdateShopPageButtons(CElement* previous, CElement* next);
    bool IsStoreGeneral(int id) const;

    // Tips: each fades in, holds and fades out; one at a time.
    void ShowTip(CElement* panel, float holdSeconds);
    void HideTips();
    void ShowSkillTips(int index);
    void ShowEquipTips(int slot);
    void ShowNobilityTips();
    void ShowPropTips(int index);
    void ShowUnlockEquipTips(int slot);
    void ShowIntro();

    int m_mode = -1;
    int m_price = 0;
    CCorps* m_corps = nullptr;
    CGeneralBank* m_generalBank = nullptr;
    CEntityDomination* m_domination = nullptr;
    CGeneral* m_general = nullptr;
    std::unique_ptr<CGeneral> m_ownGeneral;
    CEquipSlotRanks m_slotRanks;
    CElement* m_page = nullptr;
    CElement* m_pageCopy = nullptr;
    CElement* m_buy = nullptr;
    CElement* m_slotFull = nullptr;
};
