// Two devices in one process, joined by a loopback link, play one two-player battle: each plays its
// own country and sends what it does, the other replays it from its queue, and both compute the
// same battle.
#include "framework/battle/objects/Technology.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/framework/online/TwoPlayerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using namespace two_player;
using Device = TwoPlayerDevice<CLoopbackLink>;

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
    // The host heard it before the close, and its battle screen says that the other player left.
    EXPECT_TRUE(host.HeardOf("PlayerLeft"));
    EXPECT_FALSE(host.HeardOf("OutOfStep"));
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
