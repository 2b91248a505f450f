#pragma once

#include "framework/scenes/battle/AreaFunctions.h"

#include <array>
#include <string>

class CButton;
class CElement;
class CEntityBattle;
class CEntityCountry;
class CEntityMap;
class CKernel;
class CLabel;
class CSceneFormBase;
class CUnitArea;

// The battle screen's head-up display: binds the controls of the battle form and shows, for the
// area the player selects, the function buttons that apply to it and a box describing the area,
// plus the round, the three resources, the population, the wonder button with its cool-down, the
// end-turn and skip buttons and the box of the acting computer country. It only shows, hides and
// fills controls; the battle screen owns it and handles the clicks. Every control may be missing
// from the form: what touches a missing one does nothing (the area box and the function buttons
// log it once at Init).
class CGameFuncPanel {
public:
    // The ids of the function buttons, by AreaFunc.
    static const char* const kFuncButtonIds[NUM_AREA_FUNCS];

    CGameFuncPanel() = default;
    virtual ~CGameFuncPanel() = default;
    CGameFuncPanel(const CGameFuncPanel&) = delete;
    CGameFuncPanel& operator=(const CGameFuncPanel&) = delete;

    // Binds the screen's form and the running battle (the kernel's "Battle" entity, whose map and
    // countries are read afresh at every call, so a battle loaded later is seen). Without a form
    // it stops there. Hides the computer's box, the area box and the skip button.
    void Init(CKernel* kernel, CSceneFormBase* battleScreen);
    // The same over a given form and a fixed map and countries (a battle without the kernel's
    // entity).
    void Init(CKernel* kernel, CElement* form, CEntityMap* map, CEntityCountry* countries);

    void SetRound(int round);
    // Shows the function buttons that apply to the area for the country whose turn it is, and the
    // area box. Only hides when the id names no area or no country's turn it is.
    void ShowAreaFunc(int areaId);
    // Fills and shows the area box; nothing (logged) for a null area.
    void ShowAreaResource(const CUnitArea* area);
    void HideFuncButtons();
    void ShowSkipButton(bool show);
    void ShowEndButton(bool show);
    void ShowAIAction(bool show);
    void SetAIActionFlag(int flagId);
    // Shown only when asked, the country whose turn it is has a usable wonder and no wonder of it
    // is in effect.
    void ShowWonderButton(bool show);
    // The player country's wonder cool-down on the button: enabled without one, else disabled
    // under a dial and the rounds left.
    void UpdateWonderButton();
    // "used/limit" of the player country, red while its army population costs it income.
    void UpdatePopulation();
    void UpdateResources();
    // The battle screen calls it before a function button opens its screen.
    void OnFuncClick(CKernel* kernel);

    // The number of function buttons the last ShowAreaFunc showed.
    int GetShownCount() const { return m_shownCount; }
    // The ids of the function buttons shown, in their order, separated by blanks.
    std::string DescribeShownButtons() const;
    int GetAreaId() const { return m_areaId; }

private:
    CEntityMap* Map() const;
    CEntityCountry* Countries() const;
    void Bind(CKernel* kernel, CElement* form);
    void BindControls();

    int m_shownCount = 0;
    int m_areaId = -1;
    CKernel* m_kernel = nullptr;
    CElement* m_form = nullptr;
    CSceneFormBase* m_battleScreen = nullptr;
    std::array<CButton*, NUM_AREA_FUNCS> m_funcButtons{};
    CLabel* m_lblRound = nullptr;
    CLabel* m_lblMaterial = nullptr;
    CLabel* m_lblIndustry = nullptr;
    CLabel* m_lblKnowledge = nullptr;
    CLabel* m_lblPopulation = nullptr;
    CElement* m_gboxAIAction = nullptr;
    CElement* m_gboxGameFunc = nullptr;
    CElement* m_gboxAreaInfo = nullptr;
    CButton* m_btnEnd = nullptr;
    CButton* m_btnSkip = nullptr;
    CButton* m_btnUseWonder = nullptr;
    // The running battle, or the fixed map and countries.
    CEntityBattle* m_battle = nullptr;
    CEntityMap* m_map = nullptr;
    CEntityCountry* m_countries = nullptr;
};
