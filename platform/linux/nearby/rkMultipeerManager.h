#pragma once

#include "framework/online/IPeerLink.h"
#include "platform/linux/nearby/FrameCodec.h"
#include "platform/linux/nearby/SocketHandle.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Where and how a desktop looks for two-player sessions.
struct NearbySettings {
    // The host's sockets; the game listens on every interface of the machine.
    std::string bindAddress = "0.0.0.0";
    // Where a guest's probes go: the local network's broadcast address and this machine.
    std::vector<std::string> probeAddresses{"255.255.255.255", "127.0.0.1"};
    // The host answers probes on this port (0: one the system chooses, for tests).
    uint16_t discoveryPort = 47861;
    std::string deviceName;
    int32_t identifierHash = 0;
    // Seconds on a steady clock; the system's when empty.
    std::function<double()> clock;
    // The session index kept between runs; kept in memory alone when empty.
    std::function<int()> loadSessionIndex;
    std::function<void(int)> saveSessionIndex;
};

// Two-player sessions between desktops on one network. A host answers the guests' UDP probes with
// its display name and the TCP port of its session; a guest lists the hosts that answer and
// invites one over TCP. Frames carry the game's packets and a heartbeat: a peer silent for
// kSilenceSeconds has dropped. Nothing runs on its own: Poll, called from the frame loop, does the
// sockets' work and hands every report to the delegate there, on the main thread.
//
// A connected guest gets a token from the host; for the rest of the host's session a device (by
// its identifier hash) that has held a connection comes back only with that token, so another
// machine cannot take over a dropped player's place by copying its display name.
class rkMultipeerManager final : public IPeerLink {
public:
    static constexpr const char* kServiceType = "varnelflint";
    static constexpr double kInvitationSeconds = 10;
    static constexpr double kHeartbeatSeconds = 1;
    static constexpr double kSilenceSeconds = 5;
    static constexpr double kProbeSeconds = 1;
    // A host that has not answered three probes is gone from the list.
    static constexpr double kLostHostSeconds = 3.5;

    explicit rkMultipeerManager(NearbySettings settings);
    ~rkMultipeerManager() override;
    rkMultipeerManager(const rkMultipeerManager&) = delete;
    rkMultipeerManager& operator=(const rkMultipeerManager&) = delete;

    void SetDelegate(IPeerLinkDelegate* delegate) override { m_delegate = delegate; }
    // A new session index and display name; the host advertises, the guest browses. The delegate
    // hears of the (empty) host list at the next Poll.
    void Open(bool host, int stage) override;
    // Ends every connection and stops advertising or browsing; nothing more is reported.
    void Close() override;
    // Guest: invites the listed host of that display name; nothing for a name not listed.
    void Connect(const std::string& peerName) override;
    // Ends every connection and invitation.
    void Disconnect() override;
    // To every connected peer.
    void SendPacket(const uint8_t* bytes, int length, const std::string& peerName) override;
    std::vector<std::string> GetFoundPeers() const override;
    std::string GetDeviceName() const override { return m_settings.deviceName; }
    int32_t GetIdentifierHash() const override { return m_settings.identifierHash; }
    void Poll() override;

    bool IsOpen() const { return m_open; }
    const std::string& GetDisplayName() const { return m_displayName; }
    int GetSessionIndex() const { return m_sessionIndex; }
    // The host's discovery port while open.
    uint16_t GetDiscoveryPort() const { return m_discoveryPort; }
    // The host's TCP port while open.
    uint16_t GetSessionPort() const { return m_sessionPort; }
    int GetConnectedCount() const;

private:
    enum class Stage { Connecting, Inviting, Arriving, Answering, Connected };
    struct Connection {
        int id = 0;
        CSocketHandle socket;
        Stage stage = Stage::Connecting;
        std::string peerName;
        FrameCodec::CFrameReader reader;
        std::vector<uint8_t> out;
        double started = 0;
        double lastHeard = 0;
        double lastSent = 0;
    };
    struct FoundHost {
        std::string name;
        std::string address;
        uint16_t port = 0;
        double lastSeen = 0;
    };
    enum class EventKind { ListChanged, Invitation, InvitationFailed, Connected, Disconnected, Data };
    struct Event {
        EventKind kind = EventKind::ListChanged;
        int connection = 0;
        std::string name;
        std::vector<uint8_t> bytes;
    };

    double Now() const;
    bool StartHost();
    bool StartGuest();
    void AcceptArrivals(double now);
    void ServeProbes();
    void Probe(double now);
    void ReadAnswers(double now);
    void ExpireHosts(double now);
    // False when the connection ended.
    bool Service(Connection& connection, double now);
    bool HandleFrame(Connection& connection, FrameCodec::Frame& frame);
    bool Flush(Connection& connection);
    void Queue(Connection& connection, FrameCodec::Kind kind, const uint8_t* payload, size_t length, double now);
    // Ends the connection's socket and says so to the delegate when it knew of the peer.
    void End(Connection& connection, const char* why);
    Connection* FindConnection(int id);
    void Answer(int id, bool accept);
    void Dispatch();
    void CloseSockets();

    NearbySettings m_settings;
    IPeerLinkDelegate* m_delegate = nullptr;
    bool m_open = false;
    bool m_host = false;
    int m_stage = 0;
    int m_sessionIndex = 0;
    std::string m_displayName;
    uint16_t m_discoveryPort = 0;
    uint16_t m_sessionPort = 0;
    CSocketHandle m_discovery;
    CSocketHandle m_listener;
    double m_nextProbe = 0;
    std::vector<FoundHost> m_found;
    std::vector<std::unique_ptr<Connection>> m_connections;
    int m_nextConnectionId = 1;
    // Host: the token each device got with its first connection of this session.
    std::map<int32_t, std::string> m_tokens;
    // Guest: the token each host device gave this one.
    std::map<int32_t, std::string> m_hostTokens;
    std::deque<Event> m_events;
};

// The desktop's name as its users see it (the host name); "Desktop" when it has none.
std::string DesktopDeviceName();
