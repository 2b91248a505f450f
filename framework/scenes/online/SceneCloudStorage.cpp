/*
 * Shows the server's copy of the headquarters and lets the player replace either side with the
 * other. Entry looks up the controls and then asks for the record info, or shows the sign-in box
 * until the BoundAccount event arrives. The info reply opens the main box, fills in the summary
 * and sets m_loadAllowedAt, which Update counts down before it enables the load button. Uploads
 * and downloads start only from a confirmed message box. A stored upload asks for the info again,
 * while an applied download restarts the game from the logo.
 */
#include "framework/scenes/online/SceneCloudStorage.h"

#include "framework/data/CloudSaveSummary.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/RequestSenders.h"
#include "framework/game/UserSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/scenes/online/CloudRecordDownload.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"

#include <cstdio>
#include <ctime>

namespace {

namespace Protocol = Varnel::Protobuf;

CSceneCloudStorage* AsCloud(CSceneBase* scene)
{
    return static_cast<CSceneCloudStorage*>(scene);
}

// Both values are narrowed to int because the callers' formats use %d, so the format must hold
// exactly two int fields. The result is cut to 31 characters.
std::string TwoFields(const char* format, int64_t first, int64_t second)
{
    char text[32] = {};
    std::snprintf(text, sizeof(text), format, static_cast<int>(first), static_cast<int>(second));
    return text;
}

// Accepts null, so a layout that lacks one of the controls still works for the rest of the screen.
void SetShown(CElement* element, bool shown)
{
    if (element)
        element->SetVisible(shown);
}

void SetEnabled(CElement* element, bool enabled)
{
    if (element)
        element->SetEnabled(enabled);
}

} // namespace

std::string BoundAccountId(CKernel& kernel)
{
    // When there is a user system its answer is final, even an empty one; the headquarters is not
    // asked as a second choice.
    if (const CUserSystem* users = CUserSystem::FromKernel(kernel))
        return users->GetBoundAccountId();
    const CEntityHeadquarters* headquarters = CGame(kernel).GetHeadquarters();
    return headquarters ? headquarters->GetAccount().userId : std::string();
}

bool CSceneCloudStorage::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_save", GuiEvent_OnBtnSave);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_load", GuiEvent_OnBtnLoad);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterReplyHandler(Protocol::GetRecordInfo, OnRecordInfoReply);
    RegisterReplyHandler(Protocol::SaveRecord, OnSaveRecordReply);
    RegisterReplyHandler(Protocol::LoadRecord, OnLoadRecordReply);
    RegisterEvent("BoundAccount", Event_OnBoundAccount);
    return true;
}

bool CSceneCloudStorage::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_cloudStorage", true))
        return true;
    CKernel* kernel = GetKernel();
    kernel->PlaySound("sfx_pop.wav");
    m_signInBox = GetControl<CElement>("gbox_needlogin");
    m_mainBox = GetControl<CElement>("gbox_main");
    m_waitBox = GetControl<CElement>("gbox_wait");
    m_infoBox = GetControl<CElement>("gbox_info");
    m_noRecordBox = GetControl<CElement>("gbox_none");
    m_loadButton = GetControl<CButton>("btn_load");
    m_saveButton = GetControl<CButton>("btn_save");
    m_dateLabel = GetControl<CLabel>("lbl_date");
    m_timeLabel = GetControl<CLabel>("lbl_time");
    m_campaignIcon = GetControl<CImage>("img_icon_campaign");
    m_campaignLabel = GetControl<CLabel>("lbl_campaign");
    m_stageLabel = GetControl<CLabel>("lbl_stage");
    m_medalLabel = GetControl<CLabel>("lbl_medal");
    m_moneyLabel = GetControl<CLabel>("lbl_money");
    m_cooldownLabel = GetControl<CLabel>("lbl_loadCD");
    // The screen starts with only the wait box showing and both buttons off, since neither action
    // makes sense before the server has told what it keeps.
    SetShown(m_signInBox, false);
    SetShown(m_mainBox, false);
    SetShown(m_infoBox, false);
    SetShown(m_noRecordBox, false);
    SetShown(m_waitBox, true);
    SetEnabled(m_saveButton, false);
    SetEnabled(m_loadButton, false);
    if (m_cooldownLabel)
        m_cooldownLabel->SetString("");
    // Zero makes Update hide the count-down and leave the load button alone until a reply sets a
    // real time.
    m_loadAllowedAt = 0;
    if (!BoundAccountId(*kernel).empty()) {
        AskRecordInfo();
        return true;
    }
    if (auto* notice = GetControl<CLabel>("lbl_needlogin"))
        notice->SetText("needlogin_gamecenter");
    SetShown(m_signInBox, true);
    SetShown(m_waitBox, false);
    return true;
}

