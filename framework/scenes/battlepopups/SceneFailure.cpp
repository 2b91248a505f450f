/*
 * Loads the defeat form through the shared game-over base, whose Init also registers the animation
 * handler this screen needs.
 */
#include "framework/scenes/battlepopups/SceneFailure.h"

bool CSceneFailure::Init(CKernel* kernel)
{
    CSceneGameOver::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_close", GuiEvent_OnBtnClose);
    return true;
}

bool CSceneFailure::OnEntry(const CVarSet&)
{
    if (LoadGameOverForm("form_failure"))
        GetKernel()->PlaySound("defeat.wav");
    return true;
}
