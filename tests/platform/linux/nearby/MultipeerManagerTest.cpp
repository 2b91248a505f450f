// Two session managers in one process on 127.0.0.1: discovery, invitations accepted, declined and
// timed out, frames both ways, a silent peer noticed, the session index, and a device that comes
// back recognised by its session. The managers' clock is the test's: time moves only when a test
// moves it.
#include "platform/linux/nearby/FrameCodec.h"
#include "platform/linux/nearby/SocketHandle.h"
#include "platform/linux/nearby/rkMultipeerManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

// Writes every callback into one list, so a test can compare the order of different kinds of
// event. The packets' bytes go into a list of their own, in order of arrival.
class PeerRecorder : public IPeerLinkDelegate {
public:
    void OnPeerListChanged() override { calls.push_back("list"); }
    bool OnInvitation(const std::string& peerName) override
    {
        // The question is noted before it is answered, so a declined invitation is on record too.
        calls.push_back("invitation " + peerName);
        return accept;
    }
    void OnInvitationFailed(const std::string& peerName) override { calls.push_back("failed " + peerName); }
    void OnWillTerminate() override { calls.push_back("terminate"); }
    void OnPeerConnected(const std::string& peerName) override { calls.push_back("connected " + peerName); }
    void OnPeerDisconnected(const std::string& peerName) override { calls.push_back("disconnected " + peerName); }
    void OnReceiveData(const uint8_t* bytes, int length, const std::string& peerName) override
    {
        // The length is passed on explicitly, so a packet with zero bytes in it is kept whole.
        received.emplace_back(reinterpret_cast<const char*>(bytes), size_t(length));
        calls.push_back("data " + peerName);
    }
    bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // The calls other than host-list changes.
    std::vector<std::string> Sessions() const
    {
        // Leaves out the list changes, which come from discovery, so that tests can compare the
        // rest of the sequence exactly.
        std::vector<std::string> kept;
        for (const std::string& call : calls) {
            if (call != "list")
                kept.push_back(call);
        }
        return kept;
    }

    std::vector<std::string> calls;
    std::vector<std::string> received;
    bool accept = true;
};

// The host is a member, but stays shut until OpenHostAndGuest; the guest is made only then,
// because it needs the port the host was given. A test that wants one side frozen simply stops
// polling it.
class MultipeerManagerTest : public testing::Test {
protected:
    NearbySettings Settings(const std::string& device, int32_t hash)
    {
        NearbySettings settings;
        settings.bindAddress = "127.0.0.1";
        settings.probeAddresses = {"127.0.0.1"};
        // Port 0 lets the system choose, so tests running side by side do not collide. NewGuest
        // replaces it with the host's real port.
        settings.discoveryPort = 0;
        settings.deviceName = device;
        settings.identifierHash = hash;
        // The clock reads the fixture's field at each call, so a change to now reaches all
        // managers made from these settings at once.
        settings.clock = [this] { return now; };
        return settings;
    }

    // Opens the host on a port of the system's choosing and makes a guest that probes it.
    void OpenHostAndGuest()
    {
        host.SetDelegate(&hostDelegate);
        host.Open(true, 5);
        // Everything after this needs the host's real discovery port, so a host that failed to
        // open ends the set-up here.
        ASSERT_TRUE(host.IsOpen());
        guest = NewGuest("Guest desk", 8002, guestDelegate);
    }
    // Call it only once the host is open, since the discovery port is read here. The delegate must
    // outlive the manager's use of it: the manager is given its address.
    std::unique_ptr<rkMultipeerManager> NewGuest(const std::string& device, int32_t hash, PeerRecorder& delegate)
    {
        NearbySettings settings = Settings(device, hash);
        settings.discoveryPort = host.GetDiscoveryPort();
        auto manager = std::make_unique<rkMultipeerManager>(settings);
        manager->SetDelegate(&delegate);
        manager->Open(false, 0);
        return manager;
    }

