/*
 * Runs a two-player session over IPv4: a guest finds hosts with UDP probes and then talks to one
 * over TCP in frames. The caller has to call Poll repeatedly, and no socket call waits. Poll first
 * does the network work, which moves connections through their stages and puts what happens into
 * m_events; Dispatch then tells the delegate in that order. Since the delegate is called only from
 * Dispatch, it can call back in without disturbing the loops that serve m_connections. A
 * connection that ends is closed first and taken off the list later.
 */
#include "platform/linux/nearby/rkMultipeerManager.h"

#include "framework/online/PeerName.h"
#include "utility/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Session numbers run from 1 to this and then start again at 1.
constexpr int kLastSessionIndex = 99;
// A probe is the service type and '?'; an answer the service type, '!', the session's TCP port
// (two bytes, little-endian) and the host's display name.
constexpr char kProbeMark = '?';
constexpr char kAnswerMark = '!';
constexpr size_t kServiceTypeLength = 11;
// The longest answer accepted is 14 bytes of head and 255 of name, 269 in all. A datagram over 512
// bytes is cut to 512, which leaves 498 for the name, and so is still refused as too long.
constexpr size_t kLongestDatagram = 512;
constexpr size_t kLongestDisplayName = 255;
// A peer that stops reading is cut off rather than buffered for ever.
constexpr size_t kLongestBacklog = 8u << 20;
constexpr size_t kTokenBytes = 16;

// Writes 16 random bytes as 32 hex digits, the high half of each byte first: 0xA7 becomes "a7".
std::string NewToken()
{
    std::random_device device;
    static const char kDigits[] = "0123456789abcdef";
    std::string token;
    for (size_t i = 0; i < kTokenBytes; ++i) {
        const unsigned value = device() & 0xFF;
        token += kDigits[value >> 4];
        token += kDigits[value & 0xF];
    }
    return token;
}

// Has to be called before bind, which is when the option counts.
bool SetReuseAddress(const CSocketHandle& socket)
{
    const int on = 1;
    return ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0;
}

// Port 0 lets the system pick a free port, which BoundPort then reads back.
bool Bind(const CSocketHandle& socket, const std::string& address, uint16_t port)
{
    sockaddr_in where{};
    if (!MakeAddress(address, port, where)) {
        LogError("\"%s\" is no IPv4 address to host a two-player session on", address.c_str());
        return false;
    }
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0) {
        LogError("the two-player session cannot use %s:%u: %s", address.c_str(), unsigned(port), std::strerror(errno));
        return false;
    }
    return true;
}

// Tokens are filed under this part of the display name and not under the whole name, which changes
// with the session number. A name that does not parse gives 0.
int32_t HashOf(const std::string& displayName)
{
    PeerName parsed;
    return ParsePeerName(displayName, parsed) ? parsed.identifierHash : 0;
}

} // namespace

std::string DesktopDeviceName()
{
    // Zeroed and passed one byte short, so the name ends in a zero even if gethostname cuts it
    // without one.
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == 0)
        return "Desktop";
    return name;
}

rkMultipeerManager::rkMultipeerManager(NearbySettings settings) : m_settings(std::move(settings)) {}

rkMultipeerManager::~rkMultipeerManager()
{
    m_delegate = nullptr;
    Close();
}

