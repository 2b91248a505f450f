/*
 * Stateless helpers for form code: saving the headquarters, writing and tinting prices, setting
 * text keys and placing one element relative to another. The element helpers look at the control's
 * real class at run time where the call needs a label or a button.
 */
#include "framework/scenes/headquarters/HeadquartersCommon.h"

#include "framework/game/Game.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Button.h"
#include "gui/controls/Label.h"
#include "gui/elements/Element.h"

#include <string>

void SaveHeadquarters(CKernel* kernel)
{
    // Save logs what it could not write.
    if (CEntityHeadquarters* headquarters = kernel ? CGame(*kernel).GetHeadquarters() : nullptr)
        (void)headquarters->Save();
}

void ShowPrice(CElement* label, int price, bool covered)
{
    SetLabelOf(label, std::to_string(price));
    // Only a CLabel takes a text colour, and dynamic_cast gives null for a null label or another
    // kind of element, so those skip the colour.
    if (auto* text = dynamic_cast<CLabel*>(label))
        text->SetTextColor(covered ? kPriceCovered : kPriceShort);
}

void TintPrice(CElement* price, bool covered)
{
    if (price)
        price->SetColor(covered ? kPriceCovered : kPriceShort);
}

void SetTextKeyOf(CElement* control, const std::string& key)
{
    if (auto* label = dynamic_cast<CLabel*>(control))
        label->SetText(key);
    else if (auto* button = dynamic_cast<CButton*>(control))
        button->SetText(key);
}

void PlaceAtMarginOf(CElement* element, const CElement* anchor, float left, float top)
{
    if (!element || !anchor)
        return;
    // The margin is a copy, so the anchor stays where it is, and its right and bottom are carried
    // over unchanged. An anchor at left 10, top 5 with offsets 3 and 4 puts the element at 13 and
    // 9.
    GuiThickness margin = anchor->GetMargin();
    margin.left += left;
    margin.top += top;
    element->SetMargin(margin);
}
