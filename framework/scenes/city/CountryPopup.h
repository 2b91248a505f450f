#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CElement;
class CUnitCountry;

// The pattern of the battle's pop-ups about a country: the country comes as a pointer argument
// and must be one of the running battle's countries, and the player's country acts on it. A
// pointer the battle does not hold (the battle ended or was started anew since) opens nothing:
// the pop-up closes at once.
class CSceneCountryPopup : public CSceneFormBase {
public:
    bool Exit(CKernel*) override { return true; }

protected:
    using CSceneFormBase::CSceneFormBase;

    // The running battle's country the argument points to; null (logged) when the battle holds
    // no such country or there is no battle.
    CUnitCountry* BattleCountry(const CVarSet& args, int index) const;
    // The player's country of the running battle; null in a battle the computer plays alone.
    CUnitCountry* PlayerCountry() const;
    // Loads the form centred; false, with the pop-up closed, when the country is missing or the
    // form does not load.
    [[nodiscard]] bool OpenOver(const char* formId, const CUnitCountry* country);
    // Hides the form and closes the pop-up, once.
    void Dismiss();
    // The form's "lbl_refused" tells why the battle refused what the player asked.
    void ShowRefusal(const char* textKey);
};

// Shows the amount as a label's whole number.
void SetAmountOf(CElement* label, int amount);

// The integer a label shows, 0 when it shows none.
int AmountOf(const CElement* label);

// Counts the label's number from what it shows up or down to the amount over half a second.
void CountLabelTo(CKernel* kernel, CElement* label, int amount);
