/*
 * Settles what happens to a headquarters save that came from another device. Deleting goes through
 * a confirmation box, whose code "10000" returns to GuiEvent_OnConfirmed, and ends in a reset and
 * the closing of the scene. Migrating sends a ShareRecord request with the save's device id;
 * OnShareRecordReply then sets "CheckPassed" and writes the save, or explains a refusal.
 */
#include "framework/scenes/online/SceneMigration.h"

#include "framework/game/Game.h"
#include "framework/game/RequestSenders.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/EntityHeadquarters.h"
#include "utility/Log.h"

namespace Protocol = Varnel::Protobuf;

bool CSceneMigration::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_delete", GuiEvent_OnBtnDelete);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_migrate", GuiEvent_OnBtnMigrate);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterReplyHandler(Protocol::ShareRecord, OnShareRecordReply);
    return true;
}

bool CSceneMigration::OnEntry(const CVarSet&)
{
    LoadForm("form_migration", true);
    return true;
}

void CSceneMigration::GuiEvent_OnBtnDelete(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneMigration*>(scene)->ShowMessageBox(kDeleteBox, "warning", "wanrning_delete_save", false);
}

void CSceneMigration::GuiEvent_OnBtnMigrate(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const CEntityHeadquarters* headquarters = CGame(*kernel).GetHeadquarters();
    if (!headquarters) {
        LogError("migration: there is no headquarters whose save could be moved");
        return;
    }
    // False means the request did not go out, so no reply will come and the message must be shown
    // here.
    if (!SendShareRecord(*kernel, headquarters->GetDeviceID(), scene))
        static_cast<CSceneMigration*>(scene)->ShowMessageBox(0, "remind", "cloud_unreachable", true);
}

void CSceneMigration::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // "MsgBoxId" tells which box was confirmed. Without this test, confirming the moved-elsewhere
    // box (2) could reset the headquarters.
    if (kernel->QueryInt("MsgBoxId") != kDeleteBox)
        return;
    if (CEntityHeadquarters* headquarters = CGame(*kernel).GetHeadquarters())
        headquarters->Reset(false);
    kernel->CloseSceneInstance(scene);
}

void CSceneMigration::OnShareRecordReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase* scene)
{
    auto* migration = static_cast<CSceneMigration*>(scene);
    Protocol::ResultArgs reply;
    // A body that does not parse counts as RequestFailed, so the player gets the try-again message
    // and "CheckPassed" is not touched.
    const Protocol::ResultCode code = reply.ParseFromArray(body, length) ? reply.code() : Protocol::RequestFailed;
    if (code == Protocol::RecordSharedToOther) {
        migration->ShowMessageBox(kMovedElsewhereBox, "warning", "migrate_error", true);
        return;
    }
    if (code == Protocol::RequestFailed) {
        // The player may try again; the save stays as it is until then.
        migration->ShowMessageBox(0, "remind", "cloud_unreachable", true);
        return;
    }
    if (code != Protocol::OK) {
        LogWarning("migration: the server did not move the save (code %d)", static_cast<int>(code));
        return;
    }
    // Reached with code OK alone. The flag is set before Save and stays 1 if Save fails; the
    // player then sees a message.
    kernel->SetInt("CheckPassed", 1);
    CEntityHeadquarters* headquarters = CGame(*kernel).GetHeadquarters();
    if (headquarters && !headquarters->Save())
        migration->ShowMessageBox(0, "remind", "headquarters_save_failed", true);
}
