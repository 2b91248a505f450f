// The two-player session's packets: what is handled, acknowledged or dropped on receipt, the
// set-up of a battle between host and guest, and the relay of battle commands.
#include "framework/online/PeerName.h"
#include "framework/progress/Corps.h"
#include "tests/framework/online/SessionFixture.h"
#include "tests/support/LogCapture.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

namespace {

using Packets = std::vector<CLoopbackLink::Packet>;

// Keeps the order of sending and any repeats, so a duplicate that is acknowledged twice shows up
// as two equal numbers.
std::vector<int32_t> AcksIn(const Packets& packets)
{
    std::vector<int32_t> acks;
    for (const auto& packet : packets) {
        if (packet.id == CEntityMultiplayer::MP_PACKET_ACK)
            acks.push_back(packet.sequence);
    }
    return acks;
}

// Returns the first packet with this id, or null when none was sent. The pointer leads into the
// given list, so it must not be used after that list is cleared or grows.
const CLoopbackLink::Packet* FindSent(const Packets& packets, int32_t id)
{
    for (const auto& packet : packets) {
        if (packet.id == id)
            return &packet;
    }
    return nullptr;
}

// Gives the payload of a command packet as a vector, so that tests can shorten or lengthen it; its
// full length is 24 bytes.
std::vector<uint8_t> CommandBytes(const BattleCommand& command)
{
    const BattleCommand::Bytes bytes = command.ToBytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Builds the saved corps record a peer would send, using a context of its own so that the context
// of the session under test stays untouched.
std::vector<uint8_t> CorpsNamed(const char* name)
{
    CTestGameContext context{StandardTables()};
    CCorps corps;
    corps.Init(&context, false);
    corps.SetPlayerName(name);
    return Bytes(corps.SaveBytes());
}

// A guest device connected to its host, in the lobby.
class GuestSession : public ::testing::Test {
protected:
    // Brings the session to the point where the host's first numbered packet, sequence 1, is due.
    // The sent list is emptied last, so tests see only what their own packets cause.
    GuestSession()
    {
        session.SetupSession(false, 0);
        session.JoinHost(kHostName, 4);
        session.OnPeerConnected(kHostName);
        link.sent.clear();
    }

    void Receive(const std::vector<uint8_t>& bytes, const std::string& from = kHostName)
    {
        session.OnReceiveData(bytes.data(), int(bytes.size()), from);
    }

    // The declaration order matters: the session is constructed from the context and the link, so
    // both must come before it and outlive it.
    CTestGameContext context{SampleTables()};
    CLoopbackLink link{kGuestName};
    CEntityMultiplayer session{context, &link};
};

// A numbered packet is taken only when its sequence is one above the last accepted. An earlier one
// is acknowledged again but not handled twice, and a later one is dropped without acknowledgement,
// so the sender has to repeat it.
TEST_F(GuestSession, PacketsAreHandledOnceInOrderAndOnlyFromThePeer)
{
    struct Received {
        std::string from;
        std::vector<uint8_t> bytes;
    };
    struct Case {
        const char* name = nullptr;
        std::vector<Received> packets;
        std::vector<int32_t> acks;
        size_t queued = 0;
        int32_t lastAccepted = 0;
    };
    const std::vector<uint8_t> move = CommandBytes({BattleCommand::MOVE, 3, 4, 0, 0, 0});
    // The arguments of Packet are the sequence, the packet id and the payload; this is command
    // packet number 1.
    const std::vector<uint8_t> command = Packet(1, 9, move);
    // In the filled gap, packet 2 is dropped first and is not kept for later: once 1 arrives, the
    // last accepted number is 1 and only one command is queued. A numbered packet with an
    // unreadable payload still uses up its number, otherwise the sender would repeat it and block
    // everything behind it. Acknowledgements and hellos do not move the count, whatever number
    // they carry.
    const Case cases[] = {
        {"a packet of 7 bytes", {{kHostName, std::vector<uint8_t>(command.begin(), command.begin() + 7)}}, {}, 0, 0},
        {"a stranger's packet", {{"9999,1.1:Stranger", command}}, {}, 0, 0},
        {"a duplicate", {{kHostName, command}, {kHostName, command}}, {1, 1}, 1, 1},
        {"a gap", {{kHostName, Packet(2, 9, move)}}, {}, 0, 0},
        {"a gap filled", {{kHostName, Packet(2, 9, move)}, {kHostName, command}}, {1}, 1, 1},
        {"a start of 4 bytes", {{kHostName, Packet(1, 8, Ints({0}))}}, {1}, 0, 1},
        {"a command of 23 bytes",
         {{kHostName, Packet(1, 9, std::vector<uint8_t>(move.begin(), move.end() - 1))}},
         {1},
         0,
         1},
        {"ids 2 and 11", {{kHostName, Packet(1, 2)}, {kHostName, Packet(2, 11)}}, {1, 2}, 0, 2},
        {"an acknowledgement", {{kHostName, Packet(5, 0)}}, {}, 0, 0},
        {"a matching hello", {{kHostName, Packet(0, 1, Ints({4, 1}))}}, {}, 0, 0},
    };
    // Every case gets a session of its own, because the accepted sequence and the command queue
    // would carry over. Only the fixture's context is shared.
    for (const Case& c : cases) {
        CLoopbackLink guestLink(kGuestName);
        CEntityMultiplayer guest(context, &guestLink);
        guest.SetupSession(false, 0);
        guest.JoinHost(kHostName, 4);
        guest.OnPeerConnected(kHostName);
        guestLink.sent.clear();
        LogCapture log;
        for (const Received& packet : c.packets)
            guest.OnReceiveData(packet.bytes.data(), int(packet.bytes.size()), packet.from);
        EXPECT_EQ(AcksIn(guestLink.sent), c.acks) << c.name;
        // Together with the check above, this shows that no other kind of packet went out.
        EXPECT_EQ(guestLink.sent.size(), c.acks.size()) << c.name << ": nothing but acknowledgements";
        EXPECT_EQ(guest.GetReceivedCommands().size(), c.queued) << c.name;
        EXPECT_EQ(guest.GetRemotePlayer()->GetLastAccepted(), c.lastAccepted) << c.name;
        EXPECT_TRUE(guest.IsSessionOpen()) << c.name;
    }
}

TEST_F(GuestSession, ReceivedCommandsAreQueuedAsSent)
{
    // The negative field checks that signs survive the trip through bytes.
    const BattleCommand card{BattleCommand::USE_CARD, 12, -3, 7, 0, 2};
    Receive(Packet(1, 9, CommandBytes(card)));
    // A longer payload gives its first 24 bytes.
    std::vector<uint8_t> longer = CommandBytes({BattleCommand::END_TURN, 0, 0, 0, 0, 0});
    // 25 bytes are accepted where 23 are not: a command needs at least its 24 bytes, and the rest
    // is ignored.
    longer.push_back(0xff);
    Receive(Packet(2, 9, longer));
    ASSERT_EQ(session.GetReceivedCommands().size(), 2u);
    EXPECT_EQ(session.GetReceivedCommands()[0], card);
    EXPECT_EQ(session.GetReceivedCommands()[1].type, BattleCommand::END_TURN);
}

// In the lobby a mismatch ends the connection to this host: the failure is announced, the peer is
// dropped, and the link is closed and opened again as a guest. A matching hello leaves everything
// as it is.
TEST_F(GuestSession, AHelloThatDoesNotMatchStartsTheGuestOver)
{
    struct Case {
        const char* name = nullptr;
        std::vector<uint8_t> payload;
        bool accepted = false;
    };
    // A hello carries the protocol number and the sender's session state. Here 4 is the accepted
    // protocol, 1 is the lobby and 2 the battle, so the second case fails on the state alone and
    // the third on the protocol alone.
    const Case cases[] = {
        {"lobby", Ints({4, 1}), true},
        {"a host already in battle", Ints({4, 2}), false},
        {"another protocol", Ints({3, 1}), false},
        {"too short to read", Ints({4}), false},
    };
    for (const Case& c : cases) {
        CLoopbackLink guestLink(kGuestName);
        CEntityMultiplayer guest(context, &guestLink);
        guest.SetupSession(false, 0);
        guest.JoinHost(kHostName, 4);
        guest.OnPeerConnected(kHostName);
        // The context is shared by the cases, so events left by the previous one must go before
        // the hello arrives.
        context.events.clear();
        const std::vector<uint8_t> hello = Packet(0, 1, c.payload);
        guest.OnReceiveData(hello.data(), int(hello.size()), kHostName);
        if (c.accepted) {
            EXPECT_TRUE(context.events.empty()) << c.name;
            EXPECT_NE(guest.GetRemotePlayer(), nullptr) << c.name;
            EXPECT_EQ(guestLink.closes, 0) << c.name;
        } else {
            EXPECT_EQ(context.events, (std::vector<std::pair<std::string, int>>{{"InvitationFail", 0}})) << c.name;
            EXPECT_EQ(guest.GetRemotePlayer(), nullptr) << c.name;
            EXPECT_EQ(guestLink.closes, 1) << c.name;
            // The first opening comes from SetupSession, the second from starting over.
            EXPECT_EQ(guestLink.opens, 2) << c.name << ": a new guest session";
            EXPECT_FALSE(guestLink.host) << c.name;
            EXPECT_EQ(guest.GetSessionState(), CEntityMultiplayer::STATE_LOBBY) << c.name;
        }
        EXPECT_TRUE(guestLink.sent.empty()) << c.name << ": a hello is never acknowledged";
    }
}

// Follows the guest's side in order: the set-up, the peer name that makes the guest send its
// corps, and the host's corps that starts the battle.
TEST_F(GuestSession, TheHostsSetUpGivesSeedStageAndCountriesAndTheCorpsStartTheBattle)
{
    // A seed other than the one in the packet, so that the change to 777 can only come from the
    // set-up.
    SetGameSeed(1);
    // The four ints are the stage, the host's country, the guest's country and the seed. For the
    // guest the second is therefore the remote player's country and the third its own.
    Receive(Packet(1, 3, Ints({1, 1, 2, 777})));
    EXPECT_EQ(GetGameSeed(), 777);
    EXPECT_EQ(context.QueryInt("BattleIdent"), 1);
    EXPECT_EQ(session.GetLocalPlayer()->GetCountryId(), 2);
    EXPECT_EQ(session.GetRemotePlayer()->GetCountryId(), 1);

    // The corps must exist before the next packet, because the peer name is answered with the
    // local corps.
    session.GetLocalPlayer()->InitCorps();
    session.GetLocalPlayer()->GetCorps()->SetPlayerName("Guest");
    Receive(Packet(2, 4, Bytes("8002,9.0:Guest phone as seen")));
    EXPECT_EQ(session.GetLocalPlayer()->GetPeerName(), "8002,9.0:Guest phone as seen");
    const CLoopbackLink::Packet* corps = FindSent(link.sent, CEntityMultiplayer::MP_PACKET_GUEST_CORPS);
    ASSERT_NE(corps, nullptr);
    // The guest numbers its own packets from 1, apart from the host's numbers. The
    // acknowledgements it has already sent do not use any up.
    EXPECT_EQ(corps->sequence, 1);
    CCorps sent;
    sent.Init(&context, false);
    ASSERT_TRUE(sent.LoadBytes(corps->payload.data(), corps->payload.size()));
    EXPECT_EQ(sent.GetName(), "Guest");

    // The damaged record uses up sequence 3, so the good one has to follow as 4. A host repeating
    // number 3 would be treated as sending a duplicate.
    Receive(Packet(3, 6, Bytes("not a corps record")));
    EXPECT_EQ(session.GetSessionState(), CEntityMultiplayer::STATE_LOBBY) << "a damaged corps starts nothing";
    EXPECT_EQ(AcksIn(link.sent), (std::vector<int32_t>{1, 2, 3})) << "but is acknowledged";
    Receive(Packet(4, 6, CorpsNamed("Host")));
    EXPECT_EQ(session.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
    EXPECT_EQ(session.GetRemotePlayer()->GetCorps()->GetName(), "Host");
    EXPECT_EQ(context.QueryInt("BattleMode"), 4);
    EXPECT_EQ(context.QueryInt("NewGame"), 1);
}

// The payload is one int short of the four needed. Neither the seed nor the country may be taken
// from the part that is there, but the packet is still acknowledged so that the host can go on.
TEST_F(GuestSession, ASetUpTooShortToReadChangesNothing)
{
    SetGameSeed(5);
    LogCapture log;
    Receive(Packet(1, 3, Ints({1, 1, 2})));
    EXPECT_EQ(GetGameSeed(), 5);
    EXPECT_EQ(session.GetLocalPlayer()->GetCountryId(), 0);
    EXPECT_EQ(AcksIn(link.sent), (std::vector<int32_t>{1}));
}

TEST_F(GuestSession, TheStartDropsTheCommandsThatCameBeforeIt)
{
    // Entering the battle uses the host's sequences 1 and 2, so the next packet must be number 3.
    EnterBattleAsGuest(session, kHostName, CorpsNamed("Host"));
    Receive(Packet(3, 9, CommandBytes({BattleCommand::MOVE, 1, 2, 0, 0, 0})));
    Receive(Packet(4, 9, CommandBytes({BattleCommand::ATTACK, 1, 2, 0, 0, 0})));
    // The start empties the queue of the two commands before it and marks the host as ready.
    // Commands that come after it are queued as usual.
    Receive(Packet(5, 8, Ints({0, 1234})));
    EXPECT_TRUE(session.GetReceivedCommands().empty());
    EXPECT_TRUE(session.GetRemotePlayer()->IsReady());
    Receive(Packet(6, 9, CommandBytes({BattleCommand::MOVE, 1, 2, 0, 0, 0})));
    EXPECT_EQ(session.GetReceivedCommands().size(), 1u);
}

// The same packet is sent twice, first in the lobby and then in the battle. It is accepted both
// times, as the following sequences show, but only the second raises an event.
TEST_F(GuestSession, ThePeerLeavingIsAnnouncedOnlyInTheBattle)
{
    LogCapture log;
    Receive(Packet(1, 10));
    EXPECT_TRUE(context.events.empty());
    Receive(Packet(2, 3, Ints({1, 1, 2, 777})));
    Receive(Packet(3, 6, CorpsNamed("Host")));
    Receive(Packet(4, 10));
    EXPECT_EQ(context.events, (std::vector<std::pair<std::string, int>>{{"PlayerLeft", 0}}));
}

// Traces three commands, numbered 1 to 3, across a lost link: the first goes out before the loss,
// the second is given while the link is down and the third after it is back. They must reach the
// host in that order, so the later ones wait for the earlier.
TEST_F(GuestSession, InTheBattleALostLinkKeepsThePeerAndItsPacketsWaitForTheReconnection)
{
    EnterBattleAsGuest(session, kHostName, CorpsNamed("Host"));
    ASSERT_EQ(session.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
    const BattleCommand first{BattleCommand::MOVE, 1, 2, 0, 0, 0};
    const BattleCommand second{BattleCommand::ATTACK, 2, 3, 0, 0, 0};
    session.SendCommand(first);
    session.OnPeerDisconnected(kHostName);
    // The pointer is kept to show after the reconnection that the player is the same object. A new
    // record would start its numbers again and lose the waiting packets.
    CMultiplayerPlayer* host = session.GetRemotePlayer();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetLinkState(), CMultiplayerPlayer::LINK_DOWN);
    session.SendCommand(second);
    link.sent.clear();

    session.OnPeerConnected(kHostName);
    EXPECT_EQ(session.GetRemotePlayer(), host) << "the same device keeps its record and numbers";
    const BattleCommand third{BattleCommand::END_TURN, 0, 0, 0, 0, 0};
    session.SendCommand(third);
    EXPECT_TRUE(link.sent.empty()) << "the new command waits behind the queued one";

    // 0.6 seconds is below the one second between repeats, while the second step brings the total
    // to 1.2 and sends the oldest packet.
    session.Update(nullptr, 0.6f);
    EXPECT_TRUE(link.sent.empty());
    session.Update(nullptr, 0.6f);
    ASSERT_EQ(link.sent.size(), 1u) << "once a second the oldest goes out again";
    EXPECT_EQ(link.sent[0].sequence, 1);
    EXPECT_EQ(link.sent[0].payload, CommandBytes(first));

    // Acknowledging 2 also settles 1, although 1 was not acknowledged by itself. Both leave the
    // queue, so the next packet to go out is number 3.
    Receive(Packet(2, 0));
    session.Update(nullptr, 1.0f);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].sequence, 3);
    EXPECT_EQ(link.sent[1].payload, CommandBytes(third));
    Receive(Packet(3, 0));
    EXPECT_FALSE(host->IsWaiting());
}

TEST(HostSession, AConnectingGuestIsGreetedAndGivenTheBattle)
{
    CTestGameContext context{SampleTables()};
    context.SetInt("BattleIdent", 1);
    context.SetInt("PlayerCountryID", 2);
    CLoopbackLink link{kHostName};
    CEntityMultiplayer host(context, &link);
    host.SetupSession(true, 1);
    // The seed travels in the set-up, which goes out as soon as the guest connects, so it has to
    // be set before that.
    SetGameSeed(4321);
    host.OnPeerConnected(kGuestName);

    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[0].id, CEntityMultiplayer::MP_PACKET_HELLO);
    EXPECT_EQ(link.sent[0].sequence, 0);
    EXPECT_EQ(link.sent[0].payload, Ints({4, 1}));
    EXPECT_EQ(link.sent[1].id, CEntityMultiplayer::MP_PACKET_SETUP);
    EXPECT_EQ(link.sent[1].sequence, 1);
    // Stage 1 has countries 1 and 2. The host's context chose 2, which leaves 1 for the guest; the
    // seed comes last.
    EXPECT_EQ(link.sent[1].payload, Ints({1, 2, 1, 4321})) << "the stage's other country is the guest's";
    EXPECT_EQ(link.sent[2].id, CEntityMultiplayer::MP_PACKET_PEER_NAME);
    EXPECT_EQ(link.sent[2].payload, Bytes(kGuestName));
    // Both values are cut from the guest's peer name: the number before the comma and the text
    // after the colon.
    EXPECT_EQ(host.GetRemotePlayer()->GetIdentifierHash(), 8002);
    EXPECT_EQ(host.GetRemotePlayer()->GetDisplayName(), "Guest phone");

