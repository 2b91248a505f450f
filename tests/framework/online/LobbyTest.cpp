// The lobby's list of hosts found nearby, invitations, and the guest finding its host again after
// the link dropped in a battle.
#include "framework/progress/Corps.h"
#include "tests/framework/online/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::pair<std::string, int>>;

// Builds a freshly initialised corps and returns its saved bytes, which the tests use as the corps
// a peer sends on the way into battle.
std::vector<uint8_t> HostCorps(IGameContext& context)
{
    CCorps corps;
    corps.Init(&context, false);
    return Bytes(corps.SaveBytes());
}

// An offer updates an existing entry only if the identifier hash and the device name both match
// and its session is 0 to 39 ahead of the listed one. From 10, session 49 is taken and 50 is not.
// A match outside that range is dropped, and a different hash or name adds a second entry.
TEST(Lobby, AHostIsListedOnceWithItsNewestSession)
{
    struct Case {
        const char* name = nullptr;
        std::string device;
        int32_t hash = 0;
        int32_t index = 0;
        int count = 0;
        int32_t listedIndex = 0;
    };
    // The list holds "Host tablet" (7001) at session 10.
    const Case cases[] = {
        {"the same session", "Host tablet", 7001, 10, 1, 10},
        {"39 ahead", "Host tablet", 7001, 49, 1, 49},
        {"40 ahead", "Host tablet", 7001, 50, 1, 10},
        {"behind", "Host tablet", 7001, 9, 1, 10},
        {"another device of the same name", "Host tablet", 7002, 11, 2, 10},
        {"another name on the same device", "Renamed", 7001, 11, 2, 10},
        {"this device itself", "Guest phone", 8002, 3, 1, 10},
    };
    for (const Case& c : cases) {
        CTestGameContext context{StandardTables()};
        CLoopbackLink link{kGuestName};
        CEntityMultiplayer guest(context, &link);
        guest.AddHost("Host tablet", "7001,10.3:Host tablet", 7001, 10, 3);
        // Spells the display name as hash, session index, stage and device, as in "7001,49.5:Host
        // tablet". Stage 5 differs from the listed 3 so that an overwritten stage would show.
        const std::string name = std::to_string(c.hash) + "," + std::to_string(c.index) + ".5:" + c.device;
        guest.AddHost(c.device, name, c.hash, c.index, 5);
        ASSERT_EQ(guest.GetHostCount(), c.count) << c.name;
        const CMultiplayerHost* first = guest.GetHost(0);
        EXPECT_EQ(first->sessionIndex, c.listedIndex) << c.name;
        // The entry takes the new peer name together with the index. For the same session the
        // index stays 10, yet the name still changes, since the offered one carries stage 5.
        EXPECT_EQ(first->peerName == name, c.listedIndex == c.index && c.count == 1) << c.name;
        EXPECT_EQ(first->stage, 3) << c.name << ": an entry keeps its stage";
        // The index one past the last entry gives null, not a stale entry.
        EXPECT_EQ(guest.GetHost(c.count), nullptr) << c.name;
    }
}

TEST(Lobby, TheListIsRebuiltFromThePeersTheBrowserFinds)
{
    CTestGameContext context{StandardTables()};
    CLoopbackLink link{kGuestName};
    CEntityMultiplayer guest(context, &link);
    guest.SetupSession(false, 0);
    // The second name does not parse and the third is the guest's own, so both are skipped.
    // Session 12 is 2 ahead of session 10 of the same device and takes over its entry, which
    // leaves two hosts.
    link.foundPeers = {"7001,10.3:Host tablet", "not a session name", kGuestName, "7001,12.3:Host tablet",
                       "9000,1.4:Other"};
    // Drops whatever the set-up posted, so the comparison below sees only the events of the
    // rebuild.
    context.events.clear();
    guest.OnPeerListChanged();
    ASSERT_EQ(guest.GetHostCount(), 2);
    // The updated host keeps the first place it got from session 10, even though its newer name
    // was found later.
    EXPECT_EQ(guest.GetHost(0)->peerName, "7001,12.3:Host tablet");
    EXPECT_EQ(guest.GetHost(0)->deviceName, "Host tablet");
    // The stage comes from the digit after the point in "9000,1.4:Other".
    EXPECT_EQ(guest.GetHost(1)->stage, 4);
    EXPECT_EQ(context.events, (Events{{"HostRefresh", 0}, {"HostRefresh", 0}}));
}

