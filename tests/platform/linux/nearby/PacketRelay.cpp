/*
 * Carries probes and session connections between a guest and a host from a single thread that
 * wakes about once a millisecond. Each turn passes datagrams first, since the host's answer
 * supplies the session port that accepted guests are connected to, then accepts, cuts if asked,
 * and moves frames. Read parses frames into a queue with a due time, and Write sends those that
 * are due. The test's thread reaches the running relay through atomics alone; the queues and
 * sockets belong to the relay's thread.
 */
#include "tests/platform/linux/nearby/PacketRelay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>

namespace {

// A probe answer: the service type, its mark, then the session port (two bytes, little-endian).
constexpr size_t kAnswerPortAt = 12;
// recvfrom cuts off whatever a datagram holds beyond this.
constexpr size_t kLongestDatagram = 512;
// The pause between turns, and so about the finest step in which a delay can be kept.
constexpr auto kTurn = std::chrono::milliseconds(1);

// Must be asked right after the failed call, before anything else can change errno. An interrupted
// call counts as well: it is tried again on the next turn.
bool WouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

// The thread uses the other members, so it has to be finished before they are destroyed. It is not
// joinable when Start failed or was never called.
CPacketRelay::~CPacketRelay()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CPacketRelay::Start()
{
    // Both sockets must be non-blocking, because the loops that empty them end only when a call
    // fails.
    m_probe = OpenSocket(SOCK_DGRAM);
    m_listener = OpenSocket(SOCK_STREAM);
    sockaddr_in loopback{};
    if (!m_probe.IsOpen() || !m_listener.IsOpen() || !MakeAddress("127.0.0.1", 0, loopback))
        return false;
    const auto* where = reinterpret_cast<const sockaddr*>(&loopback);
    if (::bind(m_probe.Get(), where, sizeof(loopback)) != 0 || ::bind(m_listener.Get(), where, sizeof(loopback)) != 0 ||
        ::listen(m_listener.Get(), 4) != 0)
        return false;
    m_probePort = BoundPort(m_probe);
    m_sessionPort = BoundPort(m_listener);
    // Started last, so the thread finds the sockets and ports ready. Start may succeed only once
    // per relay, as assigning over a running thread ends the program.
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CPacketRelay::Run()
{
    while (!m_stop) {
        PassDatagrams();
        AcceptGuests();
        // Taking and clearing the request is one step, so a request made meanwhile is kept for the
        // next turn. The count goes up per connection cut: two carried connections add 2, none
        // adds 0.
        if (m_cutRequested.exchange(false)) {
            m_cuts += int(m_carriedConnections.size());
            m_carriedConnections.clear();
        }
        const Clock::time_point now = Clock::now();
        std::erase_if(m_carriedConnections, [&](const std::unique_ptr<Carried>& carried) {
            // The first false skips the rest and ends both ways, as erasing the entry closes both
            // sockets. Reading comes before writing, so a frame with no delay can leave in the
            // same turn.
            const bool open = Read(carried->guest, carried->toHost, now) && Read(carried->host, carried->toGuest, now) &&
                              Write(carried->host, carried->toHost, now) && Write(carried->guest, carried->toGuest, now);
            return !open;
        });
        std::this_thread::sleep_for(kTurn);
    }
}

void CPacketRelay::PassDatagrams()
{
    uint8_t datagram[kLongestDatagram];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t size =
            ::recvfrom(m_probe.Get(), datagram, sizeof(datagram), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size < 0)
            return;
        const uint16_t hostPort = m_hostProbePort;
        // Until the host's port is known, datagrams are taken off the socket and dropped; the
        // guest has to probe again.
        if (hostPort == 0)
            continue;
        // One socket serves both directions, so the sender's port alone tells an answer from a
        // probe.
        if (ntohs(from.sin_port) != hostPort) {
            // A guest's probe: on to the host.
            m_guestAddress = from;
            sockaddr_in host{};
            MakeAddress("127.0.0.1", hostPort, host);
            ::sendto(m_probe.Get(), datagram, size_t(size), 0, reinterpret_cast<const sockaddr*>(&host), sizeof(host));
            continue;
        }
        // The host's answer: its session is reached through the relay.
        if (size_t(size) < kAnswerPortAt + 2 || m_guestAddress.sin_port == 0)
            continue;
        // The low byte comes first: 0x39 and 0x30 give 0x39 | 0x3000, which is 12345. The relay's
        // own port is then written over it in the same order, leaving the length unchanged.
        m_hostSessionPort = uint16_t(datagram[kAnswerPortAt] | datagram[kAnswerPortAt + 1] << 8);
        datagram[kAnswerPortAt] = uint8_t(m_sessionPort & 0xFF);
        datagram[kAnswerPortAt + 1] = uint8_t(m_sessionPort >> 8);
        ::sendto(m_probe.Get(), datagram, size_t(size), 0, reinterpret_cast<const sockaddr*>(&m_guestAddress),
                 sizeof(m_guestAddress));
    }
}

void CPacketRelay::AcceptGuests()
{
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is
        // asked for here.
        const int fd = ::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto carried = std::make_unique<Carried>();
        carried->guest = CSocketHandle(fd);
        // The host is on this machine: its connection is made before the relay goes on.
        carried->host = CSocketHandle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in host{};
        MakeAddress("127.0.0.1", m_hostSessionPort, host);
        // Dropping the entry closes the guest's socket too, so a guest whose host cannot be
        // reached sees its connection end.
        if (!carried->host.IsOpen() ||
            ::connect(carried->host.Get(), reinterpret_cast<const sockaddr*>(&host), sizeof(host)) != 0)
            continue;
        // The connect was allowed to block; from here on a blocking socket would hold up all the
        // other connections.
        const int flags = ::fcntl(carried->host.Get(), F_GETFL);
        ::fcntl(carried->host.Get(), F_SETFL, flags | O_NONBLOCK);
        ++m_connections;
        m_carriedConnections.push_back(std::move(carried));
    }
}

