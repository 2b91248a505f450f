/*
 * Finds the texts of a form that do not fit where they are drawn. TextFitFaults walks the visible
 * elements from the root down and gathers a sentence for each fault, so an empty list means none
 * was found. Labels are measured against their own box and then against neighbouring pictures and
 * buttons, captions against their button's width. The form must be laid out beforehand, because
 * positions and text sizes are read as they stand.
 */
#include "tests/framework/scenes/gl2/TextFit.h"

#include "core/text/rkText.h"
#include "gui/controls/Button.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"

#include <sstream>

namespace {

// Half a unit of slack for the rounding of glyph advances.
constexpr float kSlack = 0.5f;

struct TextBox {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

bool Overlap(const TextBox& a, const GuiRect& b)
{
    // Boxes that merely touch do not count. For a text ending at x 100, an icon starting at 99.8
    // is beside it, while one starting at 99 overlaps it.
    return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

// A sibling as wide as the text or wider lies behind it (a row's stripe, a plate, a picture the
// text is written on), not beside it.
bool Spans(const GuiRect& outer, const TextBox& inner)
{
    // Only the horizontal extent is compared, with the slack allowed at both ends; height plays no
    // part.
    return inner.x + kSlack >= outer.x && inner.x + inner.w <= outer.x + outer.w + kSlack;
}

std::string Describe(const CElement& element, const std::string& text)
{
    return "\"" + element.GetId() + "\" (\"" + text + "\")";
}

// The key of a looked-up text, else the literal one.
std::string LabelText(const CLabel& label)
{
    return label.GetText().empty() ? label.GetString() : label.GetText();
}

// Where the label draws its text, in layout units.
TextBox TextOf(const CLabel& label)
{
    const GuiRect& box = label.GetAbsoluteRect();
    // The box's top left corner holds for a text without alignment flags. Centred in a box at x 20
    // and 100 wide, a text 60 wide starts at 40, and one 120 wide starts at 10, sticking out on
    // both sides.
    TextBox text{box.x, box.y, label.GetTextWidth(), label.GetTextHeight()};
    const int flags = label.GetTextFlags();
    if (flags & kTextAlignCenter)
        text.x += (box.w - text.w) / 2;
    else if (flags & kTextAlignRight)
        text.x += box.w - text.w;
    if (flags & kTextAlignMiddle)
        text.y += (box.h - text.h) / 2;
    else if (flags & kTextAlignBottom)
        text.y += box.h - text.h;
    return text;
}

// An icon or a button among the label's siblings that covers part of its text.
const CElement* CoveringSibling(const CLabel& label, const TextBox& text)
{
    const CElement* parent = label.GetParent();
    // A label without a parent has no siblings, so the loop ends at once.
    for (const CElement* sibling = parent ? parent->GetFirstChild() : nullptr; sibling; sibling = sibling->GetNextSibling()) {
        if (sibling == &label || !sibling->IsVisible())
            continue;
        if (!dynamic_cast<const CImage*>(sibling) && !dynamic_cast<const CButton*>(sibling))
            continue;
        const GuiRect& rect = sibling->GetAbsoluteRect();
        if (rect.w > 0 && rect.h > 0 && Overlap(text, rect) && !Spans(rect, text))
            return sibling;
    }
    return nullptr;
}

void CheckLabel(const CLabel& label, std::vector<std::string>& faults)
{
    // A text without width draws nothing that could be cut off or covered.
    if (label.GetTextWidth() <= 0)
        return;
    const std::string content = LabelText(label);
    const GuiRect& box = label.GetAbsoluteRect();
    const TextBox text = TextOf(label);
    std::ostringstream fault;
    // A label reports one fault at most. A wrapping text is measured by its height, any other by
    // its width, and siblings are looked at only when that measure fits.
    if (label.BreaksWords() && text.h > box.h + kSlack)
        fault << Describe(label, content) << " wraps to " << text.h << " units in a box " << box.h << " high";
    else if (!label.BreaksWords() && text.w > box.w + kSlack)
        fault << Describe(label, content) << " is " << text.w << " units wide in a box " << box.w << " wide";
    else if (const CElement* sibling = CoveringSibling(label, text))
        fault << Describe(label, content) << " runs under \"" << sibling->GetId() << "\"";
    if (!fault.str().empty())
        faults.push_back(fault.str());
}

void CheckButton(const CButton& button, std::vector<std::string>& faults)
{
    const rkText* caption = button.GetCaption();
    if (!caption || caption->GetGlyphCount() == 0)
        return;
    // The caption is measured in scaled units and the button in layout units, hence the division:
    // 150 at a UI scale of 1.5 is 100. Only the first line is measured.
    const float width = caption->GetLineWidth(0, false) / CGuiManager::GetUIScale();
    const GuiRect& box = button.GetAbsoluteRect();
    if (width > box.w + kSlack) {
        std::ostringstream fault;
        fault << Describe(button, button.GetText()) << " is " << width << " units wide on a button " << box.w << " wide";
        faults.push_back(fault.str());
    }
}

void Walk(const CElement& element, std::vector<std::string>& faults)
{
    // A hidden element ends the walk for its whole branch, so visible children under it are not
    // checked either.
    if (!element.IsVisible())
        return;
    if (const auto* label = dynamic_cast<const CLabel*>(&element))
        CheckLabel(*label, faults);
    if (const auto* button = dynamic_cast<const CButton*>(&element))
        CheckButton(*button, faults);
    // Labels and buttons are walked into as well, since they may hold elements of their own.
    for (const CElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        Walk(*child, faults);
}

} // namespace

std::vector<std::string> TextFitFaults(const CElement& form)
{
    std::vector<std::string> faults;
    Walk(form, faults);
    return faults;
}
