/*
 * Shows a form and keeps its label fading in and out for as long as the form lives.
 */
#include "framework/scenes/base/SceneConnect.h"

#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "gui/elements/Element.h"

namespace {

constexpr float kPulseSeconds = 0.5f;

} // namespace

bool CSceneConnect::OnEntry(const CVarSet&)
{
    // Entry still succeeds when the form, label or action manager is missing; the screen just has
    // no pulse.
    if (!LoadForm("form_connect", true) || !GetForm())
        return true;
    CElement* text = GetControl<CElement>("lbl_text");
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!text || !actions)
        return true;
    // Two half-second fades, 50 to 255 and back, make a seamless one-second cycle.
    CUISequence* pulse = actions->CreateSequence(actions->CreateFade(50, 255, false, kPulseSeconds),
                                                 actions->CreateFade(255, 50, false, kPulseSeconds));
    actions->CreateRepeatForever(pulse)->Run(text);
    return true;
}
