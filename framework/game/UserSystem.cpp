/*
 * Ties the device's UUID, the game-centre account and the headquarters save together through the
 * server's account binding. OnGameCenterAccount notes an account as pending and sends the request;
 * OnBindAccountResult then binds the account, drops it, or starts a timer that opens a warning
 * once the main menu is free. The warning's choice comes back through AcceptAccountChange or
 * SwitchAccount, and both need the pending id to be still set. A new sign-in is refused while an
 * id is pending, so one binding is handled at a time.
 */
#include "framework/game/UserSystem.h"

#include "framework/game/Game.h"
#include "framework/game/RequestSenders.h"
#include "framework/kernel/INetwork.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/progress/EntityHeadquarters.h"
#include "utility/Log.h"
#include "utility/Var.h"

CUserSystem::CUserSystem(UserSystemHooks hooks) : m_hooks(std::move(hooks))
{
}

CUserSystem* CUserSystem::FromKernel(const CKernel& kernel)
{
    return dynamic_cast<CUserSystem*>(kernel.GetSystem("UserSystem"));
}

bool CUserSystem::Init(CKernel* kernel)
{
    if (CEntityMultiplayer* session = CGame(*kernel).GetMultiplayer())
        session->SetAccount(this);
    return true;
}

bool CUserSystem::Exit(CKernel* kernel)
{
    // The timer carries this object as its user data and the session was given it as its account,
    // so both links are cut before the system goes away.
    kernel->RemoveTimer(kAccountTimer);
    if (CEntityMultiplayer* session = CGame(*kernel).GetMultiplayer())
        session->SetAccount(nullptr);
    return true;
}

CEntityHeadquarters* CUserSystem::GetHeadquarters() const
{
    return GetKernel() ? CGame(*GetKernel()).GetHeadquarters() : nullptr;
}

int CUserSystem::CheckPassed() const
{
    return GetKernel() ? GetKernel()->QueryInt("CheckPassed") : 0;
}

std::string CUserSystem::GetBoundAccountId() const
{
    const CEntityHeadquarters* headquarters = GetHeadquarters();
    return headquarters ? headquarters->GetAccount().userId : std::string();
}

std::string CUserSystem::GetOpenId() const
{
    const CEntityHeadquarters* headquarters = GetHeadquarters();
    return headquarters ? headquarters->GetAccount().openId : std::string();
}

std::string CUserSystem::GetUUID() const
{
    return m_hooks.deviceUuid ? m_hooks.deviceUuid() : std::string();
}

bool CUserSystem::NewUUID()
{
    const std::string uuid = m_hooks.newUuid ? m_hooks.newUuid() : std::string();
    // A missing hook or an empty text counts as failure, so true means that the hook reported the
    // new UUID as kept.
    return !uuid.empty() && m_hooks.keepUuid && m_hooks.keepUuid(uuid);
}

bool CUserSystem::VerifyAccount(const std::string& accountId, const std::string& accountName)
{
    CEntityHeadquarters* headquarters = GetHeadquarters();
    // Only the account already bound to this save passes, and not again once CheckPassed is 1. The
    // empty id is refused separately because an unbound save has an empty user id too, and the two
    // would match.
    if (CheckPassed() >= 1 || !headquarters || accountId.empty() || accountId != headquarters->GetAccount().userId)
        return false;
    // Copied and changed in one field, so that the user id and the open id stay as they were.
    CEntityHeadquarters::Account account = headquarters->GetAccount();
    account.userName = accountName;
    headquarters->SetAccount(account);
    GetKernel()->SetInt("CheckPassed", 1);
    // This device takes over the identity the save was written under.
    const std::string& savedDevice = headquarters->GetDeviceID();
    // A failure here does not undo the check: CheckPassed is already 1 and the caller still gets
    // true.
    if (!savedDevice.empty() && !(m_hooks.keepUuid && m_hooks.keepUuid(savedDevice)))
        LogError("account %s: the save's device identity could not be kept; the next start asks again",
                 accountId.c_str());
    return true;
}

bool CUserSystem::OnGameCenterAccount(const std::string& accountId, const std::string& accountName)
{
    // A sign-in during a pending binding is turned away because it would overwrite the id that the
    // reply is matched against.
    if (CheckPassed() == 0 || accountId.empty() || accountId == GetBoundAccountId() || !m_pendingId.empty())
        return false;
    // Taken back below when the send fails; a pending id left behind would block the next sign-in.
    m_pendingId = accountId;
    m_pendingName = accountName;
    if (SendBind(accountId))
        return true;
    m_pendingId.clear();
    m_pendingName.clear();
    return false;
}

bool CUserSystem::SendBind(const std::string& accountId)
{
    // No receiver: the reply goes to "SceneData", which hands it back here.
    if (!GetKernel() || !SendBindAccount(*GetKernel(), accountId, nullptr))
        return false;
    // Set only once the request is queued, so it names the account of a request that is really on
    // its way.
    m_askedId = accountId;
    return true;
}

void CUserSystem::ResetHeadquarters()
{
    if (CEntityHeadquarters* headquarters = GetHeadquarters())
        headquarters->StartAfreshUnbound();
}

void CUserSystem::Bind(const std::string& id, const std::string& name, const std::string& openId)
{
    if (CEntityHeadquarters* headquarters = GetHeadquarters())
        headquarters->SetAccount({id, name, openId});
}

