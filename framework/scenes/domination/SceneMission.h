#pragma once

#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/domination/DominationSupport.h"

#include <array>
#include <cstdint>
#include <vector>

class CGeneral;
class CLabel;

// "SceneMission": the mission of a domination city. Up to four boxes take the generals sent (as
// many as the mission's seats), chosen through "SceneSelectGeneral"; the three targets show what
// the chosen generals reach, red below the target and green from it, with the reward they would
// bring. "btn_ok" sends them once every seat is filled. A running mission shows its generals and
// the time left, and the screen closes when the time is up. Argument: the city id.
class CSceneMission : public CSceneFormBase, public CSceneDominationSupport {
public:
    static constexpr int kBoxCount = 4;
    static constexpr uint32_t kBelowTarget = 0xff0000ffu;
    static constexpr uint32_t kTargetReached = 0xff00ff00u;

    CSceneMission() : CSceneFormBase("SceneMission") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;

    // The box (0..kBoxCount-1) that takes the chooser's answer; -1 for none.
    void ChooseFor(int box);
    // The general in the box chosen for (ignored while none is waiting for one).
    void PlaceGeneral(CGeneral* general);
    void RemoveGeneral(int box);
    // Sends the chosen generals; false (the screen stays) when the mission refuses them.
    bool Send();

    const std::vector<int>& GetChosenGenerals() const { return m_chosen; }
    CGeneral* GetBoxGeneral(int box) const { return m_boxGenerals[size_t(box)]; }

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAddGeneral(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDelGeneral(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAbilityTip(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void Event_OnSelectGeneral(CKernel* kernel, const char* name, intptr_t argument, void* scene);
    void Fill();
    void RefreshBox(int box);
    void Refresh();
    void ShowLeftTime(int64_t seconds);
    void ShowTarget(const char* boxId, int value, int target, const std::string& icon);
    int BoxOf(const CElement* control) const;
    // Seats beyond the boxes are never shown.
    int VisibleBoxes() const;

    CLabel* m_leftTime = nullptr;
    // The count-down's second on show; -1 while the label shows something else.
    int64_t m_shownSeconds = -1;
    std::array<CElement*, kBoxCount> m_boxes{};
    std::array<CGeneral*, kBoxCount> m_boxGenerals{};
    // The box waiting for the chooser's answer; -1 while none is.
    int m_waitingBox = -1;
    std::vector<int> m_chosen;
};
