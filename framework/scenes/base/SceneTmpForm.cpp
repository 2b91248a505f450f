/*
 * Runs the slide and fade animations between stacked pop-ups and keeps their gold and medal
 * counters up to date. OpenSceneAnimated opens the new screen first, then sends the old form out
 * and the new one in; OnBack closes the top screen and brings the one below back. Both reach a
 * form's parts by id through helpers that accept null, so a screen without these parts simply
 * appears unanimated. The counters get their numbers in OnFormLoaded, and after that
 * OnAssetChanged counts from the number on the label to the property's value.
 */
#include "framework/scenes/base/SceneTmpForm.h"

#include "gui/controls/BlurryBox.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionEase.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Var.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Where a title slides in from, and where a title that makes way for a new pop-up goes.
constexpr float kTitleAbove = -65.0f;
constexpr float kTitleLeaveTo = -30.0f;

CElement* DirectChild(const CElement* form, const char* id)
{
    // A null form gives a null part, so callers can pass the result of FormOf on without a check.
    return form ? form->GetChild(id) : nullptr;
}

// The screen below takes its place again: its title slides down and its body shows.
void SlideBackIn(CGUIActionManager& actions, CElement* form)
{
    CElement* body = DirectChild(form, "tmp_body");
    // Without a "tmp_body" the form does not follow the convention, and its title is left alone
    // too.
    if (!body)
        return;
    if (CElement* title = DirectChild(form, "tmp_title"))
        actions.CreateMoveY(0.2f, kTitleAbove, 0.0f)->Run(title);
    const float y = body->GetY();
    // The move runs from y to y, so the body fades in at the place it already has.
    actions.CreateSequence(actions.CreateFade(0, 255, false, 0.01f), actions.CreateMoveY(0.01f, y, y))->Run(body);
}

// Only the body's opacity changes, not its place, which is why SlideBackIn can read the body's
// current y and show it there again.
void SlideOut(CGUIActionManager& actions, CElement* form)
{
    CElement* body = DirectChild(form, "tmp_body");
    if (!body)
        return;
    if (CElement* title = DirectChild(form, "tmp_title"))
        actions.CreateMoveY(0.1f, 0.0f, kTitleLeaveTo)->Run(title);
    actions.CreateFade(255, 0, false, 0.01f)->Run(body);
}

// The body ends 2 units below its laid-out place, where the bounce leaves it.
void SlideIn(CGUIActionManager& actions, CElement* form)
{
    CElement* body = DirectChild(form, "tmp_body");
    if (!body)
        return;
    // The layout has to come before y is read, because every position of the bounce below is an
    // offset from it.
    CForm::UpdateLayout(form);
    const float y = body->GetY();
    if (CElement* title = DirectChild(form, "tmp_title")) {
        // The title drops from -65 past its place to 5, swings back to -2 and rests at 0, 0.4
        // seconds in all.
        CVarSet steps;
        steps.AddPointer(actions.CreateMoveY(0.2f, kTitleAbove, 5.0f));
        steps.AddPointer(actions.CreateMoveY(0.1f, 5.0f, -2.0f));
        steps.AddPointer(actions.CreateMoveY(0.1f, -2.0f, 0.0f));
        actions.CreateSequenceList(steps)->Run(title);
    }
    // With y = 100 the body rises from 135 to 95 in 0.15 seconds, then settles at 102 in another
    // 0.1.
    CUISequence* bounce =
        actions.CreateSequence(actions.CreateMoveY(0.15f, y + 35.0f, y - 5.0f), actions.CreateMoveY(0.1f, y - 5.0f, y + 2.0f));
    actions.CreateEaseSineIn(bounce)->Run(body);
    // The backdrop is optional and may sit at a deeper level, hence FindChild; an element of
    // another type is skipped by the cast.
    if (auto* blur = dynamic_cast<CBlurryBox*>(form->FindChild("blur_main"))) {
        blur->built = false;
        actions.CreateFade(0, 255, false, 0.2f)->Run(blur);
    }
}

CElement* FormOf(const CSceneBase* scene)
{
    const auto* screen = dynamic_cast<const CSceneFormBase*>(scene);
    return screen ? screen->GetForm() : nullptr;
}

} // namespace

// Works back from the target: from 100 to 250 at t = 0.5 gives 250 - 0.5 * 150 = 175. At t = 1 the
// difference drops out. The cast cuts fractions off toward zero.
int CountedValue(int from, int to, float t)
{
    // Single precision with a 32-bit difference, so the last step shows the target exactly.
    const int difference = static_cast<int>(static_cast<unsigned>(to) - static_cast<unsigned>(from));
    return static_cast<int>(static_cast<float>(to) - (1.0f - t) * static_cast<float>(difference));
}

