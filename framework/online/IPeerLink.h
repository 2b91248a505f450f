#pragma once

#include <cstdint>
#include <string>

// The nearby-peer transport under a two-player session. A device opens it as host (advertising
// its stage) or as guest (browsing for hosts), a guest invites a host by its display name, and
// whole packets go to a peer named by its display name, reliably and in order while connected.
class IPeerLink {
public:
    virtual ~IPeerLink() = default;
    virtual void Open(bool host, int stage) = 0;
    // Ends the session: every peer is disconnected.
    virtual void Close() = 0;
    virtual void Connect(const std::string& peerName) = 0;
    virtual void SendPacket(const uint8_t* bytes, int length, const std::string& peerName) = 0;
};

// What the transport reports, on the main thread: peers that connected or dropped, and every
// packet that arrived, one call per packet. Peer names are the peers' display names.
class IPeerLinkDelegate {
public:
    virtual ~IPeerLinkDelegate() = default;
    virtual void OnPeerConnected(const std::string& peerName) = 0;
    virtual void OnPeerDisconnected(const std::string& peerName) = 0;
    virtual void OnReceiveData(const uint8_t* bytes, int length, const std::string& peerName) = 0;
};
