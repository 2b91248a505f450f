#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <vector>

class CRepeater;
class CUnitCountry;
struct PrincessSetting;

// "SceneSelectPrincess": the corps' princesses whose linked general is not in the corps, and the
// placement command (12) of the chosen one in the city selected on the battle map. A princess
// placed already can be chosen but not placed again; without a player's country the list is
// shown read-only.
class CSceneSelectPrincess : public CSceneFormBase {
public:
    CSceneSelectPrincess() : CSceneFormBase("SceneSelectPrincess") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // A touch outside the pop-up is swallowed.
    bool OnTouchOutsideForm(CKernel*) override { return true; }

    const std::vector<const PrincessSetting*>& GetCandidates() const { return m_candidates; }
    int GetSelected() const { return m_selected; }
    void Select(int index);
    // Places the selected princess when the country's check passes; otherwise tells why.
    void Place();

private:
    static void GuiEvent_OnBtnSelect(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillRow(int index, const PrincessSetting& princess);
    bool IsPlaced(int index) const;
    // The text key telling why the selected princess cannot be placed; null when she can.
    const char* RefusalOf() const;
    void ShowRefusal(const char* key);

    std::vector<const PrincessSetting*> m_candidates;
    int m_selected = -1;
    CUnitCountry* m_player = nullptr;
    CRepeater* m_list = nullptr;
    CElement* m_ok = nullptr;
};
