/*
 * Ties the settings tables to the kernel's life and answers for battle files, saves and property
 * changes. Init looks up the property entity and then runs LoadAll, which fills the tables before
 * the battle digests. The property calls pass through to that entity, while the save checks fetch
 * their entities from the kernel by name at each call and leave the judgement to the hooks.
 */
#include "framework/data/DataSystem.h"

#include "framework/data/format/SettingsFile.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "utility/Log.h"

CDataSystem::CDataSystem(DataSystemHooks hooks) : m_hooks(std::move(hooks))
{
}

CDataSystem::~CDataSystem() = default;

CDataSystem* CDataSystem::FromKernel(const CKernel& kernel)
{
    return dynamic_cast<CDataSystem*>(kernel.GetSystem("DataSystem"));
}

// Returns true even when the entity is missing or tables failed, so neither stops the kernel;
// table problems end up in m_report.
bool CDataSystem::Init(CKernel* kernel)
{
    m_pPropertyEntity = kernel->GetPropertyEntity();
    if (!m_pPropertyEntity)
        LogWarning("the data system found no \"Property\" entity: setting changes are not kept");
    LoadAll();
    return true;
}

bool CDataSystem::Release(CKernel*)
{
    ReleaseTables();
    m_battleDigests.Clear();
    return true;
}

void CDataSystem::LoadAll()
{
    // Release does not reset this flag, so a LoadAll after it leaves the tables empty.
    if (m_loaded)
        return;
    LoadTables([](const char* logicalName) { return ReadSettingsFile(logicalName); }, m_report);
    LoadBattleDigests();
    m_loaded = true;
}

void CDataSystem::LoadBattleDigests()
{
    m_battleDigests.Load();
}

void CDataSystem::SaveAll()
{
    CKernel* kernel = GetKernel();
    if (!kernel)
        return;
    if (IEntity* headquarters = kernel->GetEntity("Headquarters"); headquarters && m_hooks.saveHeadquarters)
        m_hooks.saveHeadquarters(*headquarters);
    if (kernel->GetTopScene())
        SaveSettings();
}

void CDataSystem::SaveSettings()
{
    // A failed write is logged, and the settings stay pending for the next save.
    if (m_pPropertyEntity)
        (void)m_pPropertyEntity->SaveSettings();
}

void CDataSystem::SetProperty(const char* name, const CVar& value)
{
    if (m_pPropertyEntity)
        m_pPropertyEntity->SetProperty(name, value);
}

void CDataSystem::SetPropertyBit(const char* name, int bit, bool on)
{
    if (m_pPropertyEntity)
        m_pPropertyEntity->SetPropertyBit(name, bit, on);
}

bool CDataSystem::TestPropertyBit(const char* name, int bit)
{
    return m_pPropertyEntity && m_pPropertyEntity->TestPropertyBit(name, bit);
}

// CheckBattleFile goes through the same buffer, so it too invalidates a pointer returned here
// earlier.
const char* CDataSystem::GetBattleFileName(int mode, int id)
{
    m_battleFileName = BattleFileName(mode, id);
    return m_battleFileName.c_str();
}

bool CDataSystem::CheckBattleFileDigest(const char* battleFileName) const
{
    return m_battleDigests.Check(battleFileName);
}

bool CDataSystem::CheckBattleFile(int mode, int id)
{
    return CheckBattleFileDigest(GetBattleFileName(mode, id));
}

std::string CDataSystem::GetSaveFileName(int mode, int id)
{
    return BattleSaveFileName(mode, id);
}

bool CDataSystem::ReadSaveHeader(const char* saveName, BattleSaveHeader* header)
{
    return ReadBattleSaveHeader(saveName ? saveName : "", header);
}

// The checks run from the name to the header to the stage, and the first that fails answers false.
bool CDataSystem::HasSave(int mode, int id)
{
    const std::string saveName = GetSaveFileName(mode, id);
    if (saveName.empty())
        return false;
    BattleSaveHeader header;
    std::string fault;
    const BattleSaveState state = InspectBattleSave(saveName, &header, &fault);
    // A finished battle's save is simply no save: the menus ask at every visit, and say nothing.
    if (state == BattleSaveState::Damaged)
        LogWarning("battle save %s %s", saveName.c_str(), fault.c_str());
    // The header is used only once the state is Running. The hook below then judges the battle id
    // stored in the header, not the argument.
    if (state != BattleSaveState::Running || header.battleMode != mode)
        return false;
    CKernel* kernel = GetKernel();
    IEntity* stage = kernel ? kernel->GetEntity("Stage") : nullptr;
    return stage && m_hooks.checkSaveCode && m_hooks.checkSaveCode(*stage, header.saveCode, mode, header.battleId);
}

void CDataSystem::SetLoadGame(int mode, int id)
{
    const std::string saveName = GetSaveFileName(mode, id);
    CKernel* kernel = GetKernel();
    // Both kernel values are set together or not at all; an early return leaves their earlier
    // values in place.
    if (saveName.empty() || !kernel)
        return;
    kernel->SetString("LoadFileName", saveName.c_str());
    kernel->SetInt("NewGame", 2);
}