    // The host ignores a set-up, acknowledging it.
    link.sent.clear();
    // The values would be visible if they were taken, since the stage would change from 1 to 9.
    // Number 1 is the first the host expects, so the packet passes the order rule and is ignored
    // for its kind.
    const std::vector<uint8_t> setup = Packet(1, 3, Ints({9, 9, 9, 9}));
    host.OnReceiveData(setup.data(), int(setup.size()), kGuestName);
    EXPECT_EQ(AcksIn(link.sent), (std::vector<int32_t>{1}));
    EXPECT_EQ(context.QueryInt("BattleIdent"), 1);

    // The host answers the guest's corps with its own and enters the battle at once, so its corps
    // must be there first.
    host.GetLocalPlayer()->InitCorps();
    const std::vector<uint8_t> corps = Packet(2, 5, CorpsNamed("Guest"));
    host.OnReceiveData(corps.data(), int(corps.size()), kGuestName);
    EXPECT_EQ(host.GetRemotePlayer()->GetCorps()->GetName(), "Guest");
    EXPECT_NE(FindSent(link.sent, CEntityMultiplayer::MP_PACKET_HOST_CORPS), nullptr);
    EXPECT_EQ(host.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
    EXPECT_EQ(context.QueryInt("BattleMode"), 4);
}

// With other than two countries, there is no single remaining one to give the guest. The host
// still greets it, but sends neither a set-up nor a peer name.
TEST(HostSession, AStageWithoutExactlyTwoCountriesSetsNoBattleUp)
{
    CTestGameContext context{SampleTables()};
    context.SetInt("BattleIdent", 5);
    // These two checks guard the sample data: the stage must exist and have another number of
    // countries, or the test would pass or fail for the wrong reason.
    ASSERT_NE(context.GetSettings().GetStageSetting(5), nullptr);
    ASSERT_NE(context.GetSettings().GetStageSetting(5)->countries.size(), 2u);
    CLoopbackLink link{kHostName};
    CEntityMultiplayer host(context, &link);
    host.SetupSession(true, 5);
    LogCapture log;
    host.OnPeerConnected(kGuestName);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].id, CEntityMultiplayer::MP_PACKET_HELLO);
}

