/*
 * Builds a carousel of wonder cards over a blurred capture of the battle and lets the player's
 * country use the centred one. OnEntry finds the country on turn and adds the cards, and Update
 * keeps the select button and shadows in step with the carousel. A tap slides a card to the
 * centre; UseCentred then asks RefusalOf, fires the UseWonder event and closes the scene. A card's
 * index is also its position in m_wonderIds, so the two must stay in the same order.
 */
#include "framework/scenes/battlepopups/SceneWonder.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Animation.h"
#include "gui/controls/BlurryBox.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/SlideList.h"
#include "utility/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Text and picture names of a wonder.
std::string WonderKey(const char* prefix, int wonderId, const char* suffix = "")
{
    return prefix + std::to_string(wonderId) + suffix;
}

// A card's shadow shows only near the centre: from scale 0.88 up to full at scale 1.
uint32_t ShadowColour(float scale)
{
    // The line passes 0 at scale 0.88 (0.88 * 2125 = 1870) and 255 at scale 1; scale 0.94 gives
    // about 127. The clamp must precede the cast, since converting a negative float to unsigned is
    // undefined.
    const float alpha = std::clamp(scale * 2125.0f - 1870.0f, 0.0f, 255.0f);
    return 0x00ffffffu | (static_cast<uint32_t>(alpha) << 24);
}

constexpr float kBlurFadeSeconds = 0.2f;
constexpr int kBlurAlpha = 120;
constexpr float kCloseAfterUseSeconds = 1.2f;

} // namespace

bool CSceneWonder::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_exit", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_sel", GuiEvent_OnBtnSel);
    return true;
}

bool CSceneWonder::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_wonder", true))
        return true;
    CElement* form = GetForm();
    m_carousel = dynamic_cast<CSlideList*>(form->GetChild("slide_wonder"));
    m_select = form->GetChild("btn_sel");
    CForm::UpdateLayout(form);
    CEntityBattle* battle = FindBattle(GetKernel());
    CUnitCountry* current = battle ? battle->GetWorld().countries.GetCurrentCountry() : nullptr;
    if (!m_carousel || !current) {
        LogError("SceneWonder: %s", m_carousel ? "no battle with a country on turn" : "the form has no carousel");
        ShowElement(m_select, false);
        return true;
    }
    // Only this device's player uses a wonder here: the computer's turns, the other player's in a
    // two-player battle and battles without a player are shown read-only.
    m_user = current == battle->GetWorld().countries.GetPlayerCountry() ? current : nullptr;
    // The usable ids must come first, as AddCard knows a usable card by an index below m_usable.
    // With 3 and 5 usable and settings listing 1 to 5, the order is 3, 5, 1, 2, 4 and m_usable is
    // 2.
    current->GetUsableWonders(m_wonderIds);
    m_usable = int(m_wonderIds.size());
    for (const auto& [id, wonder] : current->GetContext().GetSettings().GetWonderSettings())
        if (std::find(m_wonderIds.begin(), m_wonderIds.end(), id) == m_wonderIds.end())
            m_wonderIds.push_back(id);
    for (int i = 0; i < int(m_wonderIds.size()); ++i)
        AddCard(i, m_wonderIds[size_t(i)]);
    if (!m_wonderIds.empty())
        m_carousel->SlideTo(0, true);
    if (!m_user)
        ShowRefusal("refused_no_player");
    if (auto* blur = GetControl<CBlurryBox>("blur_main")) {
        CaptureBackdrop(*blur);
        if (CGUIActionManager* actions = GetKernel()->GetActionManager())
            actions->CreateFade(0, kBlurAlpha, false, kBlurFadeSeconds)->Run(blur);
    }
    return true;
}

void CSceneWonder::CaptureBackdrop(CBlurryBox& blur)
{
    // Captured now with this pop-up hidden: the box's own capture at its next update would take
    // the cards and buttons into the frozen picture along with the battle behind them.
    GetForm()->SetVisible(false);
    // Marking the box as built stops its own later capture. A failed snapshot is only logged, and
    // the form is shown again either way.
    blur.built = true;
    if (!blur.TakeSnapshot())
        LogError("SceneWonder: the battle behind could not be captured");
    GetForm()->SetVisible(true);
}

