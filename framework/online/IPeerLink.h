#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IPeerLinkDelegate;

// The nearby-peer transport under a two-player session. A device opens it as host (advertising
// its stage) or as guest (browsing for hosts), a guest invites a host by its display name, and
// whole packets go to a peer named by its display name, reliably and in order while connected.
class IPeerLink {
public:
    virtual ~IPeerLink() = default;
    // Who hears what the transport reports; null stops the reports.
    virtual void SetDelegate(IPeerLinkDelegate* delegate) = 0;
    virtual void Open(bool host, int stage) = 0;
    // Ends the session: every peer is disconnected.
    virtual void Close() = 0;
    virtual void Connect(const std::string& peerName) = 0;
    // Cancels the invitation under way.
    virtual void Disconnect() = 0;
    virtual void SendPacket(const uint8_t* bytes, int length, const std::string& peerName) = 0;
    // Guest: the display names of the hosts found nearby, in the browser's order.
    virtual std::vector<std::string> GetFoundPeers() const = 0;
    // This device: its user-visible name and the hash of its identifier.
    virtual std::string GetDeviceName() const = 0;
    virtual int32_t GetIdentifierHash() const = 0;
    // Does the transport's work and hands its reports to the delegate; the game calls it every
    // frame, on the main thread.
    virtual void Poll() {}
};

// What the transport reports, on the main thread: the hosts found nearby, invitations, peers that
// connected or dropped, the application resigning, and every packet that arrived, one call per
// packet. Peer names are the peers' display names.
class IPeerLinkDelegate {
public:
    virtual ~IPeerLinkDelegate() = default;
    virtual void OnPeerListChanged() = 0;
    // Host: whether to accept the peer's invitation.
    virtual bool OnInvitation(const std::string& peerName) = 0;
    // Guest: the invitation failed or timed out.
    virtual void OnInvitationFailed(const std::string& peerName) = 0;
    // The application resigns; the transport has already ended the session.
    virtual void OnWillTerminate() = 0;
    virtual void OnPeerConnected(const std::string& peerName) = 0;
    virtual void OnPeerDisconnected(const std::string& peerName) = 0;
    virtual void OnReceiveData(const uint8_t* bytes, int length, const std::string& peerName) = 0;
};
