#pragma once

#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/headquarters/PageSwiper.h"

#include <set>
#include <vector>

class CGeneral;
class CGeneralBank;
class CRepeater;
class CScrollViewer;
class CUnitCountry;

// "SceneSelectGeneral": the corps' generals, one of whom the player picks; the opener names the
// generals that cannot be chosen (SetExcludedGenerals), which are dimmed. The choice is announced
// by the event "EventSelectGeneral" with the chosen CGeneral, and the window closes.
class CSceneSelectGeneral : public CSceneFormBase {
public:
    static constexpr float kPageWidth = 1020;
    static constexpr float kDimmed = 0.6f;

    CSceneSelectGeneral() : CSceneFormBase("SceneSelectGeneral") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string& poppedName) override;
    void Update(CKernel* kernel, float dt) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    void SetExcludedGenerals(const std::vector<int>& generalIds);
    // Makes the general the selected one; an excluded general is selected but cannot be chosen.
    void Select(int generalId);
    // Announces the selected general and closes; nothing while none can be chosen.
    void Choose();
    void ShowPage(int page);

    const std::vector<CGeneral*>& GetGenerals() const { return m_generals; }
    int GetSelectedId() const { return m_selectedId; }
    const CPageSwiper& GetPager() const { return m_pager; }
    // The card ("gb_general") of the list position.
    CElement* GetCard(int position) const;

private:
    static void GuiEvent_OnBtnSelect(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnInfo(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPrev(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnNext(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void InitGeneral();
    void UpdateGeneralSelection();
    void Bounce(CElement* button);
    int PageCount() const;

    CGeneralBank* m_bank = nullptr;
    CRepeater* m_cards = nullptr;
    CRepeater* m_dots = nullptr;
    CScrollViewer* m_viewer = nullptr;
    std::vector<CGeneral*> m_generals;
    std::set<int> m_excluded;
    int m_selectedId = -1;
    CPageSwiper m_pager{kPageWidth};
};

// Opens the selection over the battle with the generals the country leads already kept back (every
// general slot, in slot order, that holds one). Null when it did not open.
CSceneSelectGeneral* OpenGeneralSelection(CKernel* kernel, const CUnitCountry* country);
