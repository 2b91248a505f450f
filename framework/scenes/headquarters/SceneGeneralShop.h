#pragma once

#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/headquarters/GeneralShopCatalogue.h"
#include "framework/scenes/headquarters/PageSwiper.h"

#include <vector>

class CEntityDomination;
class CGeneralBank;
class CRepeater;
class CScrollViewer;

// "SceneGeneralShop": the generals the corps may recruit (those the shop sells, the prizes of
// passed stages and the domination's unlocked generals), a tab for each army type, eight a page.
// A tap on one opens his details, where he is bought.
class CSceneGeneralShop : public CSceneTmpForm {
public:
    static constexpr float kPageWidth = 1000;

    CSceneGeneralShop() : CSceneTmpForm("SceneGeneralShop") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    // Tabs 1 to 4; the current tab again does nothing.
    void SelectTab(int tab);
    void ShowPage(int page);
    int GetTab() const { return m_tab; }
    const CPageSwiper& GetPager() const { return m_pager; }
    // The current tab's generals in the shop's order, as the details screen pages through them.
    const std::vector<const GeneralSetting*>& GetSortedGenerals() const { return m_catalogue.GetSorted(m_tab); }
    // The current tab's generals as the repeater shows them (null: an empty place).
    const std::vector<const GeneralSetting*>& GetShown() const { return m_shown; }

private:
    static void GuiEvent_OnBtnTab(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPrev(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnNext(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void Event_OnAddGeneral(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);

    void BuildCatalogue(CKernel* kernel);
    void SetUpTabs();
    void FillItem(CElement* item, const GeneralSetting* general);
    void ShowOwned(int generalId);

    CGeneralBank* m_bank = nullptr;
    CEntityDomination* m_domination = nullptr;
    CRepeater* m_tabs = nullptr;
    CRepeater* m_cards = nullptr;
    CRepeater* m_dots = nullptr;
    CScrollViewer* m_viewer = nullptr;
    CGeneralShopCatalogue m_catalogue;
    std::vector<const GeneralSetting*> m_shown;
    int m_tab = 0;
    CPageSwiper m_pager{kPageWidth};
};
