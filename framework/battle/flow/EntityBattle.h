#pragma once

#include "framework/battle/file/BattleBody.h"
#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/file/BattleLoader.h"
#include "framework/battle/file/BattleRecords.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/IBattleStages.h"
#include "framework/battle/commands/CountryCommands.h"
#include "framework/kernel/IEntity.h"

#include <functional>
#include <memory>
#include <string>

class CEntityWarReport;
class IBattleScreen;
class IGameContext;
class ITwoPlayerSession;

// What the battle settles with once it is over: the stage store, the war report, saving
// everything, and the leaderboard of a conquest. Missing ones are skipped.
struct BattleServices {
    IBattleStages* stage = nullptr;
    CEntityWarReport* warReport = nullptr;
    std::function<void()> saveAll;
    std::function<void(const char* leaderboard, int score)> submitScore;
};

// The running battle: loads it from a battle file or a battle save into its world, drives the
// turns of the countries in turn order and the rounds, turns the computer players' actions into
// battle commands, decides when the battle is over and whether it was won, counts the stars,
// settles the battle and writes it back as a battle save. The game keeps it as the kernel entity
// "Battle"; the battle screen (or the headless host) drives it, so the kernel's frame leaves it be.
class CEntityBattle : public IEntity {
public:
    // Modes: 1 campaign stage, 2 conquest, 3 expedition, 4 two-player, 5 test battle.
    static constexpr int MODE_STAGE = 1;
    static constexpr int MODE_CONQUEST = 2;
    static constexpr int MODE_EXPEDITION = 3;
    static constexpr int MODE_TWO_PLAYER = 4;
    static constexpr int MODE_TEST = 5;
    static constexpr const char* TEST_BATTLE_FILE = "stage/fortest.btl";

    explicit CEntityBattle(IGameContext& context);
    ~CEntityBattle() override;

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }

    void SetScreen(IBattleScreen* screen);
    IBattleScreen* GetScreen() const { return m_screen; }
    // Makes the computer players over a battle world: the battle makes them for its world now and
    // again for every world it loads. Without a maker no one plans the computer countries' actions
    // (each ends its turn at once).
    using ComputerPlayersMaker = std::function<std::unique_ptr<IBattleActions>(CBattleWorld&)>;
    void SetComputerPlayers(ComputerPlayersMaker maker);
    // The computer players of the running world; null without a maker.
    IBattleActions* GetComputerPlayers() const { return m_computerPlayers.get(); }
    // Who plans the computer countries' actions instead of the computer players; null: they do.
    void SetActions(IBattleActions* actions) { m_actions = actions; }
    // Who carries out the commands; null: the countries themselves.
    void SetCommands(IBattleCommands* commands) { m_commands = commands; }
    // A view that advances the map every frame itself (the window's map view): the countries'
    // commands then leave the map to it.
    void SetMapAdvancedByView(bool byView) { m_countryCommands.SetAdvancesMap(!byView); }
    void SetServices(const BattleServices& services) { m_services = services; }
    // The two-player session of a two-player battle, set before the battle loads; null: none.
    void SetSession(ITwoPlayerSession* session) { m_session = session; }
    ITwoPlayerSession* GetSession() const { return m_session; }
    // The computer countries' commands run without their animations until a human country's turn
    // begins.
    void SkipAnimations() { m_skipAnimations = true; }
    bool IsSkippingAnimations() const { return m_skipAnimations; }

    // Set-up. NewBattle prepares a battle from its battle file, LoadGame one from a save (false,
    // logged, for a save that cannot be read or names no known battle); InitBattle loads it and
    // sets it up (false, logged, when the battle cannot be loaded: the running battle stays).
    void NewBattle(int mode, int id);
    [[nodiscard]] bool LoadGame(const std::string& saveName);
    [[nodiscard]] bool InitBattle();
    // The battle file at the path ("rb"); the map-only form reads no armies or side blocks.
    [[nodiscard]] bool LoadBattleFile(const std::string& path, bool mapOnly);
    [[nodiscard]] bool LoadSave(const std::string& saveName);
    // Loads the body into a fresh world, which replaces the running one only when the whole body
    // loaded; a body that fails leaves the running battle as it was.
    [[nodiscard]] bool ParseBattleData(const uint8_t* data, size_t size, bool battleFileForm, bool mapOnly);
    // The running battle as a battle save's body.
    CBattleBody SerializeBattleData() const;
    // Writes the running battle to the save when the battle keeps one (modes 1 to 3, no tutorial,
    // a campaign stage in mode 1, from round 1, set up by InitBattle: a battle that failed to load
    // is no battle to save). True when written or not to be written; false, logged, when the write
    // failed and the old save stands.
    [[nodiscard]] bool SaveGame(const std::string& saveName);
    // Clears the countries, the armies' schedules and the kept blocks.
    void Reset();
    // The player's country of an expedition: the expedition screens fill it before the battle
    // loads, and the battle file's player country takes its country setting and country
    // technologies from it.
    CBattleBody::CountryRecord& GetExpeditionCountryRecord() { return m_expeditionRecord; }

    // Turns and rounds.
    // The per-frame driver; true when a step was taken.
    bool UpdateTurn(float dt);
    // One step of the current country; true when the new current country is a computer one.
    bool DispatchAction(bool skipAnimations);
    bool NextTurn();
    void NextRound();
    // True when the battle has just ended.
    bool CheckGameOver();
    void EndCountryTurn();
    void RefreshAreas();
    bool StartTurn();
    // From round 0: round 1 and the first turn; false once the battle has begun.
    bool BeginFirstRound();
    // The current country's running command is done (true without a current country).
    bool IsCommandDone() const;

    // Stars and the result.
    int GetStarConditionProgress(int condition) const;
    bool IsStarConditionMet(int condition) const;
    int GetStarCount() const;
    // Settles a finished battle with the progression; the stars.
    int FinishBattle();
    // The prize of a won battle, null otherwise.
    const BattlePrize* GetVictoryResult() const;

    IGameContext& GetContext() const { return m_context; }
    CBattleWorld& GetWorld() { return *m_world; }
    const CBattleWorld& GetWorld() const { return *m_world; }
    const BattleRecords& GetRecords() const { return m_records; }
    const BattleHeader& GetHeader() const { return m_records.header; }
    int GetMode() const { return m_mode; }
    int GetBattleId() const { return m_battleId; }
    int GetBattleKind() const { return m_battleKind; }
    bool IsNewBattle() const { return m_newBattle; }
    bool IsGameOver() const { return m_gameOver; }
    bool IsWon() const { return m_won; }
    int GetResult() const { return m_result; }
    bool IsInitialising() const { return m_initialising; }
    const std::string& GetBattleFilePath() const { return m_battleFilePath; }
    const BattleCommand& GetPendingCommand() const { return m_pendingCommand; }
    // Where the battle screen's camera was when the battle was saved.
    struct CameraPlace {
        float x = 0.0f;
        float y = 0.0f;
        float zoom = 0.0f;
    };
    const CameraPlace& GetCameraPlace() const { return m_camera; }
    void SetCameraPlace(const CameraPlace& camera) { m_camera = camera; }

