/*
 * Keeps the reliable packet channel of one player. Outgoing packets are numbered into a single
 * pending list by AddPending and leave it only through RecvAck; ResendOldest repeats the front
 * one, which is also how packets held back while waiting get sent. Incoming numbers pass
 * AcceptSequence, which answers through SendAck.
 */
#include "framework/online/MultiplayerPlayer.h"

#include "utility/Assert.h"
#include "utility/Log.h"

CMultiplayerPlayer::CMultiplayerPlayer(IGameContext& context, IPacketSender& sender, bool local,
                                       const std::string& peerName)
    : m_context(context), m_sender(sender), m_peerName(peerName), m_local(local)
{
    if (!m_local)
        m_corps.Init(&m_context, false);
}

void CMultiplayerPlayer::InitCorps()
{
    m_corps.Init(&m_context, m_local);
}

void CMultiplayerPlayer::AddPending(int32_t id, const uint8_t* payload, int32_t length)
{
    RK_ASSERT(length >= 0 && (payload || length == 0));
    PendingPacket packet;
    packet.sequence = m_nextSequence++;
    packet.id = id;
    if (length > 0)
        packet.payload.assign(payload, payload + length);
    m_pending.push_back(std::move(packet));
}

void CMultiplayerPlayer::SendReliable(int32_t id, const uint8_t* payload, int32_t length)
{
    AddPending(id, payload, length);
    // Sent now, this packet would overtake the unsent ones, and AcceptSequence at the other end
    // would drop it as out of order.
    if (m_waiting)
        return;
    const PendingPacket& packet = m_pending.back();
    m_sender.SendPacketToPlayer(packet.sequence, packet.id, packet.payload.data(), int32_t(packet.payload.size()),
                                m_peerName);
}

void CMultiplayerPlayer::QueuePacket(int32_t id, const uint8_t* payload, int32_t length)
{
    AddPending(id, payload, length);
    m_waiting = true;
}

void CMultiplayerPlayer::ResendOldest()
{
    if (m_pending.empty())
        return;
    const PendingPacket& packet = m_pending.front();
    m_sender.SendPacketToPlayer(packet.sequence, packet.id, packet.payload.data(), int32_t(packet.payload.size()),
                                m_peerName);
}

void CMultiplayerPlayer::SendAck(int32_t sequence)
{
    // An acknowledgement is a packet with id 0 that carries the number being acknowledged, not one
    // of its own.
    m_sender.SendPacketToPlayer(sequence, 0, nullptr, 0, m_peerName);
}

void CMultiplayerPlayer::RecvAck(int32_t sequence)
{
    // An acknowledgement covers the lower numbers too: with 4, 5 and 6 pending, 5 leaves only 6,
    // and a repeated 5 removes nothing.
    while (!m_pending.empty() && m_pending.front().sequence <= sequence)
        m_pending.pop_front();
    if (m_pending.empty())
        m_waiting = false;
    LogInfo("RecvAck packetlist size %zu", m_pending.size());
}

bool CMultiplayerPlayer::AcceptSequence(int32_t sequence)
{
    // With 7 accepted last, 6 or 7 is acknowledged again because the first acknowledgement may
    // have been lost, 8 is handled and 9 is dropped.
    if (sequence <= m_lastAccepted) {
        SendAck(sequence);
        return false;
    }
    if (sequence != m_lastAccepted + 1)
        return false;
    SendAck(sequence);
    m_lastAccepted = sequence;
    return true;
}
