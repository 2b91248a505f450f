/*
 * Asks one question in a message box and leads to the domination map on either answer. OnEntry
 * only opens the box; the two code handlers registered in Init carry on from there, and only the
 * confirmation restarts the progress.
 */
#include "framework/scenes/domination/SceneDominationReset.h"

#include "framework/game/Game.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "utility/Var.h"

bool CSceneDominationReset::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10001", GuiEvent_OnCancelled);
    return true;
}

bool CSceneDominationReset::OnEntry(const CVarSet&)
{
    ShowMessageBox(kAskBox, "warning", "domination_reset_ask", false);
    return true;
}

void CSceneDominationReset::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase*)
{
    // The code is not specific to this question, so answers to a box with another id are ignored.
    if (kernel->QueryInt("MsgBoxId") != kAskBox)
        return;
    if (CEntityDomination* domination = CGame(*kernel).GetDomination()) {
        domination->Restart();
        // The restarted state is saved before the map scene is loaded.
        SaveHeadquarters(kernel);
    }
    OpenMap(kernel);
}

void CSceneDominationReset::GuiEvent_OnCancelled(CKernel* kernel, CElement*, CSceneBase*)
{
    if (kernel->QueryInt("MsgBoxId") == kAskBox)
        OpenMap(kernel);
}

void CSceneDominationReset::OpenMap(CKernel* kernel)
{
    kernel->ShowLoading("SceneDominationMap", CVarSet(), false);
}