double rkMultipeerManager::Now() const
{
    // A clock from the settings comes first; otherwise the steady clock, which a change of the
    // system time does not move. Only the difference between two readings means anything.
    if (m_settings.clock)
        return m_settings.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Starts a new session under a new name and drops whatever was open before. A failure is not
// returned: m_open stays false, and the list change is queued all the same for the next Poll.
void rkMultipeerManager::Open(bool host, int stage)
{
    Close();
    m_host = host;
    m_stage = stage;
    if (m_sessionIndex == 0 && m_settings.loadSessionIndex)
        m_sessionIndex = m_settings.loadSessionIndex();
    // Each opening takes the next number: 41 gives 42, while 99 or a stored number out of range
    // gives 1. It is saved at once, before the sockets are tried, so a failed opening uses up its
    // number too.
    m_sessionIndex = m_sessionIndex >= 0 && m_sessionIndex < kLastSessionIndex ? m_sessionIndex + 1 : 1;
    if (m_settings.saveSessionIndex)
        m_settings.saveSessionIndex(m_sessionIndex);
    // With hash 7, number 42, stage 3 and device "Desk" the name is "7,42.3:Desk".
    m_displayName = std::to_string(m_settings.identifierHash) + "," + std::to_string(m_sessionIndex) + "." +
                    std::to_string(stage) + ":" + m_settings.deviceName;
    m_open = host ? StartHost() : StartGuest();
    if (!m_open)
        CloseSockets();
    // Has to come after Close, which empties the queue.
    m_events.push_back({EventKind::ListChanged, 0, {}, {}});
}

bool rkMultipeerManager::StartHost()
{
    m_discovery = OpenSocket(SOCK_DGRAM);
    m_listener = OpenSocket(SOCK_STREAM);
    if (!m_discovery.IsOpen() || !m_listener.IsOpen())
        return false;
    // Several games on one machine may host in turn; the port is free again at once.
    SetReuseAddress(m_discovery);
    SetReuseAddress(m_listener);
    if (!Bind(m_discovery, m_settings.bindAddress, m_settings.discoveryPort) ||
        !Bind(m_listener, m_settings.bindAddress, 0))
        return false;
    if (::listen(m_listener.Get(), 4) != 0) {
        LogError("the two-player session cannot listen: %s", std::strerror(errno));
        return false;
    }
    m_discoveryPort = BoundPort(m_discovery);
    // The listener was bound to port 0, so its real port is known only now; guests learn it from
    // the answers to their probes.
    m_sessionPort = BoundPort(m_listener);
    LogInfo("hosting the two-player session \"%s\" on port %u", m_displayName.c_str(), unsigned(m_sessionPort));
    return true;
}

bool rkMultipeerManager::StartGuest()
{
    m_discovery = OpenSocket(SOCK_DGRAM);
    if (!m_discovery.IsOpen())
        return false;
    // Without this option the system refuses to send to a broadcast address.
    const int on = 1;
    ::setsockopt(m_discovery.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    // Due now, so the first Poll probes at once. The socket is not bound here: its first send
    // gives it the port the answers come back to.
    m_nextProbe = Now();
    // Tokens last for one opening of the guest. Disconnect leaves them, so that a later Connect
    // can show them.
    m_hostTokens.clear();
    return true;
}

// Drops the connections without End, so no Disconnected event is queued for them. The guest's
// m_hostTokens are not touched here.
void rkMultipeerManager::CloseSockets()
{
    m_connections.clear();
    m_discovery.Reset();
    m_listener.Reset();
    m_found.clear();
    m_tokens.clear();
    m_discoveryPort = 0;
    m_sessionPort = 0;
}

void rkMultipeerManager::Close()
{
    CloseSockets();
    m_events.clear();
    m_open = false;
}

void rkMultipeerManager::Disconnect()
{
    // End queues the events, which carry their own copy of the name and so outlast the connections
    // cleared below. Discovery goes on, and the tokens are kept.
    for (auto& connection : m_connections)
        End(*connection, "the session is being left");
    m_connections.clear();
}

// Starts a connection and returns before it is made; the outcome comes later as an event. Does
// nothing on a host, for a name that was not found, or for a peer already in the list of
// connections.
void rkMultipeerManager::Connect(const std::string& peerName)
{
    if (!m_open || m_host)
        return;
    const auto host = std::find_if(m_found.begin(), m_found.end(),
                                   [&peerName](const FoundHost& found) { return found.name == peerName; });
    if (host == m_found.end())
        return;
    for (const auto& connection : m_connections) {
        if (connection->peerName == peerName)
            return;
    }
    auto connection = std::make_unique<Connection>();
    connection->id = m_nextConnectionId++;
    connection->peerName = peerName;
    connection->socket = OpenSocket(SOCK_STREAM);
    const double now = Now();
    connection->started = connection->lastHeard = connection->lastSent = now;
    sockaddr_in where{};
    // A non-blocking connect usually reports EINPROGRESS, which is no failure; Service finds out
    // later how it ended.
    const bool started = connection->socket.IsOpen() && MakeAddress(host->address, host->port, where) &&
                         (::connect(connection->socket.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0 ||
                          errno == EINPROGRESS);
    const auto token = m_hostTokens.find(HashOf(peerName));
    const std::vector<uint8_t> invite =
        FrameCodec::InvitePayload(m_displayName, token == m_hostTokens.end() ? std::string() : token->second);
    // Only put into the buffer: Flush sends nothing while the stage is Connecting, so the
    // invitation leaves once the connection stands.
    FrameCodec::Append(connection->out, FrameCodec::FRAME_INVITE, invite.data(), invite.size());
    m_connections.push_back(std::move(connection));
    if (!started)
        End(*m_connections.back(), "the host cannot be reached");
}

// Sends to each connected peer, whatever name is given. An empty packet is dropped.
void rkMultipeerManager::SendPacket(const uint8_t* bytes, int length, const std::string&)
{
    if (!bytes || length <= 0)
        return;
    const double now = Now();
    for (auto& connection : m_connections) {
        if (connection->stage == Stage::Connected && connection->socket.IsOpen())
            Queue(*connection, FrameCodec::FRAME_DATA, bytes, size_t(length), now);
    }
}

std::vector<std::string> rkMultipeerManager::GetFoundPeers() const
{
    std::vector<std::string> names;
    for (const FoundHost& host : m_found)
        names.push_back(host.name);
    return names;
}

// An ended connection keeps its stage until it is removed, so the socket is tested as well.
int rkMultipeerManager::GetConnectedCount() const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(), [](const auto& connection) {
        return connection->stage == Stage::Connected && connection->socket.IsOpen();
    }));
}

