/*
 * Settles a mismatch between the signed-in account and this device's headquarters, along one of
 * two paths chosen by m_noAccount at entry. When the server has no binding, confirming switches
 * the account and restarts at once. Otherwise confirming accepts the account change and asks for
 * the account's record, and the reply handler passes that record to TakeRecord before the restart.
 * Cancel and back share one handler, which drops the pending account. The headquarters stays
 * untouched until both halves of a record have parsed, so an earlier failure costs the player
 * nothing.
 */
#include "framework/scenes/online/SceneAccountWarning.h"

#include "framework/game/Game.h"
#include "framework/game/RequestSenders.h"
#include "framework/game/UserSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "gui/controls/Label.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"
#include "utility/Var.h"

namespace Protocol = Varnel::Protobuf;

namespace {

void RestartFromLogo(CKernel& kernel)
{
    kernel.ShowLoading("SceneLogo", CVarSet(), false);
}

// The account's record replaces the headquarters, whose state is first kept in "other.sav". False,
// changing nothing, when the record does not parse.
bool TakeRecord(CKernel& kernel, const Protocol::LoadRecordRtArgs& reply)
{
    Game::ProtoBuf::CorpsArgs corpsRecord;
    Game::ProtoBuf::ProgressArgs progressRecord;
    // Both halves are parsed into local messages before any game object is looked up, so a
    // readable corps with a broken progress is turned down whole.
    if (!corpsRecord.ParseFromString(reply.player()) || !progressRecord.ParseFromString(reply.progress()))
        return false;
    const CGame game(kernel);
    CEntityHeadquarters* headquarters = game.GetHeadquarters();
    CCorps* corps = game.GetPlayerCorps();
    CEntityProgress* progress = game.GetProgress();
    // Checked before the reset: finding one of them missing afterwards would leave the
    // headquarters emptied with nothing to fill it.
    if (!headquarters || !corps || !progress)
        return false;
    headquarters->Reset(true);
    corps->Load(corpsRecord);
    progress->Load(progressRecord);
    // Read after the corps is loaded, so progress is told the level from the record and not the
    // one held before.
    progress->NotifyCorpsLevel(corps->GetLevel());
    // Domination is optional, unlike the three objects above: without it the record still counts
    // as taken.
    if (CEntityDomination* domination = game.GetDomination())
        domination->InitIfNeeded();
    // Written at once: the save on disk still holds the old headquarters under the old identity.
    if (!headquarters->Save())
        LogError("the account's record is taken but could not be saved; it is saved again on the next save");
    // A failed save does not turn this into false, since the record already stands in memory and
    // the caller has to restart with it.
    return true;
}

} // namespace

bool CSceneAccountWarning::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_confirm", GuiEvent_OnBtnConfirm);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_cancel", GuiEvent_OnBtnCancel);
    RegisterReplyHandler(Protocol::LoadRecord, OnLoadRecordReply);
    return true;
}

bool CSceneAccountWarning::OnEntry(const CVarSet& args)
{
    // Without an argument the flag keeps its value, false on a new scene, which leads to the path
    // that loads the record.
    if (args.Count() > 0)
        m_noAccount = args.GetBool(0);
    if (!LoadForm("form_accountwarning", true) || !GetForm())
        return true;
    SetTitle("gamecenter_warning");
    if (auto* info = GetControl<CLabel>("lbl_info"))
        info->SetText(m_noAccount ? "gamecenter_warning_1" : "gamecenter_warning_desc");
    return true;
}

bool CSceneAccountWarning::OnBack(CKernel* kernel)
{
    GuiEvent_OnBtnCancel(kernel, nullptr, this);
    return true;
}

void CSceneAccountWarning::GuiEvent_OnBtnCancel(CKernel* kernel, CElement*, CSceneBase* scene)
{
    if (CUserSystem* users = CUserSystem::FromKernel(*kernel))
        users->ClearPendingAccount();
    kernel->CloseSceneInstance(scene);
}

void CSceneAccountWarning::GuiEvent_OnBtnConfirm(CKernel* kernel, CElement*, CSceneBase* scene)
{
    static_cast<CSceneAccountWarning*>(scene)->Confirm(*kernel);
}

void CSceneAccountWarning::Confirm(CKernel& kernel)
{
    CUserSystem* users = CUserSystem::FromKernel(kernel);
    if (!users)
        return;
    if (m_noAccount) {
        // When the switch is refused there is no restart and the screen stays open.
        if (users->SwitchAccount())
            RestartFromLogo(kernel);
        return;
    }
    // The headquarters is replaced only once the account's record is here and reads: a refused or
    // failed load leaves it as it was. A second confirm asks again under the account's identity.
    const bool accepted = users->AcceptAccountChange() || users->GetChangedUUID() == users->GetUUID();
    // The UUID comparison above covers a retry: once the changed identity is already the current
    // one, the request still goes out even if AcceptAccountChange returns false.
    if (accepted && !SendLoadRecord(kernel, this, true))
        LogError("the account's record cannot be asked for: no network system");
}

void CSceneAccountWarning::OnLoadRecordReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase* scene)
{
    Protocol::LoadRecordRtArgs reply;
    if (!reply.ParseFromArray(body, length)) {
        LogError("the account's record came unreadable: the headquarters stays as it was");
        kernel->CloseSceneInstance(scene);
        return;
    }
    // The screen stays open after this code, so the player can confirm again. The other refusals
    // below close it.
    if (reply.code() == Protocol::RequestFailed)
        return;
    if (reply.code() != Protocol::OK) {
        LogWarning("the server gave no record for the account (code %d): the headquarters stays as it was",
                   static_cast<int>(reply.code()));
        kernel->CloseSceneInstance(scene);
        return;
    }
    if (!TakeRecord(*kernel, reply)) {
        LogError("the account's record does not read: the headquarters stays as it was");
        kernel->CloseSceneInstance(scene);
        return;
    }
    LogInfo("the account's record is taken; the game starts again with it");
    RestartFromLogo(*kernel);
}
