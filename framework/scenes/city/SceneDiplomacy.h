#pragma once

#include "framework/scenes/city/CountryPopup.h"

class CRepeater;
class CUnitCountry;

// "SceneDiplomacy": the player's material and industry, and every computer country still in the
// war that is neutral or on the player's side, one row each, with what the player may do with
// it: assist an ally, declare war on a neutral or an ally, or send envoys to a country that has
// yet to enter the war. The rows follow the pop-ups' events. Without a player's country it
// opens nothing.
class CSceneDiplomacy : public CSceneCountryPopup {
public:
    // The window is laid out for this many rows; fewer rows shrink it by theirs and the padding.
    static constexpr int kLaidOutRows = 4;
    static constexpr float kRowHeight = 107.0f;
    static constexpr float kListPadding = 17.0f;

    CSceneDiplomacy() : CSceneCountryPopup("SceneDiplomacy") {}

    bool Init(CKernel* kernel) override;
    // The player's country and the battle's id ("BattleIdent").
    bool OnEntry(const CVarSet& args) override;

    // The row listing the country, null when it is not listed.
    CElement* RowOf(const CUnitCountry& country, const char* buttonId = "btn_declarewar") const;
    int GetRowCount() const;

private:
    // -1 when no row's button carries the country.
    int RowIndexOf(const CUnitCountry& country, const char* buttonId) const;
    void FillHeader();
    void FillList();
    void FillRow(int index, CUnitCountry& country);
    // The player's two values count to the stock.
    void CountPlayerAssets();

    static void GuiEvent_OnBtnAssistance(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDeclareWar(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAgreement(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnEventDeclareWar(CKernel* kernel, const char* name, intptr_t argument, void* userData);
    static void OnEventAssistance(CKernel* kernel, const char* name, intptr_t argument, void* userData);
    static void OnEventAgreement(CKernel* kernel, const char* name, intptr_t argument, void* userData);

    int m_battleIdent = 0;
    CUnitCountry* m_pPlayerCountry = nullptr;
    CRepeater* m_list = nullptr;
    CElement* m_scroll = nullptr;
};
