/*
 * Applies scale, colour, brightness and grey to an element and to its children or whole subtree.
 * The effects build on one another: SetGrayTree hands labels to SetBrightnessTree, which works out
 * a new colour and hands it to SetColorTree. Each function ignores a null element.
 */
#include "gui/elements/UITools.h"

#include "gui/elements/Element.h"
#include "gui/controls/Image.h"
#include "gui/controls/ImageSprites.h"
#include "gui/controls/Label.h"
#include "utility/Assert.h"

#include <algorithm>

namespace {

float SizeOrZero(float size)
{
    return IsSizeUnset(size) ? 0 : size;
}

} // namespace

void _set_scacle_tree(CElement* element, int anchor, float newScale)
{
    if (!element)
        return;
    const float oldScale = element->GetScaleX();
    // The margins below are divided by the old scale, so it must be above zero.
    RK_ASSERT(oldScale > 0);
    const float d = newScale - oldScale;
    const float w = SizeOrZero(element->GetWidth());
    const float h = SizeOrZero(element->GetHeight());
    float dx = 0;
    float dy = 0;
    // The move takes back the growth on the anchored side: scaling 200 x 100 from 1 to 1.5 with
    // anchor 3 gives d = 0.5, dx = -100 and dy = -50, so the bottom right corner stays put.
    switch (anchor) {
    case 1:
        dy = -d * h;
        break;
    case 2:
        dx = -d * w;
        break;
    case 3:
        dx = -d * w;
        dy = -d * h;
        break;
    case 4:
        dx = -d * w / 2;
        dy = -d * h;
        break;
    case 5:
        dy = -d * h / 2;
        break;
    default:
        break;
    }
    element->SetScale(newScale, newScale);
    for (CElement* child = element->GetFirstChild(); child; child = child->GetNextSibling()) {
        child->SetScale(newScale, newScale);
        GuiThickness margin = child->GetMargin();
        // Keeps a child's offset in proportion: a left margin of 10 becomes 15 when the scale goes
        // from 1 to 1.5.
        margin.left = margin.left * newScale / oldScale;
        margin.top = margin.top * newScale / oldScale;
        child->SetMargin(margin);
    }
    element->Move(dx, dy);
}

void SetColorTree(CElement* element, uint32_t color, bool wholeSubtree)
{
    if (!element)
        return;
    if (wholeSubtree) {
        for (CElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
            SetColorTree(child, color, true);
    }
    if (auto* label = dynamic_cast<CLabel*>(element))
        label->SetTextColor(color);
    else
        element->SetColor(color);
}

void SetBrightnessTree(CElement* element, float factor)
{
    if (!element)
        return;
    const uint32_t color = element->GetColor();
    const float old = element->GetBrightness();
    const float clamped = std::clamp(factor, 0.0f, 1.0f);
    // Undoes the old factor before applying the new one, so that repeated calls do not darken
    // further: 200 at factor 0.5 becomes 100, and a later factor of 1 finds 100 / 0.5 = 200 again.
    const auto channel = [&](int shift) {
        const float channel = static_cast<float>(GuiColorChannel(color, shift));
        // A colour taken to black cannot be recovered; it is kept as it is.
        const int recovered = old > 0 ? std::min(255, static_cast<int>(channel / old)) : static_cast<int>(channel);
        return static_cast<int>(static_cast<float>(recovered) * clamped);
    };
    element->SetBrightness(factor);
    // One colour, worked out from this element with its alpha kept, replaces the colours of the
    // whole subtree.
    SetColorTree(element, PackGuiColor(channel(0), channel(8), channel(16), GuiColorChannel(color, 24)), true);
}

void SetGrayTree(CElement* element, bool gray, bool wholeSubtree)
{
    if (!element)
        return;
    if (wholeSubtree) {
        for (CElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
            SetGrayTree(child, gray, true);
    }
    if (auto* image = dynamic_cast<CImage*>(element))
        image->SetGray(gray);
    else if (dynamic_cast<CLabel*>(element))
        SetBrightnessTree(element, gray ? 0.5f : 1.0f);
}
