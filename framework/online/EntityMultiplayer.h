#pragma once

#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/flow/ITwoPlayerSession.h"
#include "framework/kernel/IEntity.h"
#include "framework/online/IGameCentreAccount.h"
#include "framework/online/IPeerLink.h"
#include "framework/online/MultiplayerHost.h"
#include "framework/online/MultiplayerPlayer.h"
#include "framework/online/rkGameKitBridge.h"
#include "framework/online/rkGameKitDelegate.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CEntityBattle;
class IGameCentre;
class IGameContext;

// The two-player session between two nearby devices (kernel entity "Multiplayer"): this device's
// player and, once a peer has connected, the peer's, the packet protocol between the two devices,
// and the queue of battle commands received from the peer. Both devices run the same battle; each
// carries out its own player's commands and sends them, and replays the peer's from the queue
// while the peer's country has the turn. It is also the game centre's delegate: at start-up it
// checks the local player's account against the headquarters save.
//
// Every packet is an 8-byte header (int32 sequence number, int32 packet id, little-endian) and a
// payload. Packets other than acknowledgements and the hello are numbered per direction, kept
// until acknowledged and handled on receipt strictly in order (CMultiplayerPlayer).
class CEntityMultiplayer : public IEntity,
                           public ITwoPlayerSession,
                           public IPeerLinkDelegate,
                           public rkGameKitDelegate,
                           private IPacketSender {
public:
    enum SessionState { STATE_NONE = 0, STATE_LOBBY = 1, STATE_BATTLE = 2 };
    enum PacketId : int32_t {
        MP_PACKET_ACK = 0,
        MP_PACKET_HELLO = 1,
        MP_PACKET_SETUP = 3,
        MP_PACKET_PEER_NAME = 4,
        MP_PACKET_GUEST_CORPS = 5,
        MP_PACKET_HOST_CORPS = 6,
        MP_PACKET_READY = 7,
        MP_PACKET_START = 8,
        MP_PACKET_COMMAND = 9,
        MP_PACKET_PLAYER_LEFT = 10,
    };
    static constexpr int32_t PROTOCOL_VERSION = 4;
    static constexpr int HEADER_SIZE = 8;
    // The peer's quitting, carried in a command record.
    static constexpr int32_t COMMAND_GIVE_UP = 22;

    // The transport may be null: then no packet leaves; the game centre may be null: then there is
    // no local player to check and no leaderboard. Both outlive the entity.
    CEntityMultiplayer(IGameContext& context, IPeerLink* link, IGameCentre* gameCentre = nullptr);
    ~CEntityMultiplayer() override;

    // Starts the local player's authentication with the game centre.
    bool Init(CKernel*) override;
    // Closes the session and lets the game centre go.
    bool Exit(CKernel*) override;
    // Lets the game centre report; in a battle, once a second: the oldest unacknowledged packet goes
    // out again while connected.
    void Update(CKernel* kernel, float dt) override;

    // The battle of the session, whose turns the peer's packets drive; null while none runs.
    void SetBattle(CEntityBattle* battle) { m_battle = battle; }
    CEntityBattle* GetBattle() const { return m_battle; }

    // Opens the transport as host (advertising the stage) or guest; an open session is closed
    // first.
    void SetupSession(bool host, int stage);
    // Closes the transport and forgets the peer's player.
    void CloseSession();
    // Guest: invites the host of that display name.
    void JoinHost(const std::string& peerName, int sessionIndex);
    // The lobby's list of hosts found nearby; null past its end.
    const CMultiplayerHost* GetHost(int index) const;
    int GetHostCount() const { return int(m_hosts.size()); }
    // Rebuilds the list from the transport's found peers.
    void RefreshHosts();
    // A host joins the list, or refreshes its entry when it is the same device's newer session;
    // this device is never listed.
    void AddHost(const std::string& deviceName, const std::string& peerName, int32_t identifierHash,
                 int32_t sessionIndex, int32_t stage);
    void ClearHosts();
    // Guest in a battle whose link dropped: invites the newest session of the same host device;
    // false when none is found.
    [[nodiscard]] bool ReconnectHost();
    // A packet to the peer: sent at once while connected, otherwise kept for after reconnection.
    void SendPacket(int32_t id, const uint8_t* bytes, int32_t length);
    // This device's battle screen has opened: its player is ready (a guest tells the host).
    void EndTurn();
    // Marks the player ready; once both are, the battle begins its first round and the host
    // tells the guest whose turn it is.
    void OnPlayerReady(CMultiplayerPlayer* player);
    // The kernel's new battle: a two-player battle on the stage.
    void StartBattle(int stage);
    // Host: this device's corps to the guest; the session is in the battle from now on.
    void SendCorps();
    // The record of that peer name when there is one; else a new one.
    CMultiplayerPlayer* AddPlayer(bool local, const std::string& peerName);

    // The game centre's road for scores and the leaderboard; null without a game centre.
    rkGameKitBridge* GetGameKit() const { return m_gameKit.get(); }
    // Who answers the account check (the account binding); may stay null.
    void SetAccount(IGameCentreAccount* account) { m_account = account; }

    // rkGameKitDelegate: the account check. The local player's id and alias go to the local
    // record; a new id on a save not yet accepted asks the account binding to verify it, otherwise
    // the binding hears of the account. A save still not accepted after the sign-in is replaced by
    // a new headquarters.
    void onLocalPlayerAuthenticated(bool error) override;
    // Another local player: the record and the binding hear of it; the headquarters stays.
    void onLocalPlayerAuthenticationChanged() override;

    // ITwoPlayerSession.
    CMultiplayerPlayer* FindPlayerByCountry(int countryId) override;
    void ExecuteQueuedCommand() override;
    // The local player's country did this: it goes to the peer.
    void SendCommand(const BattleCommand& command) override;

    // IPeerLinkDelegate.
    void OnPeerListChanged() override;
    // Lobby: the first peer; battle: only the device of the known peer.
    bool OnInvitation(const std::string& peerName) override;
    void OnInvitationFailed(const std::string& peerName) override;
    void OnWillTerminate() override;
    void OnPeerConnected(const std::string& peerName) override;
    void OnPeerDisconnected(const std::string& peerName) override;
    // Outside input: a packet too short or from anyone but the connected peer is dropped, and every
    // payload is checked for its length before it is read.
    void OnReceiveData(const uint8_t* bytes, int length, const std::string& peerName) override;

    CMultiplayerPlayer* GetLocalPlayer() const { return m_local; }
    CMultiplayerPlayer* GetRemotePlayer() const { return m_remote; }
    int GetPlayerCount() const { return int(m_players.size()); }
    bool IsHost() const { return m_host; }
    bool IsSessionOpen() const { return m_linkOpen; }
    int GetSessionState() const { return m_state; }
    const std::deque<BattleCommand>& GetReceivedCommands() const { return m_received; }

private:
    // IPacketSender: the raw send of header and payload to the peer of that name.
    void SendPacketToPlayer(int32_t sequence, int32_t id, const uint8_t* payload, int32_t length,
                            const std::string& peerName) override;
    void HandlePacket(CMultiplayerPlayer& sender, int32_t id, const uint8_t* payload, int length);
    // Outside input: whether the peer in its role may send the packet now, with this length.
    bool IsPacketAllowed(int32_t id, int length) const;
    void HandleHello(const uint8_t* payload, int length);
    void HandleSetup(const uint8_t* payload);
    void HandlePeerName(const uint8_t* payload, int length);
    void HandleCorps(CMultiplayerPlayer& sender, int32_t id, const uint8_t* payload, int length);
    void HandleStart(CMultiplayerPlayer& sender, const uint8_t* payload);
    void HandleCommand(const uint8_t* payload);
    // Host, on connection: the players' countries from the stage; false (logged) when the stage
    // does not list exactly two countries.
    [[nodiscard]] bool AssignCountries();
    // The newest session among the found peers of the peer's device, by the reconnection rule;
    // false when there is none.
    bool FindHostSession(std::string& peerName, int32_t& sessionIndex) const;
    void RemoveRemotePlayers();
    // Host: whose turn it is and the generator's position at which the first round began.
    void SendNextTurn(int32_t seed);
    // After the peer's end of turn: a fingerprint other than this battle's ends the session.
    void CheckInStep(int32_t peerDigest);
    // The two battles differ: the peer hears that this player left, the session ends and the
    // battle screen says why.
    void EndOutOfStep();
    // The local game-centre player into the local record; false when none can be read. idChanged
    // tells whether the record had another id.
    bool ReadGameCentrePlayer(rkPlayerInfo& player, bool& idChanged);

    IGameContext& m_context;
    IPeerLink* m_link = nullptr;
    IGameCentre* m_gameCentre = nullptr;
    std::unique_ptr<rkGameKitBridge> m_gameKit;
    IGameCentreAccount* m_account = nullptr;
    bool m_linkOpen = false;
    CEntityBattle* m_battle = nullptr;
    std::vector<std::unique_ptr<CMultiplayerPlayer>> m_players;
    CMultiplayerPlayer* m_local = nullptr;
    CMultiplayerPlayer* m_remote = nullptr;
    std::vector<CMultiplayerHost> m_hosts;
    std::string m_hostPeerName;
    int m_hostSessionIndex = 0;
    bool m_host = false;
    int m_state = STATE_NONE;
    std::deque<BattleCommand> m_received;
    float m_resendTimer = 0.0f;
    bool m_reconnectPending = false;
    std::vector<uint8_t> m_sendBuffer;
};