// "120/300" gives 120, while "-5" and an empty text give 0. The cast to unsigned char is needed
// because isdigit is undefined for negative char values.
int LeadingNumber(const std::string& text)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

bool CSceneTmpForm::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_back", GuiEvent_OnBtnBack);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_back_1", GuiEvent_OnBtnBack);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_purchase", GuiEvent_OnBtnPurchase);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_purchase_l", GuiEvent_OnBtnPurchase);
    // Both properties share one callback, which tells them apart by the property name it receives.
    AddPropCallBack("Gold", OnAssetChanged);
    AddPropCallBack("Medal", OnAssetChanged);
    return true;
}

bool CSceneTmpForm::OnBack(CKernel* kernel)
{
    CSceneBase* top = kernel->GetTopScene();
    // The screen below is looked up while the top one is still open, since the lookup is relative
    // to it.
    CSceneBase* below = kernel->GetSceneBelow(top);
    // With nothing below there is no screen to slide back in, so the pop-up closes itself and the
    // animation is left out.
    if (!below) {
        kernel->CloseSceneInstance(this);
        return true;
    }
    kernel->CloseSceneInstance(top);
    if (CGUIActionManager* actions = kernel->GetActionManager())
        SlideBackIn(*actions, FormOf(below));
    return true;
}

CSceneBase* CSceneTmpForm::OpenSceneAnimated(CKernel* kernel, const char* name, CSceneBase* current,
                                             const CVarSet& args)
{
    // A screen that does not open leaves the current one where it is.
    CSceneBase* opened = kernel->OpenScene(name, args);
    if (!opened)
        return nullptr;
    CGUIActionManager* actions = kernel->GetActionManager();
    // Without an action manager the screen still opens and the sound still plays; only the slides
    // are missing.
    if (actions) {
        SlideOut(*actions, FormOf(current));
        SlideIn(*actions, FormOf(opened));
    }
    kernel->PlaySound("sfx_pop.wav");
    return opened;
}

void CSceneTmpForm::OnAssetChanged(CKernel* kernel, const char* name, const CVar&, const CVar&, void* userData)
{
    // A void pointer carries no type, so it is first read as CSceneBase*; the dynamic cast then
    // rejects scenes that have no form.
    auto* scene = dynamic_cast<CSceneFormBase*>(static_cast<CSceneBase*>(userData));
    CElement* form = scene ? scene->GetForm() : nullptr;
    CElement* bar = form ? form->FindChild("gb_purchase") : nullptr;
    if (!bar)
        return;
    const std::string property = name;
    const char* counterId = property == "Gold" ? "lbl_gold_num" : property == "Medal" ? "lbl_medal_num" : nullptr;
    auto* counter = counterId ? dynamic_cast<CLabel*>(bar->FindChild(counterId)) : nullptr;
    CGUIActionManager* actions = kernel->GetActionManager();
    if (!counter || !actions)
        return;
    // The count starts from the number on the label, not from the old value. If a count toward 200
    // is at 130 when the property becomes 50, the label runs on from 130 to 50 without a jump.
    const int from = LeadingNumber(counter->GetString());
    const int to = kernel->QueryInt(name);
    // The running count must go first, or two actions would write different numbers to the same
    // label.
    actions->RemoveActionsFromTarget(counter);
    actions
        ->CreateCallFuncInterval([counter, from, to](float t) { counter->SetString(std::to_string(CountedValue(from, to, t))); },
                                 kCountSeconds)
        ->Run(counter);
}

void CSceneTmpForm::OnFormLoaded()
{
    CElement* bar = GetForm() ? GetForm()->FindChild("gb_purchase") : nullptr;
    if (!bar)
        return;
    // These pairs must match the ids that OnAssetChanged picks by name, or a counter would start
    // right and then not follow its property.
    constexpr std::pair<const char*, const char*> kCounters[] = {{"Gold", "lbl_gold_num"}, {"Medal", "lbl_medal_num"}};
    for (const auto& [property, counterId] : kCounters) {
        if (auto* counter = dynamic_cast<CLabel*>(bar->FindChild(counterId)))
            counter->SetString(std::to_string(GetKernel()->QueryInt(property)));
    }
}

CElement* CSceneTmpForm::GetTitlePart() const
{
    return DirectChild(GetForm(), "tmp_title");
}

CElement* CSceneTmpForm::GetBodyPart() const
{
    return DirectChild(GetForm(), "tmp_body");
}

void CSceneTmpForm::GuiEvent_OnBtnBack(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // OnBack is virtual, so a subclass that overrides it also changes what the back buttons do.
    scene->OnBack(kernel);
}

void CSceneTmpForm::GuiEvent_OnBtnPurchase(CKernel* kernel, CElement*, CSceneBase* scene)
{
    OpenSceneAnimated(kernel, "ScenePurchase", scene, CVarSet());
}
