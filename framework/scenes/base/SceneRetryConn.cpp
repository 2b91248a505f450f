/*
 * Lets the player decide what becomes of a failed request: one button has the network system post
 * it again, the other gives it up. Both handlers close the popup before they call the network
 * system, which is looked up at each press and skipped when absent.
 */
#include "framework/scenes/base/SceneRetryConn.h"

#include "framework/online/net/NetworkSystem.h"
#include "gui/controls/Label.h"
#include "utility/Var.h"

namespace {

CNetworkSystem* Network(CKernel* kernel)
{
    return dynamic_cast<CNetworkSystem*>(kernel->GetSystem("Network"));
}

} // namespace

bool CSceneRetryConn::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_retry", GuiEvent_OnBtnRetry);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_cancel", GuiEvent_OnBtnCancel);
    return true;
}

bool CSceneRetryConn::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_retryconn", true) || !GetForm())
        return true;
    // Only 400 changes the text; another status, such as -1 or 500, or no argument keeps the
    // layout's own.
    if (args.Count() >= 1 && args.GetInt(0) == kWrongTimeStatus) {
        if (auto* info = GetControl<CLabel>("lbl_info"))
            info->SetText("connectingfail_wrongtime");
    }
    return true;
}

void CSceneRetryConn::GuiEvent_OnBtnRetry(CKernel* kernel, CElement*, CSceneBase* scene)
{
    kernel->CloseSceneInstance(scene);
    if (CNetworkSystem* network = Network(kernel))
        network->Retry();
}

void CSceneRetryConn::GuiEvent_OnBtnCancel(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The popup goes first: a notice the waiting screen opens on hearing RequestFailed would
    // otherwise go with it.
    kernel->CloseSceneInstance(scene);
    if (CNetworkSystem* network = Network(kernel))
        network->GiveUp();
}
