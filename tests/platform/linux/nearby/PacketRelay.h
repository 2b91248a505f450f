#pragma once

#include "platform/linux/nearby/FrameCodec.h"
#include "platform/linux/nearby/SocketHandle.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

// A relay of the test's own between a guest and a host on the loopback address, on a thread of its
// own. The guest probes the relay, which passes the probe to the host and the host's answer back
// with the relay's session port in place of the host's; each session connection the guest opens
// is carried to the host frame by frame, each frame after a delay. On request it drops game-data
// frames in flight or cuts every connection it carries; later connections pass again.
class CPacketRelay {
public:
    explicit CPacketRelay(std::chrono::milliseconds delay) : m_delay(delay) {}
    ~CPacketRelay();
    CPacketRelay(const CPacketRelay&) = delete;
    CPacketRelay& operator=(const CPacketRelay&) = delete;

    // Listens on the loopback address and starts carrying; false when a socket cannot be had.
    bool Start();
    // Where the guest probes.
    uint16_t GetProbePort() const { return m_probePort; }
    // Where the host answers probes.
    void SetHostProbePort(uint16_t port) { m_hostProbePort = port; }

    // The next game-data frames, whichever way they go, are lost.
    void DropDataFrames(int count) { m_toDrop += count; }
    // Every connection carried now ends, with what it still held.
    void CutAll() { m_cutRequested = true; }

    int GetCarriedDataFrames() const { return m_carried; }
    int GetDroppedDataFrames() const { return m_dropped; }
    int GetConnectionsCarried() const { return m_connections; }
    int GetCuts() const { return m_cuts; }

private:
    using Clock = std::chrono::steady_clock;
    struct Delayed {
        Clock::time_point due;
        std::vector<uint8_t> bytes;
    };
    // One way of a carried connection.
    struct Way {
        FrameCodec::CFrameReader reader;
        std::deque<Delayed> queue;
        std::vector<uint8_t> sending;
        // The sender closed its side: what it sent still goes across, then the other side closes.
        bool ended = false;
    };
    struct Carried {
        CSocketHandle guest;
        CSocketHandle host;
        Way toHost;
        Way toGuest;
    };

    void Run();
    void PassDatagrams();
    void AcceptGuests();
    // False when the connection ends.
    bool Read(CSocketHandle& from, Way& way, Clock::time_point now);
    bool Write(CSocketHandle& to, Way& way, Clock::time_point now);

    std::chrono::milliseconds m_delay{0};
    CSocketHandle m_probe;
    CSocketHandle m_listener;
    uint16_t m_probePort = 0;
    uint16_t m_sessionPort = 0;
    std::atomic<uint16_t> m_hostProbePort{0};
    // From the host's last answer; the relay thread's alone.
    uint16_t m_hostSessionPort = 0;
    // Where the last probe came from: the host's answers go there.
    sockaddr_in m_guestAddress{};
    std::vector<std::unique_ptr<Carried>> m_carriedConnections;
    std::atomic<int> m_toDrop{0};
    std::atomic<bool> m_cutRequested{false};
    std::atomic<int> m_carried{0};
    std::atomic<int> m_dropped{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_cuts{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
