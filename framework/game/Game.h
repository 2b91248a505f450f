#pragma once

class CCorps;
class CEntityAchievement;
class CEntityBattle;
class CEntityCampaign;
class CEntityDomination;
class CEntityHeadquarters;
class CEntityMedalLog;
class CEntityMultiplayer;
class CEntityProgress;
class CEntityStage;
class CEntityWarReport;
class CKernel;
class IGameContext;
class IScreenProgress;

// The running game's entities by their classes. The kernel keeps them under their names ("Battle",
// "Progress", ...); this is the one place that knows which name holds which class, so screens ask
// here rather than look a name up and cast. Each answer is null while the kernel holds no such
// entity (or holds another kind under its name).
class CGame {
public:
    explicit CGame(CKernel& kernel) : m_kernel(kernel) {}

    // Null while no battle screen or headless run plays one.
    CEntityBattle* GetBattle() const;
    // A new battle as the game plays it, kept by the kernel as its battle until released, with the
    // stage store's expedition country; null when the kernel holds another kind of entity under
    // the battle's name.
    CEntityBattle* AddBattle(IGameContext& context) const;
    CEntityProgress* GetProgress() const;
    // The progression as the screens ask it, when the entity under its name offers that.
    IScreenProgress* GetScreenProgress() const;
    CEntityHeadquarters* GetHeadquarters() const;
    CEntityStage* GetStages() const;
    CEntityCampaign* GetCampaigns() const;
    CEntityDomination* GetDomination() const;
    CEntityAchievement* GetAchievements() const;
    CEntityMedalLog* GetMedalLog() const;
    CEntityWarReport* GetWarReport() const;
    CEntityMultiplayer* GetMultiplayer() const;
    // The headquarters' corps: the player's.
    CCorps* GetPlayerCorps() const;

    // Writes the running battle to the save of the kernel's "BattleMode" and "BattleIdent". No
    // battle, or one its mode keeps no save for, is nothing to write. False when the save could not
    // be written, which is logged; the screens tell the player.
    [[nodiscard]] bool SaveBattle() const;

private:
    template <class Entity>
    Entity* Find(const char* name) const;

    CKernel& m_kernel;
};
