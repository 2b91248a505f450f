#pragma once

#include <cstdint>
#include <string>

class ICorps;
class CEntityWarReport;
class CSettingsTables;
class IWeatherOutput;

// What the battle objects and the corps reach outside themselves: the settings tables, the
// kernel's int and string properties, the local player's corps, the answers of the progression
// stores and sound. The game binds it over the kernel; tests bind a small fixture, so the rules
// run without one.
class IGameContext {
public:
    virtual ~IGameContext() = default;

    virtual const CSettingsTables& GetSettings() const = 0;
    // Kernel properties; an int that is not set reads 0.
    virtual int QueryInt(const char* name) const = 0;
    virtual void SetInt(const char* name, int value) = 0;
    virtual void SetString(const char* name, const char* text) = 0;
    // A string property; empty when it is not set.
    virtual std::string QueryString(const char* name) const { return (void)name, std::string(); }
    // The local player's corps; null while there is none.
    virtual ICorps* GetCorps() = 0;
    virtual bool IsStageUnlocked(int stageId) const = 0;
    // Whether the special resource of the area in that stage battle was already taken.
    virtual bool IsStageAreaResFinished(int stageId, int areaId) const = 0;
    virtual bool IsCampaignUnlocked(int campaignId) const = 0;
    // Hit-point percent of type-6 armies from the running battle's header; 100 without a battle.
    virtual int GetStationaryHitPointPercent() const = 0;
    virtual void PlaySound(const char* name) = 0;
    // A kernel event for the screens ("ActionFinish", "SelectArea", ...) with its argument: an
    // area id or a country setting id.
    virtual void FireEvent(const char* name, int value) { (void)name, (void)value; }
    // Opens a screen by name with two int arguments ("SceneHintResource": the resource kind and
    // the amount).
    virtual void OpenScene(const char* name, int first, int second) { (void)name, (void)first, (void)second; }
    // Shows the loading screen, which then opens the screen of that name without arguments.
    virtual void ShowLoading(const char* name) { (void)name; }
    // The running battle's war report; null while there is none.
    virtual CEntityWarReport* GetWarReport() { return nullptr; }
    // Where the battle's weather is shown and heard; null: nowhere (it still changes).
    virtual IWeatherOutput* GetWeatherOutput() { return nullptr; }
    // The server-corrected time in seconds since the epoch; the corps' shop draws its wares by it.
    virtual int64_t GetServerTime() const { return 0; }
    // The medals the player bought in the store, packs left out when onlyMedalProducts is set;
    // 0 while there is no medal log.
    virtual int GetRechargeMedals(bool onlyMedalProducts) const { return (void)onlyMedalProducts, 0; }

    // The properties the rules read most, by their kernel names.
    // The battle's round: 0 before it starts.
    int GetRound() const { return QueryInt("GameRound"); }
    void SetRound(int round) { SetInt("GameRound", round); }
    // 0 the player acts, 1 the computer plays the player's country (auto play), 2 skip to the end.
    int GetPlayMode() const { return QueryInt("PlayMode"); }
    // The battle's mode (1 campaign, 2 conquest, 3 expedition, ...) and its id in that mode.
    int GetBattleMode() const { return QueryInt("BattleMode"); }
    int GetBattleId() const { return QueryInt("BattleIdent"); }
    // Battle mode 2: the settings of the "Conquer" column apply, else those of the "Stage" column.
    bool IsConquest() const { return GetBattleMode() == 2; }
    // While a tutorial runs the banks answer from their tutorial lists.
    bool IsTutorialRunning() const { return QueryInt("Tutorial") > 0; }
};