// Sorts the reply in a fixed order: stale, no account, another device, then the rest. The two
// warning branches return with the pending account kept, since the player's choice needs it; the
// rest clears it. For BIND_OK on device "A", a master UUID of "B" starts the warning, "A" binds
// the account, and an empty one leaves it unbound.
void CUserSystem::OnBindAccountResult(const std::string& masterUuid, const std::string& masterOpenId, int kind)
{
    // The reply names no account: it answers the last request, and only while that account waits.
    const std::string asked = std::exchange(m_askedId, {});
    if (m_pendingId.empty() || asked != m_pendingId) {
        LogWarning("an account binding answer came for an account no longer waiting: ignored");
        return;
    }
    const std::string device = GetUUID();
    if (kind == BIND_NO_ACCOUNT) {
        StartWarningTimer(OnAccountTimer);
        return;
    }
    // Tested before the remaining kinds, so a BIND_ALREADY that names another device leads to the
    // warning and not to a binding.
    if (!masterUuid.empty() && masterUuid != device) {
        m_changedUuid = masterUuid;
        m_changedOpenId = masterOpenId;
        StartWarningTimer(OnAccountChangedTimer);
        return;
    }
    // BIND_ALREADY is enough even without a master UUID, while BIND_OK must name this very device.
    if (kind == BIND_ALREADY || (kind == BIND_OK && !masterUuid.empty() && masterUuid == device))
        Bind(m_pendingId, m_pendingName, masterOpenId);
    else if (kind == BIND_OK)
        LogError("account %s: the server bound it without naming its device; the account stays unbound",
                 m_pendingId.c_str());
    m_pendingId.clear();
    m_pendingName.clear();
    // Judged by what the headquarters holds and not by the reply's kind, so an account bound
    // earlier fires the event too.
    if (!GetBoundAccountId().empty())
        GetKernel()->FireEvent(kBoundEvent, 0);
}

void CUserSystem::StartWarningTimer(void (*callback)(CKernel*, const char*, void*))
{
    CKernel* kernel = GetKernel();
    // Both warnings share one timer name, so removing it first leaves only the latest warning
    // waiting.
    kernel->RemoveTimer(kAccountTimer);
    if (!kernel->AddTimer(kAccountTimer, kAccountTimerMs, callback, this, -1, true))
        LogError("the account warning cannot wait for the main menu: no timer system");
}

bool CUserSystem::MayOpenWarning(CKernel& kernel)
{
    const INetwork* network = kernel.GetNetwork();
    CSceneBase* top = kernel.GetTopScene();
    // Having no network counts as not sending, so its absence does not hold the warning back.
    return !kernel.IsLoading() && !kernel.HasPendingSceneChange() && top && !(network && network->IsSending()) &&
           top->GetName() == "SceneMain";
}

void CUserSystem::OpenWarning(CKernel& kernel, bool noAccount)
{
    LogInfo("the account warning opens over the main menu: %s",
            noAccount ? "the server has no binding for the account" : "the account is bound to another device");
    CVarSet args;
    args.AddBool(noAccount);
    kernel.OpenScene("SceneAccountWarning", args);
    // Dropped only after the scene was asked for: a tick that finds the main menu busy leaves the
    // timer in place, so a later tick can try again.
    kernel.RemoveTimer(kAccountTimer);
}

void CUserSystem::OnAccountTimer(CKernel* kernel, const char*, void*)
{
    if (MayOpenWarning(*kernel))
        OpenWarning(*kernel, true);
}

void CUserSystem::OnAccountChangedTimer(CKernel* kernel, const char*, void* userData)
{
    const auto* self = static_cast<const CUserSystem*>(userData);
    // The device already carries the account's UUID: nothing to warn of.
    if (self->m_changedUuid == self->GetUUID())
        return;
    if (MayOpenWarning(*kernel))
        OpenWarning(*kernel, false);
}

bool CUserSystem::AcceptAccountChange()
{
    if (m_pendingId.empty() || m_changedUuid.empty())
        return false;
    // The UUID is kept before the account is bound. If that fails, the headquarters is unchanged
    // and the pending account stays, so the choice can be made again.
    if (!m_hooks.keepUuid || !m_hooks.keepUuid(m_changedUuid)) {
        LogError("account %s: the account's device identity could not be kept; its record is not taken",
                 m_pendingId.c_str());
        return false;
    }
    Bind(m_pendingId, m_pendingName, m_changedOpenId);
    m_pendingId.clear();
    m_pendingName.clear();
    GetKernel()->FireEvent(kBoundEvent, 0);
    return true;
}

bool CUserSystem::SwitchAccount()
{
    if (m_pendingId.empty())
        return false;
    // The new identity has to be in place before the reset and the second request, so that the
    // binding goes out under the new UUID. On failure nothing has been reset yet.
    if (!NewUUID()) {
        LogError("account %s: a new device identity could not be kept; the headquarters stays as it is",
                 m_pendingId.c_str());
        return false;
    }
    // The headquarters given up stays on disk in "other.sav".
    if (CEntityHeadquarters* headquarters = GetHeadquarters())
        headquarters->Reset(true);
    // The pending id stays set because OnBindAccountResult matches the second reply against it. A
    // failed send still returns true, as the switch itself has been made by then.
    if (!SendBind(m_pendingId))
        LogWarning("account %s: the binding could not be sent again; the next sign-in tries", m_pendingId.c_str());
    return true;
}

void CUserSystem::ClearPendingAccount()
{
    // With the pending id empty, a reply still under way is ignored by OnBindAccountResult, so
    // m_askedId needs no clearing here.
    m_pendingId.clear();
    m_pendingName.clear();
    m_changedUuid.clear();
    m_changedOpenId.clear();
}
