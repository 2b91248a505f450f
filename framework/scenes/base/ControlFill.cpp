/*
 * Helpers for filling, animating and searching a form's controls, which let panels with different
 * layouts share code. The setters cast to the kind they need and skip whatever does not match; the
 * look-ups walk down to a child or up to the enclosing row.
 */
#include "framework/scenes/base/ControlFill.h"

#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"

void ShowElement(CElement* element, bool shown)
{
    if (element)
        element->SetVisible(shown);
}

void ShowTextKeyOn(CElement* label, const std::string& key)
{
    // Done before the cast, so an element of another kind becomes visible even though it gets no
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
    // The image control is given null for an empty name, which is how a picture is taken away.
    if (auto* control = dynamic_cast<CImage*>(image))
        control->SetImage(name.empty() ? nullptr : name.c_str());
}

void SetTextureOf(CElement* image, const std::string& file)
{
    if (auto* control = dynamic_cast<CImage*>(image))
        control->SetTexture(file);
}

void PlayOnce(CAnimation* animation)
{
    if (!animation)
        return;
    // The reset comes before the play, so an animation that has already run starts from its
    // beginning again.
    animation->Show();
    animation->Reset();
    animation->Play();
}

CElement* FindIn(CElement* parent, const char* id)
{
    return parent ? parent->FindChild(id) : nullptr;
}

int RowIndexOf(CElement* control)
{
    // Begins with the control itself and stops at the nearest row, so in a list within a list the
    // inner index is returned.
    for (CElement* part = control; part; part = part->GetParent())
        if (auto* row = dynamic_cast<CRepeaterItem*>(part))
            return row->GetIndex();
    return -1;
}
