/*
 * Joins two transport ends in one process so that tests can run both sides of a session without a
 * network. A packet sent while connected waits in the other end's inbox until that end calls
 * Deliver, while connects and disconnects reach the delegates at once. Pair must come first, and
 * both ends must be open before Connect can join them.
 */
#include "tests/framework/online/LoopbackLink.h"

#include "framework/battle/file/RecordBytes.h"
#include "framework/online/PeerName.h"

// Neither end owns the other, so both must live as long as either is used.
void CLoopbackLink::Pair(CLoopbackLink& other)
{
    m_other = &other;
    other.m_other = this;
}

void CLoopbackLink::Open(bool asHost, int)
{
    open = true;
    host = asHost;
    ++opens;
}

void CLoopbackLink::Close()
{
    ++closes;
    open = false;
    if (!m_connected)
        return;
    // Only the other end hears of it: this end's owner closed it. As over a stream closed in
    // order, what this end sent before reaches the other end first; what came for this end is lost.
    m_other->Deliver();
    // Cleared before the delegate is told, so a Close made in reply returns early instead of
    // looping back.
    m_connected = m_other->m_connected = false;
    m_inbox.clear();
    m_other->m_inbox.clear();
    if (m_other->m_delegate)
        m_other->m_delegate->OnPeerDisconnected(m_name);
}

void CLoopbackLink::Connect(const std::string& peerName)
{
    // Noted before the checks, so attempts that cannot succeed are counted too.
    connects.push_back(peerName);
    if (!m_other || peerName != m_other->m_name || !open || !m_other->open)
        return;
    m_connected = m_other->m_connected = true;
    CLoopbackLink& hostEnd = host ? *this : *m_other;
    CLoopbackLink& guestEnd = host ? *m_other : *this;
    if (hostEnd.m_delegate)
        hostEnd.m_delegate->OnPeerConnected(guestEnd.m_name);
    if (guestEnd.m_delegate)
        guestEnd.m_delegate->OnPeerConnected(hostEnd.m_name);
}

void CLoopbackLink::SendPacket(const uint8_t* bytes, int length, const std::string& peerName)
{
    Packet packet;
    // The header is two 4-byte integers, so length must be at least 8; a length of 11 leaves 3
    // payload bytes.
    packet.sequence = RecordBytes::GetI32(bytes, 0);
    packet.id = RecordBytes::GetI32(bytes, 4);
    packet.payload.assign(bytes + 8, bytes + length);
    packet.to = peerName;
    sent.push_back(packet);
    if (m_connected && m_other && peerName == m_other->m_name)
        m_other->m_inbox.emplace_back(bytes, bytes + length);
}

int CLoopbackLink::Deliver()
{
    int delivered = 0;
    while (!m_inbox.empty() && m_delegate && m_other) {
        // Taken out of the inbox before the call, since the delegate may close or drop the link
        // and clear the inbox.
        const std::vector<uint8_t> packet = std::move(m_inbox.front());
        m_inbox.pop_front();
        m_delegate->OnReceiveData(packet.data(), int(packet.size()), m_other->m_name);
        ++delivered;
    }
    return delivered;
}

void CLoopbackLink::Drop()
{
    if (!m_other || !m_connected)
        return;
    m_connected = m_other->m_connected = false;
    m_inbox.clear();
    m_other->m_inbox.clear();
    if (m_delegate)
        m_delegate->OnPeerDisconnected(m_other->m_name);
    if (m_other->m_delegate)
        m_other->m_delegate->OnPeerDisconnected(m_name);
}

std::string CLoopbackLink::GetDeviceName() const
{
    PeerName parsed;
    return ParsePeerName(m_name, parsed) ? parsed.deviceName : m_name;
}

int32_t CLoopbackLink::GetIdentifierHash() const
{
    // A name that does not parse gives hash 0, while the device name falls back to the whole name.
    PeerName parsed;
    return ParsePeerName(m_name, parsed) ? parsed.identifierHash : 0;
}