// Puts a frame behind what is still unsent and tries to send at once. The connection may have
// ended on return, so a caller that goes on with it has to check the socket.
void rkMultipeerManager::Queue(Connection& connection, FrameCodec::Kind kind, const uint8_t* payload, size_t length,
                               double now)
{
    FrameCodec::Append(connection.out, kind, payload, length);
    // Any frame counts, so heartbeats are added only on a connection that is otherwise quiet.
    connection.lastSent = now;
    // False means that Flush has already ended the connection.
    if (!Flush(connection))
        return;
    if (connection.out.size() > kLongestBacklog)
        End(connection, "the peer reads nothing");
}

// Sends as much as the socket takes and keeps the rest for a later call: with 100 bytes waiting
// and 60 taken, 40 stay. False only when the connection broke.
bool rkMultipeerManager::Flush(Connection& connection)
{
    if (connection.stage == Stage::Connecting || !connection.socket.IsOpen())
        return true;
    while (!connection.out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // by default end the program.
        const ssize_t sent = ::send(connection.socket.Get(), connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            connection.out.erase(connection.out.begin(), connection.out.begin() + sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return true;
        End(connection, "the connection broke while sending");
        return false;
    }
    return true;
}

// Closes the socket and queues the events the stage calls for. The socket test makes a second call
// do nothing, so an ending is reported once. The object stays in m_connections, which lets callers
// end connections while they loop over the list.
void rkMultipeerManager::End(Connection& connection, const char* why)
{
    if (!connection.socket.IsOpen())
        return;
    connection.socket.Reset();
    LogInfo("two-player connection with \"%s\" ended: %s", connection.peerName.c_str(), why);
    switch (connection.stage) {
    case Stage::Connecting:
    case Stage::Inviting:
        // An invitation that fails: the peer is not connected, then the invitation failed.
        m_events.push_back({EventKind::Disconnected, connection.id, connection.peerName, {}});
        m_events.push_back({EventKind::InvitationFailed, connection.id, connection.peerName, {}});
        break;
    case Stage::Connected:
        m_events.push_back({EventKind::Disconnected, connection.id, connection.peerName, {}});
        break;
    case Stage::Arriving:
    case Stage::Answering:
        // The delegate never accepted this peer: there is nothing to tell.
        break;
    }
}

rkMultipeerManager::Connection* rkMultipeerManager::FindConnection(int id)
{
    for (auto& connection : m_connections) {
        if (connection->id == id && connection->socket.IsOpen())
            return connection.get();
    }
    return nullptr;
}

void rkMultipeerManager::Poll()
{
    if (m_open) {
        // One reading of the clock serves the whole network part, so its time limits are measured
        // against the same moment.
        const double now = Now();
        if (m_host) {
            AcceptArrivals(now);
            ServeProbes();
        } else {
            Probe(now);
            ReadAnswers(now);
            ExpireHosts(now);
        }
        for (auto& connection : m_connections) {
            if (connection->socket.IsOpen())
                Service(*connection, now);
        }
        // Removed after the loop, since erasing inside it would upset the iteration.
        std::erase_if(m_connections, [](const auto& connection) { return !connection->socket.IsOpen(); });
    }
    // Outside the test of m_open, so that the list change queued by a failed opening still gets
    // through.
    Dispatch();
}

void rkMultipeerManager::AcceptArrivals(double now)
{
    for (;;) {
        // Repeated until it fails, which with no one waiting is the normal end. The flags are
        // given here because on Linux an accepted socket does not take them over from the
        // listener.
        const int fd = ::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto connection = std::make_unique<Connection>();
        connection->id = m_nextConnectionId++;
        connection->socket = CSocketHandle(fd);
        // The peer has no name until its invitation is read; the invitation's time limit already
        // runs.
        connection->stage = Stage::Arriving;
        connection->started = connection->lastHeard = connection->lastSent = now;
        m_connections.push_back(std::move(connection));
    }
}

void rkMultipeerManager::ServeProbes()
{
    uint8_t datagram[kLongestDatagram];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t size = ::recvfrom(m_discovery.Get(), datagram, sizeof(datagram), 0,
                                        reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size < 0)
            return;
        // A probe is exactly 12 bytes. Anything else that reaches the port is passed over without
        // an answer.
        if (size_t(size) != kServiceTypeLength + 1 || std::memcmp(datagram, kServiceType, kServiceTypeLength) != 0 ||
            datagram[kServiceTypeLength] != kProbeMark)
            continue;
        std::vector<uint8_t> answer(kServiceType, kServiceType + kServiceTypeLength);
        answer.push_back(kAnswerMark);
        // Low byte first: port 50000 is 0xC350 and goes out as 50 C3.
        answer.push_back(uint8_t(m_sessionPort & 0xFF));
        answer.push_back(uint8_t(m_sessionPort >> 8));
        answer.insert(answer.end(), m_displayName.begin(), m_displayName.end());
        ::sendto(m_discovery.Get(), answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                 fromLength);
    }
}

// Repeated probes both find new hosts and bring the answers that keep known ones from expiring.
void rkMultipeerManager::Probe(double now)
{
    if (now < m_nextProbe)
        return;
    m_nextProbe = now + kProbeSeconds;
    std::vector<uint8_t> probe(kServiceType, kServiceType + kServiceTypeLength);
    probe.push_back(kProbeMark);
    for (const std::string& address : m_settings.probeAddresses) {
        sockaddr_in where{};
        // A network without a broadcast route refuses; the other addresses are still probed.
        if (MakeAddress(address, m_settings.discoveryPort, where))
            ::sendto(m_discovery.Get(), probe.data(), probe.size(), 0, reinterpret_cast<const sockaddr*>(&where),
                     sizeof(where));
    }
}

void rkMultipeerManager::ReadAnswers(double now)
{
    uint8_t datagram[kLongestDatagram];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t size = ::recvfrom(m_discovery.Get(), datagram, sizeof(datagram), 0,
                                        reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size < 0)
            return;
        // Type, mark and two port bytes make 14. The datagram has to be longer, so the name is
        // never empty.
        constexpr size_t kHead = kServiceTypeLength + 3;
        if (size_t(size) <= kHead || size_t(size) - kHead > kLongestDisplayName ||
            std::memcmp(datagram, kServiceType, kServiceTypeLength) != 0 || datagram[kServiceTypeLength] != kAnswerMark)
            continue;
        const uint16_t port = uint16_t(datagram[kServiceTypeLength + 1] | datagram[kServiceTypeLength + 2] << 8);
        const std::string name(reinterpret_cast<const char*>(datagram + kHead), size_t(size) - kHead);
        PeerName parsed;
        if (port == 0 || name.find('\0') != std::string::npos || !ParsePeerName(name, parsed))
            continue;
        // The address is that of the datagram's sender, while the port comes from its contents,
        // because the answer leaves the host's discovery socket and not the one that takes
        // connections.
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, address, sizeof(address));
        const auto known = std::find_if(m_found.begin(), m_found.end(),
                                        [&name](const FoundHost& host) { return host.name == name; });
        // Hosts are told apart by name. A repeated answer only renews the entry: the names in the
        // list stay the same, so no event is due.
        if (known != m_found.end()) {
            known->lastSeen = now;
            known->address = address;
            known->port = port;
            continue;
        }
        m_found.push_back({name, address, port, now});
        m_events.push_back({EventKind::ListChanged, 0, {}, {}});
    }
}

