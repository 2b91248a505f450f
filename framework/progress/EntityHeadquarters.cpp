/*
 * Loads and saves the corps and the progress as one record, written to two files; the second is
 * read when the first cannot be. The device id in the record decides whether it is applied at
 * once, waits for its account's sign-in or is only kept in OTHER_FILE. The context value
 * "CheckPassed" is 0 during that wait and above 0 once it is settled; AwaitSignIn and Update end
 * the wait if no sign-in comes. Records are written through WriteRecord, which first moves a
 * damaged file aside. Save and Reset do nothing before Load.
 */
#include "framework/progress/EntityHeadquarters.h"

#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/IProgressContext.h"
#include "framework/progress/RecordFile.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

namespace {

// Gives 0 without a corps, so such a record does not displace one of positive value in
// SaveOtherFile.
int CorpsValue(const Game::ProtoBuf::HeadquarterArgs& record)
{
    return record.has_corps() ? record.corps().value() : 0;
}

} // namespace

CEntityHeadquarters::CEntityHeadquarters(IProgressContext& context, std::function<std::string()> deviceId)
    : m_context(context), m_thisDevice(std::move(deviceId))
{
}

CEntityHeadquarters::~CEntityHeadquarters() = default;

CCorps* CEntityHeadquarters::GetCorps() const
{
    return m_context.GetCorps();
}

CEntityProgress* CEntityHeadquarters::GetProgress() const
{
    return GetKernel() ? dynamic_cast<CEntityProgress*>(GetKernel()->GetEntity("Progress")) : nullptr;
}

// Empty when there is no file helper; readers take that as a missing file and WriteRecord as a
// failure.
std::string CEntityHeadquarters::PathOf(const char* name) const
{
    rkFileUtils* files = rkFileUtils::GetInstance();
    return files ? files->GetWritablePath(name) : std::string();
}

void CEntityHeadquarters::SetCheckPassed(int value)
{
    m_context.SetInt("CheckPassed", value);
}

// Taking the mark off lets the write go ahead; if the move fails the mark goes back, so
// WriteRecord refuses and the next write tries the move again.
void CEntityHeadquarters::SetAsideIfDamaged(const char* name)
{
    if (m_damaged.erase(name) == 0)
        return;
    const std::string aside = MoveDamagedFileAside(PathOf(name));
    if (aside.empty()) {
        // Still there and unreadable: writing over it would lose the only copy.
        m_damaged.insert(name);
        LogError("Headquarters: the damaged %s could not be moved aside; it is kept and not written over", name);
        return;
    }
    LogWarning("Headquarters: the damaged %s was moved aside to %s", name, aside.c_str());
}

// Reads the file only if nothing in this run has judged it yet; after that m_damaged alone tells
// its state. A missing file is no obstacle.
void CEntityHeadquarters::JudgeBeforeFirstWrite(const char* name)
{
    if (!m_judged.insert(name).second)
        return;
    Game::ProtoBuf::HeadquarterArgs stored;
    std::string reason;
    const std::string path = PathOf(name);
    if (!path.empty() && RecordFile::Read(path, stored, &reason) == RecordFile::ReadResult::Damaged) {
        m_damaged.insert(name);
        LogError("Headquarters: %s is damaged (%s); it is moved aside before it is written", name, reason.c_str());
    }
}

bool CEntityHeadquarters::WriteRecord(const char* name, const Game::ProtoBuf::HeadquarterArgs& record)
{
    // A twin that was not read this run (the other one loaded) may be damaged all the same.
    JudgeBeforeFirstWrite(name);
    SetAsideIfDamaged(name);
    if (m_damaged.count(name) != 0)
        return false;
    const std::string path = PathOf(name);
    if (path.empty()) {
        LogError("Headquarters: no documents folder to write %s to", name);
        return false;
    }
    return RecordFile::Write(path, record);
}

