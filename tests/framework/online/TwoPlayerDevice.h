#pragma once

// One device of a two-player battle, headless: the session, the battle and a player who plays its
// own country by simple rules. Tests join two of them in one process by a loopback link; the
// two-process test runs one in each process over the desktop's session manager.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/game/HeadlessBattleHost.h"
#include "tests/framework/online/SessionFixture.h"
#include "tools/battletool/BattleDescription.h"
#include "tools/battletool/SourceSettings.h"
#include "tools/maptool/MapDescription.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace two_player {

inline constexpr float kFrameSeconds = 1.0f / 60;
// The sample stage that lists countries 1 and 2.
inline constexpr int kStage = 1;
inline constexpr int kHostCountry = 1;
inline constexpr int kGuestCountry = 2;

// The two players' countries face each other across the river; a computer country on the guest's
// side holds the third city, next to the host's. Two rounds of rain, then snow.
inline constexpr const char* kBattle = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [
    {"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "material": 300, "industry": 200,
     "knowledge": 50, "capital": [3, 2], "strategyGroup": 1, "cards": [1, 0, 0, 1, 0, 0]},
    {"id": 2, "setting": 2, "ai": false, "side": 2, "defeatRule": 1, "material": 300, "industry": 200,
     "knowledge": 50, "capital": [9, 6], "strategyGroup": 2, "cards": [1, 0, 0, 1, 0, 0]},
    {"id": 3, "setting": 3, "ai": true, "side": 2, "defeatRule": 1, "material": 300, "industry": 200,
     "knowledge": 50, "capital": [2, 6], "strategyGroup": 2}],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1, "facilities": [1, 1, 1, 0, 0, 1]},
                {"cell": [9, 6], "building": 1, "owner": 2, "facilities": [1, 1, 1, 0, 0, 1]},
                {"cell": [2, 6], "building": 1, "owner": 3, "facilities": [1, 1]}],
  "armies": [{"cell": [3, 2], "kind": 41, "level": 1}, {"cell": [9, 6], "kind": 41, "level": 1},
             {"cell": [2, 6], "kind": 41, "level": 1},
             {"cell": [4, 3], "kind": 1, "owner": 1, "level": 1, "movement": 3},
             {"cell": [4, 2], "kind": 13, "owner": 1, "level": 1, "movement": 4},
             {"cell": [8, 7], "kind": 1, "owner": 2, "level": 1, "movement": 3},
             {"cell": [9, 5], "kind": 24, "owner": 2, "level": 1, "movement": 2},
             {"cell": [3, 6], "kind": 1, "owner": 3, "level": 1, "movement": 3}],
  "weather": [{"kind": 1, "round": 1, "rounds": 2}, {"kind": 3, "round": 3, "rounds": 20}]})";

inline std::string BattleFile()
{
    auto maps = [](const std::string& name) -> std::optional<CMapFile> {
        const std::filesystem::path path = std::filesystem::path(HEXMARCH_DATA_DIR) / "map" / (name + ".txt");
        return CMapDescription::Parse(ReadWholeFile(path.string()), path.string());
    };
    CSettingsTables settings;
    LoadSourceSettings(HEXMARCH_DATA_DIR, settings);
    const std::optional<CBattleBody> body = CBattleDescription::Parse(kBattle, "two-player.json", maps, settings);
    EXPECT_TRUE(body.has_value());
    const std::vector<uint8_t> bytes = body ? body->Serialize(CBattleBody::Form::File) : std::vector<uint8_t>();
    return std::string(bytes.begin(), bytes.end());
}

