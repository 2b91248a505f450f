/*
 * Null-tolerant helpers that fill and search a form's controls: the setters check the control's
 * kind with dynamic_cast, which gives null for a null or unsuitable element, and then do nothing.
 */
#include "framework/scenes/ControlFill.h"

#include "gui/Image.h"
#include "gui/Label.h"
#include "gui/Repeater.h"

void ShowElement(CElement* element, bool shown)
{
    if (element)
        element->SetVisible(shown);
}

void ShowTextKeyOn(CElement* label, const std::string& key)
{
    // Made visible before the cast, so an element that is not a label is still shown, without new
    // text.
    ShowElement(label, true);
    if (auto* control = dynamic_cast<CLabel*>(label))
        control->SetText(key);
}

void SetLabelOf(CElement* label, const std::string& text)
{
    if (auto* control = dynamic_cast<CLabel*>(label))
        control->SetString(text);
}

void SetImageOf(CElement* image, const std::string& name)
{
    // An empty name is passed on as a null pointer, not as an empty string.
    if (auto* control = dynamic_cast<CImage*>(image))
        control->SetImage(name.empty() ? nullptr : name.c_str());
}

void SetTextureOf(CElement* image, const std::string& file)
{
    if (auto* control = dynamic_cast<CImage*>(image))
        control->SetTexture(file);
}

CElement* FindIn(CElement* parent, const char* id)
{
    return parent ? parent->FindChild(id) : nullptr;
}

int RowIndexOf(CElement* control)
{
    // The walk starts at the control itself, so a row passed in gives its own index. With nested
    // lists the innermost row answers.
    for (CElement* part = control; part; part = part->GetParent())
        if (auto* row = dynamic_cast<CRepeaterItem*>(part))
            return row->GetIndex();
    return -1;
}
