// Two devices in one process, joined by a loopback link, play one two-player battle: each plays its
// own country and sends what it does, the other replays it from its queue, and both compute the
// same battle.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/game/HeadlessBattleHost.h"
#include "framework/battle/objects/Technology.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/framework/online/SessionFixture.h"
#include "framework/data/SettingsTables.h"
#include "tools/battletool/BattleDescription.h"
#include "tools/battletool/SourceSettings.h"
#include "tools/maptool/MapDescription.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
// The sample stage that lists countries 1 and 2.
constexpr int kStage = 1;
constexpr int kHostCountry = 1;
constexpr int kGuestCountry = 2;

// The two players' countries face each other across the river; a computer country on the guest's
// side holds the third city, next to the host's. Two rounds of rain, then snow.
constexpr const char* kBattle = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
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

std::string BattleFile()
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

// One device: its settings and properties, its end of the link, its session, its battle and the
// headless stand-in of its battle screen. Its own game generator lives here between its turns of
// running, since the two devices share the process's generator.
struct Device {
    explicit Device(const std::string& name) : link(name), session(context, &link)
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
            Device& device;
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
            link.Deliver();
            battle.UpdateTurn(kFrameSeconds);
            session.Update(nullptr, kFrameSeconds);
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
    CLoopbackLink link;
    CEntityMultiplayer session;
    CEntityWarReport warReport;
    CEntityBattle battle{context};
    CHeadlessBattleHost screen{battle};
    int32_t seed = 0;

private:
    std::pair<int, int> m_turn{-1, -1};
    int m_commands = 0;
};

class TwoDevices : public ::testing::Test {
protected:
    TwoDevices()
    {
        folders.WriteBundleFile("stage/stage1.btl", BattleFile());
        host.link.Pair(guest.link);
        host.context.SetInt("BattleIdent", kStage);
        host.context.SetInt("PlayerCountryID", kHostCountry);
        host.seed = 4242;
        guest.seed = 99;
    }

    // Both devices deliver until nothing is in flight.
    void Settle()
    {
        while (host.Run([&] { return host.link.Deliver(); }) + guest.Run([&] { return guest.link.Deliver(); }) > 0) {
        }
    }

