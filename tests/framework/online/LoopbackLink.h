#pragma once

#include "framework/online/IPeerLink.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// One end of two devices' transports joined in one process. Each end has its display name; what
// one end sends to the other's name waits in the other's inbox until Deliver hands it to that
// end's delegate, so a test decides when packets arrive. Every packet sent is also noted, joined
// or not.
class CLoopbackLink : public IPeerLink {
public:
    explicit CLoopbackLink(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    void SetDelegate(IPeerLinkDelegate* delegate) override { m_delegate = delegate; }
    // The other end; both ends point at each other.
    void Pair(CLoopbackLink& other);

    void Open(bool host, int stage) override;
    // Disconnects; the other end gets what this end sent, then hears of the close.
    void Close() override;
    // Connects both ends when the name is the other end's and both are open: each delegate hears
    // of the other end, the host's first.
    void Connect(const std::string& peerName) override;
    void Disconnect() override { ++disconnects; }
    void SendPacket(const uint8_t* bytes, int length, const std::string& peerName) override;
    std::vector<std::string> GetFoundPeers() const override { return foundPeers; }
    // From the end's display name.
    std::string GetDeviceName() const override;
    int32_t GetIdentifierHash() const override;

    // Hands every packet waiting for this end to its delegate, in order; how many.
    int Deliver();
    // The connection drops: what is in flight either way is lost and both delegates hear of it.
    void Drop();
    bool IsConnected() const { return m_connected; }

    struct Packet {
        int32_t sequence = 0;
        int32_t id = 0;
        std::vector<uint8_t> payload;
        std::string to;
    };
    // Every packet this end sent, decoded.
    std::vector<Packet> sent;
    bool open = false;
    bool host = false;
    int opens = 0;
    int closes = 0;
    std::vector<std::string> connects;
    int disconnects = 0;
    // What the browser lists.
    std::vector<std::string> foundPeers;

private:
    std::string m_name;
    IPeerLinkDelegate* m_delegate = nullptr;
    CLoopbackLink* m_other = nullptr;
    bool m_connected = false;
    std::deque<std::vector<uint8_t>> m_inbox;
};