// One device: its settings and properties, its end of the link (a loopback end or the desktop's
// session manager), its session, its battle and the headless stand-in of its battle screen. Its own
// game generator lives here between its turns of running, since two devices in one process share
// the process's generator.
template <class Link> struct TwoPlayerDevice {
    template <class LinkArgument>
    explicit TwoPlayerDevice(LinkArgument&& linkArgument)
        : link(std::forward<LinkArgument>(linkArgument)), session(context, &link)
    {
        link.SetDelegate(&session);
        context.warReport = &warReport;
        session.GetLocalPlayer()->InitCorps();
        context.corps = session.GetLocalPlayer()->GetCorps();
        BattleServices services;
        services.warReport = &warReport;
        battle.SetServices(services);
        battle.SetSession(&session);
        session.SetBattle(&battle);
    }

    template <class F> auto Run(F&& f)
    {
        SetGameSeed(seed);
        struct Restore {
            TwoPlayerDevice& device;
            ~Restore() { device.seed = GetGameSeed(); }
        } restore{*this};
        return f();
    }

    CUnitCountry* Current() const { return battle.GetWorld().countries.GetCurrentCountry(); }
    int Round() const { return context.QueryInt("GameRound"); }
    // The local player may act: its turn has begun and nothing runs.
    bool IsOwnTurn() const
    {
        const CUnitCountry* country = Current();
        return Round() > 0 && !battle.IsGameOver() && country && country->IsPlayerControlled() &&
               !country->IsAIControlled() && battle.IsCommandDone();
    }

    // The player's next step: an attack where one is possible, else a move towards the nearest
    // enemy city, else the army's action ends; the turn ends when no army is ready or after a dozen
    // commands. The battle screen would carry these out the same way.
    void PlayStep()
    {
        CUnitCountry& country = *Current();
        const std::pair<int, int> turn{Round(), battle.GetWorld().countries.GetCurrentIndex()};
        if (turn != m_turn) {
            m_turn = turn;
            m_commands = 0;
        }
        CUnitArea* area = country.FindAreaWithReadyArmy();
        if (!area || m_commands >= 12) {
            battle.NextTurn();
            session.SendCommand({BattleCommand::END_TURN, 0, 0, 0, 0, 0});
            return;
        }
        ++m_commands;
        const CEntityMap& map = battle.GetWorld().map;
        const int id = area->GetID();
        std::vector<int> targets;
        map.GetAttackableAreaList(id, targets);
        if (!targets.empty()) {
            EXPECT_TRUE(country.ExecuteCommand({BattleCommand::ATTACK, id, targets.front(), 0, 0, 0}, false, false));
            return;
        }
        std::vector<int> moves;
        map.GetMovableAreaList(id, moves, false);
        int best = -1;
        int bestDistance = 0;
        for (int to : moves) {
            const int distance = DistanceToEnemyCity(country, to);
            if (to != id && (best < 0 || distance < bestDistance)) {
                best = to;
                bestDistance = distance;
            }
        }
        if (best >= 0 && bestDistance < DistanceToEnemyCity(country, id))
            EXPECT_TRUE(country.ExecuteCommand({BattleCommand::MOVE, id, best, 0, 0, 0}, false, false));
        else
            EXPECT_TRUE(country.ExecuteCommand({BattleCommand::END_ARMY_ACTION, id, id, 0, 0, 0}, false, false));
    }

    int DistanceToEnemyCity(const CUnitCountry& country, int areaId) const
    {
        const CBattleWorld& world = battle.GetWorld();
        int nearest = 1000;
        for (int i = 0; i < world.countries.GetCountryCount(); ++i) {
            const CUnitCountry* other = world.countries.GetCountry(i);
            if (!country.IsEnemy(other) || !other->GetCapitalArea())
                continue;
            nearest = std::min(nearest, world.map.GetGrid().GetAreaDistance(areaId, other->GetCapitalArea()->GetID()));
        }
        return nearest;
    }

    // One frame of the device: what arrived, the battle, the session's resend tick and, unless the
    // player is away, the player.
    void Frame(bool playerActs = true)
    {
        Run([&] {
            // A loopback end hands over what arrived; a session manager is polled by the session.
            if constexpr (requires { link.Deliver(); })
                link.Deliver();
            battle.UpdateTurn(frameSeconds);
            session.Update(nullptr, frameSeconds);
            if (playerActs && IsOwnTurn())
                PlayStep();
        });
    }
    // Frames without the player until its turn has begun.
    bool WaitForOwnTurn()
    {
        for (int frame = 0; frame < 600 && !IsOwnTurn(); ++frame)
            Frame(false);
        return IsOwnTurn();
    }

    std::vector<uint8_t> SaveBody() const { return battle.SerializeBattleData().Serialize(CBattleBody::Form::Save); }
    bool HeardOf(const std::string& event) const
    {
        return std::any_of(context.events.begin(), context.events.end(),
                           [&](const auto& fired) { return fired.first == event; });
    }

    CTestGameContext context{SampleTables()};
    Link link;
    CEntityMultiplayer session;
    CEntityWarReport warReport;
    CEntityBattle battle{context};
    CHeadlessBattleHost screen{battle};
    int32_t seed = 0;
    // The time one frame stands for.
    float frameSeconds = kFrameSeconds;

private:
    std::pair<int, int> m_turn{-1, -1};
    int m_commands = 0;
};

} // namespace two_player