    // The lobby's handshake, both battles loaded, both battle screens opened.
    void StartBattle()
    {
        host.session.SetupSession(true, kStage);
        guest.session.SetupSession(false, 0);
        // The host offers the seed it holds when the guest connects.
        host.Run([&] { guest.session.JoinHost(host.link.GetName(), 4); });
        Settle();
        ASSERT_EQ(host.session.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
        ASSERT_EQ(guest.session.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
        EXPECT_EQ(guest.seed, host.seed);
        for (Device* device : {&host, &guest}) {
            device->Run([&] {
                device->battle.NewBattle(device->context.QueryInt("BattleMode"),
                                         device->context.QueryInt("BattleIdent"));
                ASSERT_TRUE(device->battle.InitBattle());
            });
        }
        host.Run([&] { host.session.EndTurn(); });
        guest.Run([&] { guest.session.EndTurn(); });
        Settle();
    }

    // Frames on both devices until the host's turn of the round has begun on both (or the battle is
    // over on both) with nothing in flight.
    bool PlayToHostTurnOfRound(int round)
    {
        for (int frame = 0; frame < 400000; ++frame) {
            const bool hostThere = host.battle.IsGameOver() || (host.Round() >= round && host.IsOwnTurn());
            // A host at its stop still answers and resends.
            host.Frame(!hostThere);
            guest.Frame();
            const bool guestThere = guest.battle.IsGameOver() ||
                                    (guest.Round() >= round && guest.Current() &&
                                     guest.Current()->GetCountryId() == kHostCountry && guest.battle.IsCommandDone());
            if (hostThere && guestThere && guest.session.GetReceivedCommands().empty() &&
                host.Run([&] { return host.link.Deliver(); }) == 0)
                return true;
        }
        return false;
    }

    TestGameFolders folders{HEXMARCH_BUNDLE_DIR};
    Device host{kHostName};
    Device guest{kGuestName};
};

TEST_F(TwoDevices, EachDevicePlaysItsOwnCountryAndTheOtherSeesItsCountryAsThePeers)
{
    host.session.GetLocalPlayer()->GetCorps()->GetTechnology()->SetLevel(0, 1);
    guest.session.GetLocalPlayer()->GetCorps()->GetTechnology()->SetLevel(0, 2);
    StartBattle();
    for (Device* device : {&host, &guest}) {
        const CEntityCountry& countries = device->battle.GetWorld().countries;
        const int own = device == &host ? kHostCountry : kGuestCountry;
        const int peer = device == &host ? kGuestCountry : kHostCountry;
        EXPECT_TRUE(countries.FindCountry(own)->IsPlayerControlled());
        EXPECT_FALSE(countries.FindCountry(peer)->IsPlayerControlled());
        EXPECT_FALSE(countries.FindCountry(3)->IsPlayerControlled());
        EXPECT_EQ(countries.FindCountry(own)->GetRelation(), 1);
        EXPECT_EQ(countries.FindCountry(peer)->GetRelation(), 2);
        EXPECT_EQ(countries.FindCountry(peer)->GetOwnerCorps(), device->session.GetRemotePlayer()->GetCorps());
        // Each player's country researched what that player's corps has, the peer's as received.
        EXPECT_EQ(countries.FindCountry(kHostCountry)->GetTechnology().GetLevel(0), 1);
        EXPECT_EQ(countries.FindCountry(kGuestCountry)->GetTechnology().GetLevel(0), 2);
        EXPECT_EQ(device->Round(), 1);
        EXPECT_EQ(countries.GetCurrentIndex(), 0);
    }
    EXPECT_TRUE(host.WaitForOwnTurn());
    EXPECT_FALSE(guest.WaitForOwnTurn());
}

TEST_F(TwoDevices, BothDevicesComputeTheSameBattle)
{
    StartBattle();
    const int lastRound = 10;
    ASSERT_TRUE(PlayToHostTurnOfRound(lastRound));
    EXPECT_EQ(host.Round(), guest.Round());
    EXPECT_EQ(host.seed, guest.seed) << "both drew the same numbers";
    EXPECT_EQ(host.battle.IsGameOver(), guest.battle.IsGameOver());
    EXPECT_EQ(host.SaveBody(), guest.SaveBody());
    // Every end of turn carried a fingerprint that the other device found equal to its own.
    for (Device* device : {&host, &guest}) {
        EXPECT_TRUE(device->session.IsSessionOpen()) << device->link.GetName();
        EXPECT_FALSE(device->HeardOf("OutOfStep")) << device->link.GetName();
    }

    // The battle was fought: an attack went over the link and a city changed hands.
    int attacks = 0;
    for (const Device* device : {&host, &guest}) {
        for (const auto& packet : device->link.sent) {
            if (packet.id == CEntityMultiplayer::MP_PACKET_COMMAND && packet.payload.size() == BattleCommand::SIZE &&
                RecordBytes::GetI32(packet.payload.data(), 0) == BattleCommand::ATTACK)
                ++attacks;
        }
    }
    EXPECT_GT(attacks, 0);
    const CEntityMap& map = host.battle.GetWorld().map;
    int citiesTaken = 0;
    for (const auto& [column, row, owner] : {std::tuple{3, 2, 1}, std::tuple{9, 6, 2}, std::tuple{2, 6, 3}}) {
        const CUnitCountry* now = map.GetAreaByCell(column, row)->GetOwner();
        citiesTaken += !now || now->GetCountryId() != owner;
    }
    EXPECT_GT(citiesTaken, 0);
}

TEST_F(TwoDevices, BothDevicesShowTheRoundsWeatherWhoeverBeginsTheTurn)
{
    StartBattle();
    // On the guest's device the round begins with the peer's turn.
    ASSERT_FALSE(guest.Current()->IsPlayerControlled());
    for (Device* device : {&host, &guest})
        EXPECT_EQ(device->battle.GetWorld().weather.GetKind(), CEntityWeather::RAIN) << device->link.GetName();
    ASSERT_TRUE(PlayToHostTurnOfRound(3));
    for (Device* device : {&host, &guest}) {
        EXPECT_EQ(device->battle.GetWorld().weather.GetKind(), CEntityWeather::SNOW) << device->link.GetName();
        EXPECT_EQ(device->battle.GetWorld().weather.GetRound(), 3) << device->link.GetName();
    }
}

TEST_F(TwoDevices, UntilBothPlayersAreReadyNoRoundBegins)
{
    host.session.SetupSession(true, kStage);
    guest.session.SetupSession(false, 0);
    host.Run([&] { guest.session.JoinHost(host.link.GetName(), 4); });
    Settle();
    for (Device* device : {&host, &guest}) {
        device->Run([&] {
            device->battle.NewBattle(CEntityBattle::MODE_TWO_PLAYER, kStage);
            ASSERT_TRUE(device->battle.InitBattle());
        });
    }
    guest.Run([&] { guest.session.EndTurn(); });
    Settle();
    EXPECT_EQ(host.Round(), 0);
    EXPECT_EQ(guest.Round(), 0);
    host.Run([&] { host.session.EndTurn(); });
    Settle();
    EXPECT_EQ(host.Round(), 1);
    EXPECT_EQ(guest.Round(), 1);
    EXPECT_EQ(host.SaveBody(), guest.SaveBody()) << "the first turn began once on each device";
}

TEST_F(TwoDevices, APeerWhoGivesUpLosesTheBattleOnBothDevices)
{
    StartBattle();
    // The host's player gives up in its turn: its country falls here and the guest is told.
    host.Run([&] {
        host.Current()->SetDefeated(nullptr, true);
        host.session.SendCommand({CEntityMultiplayer::COMMAND_GIVE_UP, 0, 0, 0, 0, 0});
        host.battle.CheckGameOver();
    });
    EXPECT_TRUE(host.battle.IsGameOver());
    EXPECT_FALSE(host.battle.IsWon());

    for (int frame = 0; frame < 10 && !guest.battle.IsGameOver(); ++frame)
        guest.Frame();
    const CUnitCountry* fallen = guest.battle.GetWorld().countries.FindCountry(kHostCountry);
    EXPECT_TRUE(fallen->HasDefeatedFlag());
    EXPECT_TRUE(fallen->HasLeftBattle());
    EXPECT_TRUE(fallen->GetAreas().empty());
    EXPECT_TRUE(guest.battle.IsGameOver());
    EXPECT_TRUE(guest.battle.IsWon());
    EXPECT_NE(std::find(guest.screen.GetNotices().begin(), guest.screen.GetNotices().end(), "result"),
              guest.screen.GetNotices().end());
}

TEST_F(TwoDevices, ThePeersCountryOnlyPlaysWhatThePeerSent)
{
    StartBattle();
    // The guest waits for the host's turn: nothing the host has not sent happens.
    const std::vector<uint8_t> before = guest.SaveBody();
    for (int frame = 0; frame < 120; ++frame)
        guest.Frame();
    EXPECT_EQ(guest.SaveBody(), before);
    EXPECT_EQ(guest.Current()->GetCountryId(), kHostCountry);

    // The host ends its turn without acting; the guest follows into its own turn.
    ASSERT_TRUE(host.WaitForOwnTurn());
    host.Run([&] {
        host.battle.NextTurn();
        host.session.SendCommand({BattleCommand::END_TURN, 0, 0, 0, 0, 0});
    });
    EXPECT_TRUE(guest.WaitForOwnTurn());
    EXPECT_EQ(guest.Current()->GetCountryId(), kGuestCountry);
    EXPECT_EQ(host.Current()->GetCountryId(), kGuestCountry);
}

TEST_F(TwoDevices, AMoveTakenBackIsTakenBackOnBothDevices)
{
    StartBattle();
    ASSERT_TRUE(host.WaitForOwnTurn());
    const CEntityMap& map = host.battle.GetWorld().map;
    const int from = map.GetGrid().GetAreaID(4, 3);
    std::vector<int> moves;
    map.GetMovableAreaList(from, moves, false);
    ASSERT_FALSE(moves.empty());
    const int to = moves.back() == from ? moves.front() : moves.back();
    auto runCommand = [&](const BattleCommand& command) {
        host.Run([&] { ASSERT_TRUE(host.Current()->ExecuteCommand(command, false, false)); });
        host.WaitForOwnTurn();
    };
    runCommand({BattleCommand::MOVE, from, to, 0, 0, 0});
    ASSERT_NE(map.GetArea(to)->GetArmy(), nullptr);
    runCommand({BattleCommand::UNDO_MOVE, to, to, 0, 0, 0});
    ASSERT_NE(map.GetArea(from)->GetArmy(), nullptr) << "the army is back where it stood";

    for (int frame = 0;
         frame < 600 && (frame < 10 || !guest.session.GetReceivedCommands().empty() || !guest.battle.IsCommandDone());
         ++frame)
        guest.Frame();
    EXPECT_TRUE(guest.session.GetReceivedCommands().empty());
    EXPECT_EQ(guest.SaveBody(), host.SaveBody());
}

TEST_F(TwoDevices, TheBattleGoesOnInStepAfterTheLinkDropsAndComesBack)
{
    guest.link.foundPeers = {kHostName};
    StartBattle();
    // The host plays while the guest hears nothing; then the link drops with those packets in flight.
    const size_t sentBefore = host.link.sent.size();
    for (int frame = 0; frame < 5000 && host.link.sent.size() < sentBefore + 3; ++frame)
        host.Frame();
    ASSERT_GE(host.link.sent.size(), sentBefore + 3);
    host.link.Drop();
    EXPECT_EQ(host.session.GetRemotePlayer()->GetLinkState(), CMultiplayerPlayer::LINK_DOWN);

    ASSERT_TRUE(PlayToHostTurnOfRound(4));
    EXPECT_EQ(guest.link.connects.size(), 2u) << "the guest invited its host again";
    std::set<int32_t> numbers;
    int resent = 0;
    for (const auto& packet : host.link.sent) {
        if (packet.id == CEntityMultiplayer::MP_PACKET_COMMAND)
            resent += !numbers.insert(packet.sequence).second;
    }
    EXPECT_GE(resent, 3) << "what was lost went out again";
    EXPECT_EQ(host.session.GetRemotePlayer()->GetLinkState(), CMultiplayerPlayer::LINK_CONNECTED);
    EXPECT_EQ(host.seed, guest.seed);
    EXPECT_EQ(host.SaveBody(), guest.SaveBody());
}

TEST_F(TwoDevices, BattlesThatPartWaysEndTheSessionAtTheNextEndOfTurn)
{
    StartBattle();
    ASSERT_TRUE(host.WaitForOwnTurn());
    // Something the relay cannot explain: the guest's copy of the host's country holds more.
    guest.battle.GetWorld().countries.FindCountry(kHostCountry)->AddMaterial(1);
    host.Run([&] {
        host.battle.NextTurn();
        host.session.SendCommand({BattleCommand::END_TURN, 0, 0, 0, 0, 0});
    });
    for (int frame = 0; frame < 60 && guest.session.IsSessionOpen(); ++frame)
        guest.Frame(false);
    EXPECT_FALSE(guest.session.IsSessionOpen());
    EXPECT_TRUE(guest.HeardOf("OutOfStep"));
    EXPECT_TRUE(guest.session.GetReceivedCommands().empty());
    // Before it closed, the guest told the host that its player left.
    EXPECT_TRUE(std::any_of(guest.link.sent.begin(), guest.link.sent.end(), [](const auto& packet) {
        return packet.id == CEntityMultiplayer::MP_PACKET_PLAYER_LEFT;
    }));
    EXPECT_FALSE(host.session.GetRemotePlayer()->GetLinkState() == CMultiplayerPlayer::LINK_CONNECTED);
}

// A guest that sends, in its turn, what its own battle could not have allowed.
struct RefusedCommand {
    const char* name = nullptr;
    int type = 0;
    // Cells of the two areas; a column below 0 stands for the area id itself.
    std::pair<int, int> from;
    std::pair<int, int> to;
};

void PrintTo(const RefusedCommand& command, std::ostream* out)
{
    *out << command.name;
}

class RefusedCommands : public TwoDevices, public ::testing::WithParamInterface<RefusedCommand> {};

TEST_P(RefusedCommands, EndTheSessionOnTheDeviceThatReplaysThem)
{
    StartBattle();
    ASSERT_TRUE(host.WaitForOwnTurn());
    host.Run([&] {
        host.battle.NextTurn();
        host.session.SendCommand({BattleCommand::END_TURN, 0, 0, 0, 0, 0});
    });
    ASSERT_TRUE(guest.WaitForOwnTurn());
    const CEntityMap& map = guest.battle.GetWorld().map;
    const auto area = [&](std::pair<int, int> cell) {
        return cell.first < 0 ? cell.second : map.GetGrid().GetAreaID(cell.first, cell.second);
    };
    const RefusedCommand& c = GetParam();
    const std::vector<uint8_t> before = host.SaveBody();
    guest.session.SendCommand({c.type, area(c.from), area(c.to), 0, 0, 0});
    for (int frame = 0; frame < 60 && host.session.IsSessionOpen(); ++frame)
        host.Frame(false);
    EXPECT_FALSE(host.session.IsSessionOpen());
    EXPECT_TRUE(host.HeardOf("OutOfStep"));
    EXPECT_EQ(host.SaveBody(), before) << "the refused command changed nothing";
}

INSTANTIATE_TEST_SUITE_P(
    TwoDevices, RefusedCommands,
    ::testing::Values(RefusedCommand{"AnAreaOffTheMap", BattleCommand::MOVE, {-1, 9999}, {8, 7}},
                      RefusedCommand{"ANegativeArea", BattleCommand::ATTACK, {-1, -2}, {8, 7}},
                      RefusedCommand{"TheHostsArmy", BattleCommand::MOVE, {4, 3}, {5, 3}},
                      RefusedCommand{"AnAttackOnItsOwnArmy", BattleCommand::ATTACK, {8, 7}, {9, 5}}),
    [](const ::testing::TestParamInfo<RefusedCommand>& info) { return std::string(info.param.name); });

} // namespace
