#pragma once

#include "framework/battle/flow/ITwoPlayerSession.h"
#include "framework/progress/Corps.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class IGameContext;

// The raw send of a packet to a peer: header and payload, not kept.
class IPacketSender {
public:
    virtual ~IPacketSender() = default;
    virtual void SendPacketToPlayer(int32_t sequence, int32_t id, const uint8_t* payload, int32_t length,
                                    const std::string& peerName) = 0;
};

// One player of a two-player session: this device's player or the peer's, its country, link state,
// readiness and corps, and the reliable channel towards its device. The transport delivers in order
// while connected; the channel makes the stream survive a dropped connection: every sequenced
// packet stays pending until acknowledged, packets made while the link was down wait unsent, and
// on receipt only the next number in sequence is handled.
class CMultiplayerPlayer : public ISessionPlayer {
public:
    enum LinkState { LINK_INVITING = 0, LINK_CONNECTED = 1, LINK_DOWN = 2 };
    struct PendingPacket {
        int32_t sequence = 0;
        int32_t id = 0;
        std::vector<uint8_t> payload;
    };

    // The peer's player's corps is set up at once; this device's when the game data is loaded.
    CMultiplayerPlayer(IGameContext& context, IPacketSender& sender, bool local, const std::string& peerName);
    CMultiplayerPlayer(const CMultiplayerPlayer&) = delete;
    CMultiplayerPlayer& operator=(const CMultiplayerPlayer&) = delete;

    void InitCorps();

    // ISessionPlayer.
    bool IsLocal() const override { return m_local; }
    bool IsReady() const override { return m_ready; }
    CCorps* GetCorps() override { return &m_corps; }

    void SetReady() { m_ready = true; }
    int GetCountryId() const { return m_countryId; }
    void SetCountryId(int countryId) { m_countryId = countryId; }
    int GetLinkState() const { return m_linkState; }
    void SetLinkState(int state) { m_linkState = state; }
    const std::string& GetPeerName() const { return m_peerName; }
    void SetPeerName(const std::string& name) { m_peerName = name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const std::string& name) { m_displayName = name; }
    int32_t GetIdentifierHash() const { return m_identifierHash; }
    void SetIdentifierHash(int32_t hash) { m_identifierHash = hash; }
    // The local player's game-centre account.
    const std::string& GetGameCentreId() const { return m_gameCentreId; }
    void SetGameCentreId(const std::string& id) { m_gameCentreId = id; }
    const std::string& GetGameCentreAlias() const { return m_gameCentreAlias; }
    void SetGameCentreAlias(const std::string& alias) { m_gameCentreAlias = alias; }

    // The channel. A payload may be null with length 0.
    // Numbers the packet, keeps it pending and sends it unless older packets wait their turn.
    void SendReliable(int32_t id, const uint8_t* payload, int32_t length);
    // Numbers the packet and keeps it pending unsent; later packets wait behind it.
    void QueuePacket(int32_t id, const uint8_t* payload, int32_t length);
    // Sends the oldest pending packet again, with its own number.
    void ResendOldest();
    void SendAck(int32_t sequence);
    // The peer has everything up to the number: those leave the pending list.
    void RecvAck(int32_t sequence);
    // The order rule for a sequenced packet from this player: true when it is the next one, to be
    // handled. The next one and every older one (a duplicate) are acknowledged; one beyond the next
    // is dropped unacknowledged, so the peer's resend brings the missing one first.
    [[nodiscard]] bool AcceptSequence(int32_t sequence);

    const std::deque<PendingPacket>& GetPendingPackets() const { return m_pending; }
    int32_t GetNextSequence() const { return m_nextSequence; }
    int32_t GetLastAccepted() const { return m_lastAccepted; }
    bool IsWaiting() const { return m_waiting; }

private:
    void AddPending(int32_t id, const uint8_t* payload, int32_t length);

    IGameContext& m_context;
    IPacketSender& m_sender;
    std::string m_displayName;
    std::string m_gameCentreId;
    std::string m_gameCentreAlias;
    int m_countryId = 0;
    int m_linkState = LINK_DOWN;
    CCorps m_corps;
    std::deque<PendingPacket> m_pending;
    int32_t m_nextSequence = 1;
    int32_t m_lastAccepted = 0;
    bool m_waiting = false;
    std::string m_peerName;
    int32_t m_identifierHash = -1;
    bool m_local = false;
    // Once the player's battle screen has opened; it stays for the session.
    bool m_ready = false;
};