// A host that stops answering drops out of the list; a connection to it is not touched.
void rkMultipeerManager::ExpireHosts(double now)
{
    const size_t before = m_found.size();
    std::erase_if(m_found, [now](const FoundHost& host) { return now - host.lastSeen > kLostHostSeconds; });
    if (m_found.size() != before)
        m_events.push_back({EventKind::ListChanged, 0, {}, {}});
}

bool rkMultipeerManager::Service(Connection& connection, double now)
{
    if (connection.stage == Stage::Connecting) {
        // A timeout of 0 only looks. The socket becomes ready when the connect has ended either
        // way, so SO_ERROR has to tell success from failure.
        pollfd ready{connection.socket.Get(), POLLOUT, 0};
        if (::poll(&ready, 1, 0) > 0) {
            int error = 0;
            socklen_t length = sizeof(error);
            ::getsockopt(connection.socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                End(connection, std::strerror(error));
                return false;
            }
            connection.stage = Stage::Inviting;
        }
    }
    // Tested anew instead of with an else, so that a connection just made is read in the same
    // round and its invitation goes out with the Flush at the end.
    if (connection.stage != Stage::Connecting) {
        uint8_t bytes[16384];
        // Why the stream ended; what the peer sent before it ended is still handed over first (its
        // last words, such as leaving the battle).
        const char* ended = nullptr;
        for (;;) {
            const ssize_t size = ::recv(connection.socket.Get(), bytes, sizeof(bytes), 0);
            if (size > 0) {
                connection.reader.Feed(bytes, size_t(size));
                connection.lastHeard = now;
                continue;
            }
            if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            ended = size == 0 ? "the peer closed the connection" : std::strerror(errno);
            break;
        }
        FrameCodec::Frame frame;
        // One read can bring several frames; the start of an incomplete one waits in the reader
        // for the next round.
        for (;;) {
            const FrameCodec::CFrameReader::Result result = connection.reader.Next(frame);
            if (result == FrameCodec::CFrameReader::Result::NeedMore)
                break;
            if (result == FrameCodec::CFrameReader::Result::Broken) {
                LogWarning("two-player peer \"%s\" sent %s", connection.peerName.c_str(),
                           connection.reader.GetFault().c_str());
                End(connection, "its stream cannot be read");
                return false;
            }
            if (!HandleFrame(connection, frame))
                return false;
        }
        if (ended) {
            End(connection, ended);
            return false;
        }
    }
    // Until acceptance the limit counts from the start, and traffic does not extend it. After that
    // only silence counts, and whatever is received starts it afresh.
    const bool waiting = connection.stage != Stage::Connected;
    if (waiting && now - connection.started > kInvitationSeconds) {
        End(connection, "the invitation timed out");
        return false;
    }
    if (!waiting && now - connection.lastHeard > kSilenceSeconds) {
        End(connection, "nothing heard for too long");
        return false;
    }
    // Keeps the other side's silence limit from running out while the game sends nothing.
    if (!waiting && now - connection.lastSent >= kHeartbeatSeconds)
        Queue(connection, FrameCodec::FRAME_HEARTBEAT, nullptr, 0, now);
    return Flush(connection);
}