// Runs on entry, after a sign-in and after a finished upload, so it has to work from any of those
// states. It hides the sign-in box itself, but leaves the main box as it is.
void CSceneCloudStorage::AskRecordInfo()
{
    SetShown(m_signInBox, false);
    SetShown(m_waitBox, true);
    CKernel* kernel = GetKernel();
    CGUIActionManager* actions = kernel->GetActionManager();
    CElement* icon = GetControl<CElement>("img_icon");
    if (actions && icon) {
        // Removed first because this method can run several times on one screen; otherwise each
        // run would add another endless rotation to the same icon.
        actions->RemoveActionsFromTarget(icon);
        actions->CreateRepeatForever(actions->CreateRotate(1.0f, 0.0f, 360.0f))->Run(icon);
    }
    if (!SendGetRecordInfo(*kernel, this))
        CloseUnreachable();
}

void CSceneCloudStorage::CloseUnreachable()
{
    SetShown(m_mainBox, false);
    CKernel* kernel = GetKernel();
    kernel->CloseSceneInstance(this);
    // Opened after the close, so the notice stands over the screen below.
    ShowMessageBox(0, "remind", "cloud_unreachable", true);
}

void CSceneCloudStorage::OnRecordInfoReply(CKernel*, int, const uint8_t* body, int length, CSceneBase* scene)
{
    AsCloud(scene)->ShowRecordInfo(body, length);
}

void CSceneCloudStorage::ShowRecordInfo(const uint8_t* body, int length)
{
    // Without a form there are no controls to fill, so the reply is dropped.
    if (!GetForm())
        return;
    Protocol::GetRecordInfoRtArgs reply;
    // A body that does not parse is treated as a failed request, so it closes the screen with the
    // same notice as a server error.
    const Protocol::ResultCode code = reply.ParseFromArray(body, length) ? reply.code() : Protocol::RequestFailed;
    // NoRecord is a normal answer, not an error: the main box opens with the "none" box in place
    // of the summary.
    if (code != Protocol::OK && code != Protocol::NoRecord) {
        LogWarning("cloud save: the server did not tell what copy it keeps (code %d)", static_cast<int>(code));
        CloseUnreachable();
        return;
    }
    LogInfo("cloud save: %s", code == Protocol::OK ? "the server keeps a copy" : "the server keeps no copy");
    SetShown(m_waitBox, false);
    SetShown(m_mainBox, true);
    // Saving is possible with or without a copy on the server. The load button is not enabled
    // here: that is left to ShowSummary and Update, which depend on the cooldown.
    SetEnabled(m_saveButton, true);
    SetShown(m_infoBox, code == Protocol::OK);
    SetShown(m_noRecordBox, code == Protocol::NoRecord);
    if (code == Protocol::OK)
        ShowSummary(reply.extra(), reply.cd());
}

