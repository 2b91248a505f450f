/*
 * Colours a price by whether it can be paid, and saves the headquarters if there is one. The
 * kernel is dereferenced without a check, so it must not be null.
 */
#include "framework/scenes/headquarters/HeadquartersPanels.h"

#include "framework/game/Game.h"
#include "framework/progress/EntityHeadquarters.h"
#include "gui/elements/Element.h"

void ShowPrice(CElement* label, bool affordable)
{
    if (label)
        label->SetColor(affordable ? kPriceAffordable : kPriceRefused);
}

void SaveHeadquarters(CKernel* kernel)
{
    // Save logs what it could not write.
    if (CEntityHeadquarters* headquarters = CGame(*kernel).GetHeadquarters())
        (void)headquarters->Save();
}