// Runs two real sessions against each other, so the packets one side writes are the ones the other
// side must read. Both share the process's one game seed, while each has its own context and link.
TEST(PairedSessions, HostAndGuestAgreeOnTheBattleOverTheLink)
{
    CTestGameContext hostContext{SampleTables()};
    CTestGameContext guestContext{SampleTables()};
    hostContext.SetInt("BattleIdent", 1);
    hostContext.SetInt("PlayerCountryID", 1);
    CLoopbackLink hostLink{kHostName};
    CLoopbackLink guestLink{kGuestName};
    hostLink.Pair(guestLink);
    CEntityMultiplayer host(hostContext, &hostLink);
    CEntityMultiplayer guest(guestContext, &guestLink);
    hostLink.SetDelegate(&host);
    guestLink.SetDelegate(&guest);
    // Both corps are made and named before the connection, because each side sends its own during
    // the exchange.
    host.GetLocalPlayer()->InitCorps();
    guest.GetLocalPlayer()->InitCorps();
    host.GetLocalPlayer()->GetCorps()->SetPlayerName("Hosting");
    guest.GetLocalPlayer()->GetCorps()->SetPlayerName("Joining");

    host.SetupSession(true, 1);
    guest.SetupSession(false, 0);
    SetGameSeed(2024);
    guest.JoinHost(kHostName, 4);
    // Clearing the shared seed after joining proves that the guest takes it from the packet: 2024
    // can only return through the set-up, which must have been written while the guest joined.
    SetGameSeed(0);
    // Handling a packet can queue an answer on the other link, so this runs until a whole round
    // delivers nothing. The sum makes both links deliver in every round, where a short-circuiting
    // "or" could skip the second.
    while (hostLink.Deliver() + guestLink.Deliver() > 0) {
    }
    EXPECT_EQ(GetGameSeed(), 2024) << "the guest plays on the host's seed";
    EXPECT_EQ(host.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
    EXPECT_EQ(guest.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
    EXPECT_EQ(guestContext.QueryInt("BattleIdent"), 1);
    EXPECT_EQ(host.GetLocalPlayer()->GetCountryId(), 1);
    EXPECT_EQ(host.GetRemotePlayer()->GetCountryId(), 2);
    EXPECT_EQ(guest.GetLocalPlayer()->GetCountryId(), 2);
    EXPECT_EQ(guest.GetRemotePlayer()->GetCountryId(), 1);
    EXPECT_EQ(host.GetRemotePlayer()->GetCorps()->GetName(), "Joining");
    EXPECT_EQ(guest.GetRemotePlayer()->GetCorps()->GetName(), "Hosting");
    EXPECT_EQ(guest.GetLocalPlayer()->GetLinkState(), CMultiplayerPlayer::LINK_CONNECTED);
    EXPECT_TRUE(host.GetRemotePlayer()->GetPendingPackets().empty()) << "everything was acknowledged";
    EXPECT_TRUE(guest.GetRemotePlayer()->GetPendingPackets().empty());
}

// The form is hash, comma, session index, dot, stage, colon, device name. The separators must come
// in that order, with something between the comma and the dot and between the dot and the colon.
TEST(PeerName, DisplayNamesSplitIntoTheirFourParts)
{
    struct Case {
        const char* name = nullptr;
        bool parsed = false;
        int32_t hash = 0;
        int32_t index = 0;
        int32_t stage = 0;
        const char* device = nullptr;
    };
    // Only the first colon after the dot separates, so the device name may hold further colons,
    // dots and commas, or be empty. A hash without digits reads as 0, and one too large for 32
    // bits stops at INT32_MAX instead of wrapping.
    const Case cases[] = {
        {"7001,4.1:Host tablet", true, 7001, 4, 1, "Host tablet"},
        {"-12,99.0:A: b.c,d", true, -12, 99, 0, "A: b.c,d"},
        {"x,1.2:", true, 0, 1, 2, ""},
        {"99999999999,1.2:big", true, INT32_MAX, 1, 2, "big"},
        {"1,.2:dot right after the comma", false, 0, 0, 0, ""},
        {"1,2.:colon right after the dot", false, 0, 0, 0, ""},
        {"1.2,3:dot before the comma", false, 0, 0, 0, ""},
        {"1,2.3 no colon", false, 0, 0, 0, ""},
        {"", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        PeerName name;
        EXPECT_EQ(ParsePeerName(c.name, name), c.parsed) << c.name;
        // After a failed parse the fields are not compared, so nothing is promised about their
        // content.
        if (!c.parsed)
            continue;
        EXPECT_EQ(name.identifierHash, c.hash) << c.name;
        EXPECT_EQ(name.sessionIndex, c.index) << c.name;
        EXPECT_EQ(name.stage, c.stage) << c.name;
        EXPECT_EQ(name.deviceName, c.device) << c.name;
    }
}

// What a session shows of itself: a refused packet changes none of it.
struct SessionView {
    int state = 0;
    int battleIdent = 0;
    int localCountry = 0;
    int remoteCountry = 0;
    std::string remoteCorps;
    std::string localPeerName;
    size_t queued = 0;
    bool remoteReady = false;
    int32_t seed = 0;
    size_t events = 0;
    size_t loadings = 0;
    bool open = false;
    // The defaulted comparison covers every field, so a field added here is compared without
    // further work. It must also be filled in ViewOf, or it would be equal in both views and check
    // nothing.
    bool operator==(const SessionView&) const = default;
};

// The values are listed in the order of the struct's fields and must stay so. A missing remote
// player gives country -1, which keeps it apart from a player whose country is still 0. The seed
// is read from the global state, not from the session.
SessionView ViewOf(CEntityMultiplayer& session, const CTestGameContext& context)
{
    CMultiplayerPlayer* remote = session.GetRemotePlayer();
    return {session.GetSessionState(),
            context.QueryInt("BattleIdent"),
            session.GetLocalPlayer()->GetCountryId(),
            remote ? remote->GetCountryId() : -1,
            remote && remote->GetCorps() ? remote->GetCorps()->GetName() : "",
            session.GetLocalPlayer()->GetPeerName(),
            session.GetReceivedCommands().size(),
            remote && remote->IsReady(),
            GetGameSeed(),
            context.events.size(),
            context.loadings.size(),
            session.IsSessionOpen()};
}

// GoogleTest finds this function through the argument's namespace and uses it to print both views
// when a comparison fails; without it the output would be raw bytes.
void PrintTo(const SessionView& view, std::ostream* out)
{
    *out << "state " << view.state << ", stage " << view.battleIdent << ", countries " << view.localCountry << "/"
         << view.remoteCountry << ", peer's corps \"" << view.remoteCorps << "\", queued " << view.queued
         << ", peer ready " << view.remoteReady << ", seed " << view.seed << ", events " << view.events
         << ", loadings " << view.loadings << ", open " << view.open;
}

// Packets that the sender's role, the receiver's state or their own fields do not allow. Each
// numbered one is acknowledged, as the order rule wants, and changes nothing else.
TEST(HostilePackets, AreRefusedWithNothingChanged)
{
    enum Receiver { GUEST_IN_LOBBY, GUEST_IN_BATTLE, HOST_IN_LOBBY, HOST_IN_BATTLE };
    struct Case {
        const char* name = nullptr;
        Receiver receiver = GUEST_IN_LOBBY;
        int32_t id = 0;
        std::vector<uint8_t> payload;
    };
    // The name differs from those of the real corps, so a record taken by mistake shows up in the
    // compared view.
    const std::vector<uint8_t> intruder = CorpsNamed("Intruder");
    // Only the type varies; the other fields are the same small numbers an accepted command uses
    // elsewhere, so a refusal is down to the type.
    const auto command = [](int32_t type) { return CommandBytes({type, 1, 2, 0, 0, 0}); };
    // An acceptable set-up for the guest would be 1, 1, 2 and a seed; each set-up case in the
    // lobby departs from that in the stage, the countries or the length. Unlike a command, a
    // set-up, a start, a ready and a leaving must have their exact length, so extra ints are
    // refused too.
    const Case cases[] = {
        {"a set-up of a stage without two countries", GUEST_IN_LOBBY, 3, Ints({5, 1, 2, 9})},
        {"a set-up of a stage that does not exist", GUEST_IN_LOBBY, 3, Ints({999999, 1, 2, 9})},
        {"a set-up giving both players one country", GUEST_IN_LOBBY, 3, Ints({1, 1, 1, 9})},
        {"a set-up with a country from elsewhere", GUEST_IN_LOBBY, 3, Ints({1, 1, 3, 9})},
        {"a set-up one int short", GUEST_IN_LOBBY, 3, Ints({1, 1, 2})},
        {"a set-up one int long", GUEST_IN_LOBBY, 3, Ints({1, 1, 2, 9, 0})},
        {"the host's corps before the set-up", GUEST_IN_LOBBY, 6, intruder},
        {"a peer name before the set-up", GUEST_IN_LOBBY, 4, Bytes(kGuestName)},
        {"a guest's corps sent to the guest", GUEST_IN_LOBBY, 5, intruder},
        {"a start in the lobby", GUEST_IN_LOBBY, 8, Ints({0, 5})},
        {"a ready sent to the guest", GUEST_IN_LOBBY, 7, {}},
        {"a second set-up", GUEST_IN_BATTLE, 3, Ints({1, 2, 1, 5})},
        {"the host's corps again in the battle", GUEST_IN_BATTLE, 6, intruder},
        {"a ready from the host", GUEST_IN_BATTLE, 7, {}},
        {"a start one int long", GUEST_IN_BATTLE, 8, Ints({0, 5, 0})},
        {"a command that begins a turn", GUEST_IN_BATTLE, 9, command(BattleCommand::BEGIN_TURN)},
        {"a command of type 0", GUEST_IN_BATTLE, 9, command(BattleCommand::NONE)},
        {"a command of a type past the last", GUEST_IN_BATTLE, 9, command(23)},
        {"a command of a negative type", GUEST_IN_BATTLE, 9, command(-20)},
        {"a player who left with a payload", GUEST_IN_BATTLE, 10, Ints({1})},
        {"a set-up from the guest", HOST_IN_LOBBY, 3, Ints({1, 2, 1, 9})},
        {"the host's corps from the guest", HOST_IN_LOBBY, 6, intruder},
        {"a ready in the lobby", HOST_IN_LOBBY, 7, {}},
        {"a peer name from the guest", HOST_IN_LOBBY, 4, Bytes(kHostName)},
        {"a start from the guest", HOST_IN_BATTLE, 8, Ints({1, 5})},
        {"the guest's corps again in the battle", HOST_IN_BATTLE, 5, intruder},
        {"a ready with a payload", HOST_IN_BATTLE, 7, Ints({1})},
    };
    for (const Case& c : cases) {
        // A fresh context with stage 1 and country 1 for every case, since a packet taken by
        // mistake could otherwise change what later cases start from.
        CTestGameContext context{SampleTables()};
        context.SetInt("BattleIdent", 1);
        context.SetInt("PlayerCountryID", 1);
        const bool host = c.receiver == HOST_IN_LOBBY || c.receiver == HOST_IN_BATTLE;
        const std::string peer = host ? kGuestName : kHostName;
        CLoopbackLink link{host ? kHostName : kGuestName};
        CEntityMultiplayer session(context, &link);
        session.GetLocalPlayer()->InitCorps();
        session.SetupSession(host, host ? 1 : 0);
        // The next number the receiver will accept. It is 1 in the lobby, 3 for a guest whose
        // battle took two packets to enter, and 2 for a host that has received the guest's corps.
        int32_t sequence = 1;
        if (host) {
            ASSERT_TRUE(session.OnInvitation(peer));
            session.OnPeerConnected(peer);
        } else {
            session.JoinHost(peer, 4);
            session.OnPeerConnected(peer);
        }
        if (c.receiver == GUEST_IN_BATTLE) {
            EnterBattleAsGuest(session, peer, CorpsNamed("Host"));
            sequence = 3;
        } else if (c.receiver == HOST_IN_BATTLE) {
            const std::vector<uint8_t> corps = Packet(sequence++, 5, CorpsNamed("Guest"));
            session.OnReceiveData(corps.data(), int(corps.size()), peer);
        }
        const bool inBattle = c.receiver == GUEST_IN_BATTLE || c.receiver == HOST_IN_BATTLE;
        // Lobby is 1 and battle is 2. Without this check a session stuck in the wrong state could
        // refuse the packet for a reason the case does not mean to test.
        ASSERT_EQ(session.GetSessionState(), inBattle ? 2 : 1) << c.name;
        // Taken after all the preparation, so that any difference comes from the one packet under
        // test.
        const SessionView before = ViewOf(session, context);
        link.sent.clear();

        LogCapture log;
        // The sequence is the one expected next and the sender is the joined peer, so the order
        // and sender rules let the packet through and the refusal must come from its kind, state
        // or fields.
        const std::vector<uint8_t> packet = Packet(sequence, c.id, c.payload);
        session.OnReceiveData(packet.data(), int(packet.size()), peer);
        EXPECT_EQ(ViewOf(session, context), before) << c.name;
        EXPECT_EQ(AcksIn(link.sent), (std::vector<int32_t>{sequence})) << c.name;
        EXPECT_EQ(link.sent.size(), 1u) << c.name << ": nothing but the acknowledgement";
        EXPECT_FALSE(log.Lines().empty()) << c.name << ": the refusal is logged";
    }
}

// The last two payloads would send a guest in the lobby back to a new session, and the first is
// the hello that matches there. In the battle none of them may close the link, or one stray hello
// would end a running game.
TEST(HostilePackets, AHelloOfAnotherStateCannotEndTheBattle)
{
    CTestGameContext context{SampleTables()};
    CLoopbackLink link{kGuestName};
    CEntityMultiplayer guest(context, &link);
    guest.GetLocalPlayer()->InitCorps();
    guest.SetupSession(false, 0);
    guest.JoinHost(kHostName, 4);
    guest.OnPeerConnected(kHostName);
    EnterBattleAsGuest(guest, kHostName, CorpsNamed("Host"));
    ASSERT_EQ(guest.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
    // The same session takes all three in turn. A hello has sequence 0 and does not count, so no
    // number has to advance between them.
    for (const std::vector<uint8_t>& payload : {Ints({4, 1}), Ints({3, 2}), Ints({4})}) {
        const std::vector<uint8_t> hello = Packet(0, 1, payload);
        guest.OnReceiveData(hello.data(), int(hello.size()), kHostName);
        EXPECT_TRUE(guest.IsSessionOpen());
        EXPECT_EQ(guest.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
        EXPECT_EQ(link.closes, 0);
    }
}

// The stranger goes first, while the host is still joined, which shows that the name is compared.
// When the host itself goes, the lobby drops the remote player, unlike the battle, where the
// record is kept for a reconnection.
TEST(GuestLobby, OnlyTheJoinedHostGoingAwayIsAnnounced)
{
    CTestGameContext context{SampleTables()};
    CLoopbackLink link{kGuestName};
    CEntityMultiplayer guest(context, &link);
    guest.SetupSession(false, 0);
    guest.JoinHost(kHostName, 4);
    guest.OnPeerConnected(kHostName);
    guest.OnPeerDisconnected("9000,1.1:Someone else");
    EXPECT_TRUE(context.events.empty());
    guest.OnPeerDisconnected(kHostName);
    EXPECT_EQ(context.events, (std::vector<std::pair<std::string, int>>{{"HostLost", 0}}));
    EXPECT_EQ(guest.GetRemotePlayer(), nullptr);
}

} // namespace
