#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/online/IGameCentreAccount.h"

#include <cstdint>
#include <functional>
#include <string>

class CEntityHeadquarters;

// How the platform keeps the device's identity.
struct UserSystemHooks {
    // This device's UUID: the kept one, else the device identifier, which is then kept.
    std::function<std::string()> deviceUuid;
    // Keeps the text as this device's UUID; false (logged) when it could not be kept.
    std::function<bool(const std::string&)> keepUuid;
    // A fresh UUID text.
    std::function<std::string()> newUuid;
};

// The kernel system "UserSystem": the player's identity towards the game server. It owns the
// device UUID, binds the game-centre account to the headquarters through the server's
// BindAccount, and decides with the kernel int "CheckPassed" whether another device's save is this
// player's. The bound account itself is kept with the headquarters save.
class CUserSystem : public IEntity, public IGameCentreAccount {
public:
    // What a BindAccount reply says, as "SceneData" passes it on.
    enum BindKind {
        BIND_FAILED = 0,
        // Bound: to this device when the master UUID is this device's, else to another device.
        BIND_OK = 1,
        BIND_ALREADY = 2,
        BIND_NO_ACCOUNT = 3,
    };
    static constexpr const char* kAccountTimer = "AccountChangedTimer";
    static constexpr const char* kBoundEvent = "BoundAccount";
    static constexpr int32_t kAccountTimerMs = 1000;

    explicit CUserSystem(UserSystemHooks hooks);
    static CUserSystem* FromKernel(const CKernel& kernel);

    // Answers the two-player session's account check.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    std::string GetUUID() const;
    // A fresh device UUID for every later request; false when it could not be kept.
    [[nodiscard]] bool NewUUID();

    bool VerifyAccount(const std::string& accountId, const std::string& accountName) override;
    bool OnGameCenterAccount(const std::string& accountId, const std::string& accountName) override;
    void ResetHeadquarters() override;

    // A BindAccount reply (kind: BindKind). A reply that finds no binding pending for the account
    // it was asked for is ignored.
    void OnBindAccountResult(const std::string& masterUuid, const std::string& masterOpenId, int kind);
    // The warning's choices. Accept takes the account's record (its master UUID becomes the
    // device's); switch starts afresh under the account with a new UUID. False when nothing was
    // done: no binding waiting, or the new UUID could not be kept.
    [[nodiscard]] bool AcceptAccountChange();
    [[nodiscard]] bool SwitchAccount();
    void ClearPendingAccount();

    const std::string& GetPendingAccountId() const { return m_pendingId; }
    const std::string& GetChangedUUID() const { return m_changedUuid; }
    // The bound account, as the headquarters keeps it; empty without one.
    std::string GetBoundAccountId() const;
    std::string GetOpenId() const;

private:
    static void OnAccountTimer(CKernel* kernel, const char* timerName, void* userData);
    static void OnAccountChangedTimer(CKernel* kernel, const char* timerName, void* userData);
    // The warning opens only over the main menu, with nothing else under way.
    static bool MayOpenWarning(CKernel& kernel);
    void StartWarningTimer(void (*callback)(CKernel*, const char*, void*));
    static void OpenWarning(CKernel& kernel, bool noAccount);
    [[nodiscard]] bool SendBind(const std::string& accountId);
    void Bind(const std::string& id, const std::string& name, const std::string& openId);
    CEntityHeadquarters* GetHeadquarters() const;
    int CheckPassed() const;

    UserSystemHooks m_hooks;
    std::string m_pendingId;
    std::string m_pendingName;
    // The account the last BindAccount asked about; the reply names none.
    std::string m_askedId;
    std::string m_changedUuid;
    std::string m_changedOpenId;
};
