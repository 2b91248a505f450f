/*
 * Builds the tip rows once, on entry: the repeater is emptied and then given one item per tip
 * number, from which both the row's text key and its printed number are made.
 */
#include "framework/scenes/front/SceneHelp.h"

#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"

#include <string>

bool CSceneHelp::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    return true;
}

bool CSceneHelp::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_help", true))
        return true;
    auto* tips = GetControl<CRepeater>("rpt_tips");
    if (!tips)
        return true;
    // Emptied first so that the first item added is tip 1 and the banding starts on the right row.
    tips->SetItemCount(0);
    for (int number = 1; number <= kTipCount; ++number) {
        CRepeaterItem* item = tips->AddItems(1);
        // The 1st, 3rd, 5th ... rows go without the band.
        if ((number - 1) % 2 == 0) {
            if (CElement* band = item->FindChild("img_bg"))
                band->SetVisible(false);
        }
        // The keys run from "tips_1" to "tips_22"; raising kTipCount needs a text for each new
        // number.
        if (auto* text = dynamic_cast<CLabel*>(item->FindChild("lbl_tips")))
            text->SetText("tips_" + std::to_string(number));
        if (auto* label = dynamic_cast<CLabel*>(item->FindChild("lbl_tips_num")))
            label->SetString(std::to_string(number) + ".");
    }
    return true;
}
