/*
 * Shows a guest the hosts the session has found and joins the one picked. OnEntry opens the
 * session as a guest, HostRefresh events rebuild the rows from the session's list, and a row's
 * button leads to Join, which hands the host to the session. Failures come back as events that
 * reset the joining state and, except for WillTerminate, show a message. The session holds the
 * hosts; the screen keeps only the row numbers, in the buttons' user data.
 */
#include "framework/scenes/twoplayer/SceneSelectHost.h"

#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/EntityMultiplayer.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"

#include <cstdint>
#include <string>

namespace {

CSceneSelectHost* AsSelectHost(CSceneBase* scene)
{
    return static_cast<CSceneSelectHost*>(scene);
}

void GuiEvent_OnBtnLeaveHostList(CKernel*, CElement*, CSceneBase* scene)
{
    AsSelectHost(scene)->CloseAndLeave();
}

void GuiEvent_OnBtnJoinHost(CKernel*, CElement* sender, CSceneBase* scene)
{
    // The user data is a row number stored as a pointer value, not an address; RefreshHosts writes
    // it, and row 0 is a null pointer.
    AsSelectHost(scene)->Join(int(reinterpret_cast<intptr_t>(sender->GetUserData())));
}

// A void pointer carries no type, so the cast relies on these events being registered by
// CSceneSelectHost alone.
CSceneSelectHost* SelectHostOfEvent(void* scene)
{
    return static_cast<CSceneSelectHost*>(scene);
}

void Event_OnHostInvitationFail(CKernel*, const char*, intptr_t, void* scene)
{
    SelectHostOfEvent(scene)->OnInvitationFailed();
}

void Event_OnHostListTerminate(CKernel*, const char*, intptr_t, void* scene)
{
    SelectHostOfEvent(scene)->OnWillTerminate();
}

void Event_OnHostLost(CKernel*, const char*, intptr_t, void* scene)
{
    SelectHostOfEvent(scene)->OnHostLost();
}

void Event_OnHostRefresh(CKernel*, const char*, intptr_t, void* scene)
{
    SelectHostOfEvent(scene)->RefreshHosts();
}

void Event_OnHostListNoNetwork(CKernel*, const char*, intptr_t, void* scene)
{
    SelectHostOfEvent(scene)->ShowMessageBox(CSceneSelectHost::kNoNetworkBox, "remind", "nonetwork_desc", true);
}

} // namespace

bool CSceneSelectHost::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnLeaveHostList);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnJoinHost);
    RegisterEvent("InvitationFail", Event_OnHostInvitationFail);
    RegisterEvent("WillTerminate", Event_OnHostListTerminate);
    RegisterEvent("HostRefresh", Event_OnHostRefresh);
    RegisterEvent("HostLost", Event_OnHostLost);
    RegisterEvent("NoNetwork", Event_OnHostListNoNetwork);
    return true;
}

bool CSceneSelectHost::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_selecthost", true))
        return true;
    m_state = GetControl<CLabel>("lbl_state");
    m_hosts = GetControl<CRepeater>("rpt_hosts");
    LogInfo("host list: open");
    // The controls are looked up first, so that a HostRefresh raised during the setup would
    // already find the list to fill.
    if (CEntityMultiplayer* session = GetSession())
        session->SetupSession(false, 0);
    return true;
}

CEntityMultiplayer* CSceneSelectHost::GetSession() const
{
    return CGame(*GetKernel()).GetMultiplayer();
}

void CSceneSelectHost::Join(int row)
{
    CEntityMultiplayer* session = GetSession();
    const CMultiplayerHost* host = session ? session->GetHost(row) : nullptr;
    // A second tap during a join, or a row that no longer has a host, does nothing.
    if (m_joining || !host)
        return;
    // Stays set until a failure, a lost host or a termination clears it; until then Join refuses
    // every row.
    m_joining = true;
    if (m_state)
        m_state->SetText("connecting");
    // Last: the entity may hear back at once.
    session->JoinHost(host->peerName, host->sessionIndex);
}

void CSceneSelectHost::RefreshHosts()
{
    CEntityMultiplayer* session = GetSession();
    if (!m_hosts || !session)
        return;
    const int count = session->GetHostCount();
    if (m_hosts->GetItemCount() != count)
        LogInfo("host list: %d listed", count);
    // Only the difference in rows is added or removed: going from 2 rows to 5 hosts adds three,
    // and going from 5 to 3 drops rows 4 and 3 from the end.
    while (m_hosts->GetItemCount() < count)
        m_hosts->AddItems(1);
    while (m_hosts->GetItemCount() > count)
        m_hosts->RemoveItem(m_hosts->GetItemCount() - 1);
    // Kept rows are refilled too, since the host at a given index may have changed since the last
    // refresh.
    for (int index = 0; index < count; ++index) {
        const CMultiplayerHost* host = session->GetHost(index);
        CRepeaterItem* item = m_hosts->GetItem(index);
        if (auto* stage = dynamic_cast<CLabel*>(item->GetChild("lbl_battlename")))
            stage->SetText("stage_name_" + std::to_string(host->stage));
        // A device's name is the peer's own words, shown as they are.
        if (auto* device = dynamic_cast<CLabel*>(item->GetChild("lbl_playername")))
            device->SetString(host->deviceName);
        // The number must match the session's current order, because Join looks the host up by it.
        if (CElement* join = item->GetChild("btn_ok"))
            join->SetUserData(reinterpret_cast<void*>(intptr_t(index)));
    }
}

void CSceneSelectHost::OnInvitationFailed()
{
    // Without this reset the player could not try another host after the message.
    m_joining = false;
    if (m_state)
        m_state->SetString("");
    ShowMessageBox(kCannotConnectBox, "remind", "cannotconnect_desc", true);
}

void CSceneSelectHost::OnWillTerminate()
{
    m_joining = false;
    if (m_state)
        m_state->SetString("");
}

void CSceneSelectHost::OnHostLost()
{
    // Same reset as for a termination, done before the message so that the list accepts a new
    // choice.
    OnWillTerminate();
    ShowMessageBox(kHostLostBox, "remind", "disconnected_desc", true);
}

void CSceneSelectHost::CloseAndLeave()
{
    GetKernel()->CloseSceneInstance(this);
    if (CEntityMultiplayer* session = GetSession())
        session->CloseSession();
}
