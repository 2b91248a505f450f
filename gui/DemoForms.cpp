/*
 * Drives the demo forms: one function slides a pop-up's window in from above, the other fills a
 * list with numbered rows. Both do nothing when the form or the named child is missing.
 */
#include "gui/DemoForms.h"

#include "gui/GUIActionManager.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "gui/Repeater.h"
#include "gui/UIActionEase.h"
#include "gui/UIActionSpawn.h"
#include "gui/UIActionTween.h"

#include <string>

CUIAction* RunDemoPopupSlideIn(CGUIActionManager& actions, CElement* form)
{
    CElement* window = form ? form->FindChild("gb_window") : nullptr;
    if (!window)
        return nullptr;
    // Actions left from an earlier run would move the window against the new ones.
    actions.RemoveActionsFromTarget(window);
    // From just above the top edge of the screen to where the layout put it.
    const float rest = window->GetY();
    // The absolute position less the resting one is the parent's offset. With height 200, absolute
    // y 150 and rest 50 this gives -300: the parent starts at 100, so the window's bottom edge
    // sits at 0.
    const float above = -window->GetArrangedSize().h - window->GetAbsoluteRect().y + rest;
    auto* drop = actions.Create<CUIEaseBackOut>();
    drop->InitWithAction(actions.CreateMoveY(kDemoSlideInSeconds, above, rest));
    // The fade runs beside the drop and is complete at half its time.
    CUIAction* slide = actions.CreateSpawn(drop, actions.CreateFade(0, 255, false, kDemoSlideInSeconds / 2));
    slide->Run(window);
    return slide;
}

void FillDemoList(CElement* form, int rows)
{
    auto* repeater = form ? dynamic_cast<CRepeater*>(form->FindChild("rp_rows")) : nullptr;
    if (!repeater)
        return;
    repeater->SetItemCount(rows);
    const std::string name = CGuiManager::LookupText("txt_demo_list_row");
    for (int i = 0; i < rows; ++i) {
        if (auto* label = dynamic_cast<CLabel*>(repeater->GetItem(i)->FindChild("lbl_row")))
            label->SetString(name + " " + std::to_string(i + 1));
    }
}