TEST(Lobby, TheHostTakesOnePeerInTheLobbyAndOnlyThatDeviceInTheBattle)
{
    CTestGameContext context{StandardTables()};
    context.SetInt("BattleIdent", 1);
    context.SetInt("PlayerCountryID", 1);
    CLoopbackLink link{kHostName};
    CEntityMultiplayer host(context, &link);
    EXPECT_FALSE(host.OnInvitation(kGuestName)) << "no session";
    host.SetupSession(true, 1);
    EXPECT_FALSE(host.OnInvitation("no session name"));
    EXPECT_TRUE(host.OnInvitation(kGuestName));
    host.OnPeerConnected(kGuestName);
    EXPECT_FALSE(host.OnInvitation("9000,1.0:Another phone")) << "the lobby has its guest";

    // The host's own corps has to exist before the guest's arrives, as the guest's packet is what
    // takes the session into battle.
    host.GetLocalPlayer()->InitCorps();
    const std::vector<uint8_t> corps = Packet(1, 5, HostCorps(context));
    host.OnReceiveData(corps.data(), int(corps.size()), kGuestName);
    ASSERT_EQ(host.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
    host.OnPeerDisconnected(kGuestName);
    // The device is recognised by its hash and name and not by the whole peer name, so a guest
    // restarted under session index 10 is let back in.
    EXPECT_TRUE(host.OnInvitation("8002,10.0:Guest phone")) << "the guest's device in a new session";
    // On the host it is the remote player's record that turns to inviting; a guest that reconnects
    // marks its local record instead.
    EXPECT_EQ(host.GetRemotePlayer()->GetLinkState(), CMultiplayerPlayer::LINK_INVITING);
    EXPECT_FALSE(host.OnInvitation("9000,1.0:Another phone"));
    EXPECT_FALSE(host.OnInvitation("-1,1.0:Claims the local record's hash"));
}

// A guest in a battle whose link to the host dropped.
class LostGuest : public ::testing::Test {
protected:
    // Takes the guest through set-up, join, connection and battle, then cuts the link. The order
    // matters, as reconnecting is for a guest already in battle. A failed ASSERT here returns only
    // from this helper, so the calling test would go on.
    void Start(int32_t hostIndex)
    {
        hostName = "7001," + std::to_string(hostIndex) + ".1:Host tablet";
        guest.SetupSession(false, 0);
        guest.JoinHost(hostName, hostIndex);
        guest.OnPeerConnected(hostName);
        EnterBattleAsGuest(guest, hostName, HostCorps(context));
        ASSERT_EQ(guest.GetSessionState(), CEntityMultiplayer::STATE_BATTLE);
        guest.OnPeerDisconnected(hostName);
        ASSERT_EQ(guest.GetRemotePlayer()->GetLinkState(), CMultiplayerPlayer::LINK_DOWN);
        // Forgets the connects made so far, so the tests count only attempts to find the host
        // again.
        link.connects.clear();
    }

    std::string hostName;
    CTestGameContext context{SampleTables()};
    CLoopbackLink link{kGuestName};
    // Declared after the context and the link it is given, so it is destroyed before them.
    CEntityMultiplayer guest{context, &link};
};

TEST_F(LostGuest, ItInvitesTheNewestSessionOfItsHostsDevice)
{
    struct Case {
        int32_t stored = 0;
        std::vector<std::string> found;
        const char* invited = nullptr;
    };
    // Session numbers wrap round, so from 98 session 1 is newer than 99, whichever is found first.
    // A session up to 39 ahead qualifies, as 44 does from 5, while 60 is 55 ahead and is ignored.
    // The stored session itself also qualifies.
    const Case cases[] = {
        {98, {"7001,99.1:Host tablet", "7001,1.1:Host tablet"}, "7001,1.1:Host tablet"},
        {98, {"7001,1.1:Host tablet", "7001,99.1:Host tablet"}, "7001,1.1:Host tablet"},
        {5, {"7001,60.1:Host tablet"}, nullptr},
        {5, {"7001,5.1:Host tablet"}, "7001,5.1:Host tablet"},
        // Another device is passed over, and so is a session behind the best found.
        {5, {"9000,6.1:Another tablet", "7001,44.1:Host tablet", "7001,7.1:Host tablet"}, "7001,44.1:Host tablet"},
    };
    for (const Case& c : cases) {
        // This link is not paired, so Connect only notes the name and the invitation stays
        // unanswered.
        CLoopbackLink guestLink{kGuestName};
        CEntityMultiplayer lost(context, &guestLink);
        const std::string name = "7001," + std::to_string(c.stored) + ".1:Host tablet";
        lost.SetupSession(false, 0);
        lost.JoinHost(name, c.stored);
        lost.OnPeerConnected(name);
        EnterBattleAsGuest(lost, name, HostCorps(context));
        lost.OnPeerDisconnected(name);
        guestLink.connects.clear();
        guestLink.foundPeers = c.found;
        EXPECT_EQ(lost.ReconnectHost(), c.invited != nullptr) << c.stored;
        if (!c.invited) {
            EXPECT_TRUE(guestLink.connects.empty()) << c.stored;
            continue;
        }
        EXPECT_EQ(guestLink.connects, (std::vector<std::string>{c.invited})) << c.stored;
        EXPECT_EQ(lost.GetLocalPlayer()->GetLinkState(), CMultiplayerPlayer::LINK_INVITING) << c.stored;
    }
}

TEST_F(LostGuest, OnceASecondItTriesAgainUntilTheHostIsBack)
{
    Start(4);
    guest.Update(nullptr, 1.0f);
    // The tick has passed, but with no peers found there is nobody to invite and the guest simply
    // waits for the next one.
    EXPECT_TRUE(link.connects.empty()) << "no session of the host is found";
    link.foundPeers = {"7001,5.1:Host tablet"};
    guest.Update(nullptr, 1.0f);
    EXPECT_EQ(link.connects, (std::vector<std::string>{"7001,5.1:Host tablet"}));
    guest.Update(nullptr, 1.0f);
    EXPECT_EQ(link.connects.size(), 1u) << "the invitation under way is waited for";

    // A newer session shows up meanwhile: the invitation is cancelled and the next tick invites it.
    link.foundPeers = {"7001,6.1:Host tablet"};
    guest.OnPeerListChanged();
    // Session 6 is ahead of the invited 5, so the running invitation is cancelled at once, but the
    // new one is left to the next tick.
    EXPECT_EQ(link.disconnects, 1);
    guest.Update(nullptr, 1.0f);
    EXPECT_EQ(link.connects.back(), "7001,6.1:Host tablet");

    guest.OnPeerConnected("7001,6.1:Host tablet");
    EXPECT_EQ(guest.GetLocalPlayer()->GetLinkState(), CMultiplayerPlayer::LINK_CONNECTED);
    EXPECT_EQ(guest.GetRemotePlayer()->GetLinkState(), CMultiplayerPlayer::LINK_CONNECTED);
    // The remote record takes over the new session's name, so packets go to the host's current
    // name and not to the one it had before the drop.
    EXPECT_EQ(guest.GetRemotePlayer()->GetPeerName(), "7001,6.1:Host tablet");
    guest.Update(nullptr, 1.0f);
    // Still the two invitations, sessions 5 and 6: once connected, a further tick sends none.
    EXPECT_EQ(link.connects.size(), 2u);
}

TEST_F(LostGuest, AFailedInvitationIsReportedAndTheNextTickTriesAgain)
{
    Start(4);
    link.foundPeers = {"7001,4.1:Host tablet"};
    guest.Update(nullptr, 1.0f);
    ASSERT_EQ(link.connects.size(), 1u);
    context.events.clear();
    // A failure that names a peer other than the invited one is ignored: no event is posted and
    // the invitation stays open.
    guest.OnInvitationFailed("9000,1.0:Someone else");
    EXPECT_TRUE(context.events.empty());
    guest.OnInvitationFailed("7001,4.1:Host tablet");
    EXPECT_EQ(context.events, (Events{{"InvitationFail", 0}}));
    // Back at down, the local record no longer counts as inviting, which is what lets the next
    // tick try the same session again.
    EXPECT_EQ(guest.GetLocalPlayer()->GetLinkState(), CMultiplayerPlayer::LINK_DOWN);
    guest.Update(nullptr, 1.0f);
    EXPECT_EQ(link.connects.size(), 2u);
}

TEST(Lobby, AGuestWhoseApplicationResignsLosesItsHostAndTheList)
{
    CTestGameContext context{StandardTables()};
    CLoopbackLink link{kGuestName};
    CEntityMultiplayer guest(context, &link);
    guest.SetupSession(false, 0);
    guest.AddHost("Host tablet", kHostName, 7001, 4, 1);
    guest.JoinHost(kHostName, 4);
    guest.OnPeerConnected(kHostName);
    context.events.clear();
    guest.OnWillTerminate();
    EXPECT_EQ(guest.GetRemotePlayer()->GetLinkState(), CMultiplayerPlayer::LINK_DOWN);
    EXPECT_EQ(guest.GetHostCount(), 0);
    // The termination is announced before the refresh for the emptied list.
    EXPECT_EQ(context.events, (Events{{"WillTerminate", 0}, {"HostRefresh", 0}}));
}

} // namespace
