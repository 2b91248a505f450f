/*
 * Shared helpers for pop-ups about a country: they find the country in the running battle, open or
 * dismiss the form, and show refusals and amounts. OpenOver dismisses the scene itself when it
 * returns false, so its caller must not go on to use the form.
 */
#include "framework/scenes/city/CountryPopup.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <cstdlib>
#include <string>

namespace {

constexpr float kCountSeconds = 0.5f;

} // namespace

CUnitCountry* CSceneCountryPopup::BattleCountry(const CVarSet& args, int index) const
{
    CEntityBattle* battle = FindBattle(GetKernel());
    // The pointer from the arguments is only looked up in the battle's list, not dereferenced
    // here; the country returned comes from that list.
    const auto* wanted = static_cast<const CUnitCountry*>(args.GetPointer(index));
    const CEntityCountry* countries = battle ? &battle->GetWorld().countries : nullptr;
    const int at = countries && wanted ? countries->GetCountryIndex(wanted) : -1;
    if (at < 0) {
        LogWarning("%s: the country asked for is not in the running battle, nothing opens", GetName().c_str());
        return nullptr;
    }
    return countries->GetCountry(at);
}

CUnitCountry* CSceneCountryPopup::PlayerCountry() const
{
    return FindPlayerCountry(GetKernel());
}

bool CSceneCountryPopup::OpenOver(const char* formId, const CUnitCountry* country)
{
    if (country && LoadForm(formId, true))
        return true;
    Dismiss();
    return false;
}

void CSceneCountryPopup::Dismiss()
{
    if (IsClosing())
        return;
    if (GetForm())
        ShowForm(false);
    GetKernel()->CloseSceneInstance(this);
}

void CSceneCountryPopup::ShowRefusal(const char* textKey)
{
    CElement* refused = GetForm() ? GetControl<CElement>("lbl_refused") : nullptr;
    if (!refused)
        return;
    refused->SetText(textKey);
    refused->SetVisible(true);
}

void SetAmountOf(CElement* label, int amount)
{
    if (auto* text = dynamic_cast<CLabel*>(label))
        text->SetString(std::to_string(amount));
}

int AmountOf(const CElement* label)
{
    // The label's text is the only store of the number. Text that does not start with a number
    // reads as 0, as does an element that is not a label.
    const auto* text = dynamic_cast<const CLabel*>(label);
    return text ? std::atoi(text->GetString().c_str()) : 0;
}

void CountLabelTo(CKernel* kernel, CElement* label, int amount)
{
    if (!label)
        return;
    CGUIActionManager* actions = kernel->GetActionManager();
    if (!actions) {
        SetAmountOf(label, amount);
        return;
    }
    // Counting starts from the number now shown, even in the middle of an earlier count, whose
    // action is then removed so that two do not write to one label.
    const int from = AmountOf(label);
    actions->RemoveActionsFromTarget(label);
    // As t goes from 0 to 1 the number moves evenly: from 100 to 300, t = 0.25 shows 300 - 0.75 *
    // 200 = 150. The action holds the bare label pointer.
    actions
        ->CreateCallFuncInterval(
            [label, from, amount](float t) { SetAmountOf(label, int(float(amount) - (1.0f - t) * float(amount - from))); },
            kCountSeconds)
        ->Run(label);
}