// Empties the socket first and parses afterwards, so frames received just before a close are still
// queued. An incomplete frame stays in the reader for a later turn.
bool CPacketRelay::Read(CSocketHandle& from, Way& way, Clock::time_point now)
{
    uint8_t bytes[16384];
    while (!way.ended) {
        const ssize_t size = ::recv(from.Get(), bytes, sizeof(bytes), 0);
        if (size > 0) {
            way.reader.Feed(bytes, size_t(size));
            continue;
        }
        if (size < 0 && WouldBlock())
            break;
        way.ended = true;
    }
    FrameCodec::Frame frame;
    for (;;) {
        const FrameCodec::CFrameReader::Result result = way.reader.Next(frame);
        if (result == FrameCodec::CFrameReader::Result::Broken)
            return false;
        if (result == FrameCodec::CFrameReader::Result::NeedMore)
            return true;
        if (frame.kind == FrameCodec::FRAME_DATA) {
            int drops = m_toDrop;
            // The test may raise the count between the load and the exchange; the exchange then
            // fails, this frame is carried and the count stays intact. Frames of other kinds never
            // use it up.
            if (drops > 0 && m_toDrop.compare_exchange_strong(drops, drops - 1)) {
                ++m_dropped;
                continue;
            }
            ++m_carried;
        }
        // The delay is the same for all frames, so the queue is in order of due time and Write
        // need only look at its front.
        Delayed delayed{now + m_delay, {}};
        FrameCodec::Append(delayed.bytes, frame.kind, frame.payload.data(), frame.payload.size());
        way.queue.push_back(std::move(delayed));
    }
}

bool CPacketRelay::Write(CSocketHandle& to, Way& way, Clock::time_point now)
{
    while (!way.queue.empty() && way.queue.front().due <= now) {
        way.sending.insert(way.sending.end(), way.queue.front().bytes.begin(), way.queue.front().bytes.end());
        way.queue.pop_front();
    }
    while (!way.sending.empty()) {
        // A send may take only part: of 1000 bytes 600 may go, and the other 400 stay at the front
        // for the next try. Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and
        // by default kill the test.
        const ssize_t sent = ::send(to.Get(), way.sending.data(), way.sending.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            way.sending.erase(way.sending.begin(), way.sending.begin() + sent);
            continue;
        }
        // The receiver's buffer is full; the connection lives on and the rest waits for the next
        // turn.
        if (sent < 0 && WouldBlock())
            return true;
        return false;
    }
    // A side that closed has its last frames across; then the other side hears the close.
    return !(way.ended && way.queue.empty());
}
