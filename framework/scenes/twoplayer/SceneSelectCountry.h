#pragma once

#include "framework/scenes/base/SceneFormBase.h"

struct StageSetting;

// The host's choice of country for a two-player stage ("SceneSelectCountry"): one of the stage's
// two countries; OK opens the session for the stage and waits for a guest.
class CSceneSelectCountry : public CSceneFormBase {
public:
    CSceneSelectCountry() : CSceneFormBase("SceneSelectCountry") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // One argument: the stage id. A stage that is not a two-country stage closes the pop-up.
    bool OnEntry(const CVarSet& args) override;

    void Select(int index);
    void Host();
    int GetSelected() const { return m_selected; }

private:
    const StageSetting* m_stageSetting = nullptr;
    int m_selected = 0;
};
