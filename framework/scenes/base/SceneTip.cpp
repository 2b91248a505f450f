/*
 * Fills a tip form with one or two labels, sizes it to its text and keeps it on the screen. Both
 * show methods take the same path: load the layout into the given scene, set the labels, update
 * the layout, measure, then size and place. Measuring comes after the layout update so that it
 * sees the new text. A click on the tip or a touch outside closes the scene by name.
 */
#include "framework/scenes/base/SceneTip.h"

#include "gui/elements/Form.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"

#include <algorithm>
#include <cmath>

namespace {

void SetLabel(CLabel* label, const char* text, bool localise)
{
    if (!label)
        return;
    // Null becomes an empty text, so the layout's sample text does not stay.
    localise ? label->SetText(text ? text : "") : label->SetString(text ? text : "");
}

float HorizontalMargins(const CElement* element)
{
    return element->GetMargin().left + element->GetMargin().right;
}

float VerticalMargins(const CElement* element)
{
    return element->GetMargin().top + element->GetMargin().bottom;
}

// Sizes the laid-out form (a measured size when given 0) and places it within the screen.
void PlaceTip(CElement* form, float measuredWidth, float measuredHeight, int x, int y, int width, int height)
{
    // Each side is chosen on its own: a width of 300 with height 0 keeps 300 and takes the
    // measured height.
    const int w = width != 0 ? width : static_cast<int>(measuredWidth);
    const int h = height != 0 ? height : static_cast<int>(measuredHeight);
    form->SetSize(static_cast<float>(w), static_cast<float>(h));
    const GuiSize space = CGuiManager::GetResourceSize();
    // Clamping needs the final size, so it follows the choice above.
    form->SetPosition(static_cast<float>(ClampTipCoordinate(x, w, static_cast<int>(space.w))),
                      static_cast<float>(ClampTipCoordinate(y, h, static_cast<int>(space.h))));
}

CSceneTip* LoadTip(CSceneBase* scene, const char* layoutId)
{
    // A null scene or one of another type fails the cast; like a form that did not load, it gives
    // null, and the callers then show nothing.
    auto* tip = dynamic_cast<CSceneTip*>(scene);
    if (!tip)
        return nullptr;
    tip->LoadForm(layoutId, false);
    return tip->GetForm() ? tip : nullptr;
}

} // namespace

int ClampTipCoordinate(int position, int size, int space)
{
    // In a space of 1000, a tip 200 wide asked for at 900 lands at 800, and one at -20 lands at 0.
    // The outer max wins when the tip is larger than the space, so its left or top edge stays
    // visible.
    return std::max(0, std::min(position, space - size));
}

bool CSceneTip::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_tip", GuiEvent_OnBtnTip);
    return true;
}

bool CSceneTip::OnTouchOutsideForm(CKernel* kernel)
{
    kernel->CloseScene("SceneTip");
    return true;
}

void CSceneTip::ShowTip1(CSceneBase* scene, const char* text, int x, int y, bool localise, int width, int height)
{
    CSceneTip* tip = LoadTip(scene, "form_tip1");
    if (!tip)
        return;
    CElement* form = tip->GetForm();
    auto* name = dynamic_cast<CLabel*>(form->GetChild("lbl_name"));
    SetLabel(name, text, localise);
    CForm::UpdateLayout(form);
    float w = 0, h = 0;
    // Without the label the measured size stays 0, and only a size passed in counts.
    if (name) {
        // Fractions are cut here: a text 120.7 wide with margins of 8 gives 128.
        w = std::trunc(name->GetTextWidth() + HorizontalMargins(name));
        h = std::trunc(name->GetTextHeight() + VerticalMargins(name));
    }
    PlaceTip(form, w, h, x, y, width, height);
}

void CSceneTip::ShowTip2(CSceneBase* scene, const char* title, const char* text, int x, int y, bool localiseTitle,
                         bool localiseText, int width, int height)
{
    CSceneTip* tip = LoadTip(scene, "form_tip2");
    if (!tip)
        return;
    CElement* form = tip->GetForm();
    auto* name = dynamic_cast<CLabel*>(form->GetChild("lbl_name"));
    auto* desc = dynamic_cast<CLabel*>(form->GetChild("lbl_desc"));
    SetLabel(name, title, localiseTitle);
    SetLabel(desc, text, localiseText);
    CForm::UpdateLayout(form);
    float w = 0, h = 0;
    if (desc) {
        // The wider text sets the width, but the margins are the description's alone: a title of
        // 150 over a description of 120 with margins 10 and 10 gives 170.
        const float widest = std::max(name ? name->GetTextWidth() : 0.0f, desc->GetTextWidth());
        w = std::ceil(widest + HorizontalMargins(desc));
        // The height comes from the description and its margins; the title's height is not added.
        h = std::ceil(desc->GetTextHeight() + VerticalMargins(desc));
    }
    PlaceTip(form, w, h, x, y, width, height);
}

void CSceneTip::GuiEvent_OnBtnTip(CKernel* kernel, CElement*, CSceneBase*)
{
    kernel->CloseScene("SceneTip");
}
