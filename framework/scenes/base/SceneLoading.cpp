/*
 * Runs a screen change behind a fade. OnEntry starts the cover, the fade's end comes back through
 * the handler table, OnCovered swaps the scenes, and the end of the reveal finishes the loading.
 * Without a form the reveal follows the swap at once; with one, Update holds it back until the
 * wait is over. m_waiting and m_elapsed carry that wait between the calls.
 */
#include "framework/scenes/base/SceneLoading.h"

#include "framework/data/DataSystem.h"
#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/Kernel.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kTipCount = 22;
constexpr int kFirstGeneral = 1001;
constexpr int kGeneralCount = 140;

// 1 to count, from the GUI's presentation stream: which tip shows is no rule of the game.
int RandomOneTo(CKernel* kernel, int count)
{
    CGUIActionManager* actions = kernel->GetActionManager();
    if (!actions)
        return 1;
    // The product is cut to a whole number from 0 up, and min keeps a draw that rounds up to count
    // inside the range. With count 22, a draw of 0.5 gives 11, so the result is 12.
    return 1 + std::min(count - 1, static_cast<int>(actions->GetRandom().NextFloat() * static_cast<float>(count)));
}

std::string TitleTexture(const char* language)
{
    // Turkish has no title picture of its own.
    const char* code = std::strcmp(language, "tr") == 0 ? "en" : language;
    return "image/tex_title_hd_" + std::string(code) + ".png";
}

} // namespace

float LoadingFormAlpha(float overlayAlpha)
{
    // An overlay of 0.5 or less gives 0, 0.75 gives 0.5 and 1 gives 1.
    return std::clamp(2.0f * overlayAlpha - 1.0f, 0.0f, 1.0f);
}

bool CSceneLoading::Init(CKernel*)
{
    // The keys are the numbers handed to FadeOut and FadeIn, as KeyOf writes them for a
    // notification without a control id.
    m_guiTable.Register(GUI_NOTIFY_FADE_OUT_END, std::to_string(kCovered), GuiEvent_OnCovered);
    m_guiTable.Register(GUI_NOTIFY_FADE_IN_END, std::to_string(kRevealed), GuiEvent_OnRevealed);
    return true;
}

bool CSceneLoading::OnEntry(const CVarSet&)
{
    if (!GetShowForm()) {
        CGuiManager::Instance()->FadeOut(kCovered, nullptr);
        return true;
    }
    ShowLoadingForm();
    return true;
}

void CSceneLoading::ShowLoadingForm()
{
    CKernel* kernel = GetKernel();
    m_form.Load(kernel, "form_loading", true);
    CElement* form = m_form.Get();
    // A form that fails to load must not stop the loading: the bare fade still leads to OnCovered,
    // which then reveals without waiting.
    if (!form) {
        CGuiManager::Instance()->FadeOut(kCovered, nullptr);
        return;
    }
    if (auto* title = dynamic_cast<CImage*>(form->GetChild("img_title")))
        title->SetTexture(TitleTexture(kernel->QueryString("Language")));
    if (auto* tips = m_form.Control<CLabel>("lbl_tips"))
        tips->SetText(FormatString("tips_%d", RandomOneTo(kernel, kTipCount)));

    // Gives ids 1001 to 1140. An id without data leaves the general's picture and labels as the
    // layout has them.
    const int generalId = kFirstGeneral - 1 + RandomOneTo(kernel, kGeneralCount);
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (const GeneralSetting* general = data ? data->GetGeneralSetting(generalId) : nullptr) {
        if (auto* photo = m_form.Control<CImage>("img_general_random"))
            photo->SetTexture("image/generalphoto/" + general->photo + ".png");
        if (auto* name = m_form.Control<CLabel>("lbl_general_name"))
            name->SetText(general->eName);
        if (auto* description = m_form.Control<CLabel>("lbl_general_dsc"))
            description->SetText("intro_" + general->eName);
    }

    // The form is drawn over the veil by the GUI, which owns it from now on.
    CGuiManager* gui = CGuiManager::Instance();
    gui->RemoveChild(form);
    gui->FadeOut(kCovered, form);
    CForm::UpdateLayout(form);
    form->SetAlpha(gui->GetFadeAlpha());
}

void CSceneLoading::OnExit()
{
    // The fade took the form over in ShowLoadingForm, so the holder only lets go of it here.
    if (GetShowForm())
        m_form.Release();
    else
        m_form.Unload();
    if (CGuiManager::HasInstance())
        CGuiManager::Instance()->CancelFade();
}

void CSceneLoading::Update(CKernel*, float dt)
{
    if (!GetShowForm())
        return;
    CGuiManager* gui = CGuiManager::Instance();
    if (CElement* form = m_form.Get(); form && !IsFinished())
        form->SetAlpha(LoadingFormAlpha(gui->GetFadeAlpha()));
    // Negative marks a reveal already started, so the clock stays stopped.
    if (m_elapsed < 0)
        return;
    m_elapsed += dt;
    // The clock also runs during the cover, while m_waiting is still false. A cover of 1 second
    // leaves 2 seconds to wait; one longer than 3 lets the reveal start at the first update after
    // it.
    if (m_elapsed >= kWaitSeconds && m_waiting) {
        gui->FadeIn(kRevealed);
        m_waiting = false;
        m_elapsed = -1;
    }
}

void CSceneLoading::OnTouchEnded(CKernel*, int, float, float)
{
    // Taps count only between the end of the cover and the start of the reveal, so an early tap
    // cannot skip the swap and a late one cannot restart the clock.
    if (m_waiting)
        m_elapsed = kWaitSeconds;
}

bool CSceneLoading::OnGuiEvent(const CGuiEvent& event)
{
    return event.type == GUI_EVENT_NOTIFY && m_guiTable.Dispatch(GetKernel(), this, event.code, event.sender, event.value);
}

void CSceneLoading::OnCovered()
{
    if (CElement* spinner = m_form.Find("img_loading"))
        spinner->Hide();
    // The swap comes before either way of revealing, while the veil still hides the change.
    SwitchScene();
    if (GetShowForm() && m_form.Get())
        m_waiting = true;
    else
        CGuiManager::Instance()->FadeIn(kRevealed);
}

void CSceneLoading::GuiEvent_OnCovered(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneLoading*>(scene)->OnCovered();
}

void CSceneLoading::GuiEvent_OnRevealed(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneLoading*>(scene)->FinishLoading();
}