CEntityHeadquarters::LoadResult CEntityHeadquarters::LoadFile(const char* name)
{
    Game::ProtoBuf::HeadquarterArgs record;
    std::string reason;
    const std::string path = PathOf(name);
    const RecordFile::ReadResult read = path.empty() ? RecordFile::ReadResult::Missing : RecordFile::Read(path, record, &reason);
    m_judged.insert(name);
    if (read == RecordFile::ReadResult::Missing)
        return LOAD_UNREADABLE;
    if (read == RecordFile::ReadResult::Damaged) {
        m_damaged.insert(name);
        LogError("Headquarters: %s is damaged (%s); it is kept and will be moved aside before it is written", name,
                 reason.c_str());
        return LOAD_UNREADABLE;
    }
    m_damaged.erase(name);
    // Remembered even when the save comes from another device, because BuildArgs writes this id
    // back as long as the sign-in is awaited.
    m_deviceId = record.deviceid();
    if (!record.localecountrycode().empty())
        m_context.SetString("CountryCode", record.localecountrycode().c_str());
    if (m_thisDevice && m_thisDevice() == m_deviceId) {
        SetCheckPassed(1);
        ApplyArgs(record);
        return LOAD_APPLIED;
    }
    // Copied before anything else happens, since a later Save writes over both files.
    SaveOtherFile(record);
    if (!record.userid().empty()) {
        LogWarning("Headquarters: %s was written on another device for account %s; it waits for that account's sign-in",
                   name, record.userid().c_str());
        // The progress is in place while CheckPassed stays 0. A record without an account has no
        // sign-in to wait for, so below it is not applied at all.
        ApplyArgs(record);
        return LOAD_OTHER_DEVICE;
    }
    LogError("Headquarters: %s was written on another device (%s) and is bound to no account: the game starts afresh; "
             "that save is kept in %s",
             name, m_deviceId.c_str(), OTHER_FILE);
    SetCheckPassed(1);
    return LOAD_OTHER_DEVICE;
}

// The order matters: the saves bring the country code that the last step reads, and InitIfNeeded
// leaves alone a domination state already marked as inited.
void CEntityHeadquarters::Load()
{
    LoadSaves();
    InitDomination();
    SwitchServerForCountry();
}

void CEntityHeadquarters::SwitchServerForCountry()
{
    if (m_secondServer.url.empty() || std::string(m_context.QueryString("CountryCode")) != kSwitchedCountry)
        return;
    m_context.SetString("CURL", m_secondServer.url.c_str());
    m_context.SetString("FPrint", m_secondServer.fingerprint.c_str());
    LogInfo("Headquarters: the country %s is served by %s", kSwitchedCountry, m_secondServer.url.c_str());
}

void CEntityHeadquarters::InitDomination()
{
    if (auto* domination = dynamic_cast<CEntityDomination*>(GetKernel() ? GetKernel()->GetEntity("Domination") : nullptr))
        domination->InitIfNeeded();
}

void CEntityHeadquarters::LoadSaves()
{
    m_loaded = true;
    // Nothing is settled yet; only a save from another device that is bound to an account leaves
    // the 0 standing.
    SetCheckPassed(0);
    const LoadResult save = LoadFile(SAVE_FILE);
    if (save == LOAD_APPLIED) {
        // A good main file renews the twin at once, so that the twin can replace it if it is
        // damaged later.
        if (!SaveFile(TWIN_FILE))
            LogError(
                "Headquarters: %s could not be refreshed from %s: a damaged save would have no copy to fall back on",
                TWIN_FILE, SAVE_FILE);
        return;
    }
    // The main file was readable, so the twin, which stands in for an unreadable one, is not
    // tried.
    if (save == LOAD_OTHER_DEVICE)
        return;
    const LoadResult twin = LoadFile(TWIN_FILE);
    if (twin == LOAD_APPLIED) {
        LogWarning("Headquarters: %s could not be read; the progress comes from %s", SAVE_FILE, TWIN_FILE);
        if (!SaveFile(SAVE_FILE))
            LogError("Headquarters: %s could not be written again from %s, which alone holds the progress", SAVE_FILE,
                     TWIN_FILE);
        return;
    }
    if (twin == LOAD_OTHER_DEVICE)
        return;
    if (m_damaged.empty())
        LogInfo("Headquarters: no save yet; a new corps starts");
    else
        LogError("Headquarters: neither %s nor %s can be read: a new corps starts, and the damaged files are kept",
                 SAVE_FILE, TWIN_FILE);
    SetCheckPassed(1);
}

bool CEntityHeadquarters::Save()
{
    // Before Load a write would put an empty corps over a save not read yet; a call from inside a
    // running save is dropped. Both report true although nothing is written.
    if (!m_loaded || m_saving)
        return true;
    m_saving = true;
    const bool saved = SaveFile(SAVE_FILE);
    // Tried even when the first write failed, as one good copy is enough to load from.
    const bool twinSaved = SaveFile(TWIN_FILE);
    m_saving = false;
    if (!saved && !twinSaved)
        LogError("Headquarters: neither %s nor %s could be written: the progress since the last save is not kept",
                 SAVE_FILE, TWIN_FILE);
    else if (!saved || !twinSaved)
        LogError("Headquarters: %s could not be written; the progress is kept in %s only",
                 saved ? TWIN_FILE : SAVE_FILE, saved ? SAVE_FILE : TWIN_FILE);
    return saved && twinSaved;
}

bool CEntityHeadquarters::SaveFile(const char* name)
{
    Game::ProtoBuf::HeadquarterArgs record;
    BuildArgs(record);
    return WriteRecord(name, record);
}