// Keeps the order of the conversation: a stage takes only its own kinds of frame, and one out of
// turn ends the connection. False means that it has ended.
bool rkMultipeerManager::HandleFrame(Connection& connection, FrameCodec::Frame& frame)
{
    switch (connection.stage) {
    case Stage::Arriving: {
        std::string name;
        std::string token;
        if (frame.kind != FrameCodec::FRAME_INVITE || !FrameCodec::ParseInvite(frame.payload, name, token)) {
            End(connection, "it did not begin with an invitation");
            return false;
        }
        connection.peerName = name;
        connection.stage = Stage::Answering;
        // The token travels in the event's bytes, because the decision falls later, in Dispatch.
        m_events.push_back({EventKind::Invitation, connection.id, name, std::vector<uint8_t>(token.begin(), token.end())});
        return true;
    }
    case Stage::Inviting:
        if (frame.kind == FrameCodec::FRAME_ACCEPT) {
            // An acceptance without a token leaves an earlier one in place.
            if (!frame.payload.empty())
                m_hostTokens[HashOf(connection.peerName)] = std::string(frame.payload.begin(), frame.payload.end());
            connection.stage = Stage::Connected;
            m_events.push_back({EventKind::Connected, connection.id, connection.peerName, {}});
            return true;
        }
        End(connection, frame.kind == FrameCodec::FRAME_DECLINE ? "the host declined" : "the host answered out of turn");
        return false;
    case Stage::Connected:
        if (frame.kind == FrameCodec::FRAME_DATA) {
            // Moved to spare a copy; the reader assigns the payload anew for the next frame.
            m_events.push_back({EventKind::Data, connection.id, connection.peerName, std::move(frame.payload)});
            return true;
        }
        if (frame.kind == FrameCodec::FRAME_HEARTBEAT)
            return true;
        End(connection, "it sent a frame out of turn");
        return false;
    case Stage::Answering:
        // The delegate answers on this Poll; a guest has nothing to say before that.
        End(connection, "it spoke before its invitation was answered");
        return false;
    case Stage::Connecting:
        break;
    }
    return true;
}

