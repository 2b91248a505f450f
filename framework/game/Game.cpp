/*
 * Answers typed questions about the entities that the kernel holds by name, adds a battle to it
 * and saves the running one. Lookups are repeated at each call and not cached, so an entity added
 * or released in between is noticed. The object holds nothing but a reference to the kernel, so it
 * can be made on the spot for one question, and the kernel must outlive it.
 */
#include "framework/game/Game.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameBattle.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/IScreenProgress.h"
#include "utility/Log.h"

// Defined here and not in the header because dynamic_cast needs the complete entity classes, which
// the header only declares.
template <class Entity>
Entity* CGame::Find(const char* name) const
{
    return dynamic_cast<Entity*>(m_kernel.GetEntity(name));
}

CEntityBattle* CGame::GetBattle() const
{
    return Find<CEntityBattle>("Battle");
}

CEntityBattle* CGame::AddBattle(IGameContext& context) const
{
    // Ownership moves into the kernel with the unique_ptr; the pointer kept here is borrowed.
    auto* battle = dynamic_cast<CEntityBattle*>(m_kernel.AddEntity("Battle", NewGameBattle(context)));
    // An expedition starts with the country it was chosen with, kept by the stage store.
    if (const CEntityStage* stages = GetStages(); battle && stages)
        battle->GetExpeditionCountryRecord() = stages->GetExpeditionCountryRecord();
    return battle;
}

CEntityProgress* CGame::GetProgress() const
{
    return Find<CEntityProgress>("Progress");
}

// Looks up the same entity as GetProgress but casts to the interface, so it can succeed for a
// class that GetProgress answers with null.
IScreenProgress* CGame::GetScreenProgress() const
{
    return Find<IScreenProgress>("Progress");
}

CEntityHeadquarters* CGame::GetHeadquarters() const
{
    return Find<CEntityHeadquarters>("Headquarters");
}

CEntityStage* CGame::GetStages() const
{
    return Find<CEntityStage>("Stage");
}

CEntityCampaign* CGame::GetCampaigns() const
{
    return Find<CEntityCampaign>("Campaign");
}

CEntityDomination* CGame::GetDomination() const
{
    return Find<CEntityDomination>("Domination");
}

CEntityAchievement* CGame::GetAchievements() const
{
    return Find<CEntityAchievement>("Achievement");
}

CEntityMedalLog* CGame::GetMedalLog() const
{
    return Find<CEntityMedalLog>("MedalLog");
}

CEntityWarReport* CGame::GetWarReport() const
{
    return Find<CEntityWarReport>("WarReport");
}

CEntityMultiplayer* CGame::GetMultiplayer() const
{
    return Find<CEntityMultiplayer>("Multiplayer");
}

CCorps* CGame::GetPlayerCorps() const
{
    const CEntityHeadquarters* headquarters = GetHeadquarters();
    return headquarters ? headquarters->GetCorps() : nullptr;
}

bool CGame::SaveBattle() const
{
    CEntityBattle* battle = GetBattle();
    if (!battle)
        return true;
    // Mode and ident come from the kernel and not from the battle, so they must still describe the
    // running battle when this is called.
    const std::string saveName =
        CDataSystem::GetSaveFileName(m_kernel.QueryInt("BattleMode"), m_kernel.QueryInt("BattleIdent"));
    if (saveName.empty())
        return true;
    if (battle->SaveGame(saveName))
        return true;
    LogError("the battle was not saved to %s", saveName.c_str());
    return false;
}