// The summary and the cooldown are handled apart: when the text does not parse, the labels keep
// what they had, but the cooldown below still decides whether loading is allowed.
void CSceneCloudStorage::ShowSummary(const std::string& summaryText, int64_t cooldown)
{
    CloudSaveSummary summary;
    if (ParseCloudSummary(summaryText.c_str(), &summary)) {
        m_recordVersion = summary.version;
        const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
        // Null when there is no data system or the stage id is unknown; the campaign and stage
        // controls are then skipped and the date, money and medals still shown. A stage with
        // parentId 3 gives "area_icon_3.png" and "campaign_name_3", while the stage name uses the
        // stage's own id.
        if (const StageSetting* stage = data ? data->GetStageSetting(summary.stageId) : nullptr) {
            if (m_campaignIcon)
                m_campaignIcon->SetImage(("area_icon_" + std::to_string(stage->parentId) + ".png").c_str());
            if (m_campaignLabel)
                m_campaignLabel->SetText("campaign_name_" + std::to_string(stage->parentId));
            if (m_stageLabel)
                m_stageLabel->SetText("stage_name_" + std::to_string(stage->id));
        }
        const time_t made = static_cast<time_t>(summary.time);
        std::tm local = {};
        // Converts to the device's time zone. tm_year counts from 1900 and tm_mon from 0, hence
        // the additions below: tm_mon 0 prints as 01.
        if (localtime_r(&made, &local)) {
            char date[32] = {};
            std::snprintf(date, sizeof(date), "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            if (m_dateLabel)
                m_dateLabel->SetString(date);
            if (m_timeLabel)
                m_timeLabel->SetString(TwoFields("%02d:%02d", local.tm_hour, local.tm_min));
        }
        if (m_moneyLabel)
            m_moneyLabel->SetString(std::to_string(summary.money));
        if (m_medalLabel)
            m_medalLabel->SetString(std::to_string(summary.medal));
    } else {
        LogWarning("cloud save: the server's copy has a summary that does not read; it is shown without one");
    }
    // The reply carries a duration, which is turned into a point in server time so that changing
    // the device clock does not shorten the wait. With server time 1000 and a cooldown of 90,
    // loading is allowed at 1090 and the label starts at 01:30.
    if (cooldown > 0) {
        ShowCountdown(cooldown);
        m_loadAllowedAt = GetKernel()->GetServerTime() + cooldown;
    }
    SetShown(m_cooldownLabel, cooldown > 0);
    SetEnabled(m_loadButton, cooldown < 1);
}

// Remembers the value shown so that Update can tell when the label is out of date. Minutes are not
// carried into hours: 3725 seconds gives 62:05.
void CSceneCloudStorage::ShowCountdown(int64_t seconds)
{
    m_shownSeconds = seconds;
    if (m_cooldownLabel)
        m_cooldownLabel->SetString(TwoFields("%02d:%02d", seconds / 60, seconds % 60));
}

void CSceneCloudStorage::Update(CKernel* kernel, float)
{
    if (!GetForm())
        return;
    if (m_loadAllowedAt < 1) {
        SetShown(m_cooldownLabel, false);
        return;
    }
    int64_t left = m_loadAllowedAt - kernel->GetServerTime();
    // m_loadAllowedAt is kept after the time has passed, so this branch runs on every later
    // update. The clamp to 0 keeps a negative time off the label and lets the comparison below
    // stop the redraw.
    if (left <= 0) {
        SetEnabled(m_loadButton, true);
        left = 0;
    }
    // Updates come far more often than the seconds change, so the label is rewritten only for a
    // new value. With loading allowed at 1090, server time 1030 leaves 60 and shows 01:00.
    if (left == m_shownSeconds)
        return;
    ShowCountdown(left);
    SetShown(m_cooldownLabel, left > 0);
}

void CSceneCloudStorage::GuiEvent_OnBtnSave(CKernel*, CElement*, CSceneBase* scene)
{
    AsCloud(scene)->ShowMessageBox(kUploadBox, "save", "save_desc", false);
}

void CSceneCloudStorage::GuiEvent_OnBtnLoad(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneCloudStorage* cloud = AsCloud(scene);
    // The limit is 3, so a copy of version 2 leads to the download question, while version 3 gets
    // only a notice to update.
    if (cloud->m_recordVersion < kFirstUnreadableVersion)
        cloud->ShowMessageBox(kDownloadBox, "load", "load_desc", false);
    else
        cloud->ShowMessageBox(kNewerCopyBox, "remind", "update_desc", true);
}

void CSceneCloudStorage::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The id tells which box was answered. Plain notices (id 0) and the newer-copy notice match
    // neither case, so confirming them starts nothing.
    const int box = kernel->QueryInt("MsgBoxId");
    if (box == kUploadBox)
        AsCloud(scene)->Upload();
    else if (box == kDownloadBox)
        AsCloud(scene)->Download();
}

