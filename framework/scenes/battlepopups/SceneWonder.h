#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <vector>

class CBlurryBox;
class CSlideList;
class CUnitCountry;

// "SceneWonder": every wonder as a card on a carousel over the blurred battle; the wonders the
// country whose turn it is may use now are the visible cards, and the centred one is used. Only
// a player's country uses one: for a computer's turn, or a battle without a player, the cards are
// shown read-only.
class CSceneWonder : public CSceneFormBase {
public:
    CSceneWonder() : CSceneFormBase("SceneWonder") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;

    // The wonder ids of the cards, in carousel order: the usable ones first.
    const std::vector<int>& GetWonderIds() const { return m_wonderIds; }
    int GetUsableCount() const { return m_usable; }
    CSlideList* GetCarousel() const { return m_carousel; }
    // The tap on a card of the carousel.
    void OnCardTap(int unit);
    // Uses the centred card's wonder when the country may; otherwise tells why.
    void UseCentred();

private:
    static void GuiEvent_OnBtnSel(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void AddCard(int index, int wonderId);
    void CaptureBackdrop(CBlurryBox& blur);
    // The text key telling why the centred wonder cannot be used; null when it can.
    const char* RefusalOf(int wonderId) const;
    void ShowRefusal(const char* key);

    CSlideList* m_carousel = nullptr;
    CElement* m_select = nullptr;
    std::vector<int> m_wonderIds;
    // The country that may use a card: the current one when a player plays it.
    CUnitCountry* m_user = nullptr;
    int m_usable = 0;
    // The item index of the shadow inside each card (the same in all).
    int m_shadowItem = -1;
    bool m_used = false;
};