// Takes an id and not a pointer, because the delegate was asked first and may have closed the
// session meanwhile. The lookup then finds nothing and the call has no effect.
void rkMultipeerManager::Answer(int id, bool accept)
{
    Connection* connection = FindConnection(id);
    if (!connection || connection->stage != Stage::Answering)
        return;
    const double now = Now();
    if (!accept) {
        // Queued before End, which closes the socket.
        Queue(*connection, FrameCodec::FRAME_DECLINE, nullptr, 0, now);
        End(*connection, "its invitation was declined");
        return;
    }
    const int32_t hash = HashOf(connection->peerName);
    // Made at a device's first acceptance and reused for later ones until the sockets are closed,
    // so the guest can show it when it comes back. A declined device gets no entry.
    std::string& token = m_tokens[hash];
    if (token.empty())
        token = NewToken();
    // The device's older connection, if the host has not noticed it drop, gives way to this one.
    for (auto& other : m_connections) {
        // Done before the new connection is announced, so the delegate hears of the old one's end
        // first.
        if (other.get() != connection && other->stage == Stage::Connected && HashOf(other->peerName) == hash)
            End(*other, "the same device came back");
    }
    connection->stage = Stage::Connected;
    // The silence limit starts at the acceptance, however long the delegate took to decide.
    connection->lastHeard = now;
    Queue(*connection, FrameCodec::FRAME_ACCEPT, reinterpret_cast<const uint8_t*>(token.data()), token.size(), now);
    // Queue may have ended the connection while sending, and then there is no peer to announce.
    if (connection->socket.IsOpen())
        m_events.push_back({EventKind::Connected, id, connection->peerName, {}});
}

void rkMultipeerManager::Dispatch()
{
    // A delegate may close, connect or send while it is told; each event is taken off first.
    while (!m_events.empty()) {
        // Events added meanwhile, such as Connected from Answer, are told in this same call. If
        // the delegate calls Close, the queue is emptied and the loop stops.
        Event event = std::move(m_events.front());
        m_events.pop_front();
        switch (event.kind) {
        case EventKind::ListChanged:
            if (m_delegate)
                m_delegate->OnPeerListChanged();
            break;
        case EventKind::Invitation: {
            const std::string token(event.bytes.begin(), event.bytes.end());
            // A device accepted before has to show the token it was given, and an empty one is
            // refused as well. A device without an entry passes this test. The delegate is asked
            // only when neither refusal below applies.
            const auto kept = m_tokens.find(HashOf(event.name));
            bool accept = false;
            if (kept != m_tokens.end() && kept->second != token)
                LogWarning("two-player invitation from \"%s\" refused: its device held this session, and this is "
                           "not that connection's token",
                           event.name.c_str());
            else if (std::any_of(m_connections.begin(), m_connections.end(), [&event](const auto& connection) {
                         return connection->id != event.connection && connection->stage == Stage::Connected &&
                                connection->socket.IsOpen() && connection->peerName == event.name;
                     }))
                LogWarning("two-player invitation from \"%s\" refused: that name is connected already", event.name.c_str());
            else
                accept = m_delegate && m_delegate->OnInvitation(event.name);
            // Without a delegate accept stays false, and the guest is declined.
            Answer(event.connection, accept);
            break;
        }
        case EventKind::InvitationFailed:
            if (m_delegate)
                m_delegate->OnInvitationFailed(event.name);
            break;
        case EventKind::Connected:
            if (m_delegate)
                m_delegate->OnPeerConnected(event.name);
            break;
        case EventKind::Disconnected:
            if (m_delegate)
                m_delegate->OnPeerDisconnected(event.name);
            break;
        case EventKind::Data:
            if (m_delegate)
                m_delegate->OnReceiveData(event.bytes.data(), int(event.bytes.size()), event.name);
            break;
        }
    }
}