void CSceneCloudStorage::Upload()
{
    // Only a failure to send is told here; the server's verdict arrives later in
    // OnSaveRecordReply.
    if (!SendSaveRecord(*GetKernel(), this))
        ShowMessageBox(0, "remind", "cloud_upload_failed", true);
}

void CSceneCloudStorage::Download()
{
    CKernel* kernel = GetKernel();
    // What the player has now is on disk before anything can replace it.
    if (CEntityHeadquarters* headquarters = CGame(*kernel).GetHeadquarters(); headquarters && !headquarters->Save())
        LogError("cloud save: the headquarters could not be saved before the download");
    // The download is still requested when the save above failed, as that failure is only logged.
    if (!SendLoadRecord(*kernel, this, false))
        ShowMessageBox(0, "remind", "cloud_download_failed", true);
}

void CSceneCloudStorage::OnSaveRecordReply(CKernel*, int, const uint8_t* body, int length, CSceneBase* scene)
{
    CSceneCloudStorage* cloud = AsCloud(scene);
    Protocol::SaveRecordRtArgs reply;
    if (reply.ParseFromArray(body, length) && reply.code() == Protocol::OK) {
        LogInfo("cloud save: uploaded");
        // The server is asked again instead of filling the labels from local data, so the screen
        // shows the copy as it was really stored, with the current cooldown.
        cloud->AskRecordInfo();
        return;
    }
    LogWarning("cloud save: the upload was not kept (code %d)", static_cast<int>(reply.code()));
    cloud->ShowMessageBox(0, "remind", "cloud_upload_failed", true);
}

void CSceneCloudStorage::OnLoadRecordReply(CKernel*, int, const uint8_t* body, int length, CSceneBase* scene)
{
    AsCloud(scene)->ApplyDownload(body, length);
}

void CSceneCloudStorage::ApplyDownload(const uint8_t* body, int length)
{
    CKernel* kernel = GetKernel();
    Protocol::LoadRecordRtArgs reply;
    if (!reply.ParseFromArray(body, length) || reply.code() != Protocol::OK) {
        LogWarning("cloud save: the download was refused (code %d)", static_cast<int>(reply.code()));
        // A refusal because of the cooldown has its own text telling the player to wait; every
        // other failure, an unreadable body included, shares the general one unless its code says
        // otherwise.
        ShowMessageBox(0, "remind", reply.code() == Protocol::LoadRecordCD ? "cloud_download_wait"
                                                                             : "cloud_download_failed",
                       true);
        return;
    }
    // The restart below happens only after both parts were applied; on failure the player gets a
    // message and stays on this screen.
    if (!ApplyCloudRecord(*kernel, reply.player(), reply.progress())) {
        ShowMessageBox(0, "remind", "cloud_download_failed", true);
        return;
    }
    LogInfo("cloud save: downloaded; the game starts again with it");
    kernel->ShowLoading("SceneLogo", CVarSet(), false);
}

void CSceneCloudStorage::Event_OnBoundAccount(CKernel*, const char*, intptr_t, void* scene)
{
    auto* cloud = static_cast<CSceneCloudStorage*>(static_cast<CSceneBase*>(scene));
    // A visible sign-in box means the screen is still waiting for an account. In any other state
    // the info was already asked for, and the event would only repeat the request.
    if (cloud->GetForm() && cloud->m_signInBox && cloud->m_signInBox->IsVisible())
        cloud->AskRecordInfo();
}