    // Polls every manager until the condition holds; loopback delivers within a few rounds, the
    // bound only keeps a broken build from spinning for ever.
    bool PollUntil(const std::function<bool()>& condition, std::vector<rkMultipeerManager*> managers = {})
    {
        // With no list given, both sides run, and the guest must exist by then. Tests pass a list
        // to leave a side out or to bring in a third manager.
        if (managers.empty())
            managers = {&host, guest.get()};
        // The condition is looked at after each round, so at least one poll comes first. The 2000
        // sleeps of 500 microseconds add up to a second or more of real time, while the managers'
        // clock stands still and no time limit can run out.
        for (int round = 0; round < 2000; ++round) {
            for (rkMultipeerManager* manager : managers)
                manager->Poll();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    void Connect()
    {
        // The host has to be in the guest's list before it can be invited by its display name.
        ASSERT_TRUE(PollUntil([this] { return guest->GetFoundPeers().size() == 1; }));
        guest->Connect(host.GetDisplayName());
        // The two ends learn of the connection in different polls, so the wait covers both counts
        // and the guest's own callback.
        ASSERT_TRUE(PollUntil([this] { return host.GetConnectedCount() == 1 && guest->GetConnectedCount() == 1 &&
                                              guestDelegate.Saw("connected " + host.GetDisplayName()); }));
    }

    // In seconds. It is declared before host because the settings given to the host's constructor
    // carry a clock that reads it.
    double now = 1000;
    rkMultipeerManager host{Settings("Host desk", 7001)};
    std::unique_ptr<rkMultipeerManager> guest;
    PeerRecorder hostDelegate;
    PeerRecorder guestDelegate;
};

TEST_F(MultipeerManagerTest, AGuestFindsTheHostInvitesItAndPacketsGoBothWays)
{
    OpenHostAndGuest();
    // The name is put together from the identifier hash 7001, session index 1, the 5 passed to
    // Open, and the device name.
    EXPECT_EQ(host.GetDisplayName(), "7001,1.5:Host desk");
    Connect();
    const std::string guestName = guest->GetDisplayName();
    // Compared as whole sequences: the host is asked before it is told of the connection, and the
    // guest, which did the inviting, is never asked.
    EXPECT_EQ(hostDelegate.Sessions(), (std::vector<std::string>{"invitation " + guestName, "connected " + guestName}));
    EXPECT_EQ(guestDelegate.Sessions(), std::vector<std::string>{"connected " + host.GetDisplayName()});

    const std::string small = "turn";
    // Far more than one TCP segment holds, so the packet has to be put together again from several
    // pieces.
    const std::string large(200000, 'c');
    guest->SendPacket(reinterpret_cast<const uint8_t*>(small.data()), int(small.size()), host.GetDisplayName());
    guest->SendPacket(reinterpret_cast<const uint8_t*>(large.data()), int(large.size()), host.GetDisplayName());
    host.SendPacket(reinterpret_cast<const uint8_t*>(small.data()), int(small.size()), guestName);
    ASSERT_TRUE(PollUntil([this] { return hostDelegate.received.size() == 2 && guestDelegate.received.size() == 1; }));
    EXPECT_EQ(hostDelegate.received[0], small);
    EXPECT_EQ(hostDelegate.received[1], large) << "a packet arrives whole, in order";
    EXPECT_EQ(guestDelegate.received[0], small);
    EXPECT_TRUE(hostDelegate.Saw("data " + guestName)) << "the sender is named by its session's display name";
}

TEST_F(MultipeerManagerTest, ADeclinedInvitationFailsAfterTheGuestHearsThePeerIsNotConnected)
{
    OpenHostAndGuest();
    // Set before any polling, so the answer is ready when the invitation comes in.
    hostDelegate.accept = false;
    ASSERT_TRUE(PollUntil([this] { return guest->GetFoundPeers().size() == 1; }));
    guest->Connect(host.GetDisplayName());
    const std::string hostName = host.GetDisplayName();
    // The wait is for the last of the two callbacks; the comparison below then shows that the
    // disconnection came first.
    ASSERT_TRUE(PollUntil([&] { return guestDelegate.Saw("failed " + hostName); }));
    EXPECT_EQ(guestDelegate.Sessions(), (std::vector<std::string>{"disconnected " + hostName, "failed " + hostName}));
    EXPECT_EQ(host.GetConnectedCount(), 0);
    EXPECT_FALSE(hostDelegate.Saw("connected " + guest->GetDisplayName()));
}

TEST_F(MultipeerManagerTest, AnUnansweredInvitationTimesOutAfterTenSeconds)
{
    OpenHostAndGuest();
    ASSERT_TRUE(PollUntil([this] { return guest->GetFoundPeers().size() == 1; }));
    guest->Connect(host.GetDisplayName());
    // The host's game is busy: nobody polls it, so the invitation stays unanswered.
    for (int i = 0; i < 20; ++i)
        guest->Poll();
    // The guest stands at 9.5 of its ten seconds, and the invitation must still be open. The next
    // step takes it to 10.5, and a single poll must then report the failure.
    now += rkMultipeerManager::kInvitationSeconds - 0.5;
    guest->Poll();
    EXPECT_FALSE(guestDelegate.Saw("failed " + host.GetDisplayName()));
    now += 1;
    guest->Poll();
    EXPECT_EQ(guestDelegate.Sessions(),
              (std::vector<std::string>{"disconnected " + host.GetDisplayName(), "failed " + host.GetDisplayName()}));
}

TEST_F(MultipeerManagerTest, HeartbeatsKeepAQuietSessionAndASilentPeerIsNoticed)
{
    OpenHostAndGuest();
    Connect();
    // Ten quiet seconds, both games running: the heartbeats keep the session.
    for (int second = 0; second < 20; ++second) {
        // Time moves in half seconds with both sides polled in between, so a heartbeat can be sent
        // and read before the next step. One jump of ten seconds would give the heartbeats no
        // chance to cross.
        now += 0.5;
        int rounds = 0;
        // The condition counts its own calls and holds at the third, which makes this exactly
        // three rounds of polling for each side.
        ASSERT_TRUE(PollUntil([&rounds] { return ++rounds >= 3; }));
    }
    EXPECT_EQ(guest->GetConnectedCount(), 1);
    EXPECT_FALSE(hostDelegate.Saw("disconnected " + guest->GetDisplayName()));
    // The host's machine freezes: the guest hears nothing more.
    now += rkMultipeerManager::kSilenceSeconds + 0.5;
    // Only the guest is polled after the jump, so no heartbeat from the host can arrive to save
    // the session.
    guest->Poll();
    EXPECT_TRUE(guestDelegate.Saw("disconnected " + host.GetDisplayName()));
    EXPECT_FALSE(guestDelegate.Saw("failed " + host.GetDisplayName())) << "a connected peer that drops is no failed invitation";
    EXPECT_EQ(guest->GetConnectedCount(), 0);
}

TEST_F(MultipeerManagerTest, AHostThatClosesIsDisconnectedAndLeavesTheList)
{
    OpenHostAndGuest();
    Connect();
    const std::string hostName = host.GetDisplayName();
    host.Close();
    // From here on only the guest is polled: what it learns of the close must come over the
    // connection.
    ASSERT_TRUE(PollUntil([&] { return guestDelegate.Saw("disconnected " + hostName); }, {guest.get()}));
    EXPECT_EQ(guest->GetFoundPeers().size(), 1u) << "the list keeps a host until it stops answering";
    // The closed host answers no more probes, so once this limit has passed one poll is enough to
    // drop it from the list.
    now += rkMultipeerManager::kLostHostSeconds + 0.5;
    guest->Poll();
    EXPECT_TRUE(guest->GetFoundPeers().empty());
}

TEST_F(MultipeerManagerTest, WhatAPeerSentJustBeforeClosingArrivesBeforeTheClose)
{
    OpenHostAndGuest();
    Connect();
    const std::string hostName = host.GetDisplayName();
    // A player leaving says so and closes at once: both reach the guest in one poll.
    const std::string left = "left";
    // Nobody polls between the send and the close, so the packet must get out without another turn
    // of the host.
    host.SendPacket(reinterpret_cast<const uint8_t*>(left.data()), int(left.size()), guest->GetDisplayName());
    host.Close();
    ASSERT_TRUE(PollUntil([&] { return guestDelegate.Saw("disconnected " + hostName); }, {guest.get()}));
    EXPECT_EQ(guestDelegate.received, std::vector<std::string>{left});
    // The data has to come before the disconnection; a guest that handled the close first would
    // lose the packet or report it late.
    EXPECT_EQ(guestDelegate.Sessions(), (std::vector<std::string>{"connected " + hostName, "data " + hostName,
                                                                  "disconnected " + hostName}));
}

TEST_F(MultipeerManagerTest, ADeviceComesBackOnlyWithItsSessionsToken)
{
    OpenHostAndGuest();
    Connect();
    // The guest is not opened again in this test, so its session index and name stay the same and
    // the host's callbacks can be matched against this.
    const std::string first = guest->GetDisplayName();

    // Another machine copies the guest's identifier hash into its own name.
    PeerRecorder impostorDelegate;
    // It has the guest's hash 8002 but not the token of the guest's session. The real guest is not
    // polled during the impostor's waits, which does it no harm because the clock stands still.
    std::unique_ptr<rkMultipeerManager> impostor = NewGuest("Impostor desk", 8002, impostorDelegate);
    LogCapture log;
    ASSERT_TRUE(PollUntil([&] { return impostor->GetFoundPeers().size() == 1; }, {&host, impostor.get()}));
    impostor->Connect(host.GetDisplayName());
    ASSERT_TRUE(PollUntil([&] { return impostorDelegate.Saw("failed " + host.GetDisplayName()); }, {&host, impostor.get()}));
    EXPECT_FALSE(hostDelegate.Saw("invitation " + impostor->GetDisplayName())) << "the game is not even asked";
    EXPECT_TRUE(log.Reported("token"));

    // The real guest's connection drops and it comes back: its token lets it in.
    guest->Disconnect();
    // The host must have let go of the old connection first, or the counts below could be met by
    // it.
    ASSERT_TRUE(PollUntil([&] { return hostDelegate.Saw("disconnected " + first); }));
    guest->Connect(host.GetDisplayName());
    ASSERT_TRUE(PollUntil([&] { return host.GetConnectedCount() == 1 && guest->GetConnectedCount() == 1; }));
    // Once for the first connection and once for the return, both under the same name.
    EXPECT_EQ(std::count(hostDelegate.calls.begin(), hostDelegate.calls.end(), "connected " + first), 2);
}

TEST_F(MultipeerManagerTest, TheSessionIndexRunsFromOneToNinetyNineAndIsKept)
{
    // The index goes up by one and wraps from 99 to 1; a stored value outside the range, such as
    // -5 or 1000, starts again at 1.
    const struct {
        int kept = 0;
        int next = 0;
    } cases[] = {{0, 1}, {1, 2}, {98, 99}, {99, 1}, {-5, 1}, {1000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        // Stands in for the saved setting. Both callbacks hold a reference to it, so it is
        // declared before the manager and outlives it.
        int stored = c.kept;
        NearbySettings settings = Settings("desk", 1);
        settings.loadSessionIndex = [&stored] { return stored; };
        settings.saveSessionIndex = [&stored](int index) { stored = index; };
        rkMultipeerManager manager(settings);
        manager.Open(false, 0);
        EXPECT_EQ(manager.GetSessionIndex(), c.next);
        EXPECT_EQ(stored, c.next);
        manager.Open(false, 3);
        // The second set-up follows the same rule: a kept 98 gives 99 and then 99 % 99 + 1 = 1,
        // while a kept 0 gives 1 and then 2.
        EXPECT_EQ(manager.GetSessionIndex(), c.next % 99 + 1) << "every set-up is a new session";
        EXPECT_EQ(manager.GetDisplayName(), "1," + std::to_string(c.next % 99 + 1) + ".3:desk");
    }
}

TEST_F(MultipeerManagerTest, ForeignBytesOnEitherPortChangeNothing)
{
    OpenHostAndGuest();
    LogCapture log;
    // Datagrams that are no probe, and a stream that is no session.
    CSocketHandle datagrams = OpenSocket(SOCK_DGRAM);
    sockaddr_in discovery{};
    ASSERT_TRUE(MakeAddress("127.0.0.1", host.GetDiscoveryPort(), discovery));
    // Eleven, fourteen and 600 bytes: the second is as long as a probe answer, twelve bytes and a
    // two-byte port, so length alone must not let it through.
    for (const std::string& junk : {std::string("varnelflint"), std::string("varnelflint!xx"), std::string(600, 'z')})
        ::sendto(datagrams.Get(), junk.data(), junk.size(), 0, reinterpret_cast<const sockaddr*>(&discovery), sizeof(discovery));
    // The real guest's probe must still be answered after the junk, and the list must hold that
    // one host and nothing else.
    ASSERT_TRUE(PollUntil([this] { return guest->GetFoundPeers().size() == 1; }));
    EXPECT_EQ(guest->GetFoundPeers(), std::vector<std::string>{host.GetDisplayName()});

    // The first claims 2147483647 bytes. The second is a well-formed frame, its 6 counting the
    // kind byte and five letters, and is refused only for coming before an invitation.
    const std::vector<std::vector<uint8_t>> streams = {
        {0xFF, 0xFF, 0xFF, 0x7F, FrameCodec::FRAME_DATA},   // a huge length
        {6, 0, 0, 0, FrameCodec::FRAME_DATA, 'h', 'e', 'l', 'l', 'o'}, // data before any invitation
        {1, 0, 0, 0, 42},                                   // an unknown kind
    };
    for (const std::vector<uint8_t>& stream : streams) {
        CSocketHandle raw(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in session{};
        ASSERT_TRUE(MakeAddress("127.0.0.1", host.GetSessionPort(), session));
        ASSERT_EQ(::connect(raw.Get(), reinterpret_cast<const sockaddr*>(&session), sizeof(session)), 0);
        ASSERT_EQ(::send(raw.Get(), stream.data(), stream.size(), MSG_NOSIGNAL), ssize_t(stream.size()));
        // The host hangs up on it.
        ASSERT_TRUE(PollUntil([&raw] {
            // A result of 0 means the host has closed the connection. While it is still open with
            // nothing to read, the call returns -1 at once and the polling goes on.
            uint8_t byte = 0;
            return ::recv(raw.Get(), &byte, 1, MSG_DONTWAIT) == 0;
        }, {&host}));
    }
    // None of the streams got as far as asking the game or reporting a connection.
    EXPECT_TRUE(hostDelegate.Sessions().empty());
}

} // namespace
