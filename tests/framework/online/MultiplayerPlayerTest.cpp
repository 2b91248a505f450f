// The reliable channel of a player record: numbering, the pending list and its acknowledgement,
// the wait behind packets queued while the link was down, and the order rule on receipt.
#include "framework/online/MultiplayerPlayer.h"
#include "tests/framework/fixture/TestGameContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Sent {
    int32_t sequence = 0;
    int32_t id = 0;
    std::vector<uint8_t> payload;
    std::string to;
    // Compares number, id, payload and addressee together, so one expected value checks a whole
    // packet.
    bool operator==(const Sent&) const = default;
};

class CRecordingSender : public IPacketSender {
public:
    void SendPacketToPlayer(int32_t sequence, int32_t id, const uint8_t* payload, int32_t length,
                            const std::string& peerName) override
    {
        // Copies the payload, since the pointer belongs to the caller. A null payload with length
        // 0 gives an empty vector.
        sent.push_back({sequence, id, std::vector<uint8_t>(payload, payload + length), peerName});
    }
    std::vector<Sent> sent;
};

class PlayerChannel : public ::testing::Test {
protected:
    // Lists the numbers of the unacknowledged packets in the order the player keeps them.
    std::vector<int32_t> Pending() const
    {
        std::vector<int32_t> numbers;
        for (const auto& packet : player.GetPendingPackets())
            numbers.push_back(packet.sequence);
        return numbers;
    }

    CTestGameContext context{StandardTables()};
    CRecordingSender sender;
    // Comes after the context and the sender because it is constructed from both.
    CMultiplayerPlayer player{context, sender, false, "42,3.1:Peer"};
    const uint8_t payload[3] = {7, 8, 9};
};

TEST_F(PlayerChannel, SentPacketsAreNumberedAndKeptUntilAcknowledged)
{
    player.SendReliable(9, payload, 3);
    player.SendReliable(7, nullptr, 0);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0], (Sent{1, 9, {7, 8, 9}, "42,3.1:Peer"}));
    EXPECT_EQ(sender.sent[1], (Sent{2, 7, {}, "42,3.1:Peer"})) << "a packet without payload is a bare header";
    // Sending does not take a packet off the list; only an acknowledgement does.
    EXPECT_EQ(Pending(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(player.GetNextSequence(), 3);
}

TEST_F(PlayerChannel, AnAcknowledgementTakesEveryPacketUpToItsNumber)
{
    struct Case {
        int32_t ack = 0;
        std::vector<int32_t> left;
    };
    // Acknowledgement 0 lies below the first number and removes nothing, while 5 lies beyond the
    // last and clears the list without an error.
    for (const Case& c : {Case{0, {1, 2}}, Case{1, {2}}, Case{2, {}}, Case{5, {}}}) {
        CRecordingSender recorder;
        CMultiplayerPlayer peer(context, recorder, false, "peer");
        // Queueing numbers a packet and puts it on the pending list but does not send it.
        peer.QueuePacket(9, payload, 3);
        peer.QueuePacket(9, payload, 3);
        peer.RecvAck(c.ack);
        std::vector<int32_t> left;
        for (const auto& packet : peer.GetPendingPackets())
            left.push_back(packet.sequence);
        EXPECT_EQ(left, c.left) << "ack " << c.ack;
        EXPECT_EQ(peer.IsWaiting(), !c.left.empty()) << "ack " << c.ack;
        // An acknowledgement only trims the list; it does not send the next packet by itself.
        EXPECT_TRUE(recorder.sent.empty());
    }
}

TEST_F(PlayerChannel, PacketsQueuedWhileTheLinkWasDownGoOutFirstOneAtATime)
{
    player.QueuePacket(9, payload, 3);
    EXPECT_TRUE(player.IsWaiting());
    // The link is back: a new packet waits behind the queued one.
    player.SendReliable(10, nullptr, 0);
    // Sending packet 2 at once would put it ahead of packet 1, and a receiver that takes only the
    // next number would drop it as a gap.
    EXPECT_TRUE(sender.sent.empty());
    player.ResendOldest();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].sequence, 1);
    player.RecvAck(1);
    // Packet 2 came through SendReliable but was held back, so it counts as waiting just like a
    // queued one.
    EXPECT_TRUE(player.IsWaiting()) << "packet 2 still waits its turn";
    player.ResendOldest();
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[1], (Sent{2, 10, {}, "42,3.1:Peer"}));
    player.RecvAck(2);
    EXPECT_FALSE(player.IsWaiting());
    player.SendReliable(9, payload, 3);
    ASSERT_EQ(sender.sent.size(), 3u) << "with the backlog gone packets go out at once again";
    // Numbering runs on across the backlog: packets 1 and 2 came from it, so this one is 3.
    EXPECT_EQ(sender.sent[2].sequence, 3);
}

TEST_F(PlayerChannel, ResendOldestOnAnEmptyListSendsNothing)
{
    player.ResendOldest();
    player.SendReliable(9, payload, 3);
    player.RecvAck(1);
    player.ResendOldest();
    // The one packet is the ordinary send. The resend before it had nothing to repeat, and the one
    // after it finds the list emptied by the acknowledgement.
    EXPECT_EQ(sender.sent.size(), 1u);
}

TEST_F(PlayerChannel, OnlyTheNextNumberIsHandledAndOlderOnesAreAcknowledgedAgain)
{
    struct Case {
        int32_t sequence = 0;
        bool handled = false;
        int32_t lastAccepted = 0;
        std::vector<int32_t> acks;
    };
    // Run in order on one record.
    const Case cases[] = {
        {2, false, 0, {}},                        // a gap: dropped without acknowledgement
        {1, true, 1, {1}},                        // the next one
        {1, false, 1, {1}},                       // a duplicate of the last one, acknowledged again
        {2, true, 2, {2}},    {0, false, 2, {0}}, // an old number, acknowledged with its own number
        {-5, false, 2, {-5}}, {4, false, 2, {}},
    };
    // The last accepted number starts at 0, so 2 is a gap until 1 has arrived and is accepted when
    // it comes again. A gap stays unacknowledged, which keeps the packet pending at its sender.
    for (const Case& c : cases) {
        // Cleared for each case so that only its own acknowledgements are compared, while the
        // player's accepted number carries over.
        sender.sent.clear();
        EXPECT_EQ(player.AcceptSequence(c.sequence), c.handled) << "sequence " << c.sequence;
        EXPECT_EQ(player.GetLastAccepted(), c.lastAccepted) << "sequence " << c.sequence;
        std::vector<int32_t> acks;
        for (const Sent& s : sender.sent) {
            // An acknowledgement is a packet with id 0 and no payload, whose sequence field holds
            // the number being acknowledged.
            EXPECT_EQ(s.id, 0);
            EXPECT_TRUE(s.payload.empty());
            acks.push_back(s.sequence);
        }
        EXPECT_EQ(acks, c.acks) << "sequence " << c.sequence;
    }
}

} // namespace
