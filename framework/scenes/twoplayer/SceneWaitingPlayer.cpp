/*
 * Keeps the host's waiting screen up; its close button and the back key both go through
 * CloseAndLeave, which closes the screen and then the session.
 */
#include "framework/scenes/twoplayer/SceneWaitingPlayer.h"

#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/EntityMultiplayer.h"

namespace {

void GuiEvent_OnBtnStopWaiting(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneWaitingPlayer*>(scene)->CloseAndLeave();
}

} // namespace

bool CSceneWaitingPlayer::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnStopWaiting);
    return true;
}

bool CSceneWaitingPlayer::OnEntry(const CVarSet&)
{
    LoadForm("form_waitingplayer", true);
    return true;
}

void CSceneWaitingPlayer::CloseAndLeave()
{
    // Fetched before the close, so that finding the session afterwards asks nothing more of this
    // scene.
    CKernel* kernel = GetKernel();
    kernel->CloseSceneInstance(this);
    if (CEntityMultiplayer* session = CGame(*kernel).GetMultiplayer())
        session->CloseSession();
}