void CSceneWonder::AddCard(int index, int wonderId)
{
    const int unit = m_carousel->AddUnit(index < m_usable);
    // Each card adds its items in the same order, so the shadow has one index in all of them and
    // Update can recolour every card with this field.
    m_shadowItem = m_carousel->AddUnitImage(unit, "wonder_shadow.png", {0, 20, 450, 530}, 6);
    m_carousel->AddUnitImage(unit, "wonder_frame.png", {0, 0, 403, 500}, 7);
    m_carousel->AddUnitImage(unit, WonderKey("wonder_", wonderId, ".png"), {8, 48, 388, 444}, 7);
    m_carousel->AddUnitText(unit, "font_text_3", WonderKey("wonder_", wonderId), {4, 0, 390, 50}, 5, true);
    m_carousel->AddUnitImage(unit, "wonder_prop_back.png", {4, 425, 392, 70}, 2);
    m_carousel->AddUnitText(unit, "font_text_2", WonderKey("wonder_desc_", wonderId), {10, 435, 380, 70}, 5, true);
    m_carousel->AddUnitImage(unit, "wonder_decoration_1.png", {4, 469, 22, 26}, 7);
    m_carousel->AddUnitImage(unit, "wonder_decoration_2.png", {374, 469, 22, 26}, 7);
    // The button covers the wonder's picture and passes its tag to OnCardTap as the card index. It
    // holds a bare pointer to this scene, which must outlive it.
    m_carousel->AddUnitButton(unit, {8, 48, 388, 444}, this,
                              [](void* self, int tag, int) { static_cast<CSceneWonder*>(self)->OnCardTap(tag); });
}

void CSceneWonder::Update(CKernel*, float)
{
    if (!m_carousel || m_used)
        return;
    // A target index of -1 means that no slide is under way, so the button works only while the
    // carousel rests.
    if (m_select)
        m_select->SetEnabled(m_user && m_carousel->GetTargetIndex() == -1);
    for (int i = 0; i < m_carousel->GetUnitCount(); ++i)
        m_carousel->SetUnitItemColor(i, m_shadowItem, ShadowColour(m_carousel->GetUnitScale(i)));
}

void CSceneWonder::OnCardTap(int unit)
{
    if (!m_carousel || unit < 0 || unit >= m_carousel->GetUnitCount() || m_used)
        return;
    if (!m_carousel->GetUnit(unit)->drawn) {
        // The hidden place of a wonder that cannot be used.
        GetKernel()->CloseSceneInstance(this);
        return;
    }
    if (m_carousel->GetCentre() && m_carousel->GetCentre()->index == unit)
        return;
    // Disabled at once, without waiting for the next Update, which enables it again after the
    // slide if a player's country is on turn.
    if (m_select)
        m_select->SetEnabled(false);
    m_carousel->SlideTo(unit, false);
}

const char* CSceneWonder::RefusalOf(int wonderId) const
{
    // This test must come first, because the lines below dereference m_user. The country-wide
    // cooldown precedes the test of the single wonder, so it is the reason given whichever card is
    // centred.
    if (!m_user)
        return "refused_no_player";
    if (m_user->GetWonderCoolDown() > 0 || m_user->GetWonderUsed())
        return "refused_wonder_cooling";
    return m_user->CanUseWonder(wonderId) ? nullptr : "refused_wonder_unusable";
}

void CSceneWonder::ShowRefusal(const char* key)
{
    ShowTextKeyOn(GetForm()->FindChild("lbl_refused"), key);
}

void CSceneWonder::UseCentred()
{
    if (!m_carousel || !m_carousel->GetCentre() || m_used || IsClosing())
        return;
    const int wonderId = m_wonderIds[size_t(m_carousel->GetCentre()->index)];
    // Checked again here: a click may arrive past the disabled button or after the turn moved on.
    if (const char* refusal = RefusalOf(wonderId)) {
        ShowRefusal(refusal);
        return;
    }
    // Set before the event is fired, so a second click or tap is turned away from here on and the
    // wonder is used once.
    m_used = true;
    CKernel* kernel = GetKernel();
    kernel->PlaySound("sfx_occupy.wav");
    kernel->FireEvent("UseWonder", wonderId);
    if (auto* animation = dynamic_cast<CAnimation*>(GetForm()->FindChild("anim_wonder"))) {
        animation->Show();
        animation->Reset();
        animation->Play();
    }
    ShowElement(m_select, false);
    ShowElement(GetForm()->FindChild("btn_exit"), false);
    ShowElement(GetForm()->FindChild("lbl_refused"), false);
    CGUIActionManager* actions = kernel->GetActionManager();
    // The exit button is already hidden and nothing could run the delayed close, so the scene
    // closes at once.
    if (!actions) {
        kernel->CloseSceneInstance(this);
        return;
    }
    // The callback asks IsClosing because the scene may have begun to close during the delay.
    actions
        ->CreateSequence(actions->CreateDelay(kCloseAfterUseSeconds), actions->CreateCallFunc([this] {
                             if (!IsClosing())
                                 GetKernel()->CloseSceneInstance(this);
                         }))
        ->Run(GetForm());
}

void CSceneWonder::GuiEvent_OnBtnSel(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneWonder&>(*scene).UseCentred();
}
