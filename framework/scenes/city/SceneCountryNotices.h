#pragma once

#include "framework/scenes/city/CountryPopup.h"

#include <string>
#include <utility>

class CUnitCountry;

// A notice about a country of the battle, closed with "btn_ok". While the computer plays the
// player's country ("PlayMode" not 0) it goes on by itself after a while.
class CSceneCountryNotice : public CSceneCountryPopup {
public:
    static constexpr float kAutoContinueSeconds = 2.0f;

    bool Init(CKernel* kernel) override;
    // The country the notice is about.
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;

    // Closes the notice and goes on with what follows it.
    virtual void Continue() = 0;

protected:
    CSceneCountryNotice(std::string name, const char* formId) : CSceneCountryPopup(std::move(name)), m_formId(formId) {}

    // The notice's text, the header shown.
    virtual void FillNotice(CUnitCountry& country) = 0;
    CUnitCountry* Country() const { return m_pCountry; }

private:
    static void GuiEvent_OnBtnOk(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const char* m_formId = nullptr;
    CUnitCountry* m_pCountry = nullptr;
    float m_timer = 0.0f;
};

// "SceneCountryEnterWar": a country has entered the war. Going on announces the next country
// due to enter, or else now and then offers envoys to one that has yet to.
class CSceneCountryEnterWar : public CSceneCountryNotice {
public:
    CSceneCountryEnterWar() : CSceneCountryNotice("SceneCountryEnterWar", "form_country_enterwar") {}

    bool OnBack(CKernel* kernel) override;
    void Continue() override;

private:
    void FillNotice(CUnitCountry& country) override;
};

// "SceneCountryDefeated": a country has been defeated. In a two-player battle the end of the game
// follows it.
class CSceneCountryDefeated : public CSceneCountryNotice {
public:
    CSceneCountryDefeated() : CSceneCountryNotice("SceneCountryDefeated", "form_country_defeated") {}

    void Continue() override;

private:
    void FillNotice(CUnitCountry& country) override;
};
