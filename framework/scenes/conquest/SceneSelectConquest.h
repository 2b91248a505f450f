#pragma once

#include "framework/scenes/conquest/ConquestSave.h"
#include "framework/scenes/strategic/SceneFeatureMap.h"

class CRepeater;
class CRepeaterItem;
struct ConquerSetting;

// The entry of the conquest mode: the world map, and on the left one row per conquest with its
// picture. A tap on a row selects its conquest; its enter button opens the conquest's map, where the player chooses a country. "btn_load"
// continues the conquest's running battle; a damaged save is not offered, the player is told and
// may start anew from the conquest's map. "btn_report" opens the war course when there is one,
// "btn_reward" the selected conquest's achievements (marked while one waits to be claimed) and
// "btn_decoration" the country medals.
class CSceneSelectConquest : public CSceneFeatureMap {
public:
    // Message box ids.
    static constexpr int kDamagedSaveBox = 1;

    CSceneSelectConquest();
    ~CSceneSelectConquest() override;

    bool OnEntry(const CVarSet& args) override;

    // 0 while there is no conquest to select.
    int GetSelectedConquestId() const { return m_selectedId; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    ConquestSaveState GetSaveState() const { return m_saveState; }

    // Selects the open conquest with the id: its row and its save. False for an
    // id that is not listed or not open.
    bool SelectConquest(int conquestId);

protected:
    void InitScene(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnConquest(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEnter(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLoad(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnReport(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnReward(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDecoration(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void Event_OnAchievementsClosed(CKernel* kernel, const char* name, intptr_t argument, void* scene);

    void FillRow(CRepeaterItem& row, const ConquerSetting& conquest);
    // The rows slide: the selected one's name aside and its enter button out.
    void SlideRows(int selectedIndex);
    void UpdateLoadButton();

    CRepeater* m_rows = nullptr;
    int m_selectedId = 0;
    int m_selectedIndex = -1;
    ConquestSaveState m_saveState = ConquestSaveState::None;
    // The conquest whose damaged save the player was told about, so that it is told once.
    int m_damagedToldId = 0;
};
