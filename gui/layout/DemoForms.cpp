/*
 * Fills and animates the demo forms by looking controls up by id and casting them to the type
 * expected. A null form, or one without the control, is left as it is. The pop-up's motion is
 * composed of nested actions run on its window, while the fill functions write straight into their
 * controls.
 */
#include "gui/layout/DemoForms.h"

#include "gui/controls/EditBox.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/SlideList.h"
#include "gui/controls/TextBox.h"
#include "gui/actions/UIActionEase.h"
#include "gui/actions/UIActionSpawn.h"
#include "gui/actions/UIActionTween.h"

#include <string>

CUIAction* RunDemoPopupSlideIn(CGUIActionManager& actions, CElement* form)
{
    CElement* window = form ? form->FindChild("gb_window") : nullptr;
    if (!window)
        return nullptr;
    actions.RemoveActionsFromTarget(window);
    // From just above the top edge of the screen to where the layout put it.
    const float rest = window->GetY();
    // Cancels the window's screen position, then goes up by its height. With rest 60, absolute y
    // 160 and height 300 this is -300 - 160 + 60 = -400: the window's top is then at -300 on the
    // screen and its bottom edge at 0.
    const float above = -window->GetArrangedSize().h - window->GetAbsoluteRect().y + rest;
    auto* drop = actions.Create<CUIEaseBackOut>();
    drop->InitWithAction(actions.CreateMoveY(kDemoSlideInSeconds, above, rest));
    // The fade runs beside the drop and takes half its time, so the window is opaque before it
    // comes to rest.
    CUIAction* slide = actions.CreateSpawn(drop, actions.CreateFade(0, 255, false, kDemoSlideInSeconds / 2));
    slide->Run(window);
    return slide;
}

void FillDemoList(CElement* form, int rows)
{
    auto* repeater = form ? dynamic_cast<CRepeater*>(form->FindChild("rp_rows")) : nullptr;
    if (!repeater)
        return;
    // Must come before the loop, which fetches each row by index.
    repeater->SetItemCount(rows);
    const std::string name = CGuiManager::LookupText("txt_demo_list_row");
    for (int i = 0; i < rows; ++i) {
        if (auto* label = dynamic_cast<CLabel*>(repeater->GetItem(i)->FindChild("lbl_row")))
            label->SetString(name + " " + std::to_string(i + 1));
    }
}

void FillDemoValues(CElement* form)
{
    if (auto* log = form ? dynamic_cast<CTextBox*>(form->FindChild("txt_log")) : nullptr) {
        // The log is not cleared first, so a second call adds the same lines again.
        for (const char* key : {"txt_demo_log_1", "txt_demo_log_2", "txt_demo_log_3", "txt_demo_log_4"})
            log->AddLine(CGuiManager::LookupText(key));
    }
    // The hex escape ends at "l" because that is no hex digit; a letter from a to f there would be
    // read as part of it.
    if (auto* name = form ? dynamic_cast<CEditBox*>(form->FindChild("edt_name")) : nullptr)
        name->SetText("Marshal\xC3\x89lise"); // a two-byte letter among them
}

void FillDemoSlides(CElement* form, int cards)
{
    auto* list = form ? dynamic_cast<CSlideList*>(form->FindChild("sl_cards")) : nullptr;
    if (!list)
        return;
    const std::string name = CGuiManager::LookupText("txt_demo_list_row");
    const char* emblems[] = {"icon_swords.png", "icon_medal.png", "icon_gold.png"};
    for (int i = 0; i < cards; ++i) {
        const int unit = list->AddUnit(true);
        list->AddUnitImage(unit, "win_background.png", {0, 0, 220, 300}, GUI_DRAW_EXTEND);
        // The emblems repeat in threes: card index 3 gets the same picture as index 0.
        list->AddUnitImage(unit, emblems[i % 3], {70, 70, 80, 80}, GUI_DRAW_STRETCH);
        list->AddUnitText(unit, "font_text_4", name + " " + std::to_string(i + 1), {10, 200, 200, 60}, 5, false);
    }
    list->SlideTo(0, true);
}