private:
    // The world's trigger events show their dialogues on the screen.
    void ConnectWorld();
    [[nodiscard]] bool LoadBody(const CBattleBody& body, CBattleBody::Form form, bool mapOnly, const std::string& name);
    CUnitCountry* GetCurrentCountry() const { return m_world->countries.GetCurrentCountry(); }
    CUnitCountry* GetPlayerCountry() const;
    IBattleCommands& Commands() const { return m_commands ? *m_commands : m_countryCommands; }
    IBattleActions* Actions() const { return m_actions ? m_actions : m_computerPlayers.get(); }
    void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations);
    // A pending move-then-act command; true when one ran.
    bool RunPendingCommand(CUnitCountry& country, bool skipAnimations);
    // Whether the game-over decision ends the battle: won or lost.
    bool EndBattle(bool won);
    void SetUpPlayerCountry(CUnitCountry& player);
    int KeyUnitsOfSide(int side) const;

    IGameContext& m_context;
    CTerrainTable m_terrain;
    // The map's referee: it is this battle, so it must be there before any world.
    std::unique_ptr<IBattleReferee> m_referee;
    std::unique_ptr<CBattleWorld> m_world;
    ComputerPlayersMaker m_makeComputerPlayers;
    // Made over m_world, so they go before it.
    std::unique_ptr<IBattleActions> m_computerPlayers;
    BattleRecords m_records;
    IBattleScreen* m_screen = nullptr;
    IBattleActions* m_actions = nullptr;
    IBattleCommands* m_commands = nullptr;
    mutable CCountryCommands m_countryCommands;
    BattleServices m_services;

    int m_battleKind = 0;
    int m_mode = 0;
    int m_battleId = 0;
    int m_difficulty = 0;
    std::string m_battleName;
    std::string m_battleFilePath;
    std::string m_loadFileName;
    bool m_newBattle = false;
    bool m_gameOver = false;
    bool m_won = false;
    bool m_skipAnimations = false;
    int m_result = 0;
    BattlePrize m_victoryResult;
    bool m_initialising = false;
    // InitBattle set up the battle that NewBattle or LoadGame named.
    bool m_ready = false;
    CameraPlace m_camera;
    CBattleBody::CountryRecord m_expeditionRecord{};
    // A move's follow-up: an attack or a recruit once the move is done. The army that moved is
    // kept by its serial (0 none), since it may have been destroyed meanwhile.
    BattleCommand m_pendingCommand;
    uint64_t m_pendingArmy = 0;
    ITwoPlayerSession* m_session = nullptr;
};
