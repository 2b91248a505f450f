/*
 * Runs the two-part game-over animation and the close button that follows it. m_closeTimer is both
 * state and clock: negative while the first part plays, then counting up from 0 once
 * Event_OnAnimFinish has run. Update advances it only when the computer plays everything.
 */
#include "framework/scenes/battlepopups/SceneGameOver.h"

#include "gui/controls/Animation.h"

namespace {

constexpr int kComputerPlaysAll = 2;

} // namespace

bool CSceneGameOver::Init(CKernel*)
{
    m_closeTimer = -1.0f;
    RegisterGuiEvent(GUI_NOTIFY_ANIMATION_END, "anim_gameover", Event_OnAnimFinish);
    return true;
}

bool CSceneGameOver::LoadGameOverForm(const char* layoutId)
{
    if (!LoadForm(layoutId, true))
        return false;
    if (CElement* close = GetControl<CElement>("btn_close"))
        close->Hide();
    return true;
}

CAnimation* CSceneGameOver::GetAnimation() const
{
    return GetForm() ? GetControl<CAnimation>("anim_gameover") : nullptr;
}

void CSceneGameOver::Update(CKernel* kernel, float dt)
{
    if (m_closeTimer < 0.0f || kernel->QueryInt("PlayMode") != kComputerPlaysAll || IsClosing())
        return;
    m_closeTimer += dt;
    if (m_closeTimer > kAutoCloseSeconds)
        kernel->CloseSceneInstance(this);
}

void CSceneGameOver::Event_OnAnimFinish(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto* self = static_cast<CSceneGameOver*>(scene);
    auto* animation = dynamic_cast<CAnimation*>(sender);
    // The end of the second part arrives here too, with index 1. Ignoring it keeps the timer from
    // restarting and OnFirstPartEnded from running twice.
    if (!animation || animation->GetAnimIndex() != 0)
        return;
    animation->SetAnimIndex(1);
    if (CElement* close = self->GetControl<CElement>("btn_close"))
        close->Show();
    self->m_closeTimer = 0.0f;
    self->OnFirstPartEnded();
}
