/*
 * Lists the fortifications, describes the chosen one and orders it built on the area. It fills in
 * the steps of CSceneBuildList: rows, description, check, cost and command. Rows count from 0 and
 * fortification ids from 1, so the methods that take a row convert it through FortificationOf
 * first. Names, effects and costs are read for the country of Shown(), while the permission to
 * build is asked of Player().
 */
#include "framework/scenes/battlepopups/SceneBuildFortification.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

// Rows are fortifications 1..4.
int FortificationOf(int index)
{
    // Row 0 is fortification 1, whose picture is fortification_1.png.
    return index + 1;
}

} // namespace

bool CSceneBuildFortification::Init(CKernel* kernel)
{
    CSceneBuildList::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unit_feat_tip_trigger", ShowFeatTip);
    return true;
}

void CSceneBuildFortification::FillList()
{
    // The rows have to exist before RowPart can reach into them.
    List()->SetItemCount(kFortificationCount);
    for (int i = 0; i < kFortificationCount; ++i) {
        const int id = FortificationOf(i);
        if (auto* name = dynamic_cast<CLabel*>(FindIn(RowPart(i, "group_name"), "lbl_item_name")))
            name->SetText(NameKey(id));
        SetImageOf(RowPart(i, "img_item_fort"), FormatString("fortification_%d.png", id));
    }
}

void CSceneBuildFortification::ShowEntry(int index)
{
    const int id = FortificationOf(index);
    if (auto* name = dynamic_cast<CLabel*>(FindIn(Desc(), "lbl_fort_name")))
        name->SetText(NameKey(id));
    const FortificationSetting* fortification = Setting(id);
    // Without a settings row the entry stays listed as unavailable, and the return keeps the null
    // setting from being used below.
    if (!fortification) {
        LogError("SceneBuildFortification: fortification %d has no settings row", id);
        SetLabelOf(FindIn(Desc(), "lbl_fort_desc"), GetKernel()->GetText("unavailable"));
        return;
    }
    CVarSet values;
    // Shown() cannot be null here, because Setting returns null without a country.
    values.AddInt(Shown()->GetBuffValue(*fortification));
    // Fortification 2 takes the text fort_desc_2, and the buff value is filled into it.
    const std::string key = FormatString("fort_desc_%d", id);
    SetLabelOf(FindIn(Desc(), "lbl_fort_desc"), ParseParamString(GetKernel()->GetText(key.c_str()), values));
}

const FortificationSetting* CSceneBuildFortification::Setting(int id) const
{
    const CUnitCountry* country = Shown();
    return country ? country->GetContext().GetSettings().GetFortificationSetting(id) : nullptr;
}

std::string CSceneBuildFortification::NameKey(int id) const
{
    const FortificationSetting* fortification = Setting(id);
    return fortification ? fortification->name : std::string("unavailable");
}

CommandRefusal CSceneBuildFortification::Check(int index) const
{
    return Player()->CheckBuildFortification(FortificationOf(index), Area().GetID());
}

BuildCost CSceneBuildFortification::CostOf(int index) const
{
    const int id = FortificationOf(index);
    // An id without settings gets an empty cost and is never priced.
    if (!Setting(id))
        return {};
    const CUnitCountry::Cost cost = Shown()->GetFortificationCost(id);
    return {cost.material, cost.industry, 0};
}

bool CSceneBuildFortification::Carry(int index)
{
    // A command that was not issued returns false and announces no selection.
    if (!Issue(BattleCommand::FORTIFICATION, FortificationOf(index)))
        return false;
    FireSelectArea();
    return true;
}
