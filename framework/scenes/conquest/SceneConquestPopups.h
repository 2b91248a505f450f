#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CUnitCountry;

// Over the conquest map: the country the player tapped, with its camp; OK plays the conquest as
// that country (the map asks first when a save would be replaced). Arguments: the country
// (pointer) and the conquest id. A touch outside closes it.
class CSceneConquestCountry : public CSceneFormBase {
public:
    CSceneConquestCountry();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    bool OnTouchOutsideForm(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CUnitCountry* m_country = nullptr;
    int m_conquestId = 0;
};

// In a conquest battle: the event that befalls a country this round, with its picture, title,
// story and effect. Closing it goes on to the round's start for a country the player plays; in
// automatic play it closes itself after a few seconds. A country without an event this round
// opens nothing: the pop-up closes at once. Argument: the country (pointer).
class CSceneConquestEvent : public CSceneFormBase {
public:
    static constexpr float kAutoCloseSeconds = 3;

    CSceneConquestEvent();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void Close();

    CUnitCountry* m_country = nullptr;
    float m_elapsed = 0;
};
