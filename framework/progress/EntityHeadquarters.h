#pragma once

#include "framework/kernel/IEntity.h"

#include <functional>
#include <set>
#include <string>
#include <utility>

class CCorps;
class CEntityProgress;
class IProgressContext;
namespace Game::ProtoBuf {
class HeadquarterArgs;
}

// The entity "Headquarters": the whole player state, the corps with its banks and every progress
// store, in one record written to "headquarter.sav" and its twin "headquarter.bak" in the
// documents folder. At start-up it decides whether the save found is this device's and publishes
// the answer in the kernel int "CheckPassed" (above 0: accepted; the logo screen waits for it). A
// record that gives way (another device's save, the state before a reset that keeps a copy) goes
// to "other.sav" unless that file holds a corps of greater value.
//
// A file that fails to load is never overwritten: before a write would replace it, it is moved
// aside under a name with the time ("headquarter.sav.damaged-20260101-120000") and the move is
// logged.
class CEntityHeadquarters : public IEntity {
public:
    static constexpr const char* SAVE_FILE = "headquarter.sav";
    static constexpr const char* TWIN_FILE = "headquarter.bak";
    static constexpr const char* OTHER_FILE = "other.sav";

    enum LoadResult {
        // This device's save, applied.
        LOAD_APPLIED = 0,
        // Missing or damaged.
        LOAD_UNREADABLE = 1,
        // Another device's save.
        LOAD_OTHER_DEVICE = 2,
    };

    // The account a save is bound to (the user system's, kept with the save).
    struct Account {
        std::string userId;
        std::string userName;
        std::string openId;
    };

    // The game server a headquarters of the country "CN" is served from.
    struct ServerEndpoint {
        std::string url;
        // Its certificate's SHA-1 fingerprint, as the setting gives it.
        std::string fingerprint;
    };
    static constexpr const char* kSwitchedCountry = "CN";

    // deviceId answers this device's identity; the corps is the context's.
    CEntityHeadquarters(IProgressContext& context, std::function<std::string()> deviceId);
    ~CEntityHeadquarters() override;

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    // Counts down the wait for a sign-in.
    void Update(CKernel* kernel, float dt) override;

    // The start-up load: "headquarter.sav", else its twin; a good one heals the other. Settles
    // "CheckPassed" whatever it finds, unless another device's save bound to an account waits for
    // that account's sign-in. Then, for the country "CN", points "CURL" and "FPrint" at the second
    // server when one is set.
    void Load();
    // Set before Load; an empty address switches nothing.
    void SetSecondServer(ServerEndpoint endpoint) { m_secondServer = std::move(endpoint); }
    // Writes both files; nothing before Load or while a save runs (true). False, logged as an
    // error, when either could not be written.
    [[nodiscard]] bool Save();
    // A new headquarters; keepCopy first offers the current state to "other.sav". Writes no file.
    void Reset(bool keepCopy);
    // For a platform without a sign-in: a save bound to another device's account can never be
    // accepted, so it is handled as a failed account check (a reset keeping a copy), and the
    // start-up check always settles.
    void SettleWithoutSignIn();
    // After Load: the account check of the platform's sign-in settles "CheckPassed" (it accepts
    // another device's save or starts afresh). A sign-in that never reports (a damaged profile, one
    // that cannot be written) would hold the logo screen for ever, so after that many seconds of
    // game time the check settles as without a sign-in. Nothing once the check has settled.
    void AwaitSignIn(float seconds);
    // A new headquarters bound to no account; the current state is first offered to "other.sav".
    void StartAfreshUnbound();
    [[nodiscard]] LoadResult LoadFile(const char* name);
    [[nodiscard]] bool SaveFile(const char* name);
    void ApplyArgs(const Game::ProtoBuf::HeadquarterArgs& record);
    void BuildArgs(Game::ProtoBuf::HeadquarterArgs& record);
    // Keeps the record in "other.sav" unless the file holds a corps of greater value.
    void SaveOtherFile(const Game::ProtoBuf::HeadquarterArgs& record);

    bool IsLoaded() const { return m_loaded; }
    const std::string& GetDeviceID() const { return m_deviceId; }
    const Account& GetAccount() const { return m_account; }
    // The user system binds the headquarters to an account; the next Save keeps it.
    void SetAccount(Account account) { m_account = std::move(account); }
    CCorps* GetCorps() const;

private:
    // The saves, newest twin first, then the other device's.
    void LoadSaves();
    // The domination map takes its first form once, after a load or a reset.
    void InitDomination();
    CEntityProgress* GetProgress() const;
    std::string PathOf(const char* name) const;
    // Reads a file not yet read this run, so that a damaged one is known before it is written.
    void JudgeBeforeFirstWrite(const char* name);
    // Moves a file that failed to load out of the way of the write that follows.
    void SetAsideIfDamaged(const char* name);
    [[nodiscard]] bool WriteRecord(const char* name, const Game::ProtoBuf::HeadquarterArgs& record);
    void SetCheckPassed(int value);
    void SwitchServerForCountry();

    IProgressContext& m_context;
    std::function<std::string()> m_thisDevice;
    bool m_loaded = false;
    bool m_saving = false;
    // Seconds left of the wait for a sign-in; 0 when none is awaited.
    float m_signInWait = 0.0f;
    // The whole wait, for the log.
    float m_signInWaitAsked = 0.0f;
    std::string m_deviceId;
    Account m_account;
    ServerEndpoint m_secondServer;
    // Files that stood but failed to load, not yet moved aside.
    std::set<std::string> m_damaged;
    // Files whose state this run knows: read, or judged before their first write.
    std::set<std::string> m_judged;
};