void CEntityHeadquarters::Reset(bool keepCopy)
{
    if (!m_loaded)
        return;
    // The copy must come before SetCheckPassed(1) below: with CheckPassed still 0, BuildArgs gives
    // it the device id it was loaded with, not this device's.
    if (keepCopy) {
        Game::ProtoBuf::HeadquarterArgs record;
        BuildArgs(record);
        SaveOtherFile(record);
    }
    if (CEntityProgress* progress = GetProgress())
        progress->Reset();
    if (CCorps* corps = GetCorps())
        corps->Reset();
    InitDomination();
    SetCheckPassed(1);
}

void CEntityHeadquarters::SettleWithoutSignIn()
{
    if (!m_loaded || m_context.QueryInt("CheckPassed") > 0)
        return;
    LogError("Headquarters: the save belongs to account %s of another device and no sign-in can confirm it here: "
             "a new corps starts, and that save is kept in %s",
             m_account.userId.c_str(), OTHER_FILE);
    StartAfreshUnbound();
}

void CEntityHeadquarters::StartAfreshUnbound()
{
    // The copy made in Reset needs the old account, so the account is emptied only afterwards.
    Reset(true);
    // The account was the save's; the new corps belongs to nobody until a binding says so.
    m_account = Account{};
}

// A new call replaces a wait in progress. Zero or negative seconds settle the matter at once;
// otherwise Update counts them down.
void CEntityHeadquarters::AwaitSignIn(float seconds)
{
    m_signInWait = 0.0f;
    if (!m_loaded || m_context.QueryInt("CheckPassed") > 0)
        return;
    if (seconds <= 0.0f) {
        SettleWithoutSignIn();
        return;
    }
    m_signInWait = seconds;
    m_signInWaitAsked = seconds;
}

void CEntityHeadquarters::Update(CKernel*, float dt)
{
    if (m_signInWait <= 0.0f)
        return;
    // Checked before the time is taken off, so a sign-in in the last frame still wins over the
    // timeout.
    if (m_context.QueryInt("CheckPassed") > 0) {
        m_signInWait = 0.0f;
        return;
    }
    m_signInWait -= dt;
    if (m_signInWait > 0.0f)
        return;
    m_signInWait = 0.0f;
    LogWarning("Headquarters: no sign-in reported within %.0f s", static_cast<double>(m_signInWaitAsked));
    SettleWithoutSignIn();
}

void CEntityHeadquarters::SaveOtherFile(const Game::ProtoBuf::HeadquarterArgs& record)
{
    Game::ProtoBuf::HeadquarterArgs stored;
    const std::string path = PathOf(OTHER_FILE);
    std::string reason;
    const RecordFile::ReadResult read = path.empty() ? RecordFile::ReadResult::Missing : RecordFile::Read(path, stored, &reason);
    m_judged.insert(OTHER_FILE);
    // The more valuable corps stays: a stored 500 is kept against 300, while against 500 or 600
    // the new record is written.
    if (read == RecordFile::ReadResult::Ok && CorpsValue(stored) > CorpsValue(record))
        return;
    if (read == RecordFile::ReadResult::Damaged) {
        m_damaged.insert(OTHER_FILE);
        LogError("Headquarters: %s is damaged (%s)", OTHER_FILE, reason.c_str());
    }
    if (!WriteRecord(OTHER_FILE, record))
        LogError("Headquarters: %s could not be written: the corps it was to keep is not kept", OTHER_FILE);
}

void CEntityHeadquarters::ApplyArgs(const Game::ProtoBuf::HeadquarterArgs& record)
{
    m_account = Account{record.userid(), record.username(), record.openid()};
    CCorps* corps = GetCorps();
    if (corps)
        corps->Load(record.corps());
    // The corps is loaded first because its level is passed on here; without a corps, level 1 is
    // reported.
    if (CEntityProgress* progress = GetProgress()) {
        progress->Load(record.progress());
        progress->NotifyCorpsLevel(corps ? corps->GetLevel() : 1);
    }
}

// Not const because of m_deviceId: once CheckPassed is above 0 the save is claimed for this
// device; until then it keeps the id of the device that wrote it.
void CEntityHeadquarters::BuildArgs(Game::ProtoBuf::HeadquarterArgs& record)
{
    if (const CCorps* corps = GetCorps())
        corps->Save(*record.mutable_corps());
    if (const CEntityProgress* progress = GetProgress())
        progress->Save(*record.mutable_progress());
    if (m_context.QueryInt("CheckPassed") > 0 && m_thisDevice)
        m_deviceId = m_thisDevice();
    record.set_deviceid(m_deviceId);
    record.set_userid(m_account.userId);
    record.set_username(m_account.userName);
    record.set_localecountrycode(m_context.QueryString("CountryCode"));
    record.set_openid(m_account.openId);
}
