/*
 * Two devices play one battle over a peer link by running it on both sides and exchanging
 * commands. The session moves from none to lobby to battle: the host answers a connection with
 * hello, set-up and the guest's name, the guest replies with its corps, the host sends its own,
 * and both load the battle. Ready and start packets then begin the first round from one generator
 * position. Received commands wait in m_received until ExecuteQueuedCommand replays them. Incoming
 * packets pass the sender check, the sequence check and a rule table before a handler reads them.
 * Update polls, resends and reconnects.
 */
#include "framework/online/EntityMultiplayer.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/IBattleScreen.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/data/SettingsTables.h"
#include "framework/online/BattleDigest.h"
#include "framework/online/IGameCentre.h"
#include "framework/online/PeerName.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cstring>

using namespace RecordBytes;

namespace {

// The send buffer starts this large and grows to the largest packet sent.
constexpr size_t kInitialSendBuffer = 10000;
// Update sums frame times up to this before it resends a packet or tries to reconnect.
constexpr float kResendSeconds = 1.0f;
// Four int32 values: stage, host's country, guest's country, generator seed. OnPeerConnected
// writes them and HandleSetup reads them at offsets 0, 4, 8 and 12.
constexpr int kSetupSize = 16;
// Two int32 values: the index of the country whose turn it is, and the seed from before the first
// round.
constexpr int kStartSize = 8;
// Two int32 values: the protocol version and the host's session state.
constexpr int kHelloSize = 8;
// Session indexes run from 1 to 99 and wrap: a newer session is at most this far ahead.
constexpr int kNewerSessionSpan = 40;
// A display name is a few numbers and a device's name.
constexpr int kMaxPeerName = 256;
// As an upper bound it never refuses a length, since no int exceeds it.
constexpr int kNoLimit = INT32_MAX;

// Who may send a packet, in which states of the receiver, and its payload's length.
enum class From { Host, Guest, Either };
// One bit for each session state, so that a rule can name several: lobby is 1 << 1 = 2, battle is
// 1 << 2 = 4, both together 6. STATE_NONE would be bit 1, which no rule holds, so without a
// session every ruled packet is refused.
constexpr int kInLobby = 1 << CEntityMultiplayer::STATE_LOBBY;
constexpr int kInBattle = 1 << CEntityMultiplayer::STATE_BATTLE;
// Lengths count the payload without the 8-byte header, and both bounds are inclusive.
struct PacketRule {
    int32_t id = 0;
    From from = From::Either;
    int states = 0;
    int minLength = 0;
    int maxLength = 0;
};

// A new packet id needs a row here, or IsPacketAllowed drops it. Hello and acknowledgement have
// none because OnReceiveData deals with them earlier. The minimum lengths are what lets
// HandleSetup, HandleStart and HandleCommand read their payloads without a length of their own.
constexpr PacketRule kPacketRules[] = {
    {CEntityMultiplayer::MP_PACKET_SETUP, From::Host, kInLobby, kSetupSize, kSetupSize},
    {CEntityMultiplayer::MP_PACKET_PEER_NAME, From::Host, kInLobby, 1, kMaxPeerName},
    {CEntityMultiplayer::MP_PACKET_GUEST_CORPS, From::Guest, kInLobby, 0, kNoLimit},
    {CEntityMultiplayer::MP_PACKET_HOST_CORPS, From::Host, kInLobby, 0, kNoLimit},
    {CEntityMultiplayer::MP_PACKET_READY, From::Guest, kInBattle, 0, 0},
    {CEntityMultiplayer::MP_PACKET_START, From::Host, kInBattle, kStartSize, kStartSize},
    // Commands ahead of the start wait and are dropped by it; what follows the record is not read.
    {CEntityMultiplayer::MP_PACKET_COMMAND, From::Either, kInLobby | kInBattle, BattleCommand::SIZE, kNoLimit},
    {CEntityMultiplayer::MP_PACKET_PLAYER_LEFT, From::Either, kInBattle, 0, 0},
};

const PacketRule* FindPacketRule(int32_t id)
{
    for (const PacketRule& rule : kPacketRules) {
        if (rule.id == id)
            return &rule;
    }
    // Null tells the caller that the id is unknown, which is not logged as an error.
    return nullptr;
}

} // namespace

CEntityMultiplayer::CEntityMultiplayer(IGameContext& context, IPeerLink* link, IGameCentre* gameCentre)
    : m_context(context), m_link(link), m_gameCentre(gameCentre)
{
    m_sendBuffer.reserve(kInitialSendBuffer);
    // The local record exists from here on, with an empty peer name until the host tells a guest
    // its name. AddPlayer also sets m_local, which many methods use without a null check.
    AddPlayer(true, "");
}

CEntityMultiplayer::~CEntityMultiplayer()
{
    CloseSession();
    // The transport outlives the entity: it must not report to it any more.
    if (m_link)
        m_link->SetDelegate(nullptr);
}

bool CEntityMultiplayer::Init(CKernel*)
{
    // The bridge is made once; a second Init leaves it alone until Exit has dropped it.
    if (m_gameCentre && !m_gameKit) {
        m_gameKit = std::make_unique<rkGameKitBridge>(*m_gameCentre);
        m_gameKit->Init(this, false);
    }
    return true;
}

bool CEntityMultiplayer::Exit(CKernel*)
{
    ClearHosts();
    CloseSession();
    m_gameKit.reset();
    return true;
}

// The alias is stored at once, but the id is left to the caller, which needs to know that it
// changed before storing it. idChanged can be true only when m_local is set, so callers may use
// m_local after testing it.
bool CEntityMultiplayer::ReadGameCentrePlayer(rkPlayerInfo& player, bool& idChanged)
{
    idChanged = false;
    if (!m_gameKit || !m_gameKit->GetLocalPlayer(player))
        return false;
    if (m_local) {
        m_local->SetGameCentreAlias(player.alias);
        idChanged = player.playerID != m_local->GetGameCentreId();
    }
    return true;
}

// A new id is stored and, while CheckPassed is 0, verified. When verification succeeds the binding
// is not told of the account a second time; after an error, with a known id or with a failed
// verification it is told through OnGameCenterAccount. CheckPassed is queried afresh at the end,
// so a change made during those calls counts.
void CEntityMultiplayer::onLocalPlayerAuthenticated(bool error)
{
    rkPlayerInfo player;
    bool idChanged = false;
    if (ReadGameCentrePlayer(player, idChanged)) {
        bool verified = false;
        if (!error && idChanged) {
            m_local->SetGameCentreId(player.playerID);
            if (m_context.QueryInt("CheckPassed") == 0 && m_account)
                verified = m_account->VerifyAccount(player.playerID, player.alias);
        }
        if (!verified && m_account)
            (void)m_account->OnGameCenterAccount(player.playerID, player.alias);
    }
    // A save still not accepted as this player's makes way for a new headquarters.
    if (m_context.QueryInt("CheckPassed") == 0 && m_account)
        m_account->ResetHeadquarters();
}

// Unlike the sign-in, this tells the binding of the account whatever the verification answered,
// and it never resets the headquarters.
void CEntityMultiplayer::onLocalPlayerAuthenticationChanged()
{
    rkPlayerInfo player;
    bool idChanged = false;
    if (!ReadGameCentrePlayer(player, idChanged))
        return;
    if (idChanged) {
        m_local->SetGameCentreId(player.playerID);
        // Only a save still waiting for acceptance is verified; the answer changes nothing here.
        if (m_context.QueryInt("CheckPassed") == 0 && m_account)
            (void)m_account->VerifyAccount(player.playerID, player.alias);
    }
    if (m_account)
        (void)m_account->OnGameCenterAccount(player.playerID, player.alias);
}

void CEntityMultiplayer::Update(CKernel*, float dt)
{
    // The game centre's and the transport's reports reach the game on this turn of the frame loop.
    if (m_gameKit)
        m_gameCentre->Poll();
    // m_linkOpen is set only after a non-null link was opened, so it also stands for the null
    // check. Polling can change the session state, which is why the state is tested afterwards.
    if (m_linkOpen)
        m_link->Poll();
    if (m_state != STATE_BATTLE)
        return;
    m_resendTimer += dt;
    if (m_resendTimer < kResendSeconds)
        return;
    // Subtracting keeps the remainder: at 1.02 s the timer goes on from 0.02, so the rate does not
    // drift. One call does one step at most; after a long frame the next calls catch up.
    m_resendTimer -= kResendSeconds;
    if (!m_linkOpen || !m_remote)
        return;
    // A guest whose invitation to re-join is under way waits for it.
    if (!m_host && m_reconnectPending)
        return;
    // Connected, the oldest pending packet goes out again. With the link down, a guest looks for
    // the host's session; if none is found the flag stays false and the next tick looks again. A
    // host does nothing here and waits to be invited.
    if (m_remote->GetLinkState() == CMultiplayerPlayer::LINK_CONNECTED)
        m_remote->ResendOldest();
    else if (!m_host && m_remote->GetLinkState() == CMultiplayerPlayer::LINK_DOWN && ReconnectHost())
        m_reconnectPending = true;
}

void CEntityMultiplayer::SetupSession(bool host, int stage)
{
    if (m_linkOpen)
        CloseSession();
    if (m_link) {
        // The delegate is in place before Open, so that what the transport reports from then on
        // arrives here.
        m_link->SetDelegate(this);
        m_link->Open(host, stage);
        m_linkOpen = true;
    }
    m_host = host;
    if (m_link)
        m_local->SetDisplayName(m_link->GetDeviceName());
    m_state = STATE_LOBBY;
    m_reconnectPending = false;
}

// May be called with no session open. It destroys the peer's record, so a caller holding a pointer
// or reference to it must not use it afterwards. The queue of received commands is left as it is.
void CEntityMultiplayer::CloseSession()
{
    if (m_linkOpen) {
        // Cleared before Close, so that a report made during the closing already finds the link
        // shut.
        m_linkOpen = false;
        m_link->Close();
    }
    m_state = STATE_NONE;
    if (m_remote) {
        // m_remote is cleared before its record is destroyed, so it never points at a dead player.
        CMultiplayerPlayer* remote = m_remote;
        m_remote = nullptr;
        std::erase_if(m_players, [remote](const auto& player) { return player.get() == remote; });
    }
}

// Drops every record that is not local, including those of guests who were invited but never
// became m_remote; CloseSession erases the current peer's alone.
void CEntityMultiplayer::RemoveRemotePlayers()
{
    m_remote = nullptr;
    std::erase_if(m_players, [](const auto& player) { return !player->IsLocal(); });
}

void CEntityMultiplayer::JoinHost(const std::string& peerName, int sessionIndex)
{
    if (!m_linkOpen || !m_local)
        return;
    // Kept before connecting: OnPeerConnected and OnInvitationFailed compare their peer name with
    // this one, and a later reconnection measures session indexes from the stored index.
    m_hostPeerName = peerName;
    m_hostSessionIndex = sessionIndex;
    m_local->SetLinkState(CMultiplayerPlayer::LINK_INVITING);
    // Last: a transport may connect at once.
    m_link->Connect(peerName);
}

// The pointer leads into m_hosts and is valid only until the list is next changed or rebuilt.
const CMultiplayerHost* CEntityMultiplayer::GetHost(int index) const
{
    return index >= 0 && index < int(m_hosts.size()) ? &m_hosts[size_t(index)] : nullptr;
}

void CEntityMultiplayer::ClearHosts()
{
    m_hosts.clear();
    m_context.FireEvent("HostRefresh", 0);
}

// Listeners hear HostRefresh twice: from ClearHosts with the list empty, then with it filled.
// Without an open link it stays empty. Found names that do not parse are skipped.
void CEntityMultiplayer::RefreshHosts()
{
    ClearHosts();
    if (m_linkOpen) {
        for (const std::string& name : m_link->GetFoundPeers()) {
            PeerName parsed;
            if (ParsePeerName(name, parsed))
                AddHost(parsed.deviceName, name, parsed.identifierHash, parsed.sessionIndex, parsed.stage);
        }
    }
    m_context.FireEvent("HostRefresh", 0);
}

void CEntityMultiplayer::AddHost(const std::string& deviceName, const std::string& peerName, int32_t identifierHash,
                                 int32_t sessionIndex, int32_t stage)
{
    // Both name and identifier hash must match for this device to recognise itself, as two devices
    // may share a name.
    if (m_link && deviceName == m_link->GetDeviceName() && identifierHash == m_link->GetIdentifierHash())
        return;
    for (CMultiplayerHost& host : m_hosts) {
        if (host.identifierHash != identifierHash || host.deviceName != deviceName)
            continue;
        // The same device: a newer session of it replaces the one listed.
        const int64_t ahead = int64_t(sessionIndex) - host.sessionIndex;
        // With session 5 listed, session 12 is 7 ahead and replaces it, session 3 is behind and is
        // ignored, and session 50 is 45 ahead and is ignored too. The 64-bit difference cannot
        // overflow, whatever number the name carried.
        if (ahead >= 0 && ahead < kNewerSessionSpan) {
            host.peerName = peerName;
            host.identifierHash = identifierHash;
            host.sessionIndex = sessionIndex;
        }
        return;
    }
    m_hosts.push_back({deviceName, peerName, identifierHash, sessionIndex, stage});
}

// The search starts from the session last joined and moves its mark with each acceptance, so the
// last one accepted is the result. The outputs are untouched when nothing is found.
bool CEntityMultiplayer::FindHostSession(std::string& peerName, int32_t& sessionIndex) const
{
    if (m_host || !m_linkOpen || !m_local || !m_remote)
        return false;
    bool found = false;
    int64_t best = m_hostSessionIndex;
    for (const std::string& name : m_link->GetFoundPeers()) {
        PeerName parsed;
        if (!ParsePeerName(name, parsed) || parsed.identifierHash != m_remote->GetIdentifierHash())
            continue;
        // From 50, session 48 gives -2 and is passed over. From 98, session 2 gives -96, more than
        // 40 behind, and counts as newer; 99 is then 97 ahead of 2 and no longer wins.
        const int64_t ahead = int64_t(parsed.sessionIndex) - best;
        // Equal, a little ahead, or far behind: the index wrapped from 99 to 1.
        if (ahead == 0 || (ahead > 0 && ahead < kNewerSessionSpan) || -ahead > kNewerSessionSpan) {
            best = parsed.sessionIndex;
            peerName = name;
            sessionIndex = parsed.sessionIndex;
            found = true;
        }
    }
    return found;
}

// True means that an invitation went out, not that the link is back: OnPeerConnected or
// OnInvitationFailed reports the outcome. The new name is stored first so that those reports are
// recognised.
bool CEntityMultiplayer::ReconnectHost()
{
    std::string name;
    int32_t index = 0;
    if (!FindHostSession(name, index))
        return false;
    m_hostPeerName = name;
    m_hostSessionIndex = index;
    m_local->SetLinkState(CMultiplayerPlayer::LINK_INVITING);
    m_link->Connect(name);
    return true;
}

// The session found here is not kept. Clearing m_reconnectPending lets Update run again into
// ReconnectHost, which searches anew.
void CEntityMultiplayer::OnPeerListChanged()
{
    RefreshHosts();
    if (m_host || m_state != STATE_BATTLE || !m_remote || !m_reconnectPending)
        return;
    std::string name;
    int32_t index = 0;
    if (FindHostSession(name, index)) {
        // The next resend tick invites the session found now.
        m_link->Disconnect();
        m_reconnectPending = false;
    }
}

bool CEntityMultiplayer::OnInvitation(const std::string& peerName)
{
    PeerName parsed;
    // A guest accepts no invitations; it is the one that invites.
    if (!m_host || !ParsePeerName(peerName, parsed))
        return false;
    if (m_state == STATE_LOBBY) {
        if (m_remote)
            return false;
        // m_remote stays null until the connection stands. OnPeerConnected then calls AddPlayer
        // with the same name and gets this record back.
        CMultiplayerPlayer* player = AddPlayer(false, peerName);
        player->SetIdentifierHash(parsed.identifierHash);
        player->SetLinkState(CMultiplayerPlayer::LINK_INVITING);
        return true;
    }
    // In the battle only the opponent's device comes back; the name alone proves nothing else.
    if (m_state == STATE_BATTLE && m_remote && m_remote->GetIdentifierHash() == parsed.identifierHash) {
        m_remote->SetLinkState(CMultiplayerPlayer::LINK_INVITING);
        return true;
    }
    return false;
}

void CEntityMultiplayer::OnInvitationFailed(const std::string& peerName)
{
    // A late failure for a host that is no longer the one being joined is ignored.
    if (m_host || peerName != m_hostPeerName)
        return;
    m_local->SetLinkState(CMultiplayerPlayer::LINK_DOWN);
    m_reconnectPending = false;
    m_context.FireEvent("InvitationFail", 0);
}

void CEntityMultiplayer::OnWillTerminate()
{
    if (m_host)
        return;
    if (m_remote)
        m_remote->SetLinkState(CMultiplayerPlayer::LINK_DOWN);
    m_reconnectPending = false;
    // A full second passes before the first attempt to reconnect.
    m_resendTimer = 0.0f;
    if (m_state == STATE_LOBBY) {
        m_context.FireEvent("WillTerminate", 0);
        ClearHosts();
    }
}

CMultiplayerPlayer* CEntityMultiplayer::AddPlayer(bool local, const std::string& peerName)
{
    // The peer name is the key: a known name returns its existing record, and the local argument
    // then has no effect.
    for (const auto& player : m_players) {
        if (player->GetPeerName() == peerName)
            return player.get();
    }
    // IPacketSender is a private base, so the conversion has to happen inside the class;
    // make_unique could not do it from *this.
    IPacketSender& sender = *this;
    // Each record is allocated on its own, so m_local and m_remote stay valid when the vector
    // grows.
    m_players.push_back(std::make_unique<CMultiplayerPlayer>(m_context, sender, local, peerName));
    CMultiplayerPlayer* player = m_players.back().get();
    if (local)
        m_local = player;
    return player;
}

CMultiplayerPlayer* CEntityMultiplayer::FindPlayerByCountry(int countryId)
{
    for (const auto& player : m_players) {
        if (player->GetCountryId() == countryId)
            return player.get();
    }
    return nullptr;
}

void CEntityMultiplayer::SendPacketToPlayer(int32_t sequence, int32_t id, const uint8_t* payload, int32_t length,
                                            const std::string& peerName)
{
    // One buffer serves every send and is overwritten by the next. Sequence sits at 0, id at 4 and
    // payload at 8, so a start packet is 16 bytes long.
    m_sendBuffer.resize(size_t(HEADER_SIZE + length));
    PutI32(m_sendBuffer.data(), 0, sequence);
    PutI32(m_sendBuffer.data(), 4, id);
    // Packets without content, such as ready, pass a null payload, which memcpy must not be given
    // even for zero bytes.
    if (length > 0)
        std::memcpy(m_sendBuffer.data() + HEADER_SIZE, payload, size_t(length));
    LogInfo("SendPacketToPlayer packetID=%d sequenceNumber=%d", id, sequence);
    if (m_linkOpen)
        m_link->SendPacket(m_sendBuffer.data(), int(m_sendBuffer.size()), peerName);
}

void CEntityMultiplayer::SendPacket(int32_t id, const uint8_t* bytes, int32_t length)
{
    // Without a peer record there is nowhere to queue, so the packet is dropped.
    if (!m_remote)
        return;
    if (m_remote->GetLinkState() == CMultiplayerPlayer::LINK_CONNECTED)
        m_remote->SendReliable(id, bytes, length);
    else
        m_remote->QueuePacket(id, bytes, length);
}

void CEntityMultiplayer::SendCommand(const BattleCommand& command)
{
    // A copy, because the fingerprint overwrites the field d. The peer compares it after its own
    // NextTurn, so an END_TURN must be sent when this battle has already passed the turn; sent
    // earlier, the two fingerprints would describe different moments.
    BattleCommand sent = command;
    // The end of a turn carries this battle's fingerprint, which the peer compares with its own.
    if (sent.type == BattleCommand::END_TURN && m_battle)
        sent.d = BattleDigest(*m_battle);
    const BattleCommand::Bytes bytes = sent.ToBytes();
    SendPacket(MP_PACKET_COMMAND, bytes.data(), int32_t(bytes.size()));
}

// The host sends nothing here: the guest takes the arrival of the start packet as the host's
// readiness.
void CEntityMultiplayer::EndTurn()
{
    OnPlayerReady(m_local);
    if (!m_host)
        SendPacket(MP_PACKET_READY, nullptr, 0);
}

void CEntityMultiplayer::OnPlayerReady(CMultiplayerPlayer* player)
{
    if (!player)
        return;
    player->SetReady();
    // The two may become ready in either order; the call that completes the pair goes on.
    if (!m_local || !m_remote || !m_local->IsReady() || !m_remote->IsReady())
        return;
    // Past round 0 the battle has begun, and a repeated ready must not begin it again.
    if (!m_battle || m_context.GetRound() != 0)
        return;
    // The guest begins its first round from the generator's position at which the host began.
    const int32_t seed = GetGameSeed();
    m_battle->BeginFirstRound();
    if (m_host)
        SendNextTurn(seed);
}

// The payload is read by HandleStart in the same order. The caller has made sure that m_battle is
// set.
void CEntityMultiplayer::SendNextTurn(int32_t seed)
{
    uint8_t payload[kStartSize];
    PutI32(payload, 0, m_battle->GetWorld().countries.GetCurrentIndex());
    PutI32(payload, 4, seed);
    SendPacket(MP_PACKET_START, payload, kStartSize);
}

void CEntityMultiplayer::StartBattle(int stage)
{
    m_context.SetInt("NewGame", 1);
    m_context.SetInt("BattleMode", CEntityBattle::MODE_TWO_PLAYER);
    m_context.SetInt("BattleIdent", stage);
    m_context.ShowLoading("SceneBattle");
}

void CEntityMultiplayer::SendCorps()
{
    const std::string corps = m_local->GetCorps()->SaveBytes();
    SendPacket(MP_PACKET_HOST_CORPS, reinterpret_cast<const uint8_t*>(corps.data()), int32_t(corps.size()));
    // From here the host no longer accepts lobby packets such as another guest corps.
    m_state = STATE_BATTLE;
}

// Carries out one command per call.
void CEntityMultiplayer::ExecuteQueuedCommand()
{
    if (!m_battle || m_received.empty())
        return;
    // Off the queue before it runs: what it sets off may not see it again.
    const BattleCommand command = m_received.front();
    // The command was copied, not referenced, because EndOutOfStep empties the queue while this
    // method is still running.
    m_received.pop_front();
    CUnitCountry* country = m_battle->GetWorld().countries.GetCurrentCountry();
    if (command.type == COMMAND_GIVE_UP) {
        if (!country)
            return;
        country->SetDefeated(nullptr, true);
        country->SetLeftBattle(true);
        // Nothing else ends the battle: the quitter's country would keep the turn for good.
        if (m_battle->CheckGameOver() && m_battle->GetScreen())
            m_battle->GetScreen()->ShowGameResult();
        return;
    }
    if (command.type == BattleCommand::END_TURN) {
        // The turn passes before the comparison, as the peer's fingerprint was taken with its turn
        // already passed.
        m_battle->NextTurn();
        CheckInStep(command.d);
        return;
    }
    // What the peer's battle allowed, this one must allow too.
    if (!country)
        return;
    if (!country->ExecuteCommand(command, false, false)) {
        LogError("Multiplayer: the peer's command %d (areas %d, %d) was refused here", command.type, command.a,
                 command.b);
        EndOutOfStep();
        return;
    }
    LogInfo("Multiplayer: the peer's command %d (areas %d, %d) carried out", command.type, command.a, command.b);
}

// The fingerprint covers the generator's position as well as the saved state, so one extra random
// draw shows up here even while the boards still look alike.
void CEntityMultiplayer::CheckInStep(int32_t peerDigest)
{
    const int32_t own = BattleDigest(*m_battle);
    if (own == peerDigest)
        return;
    LogError("Multiplayer: the battle's fingerprint is %08x here and %08x on the peer's device", uint32_t(own),
             uint32_t(peerDigest));
    EndOutOfStep();
}

void CEntityMultiplayer::EndOutOfStep()
{
    // Played on, the two battles would only part further: the session ends and both players hear
    // of it (the peer as the other player leaving).
    LogError("Multiplayer: the battles of the two devices no longer agree: the session ends");
    // Sent before the session closes: CloseSession forgets m_remote, and SendPacket does nothing
    // without it.
    SendPacket(MP_PACKET_PLAYER_LEFT, nullptr, 0);
    CloseSession();
    // Otherwise the remaining commands would still be replayed, since ExecuteQueuedCommand asks
    // for a battle and a queue but not for an open session.
    m_received.clear();
    m_context.FireEvent("OutOfStep", 0);
}

bool CEntityMultiplayer::AssignCountries()
{
    const int stageId = m_context.GetBattleId();
    const StageSetting* stage = m_context.GetSettings().GetStageSetting(stageId);
    if (!stage || stage->countries.size() != 2) {
        LogError("Multiplayer: stage %d does not list the two countries of a two-player battle", stageId);
        return false;
    }
    const int local = m_context.QueryInt("PlayerCountryID");
    m_local->SetCountryId(local);
    // The peer gets the country the host did not take: with countries 3 and 7 and the host playing
    // 7, the peer plays 3.
    m_remote->SetCountryId(stage->countries[0] == local ? stage->countries[1] : stage->countries[0]);
    return true;
}

void CEntityMultiplayer::OnPeerConnected(const std::string& peerName)
{
    PeerName parsed;
    if (!ParsePeerName(peerName, parsed)) {
        LogError("Multiplayer: peer \"%s\" has no session name", peerName.c_str());
        return;
    }
    // A known device comes back under a new peer name, as its session index changes. Its record is
    // kept and renamed, so that numbering and pending packets survive; another device gets a
    // record of its own.
    if (!m_remote || m_remote->GetIdentifierHash() != parsed.identifierHash) {
        m_remote = AddPlayer(false, peerName);
        m_remote->SetIdentifierHash(parsed.identifierHash);
    } else {
        m_remote->SetPeerName(peerName);
    }
    m_remote->SetLinkState(CMultiplayerPlayer::LINK_CONNECTED);
    m_remote->SetDisplayName(parsed.deviceName);
    if (!m_host) {
        if (peerName == m_hostPeerName) {
            m_local->SetLinkState(CMultiplayerPlayer::LINK_CONNECTED);
            m_reconnectPending = false;
        }
        return;
    }
    uint8_t hello[kHelloSize];
    PutI32(hello, 0, PROTOCOL_VERSION);
    PutI32(hello, 4, m_state);
    // Sent directly with sequence 0, outside the numbered stream, so that the guest can judge
    // version and state before anything else is handled.
    SendPacketToPlayer(0, MP_PACKET_HELLO, hello, kHelloSize, peerName);
    // On a reconnection in the battle the host stops here: the set-up belongs to the lobby.
    if (!AssignCountries() || m_state != STATE_LOBBY)
        return;
    uint8_t setup[kSetupSize];
    PutI32(setup, 0, m_context.GetBattleId());
    PutI32(setup, 4, m_local->GetCountryId());
    PutI32(setup, 8, m_remote->GetCountryId());
    PutI32(setup, 12, GetGameSeed());
    // The set-up must go ahead of the name, since the guest refuses a name while the countries are
    // not assigned.
    SendPacket(MP_PACKET_SETUP, setup, kSetupSize);
    // This is the guest's own name as the host sees it; the guest stores it for its local player.
    const std::string& name = m_remote->GetPeerName();
    SendPacket(MP_PACKET_PEER_NAME, reinterpret_cast<const uint8_t*>(name.data()), int32_t(name.size()));
}

void CEntityMultiplayer::OnPeerDisconnected(const std::string& peerName)
{
    if (!m_remote || m_remote->GetPeerName() != peerName)
        return;
    // Marked down first, so that in a battle later packets are queued and a guest's Update begins
    // to look for the host.
    m_remote->SetLinkState(CMultiplayerPlayer::LINK_DOWN);
    // In the battle the record stays, with its numbers and pending packets, for the reconnection.
    if (m_state != STATE_LOBBY)
        return;
    RemoveRemotePlayers();
    if (!m_host && peerName == m_hostPeerName)
        m_context.FireEvent("HostLost", 0);
}

void CEntityMultiplayer::OnReceiveData(const uint8_t* bytes, int length, const std::string& peerName)
{
    if (!bytes || length < HEADER_SIZE) {
        LogError("Multiplayer: a packet of %d bytes from \"%s\" has no header", length, peerName.c_str());
        return;
    }
    // Only the connected peer speaks; a record left over from an earlier peer does not.
    CMultiplayerPlayer* sender = m_remote && m_remote->GetPeerName() == peerName ? m_remote : nullptr;
    if (!sender) {
        LogError("Multiplayer: a packet from \"%s\", who is not the peer of this session", peerName.c_str());
        return;
    }
    const int32_t sequence = GetI32(bytes, 0);
    const int32_t id = GetI32(bytes, 4);
    const uint8_t* payload = bytes + HEADER_SIZE;
    const int payloadLength = length - HEADER_SIZE;
    // Handled before the sequence check because it carries no number of its own. HandleHello may
    // destroy the sender's record, so nothing touches it after the call.
    if (id == MP_PACKET_HELLO) {
        HandleHello(payload, payloadLength);
        return;
    }
    // The sequence field of an acknowledgement names the packet being acknowledged, not a place in
    // the peer's stream.
    if (id == MP_PACKET_ACK) {
        sender->RecvAck(sequence);
        return;
    }
    // The number is checked before the content, so a packet the rules refuse still takes its place
    // in the sequence and does not hold up those behind it.
    if (sender->AcceptSequence(sequence))
        HandlePacket(*sender, id, payload, payloadLength);
}

bool CEntityMultiplayer::IsPacketAllowed(int32_t id, int length) const
{
    const PacketRule* rule = FindPacketRule(id);
    // Unknown ids are for later versions: acknowledged and left alone.
    if (!rule)
        return false;
    // The sender is the opposite of this device's role. A ready packet, allowed from the guest,
    // fits on the host; arriving at a guest it gives false == true and is refused.
    const bool senderFits = rule->from == From::Either || (rule->from == From::Host) == !m_host;
    if (!senderFits || (rule->states & (1 << m_state)) == 0 || length < rule->minLength || length > rule->maxLength) {
        LogError("Multiplayer: packet %d of %d bytes from the %s is refused in session state %d", id, length,
                 m_host ? "guest" : "host", m_state);
        return false;
    }
    // The set-up comes first, and once; the rest of the handshake follows it.
    const bool afterSetup = m_local->GetCountryId() != 0 && m_remote->GetCountryId() != 0;
    if ((id == MP_PACKET_SETUP && !m_host && afterSetup) ||
        ((id == MP_PACKET_PEER_NAME || id == MP_PACKET_HOST_CORPS) && !afterSetup)) {
        LogError("Multiplayer: packet %d out of the handshake's order is refused", id);
        return false;
    }
    return true;
}

// Handlers are reached with sender, state and length already checked; they check only what the
// values mean.
void CEntityMultiplayer::HandlePacket(CMultiplayerPlayer& sender, int32_t id, const uint8_t* payload, int length)
{
    if (!IsPacketAllowed(id, length))
        return;
    switch (id) {
    case MP_PACKET_SETUP:
        HandleSetup(payload);
        return;
    case MP_PACKET_PEER_NAME:
        HandlePeerName(payload, length);
        return;
    case MP_PACKET_GUEST_CORPS:
    case MP_PACKET_HOST_CORPS:
        HandleCorps(sender, id, payload, length);
        return;
    case MP_PACKET_READY:
        OnPlayerReady(&sender);
        return;
    case MP_PACKET_START:
        HandleStart(sender, payload);
        return;
    case MP_PACKET_COMMAND:
        HandleCommand(payload);
        return;
    case MP_PACKET_PLAYER_LEFT:
        m_context.FireEvent("PlayerLeft", 0);
        return;
    default:
        return;
    }
}

// The command is queued, not run: ExecuteQueuedCommand replays it later. Types are checked here,
// so the queue holds none outside the accepted range.
void CEntityMultiplayer::HandleCommand(const uint8_t* payload)
{
    BattleCommand::Bytes bytes;
    std::memcpy(bytes.data(), payload, bytes.size());
    const BattleCommand command = BattleCommand::FromBytes(bytes);
    // A turn begins on each device by itself; a type beyond the last is no command.
    if (command.type <= BattleCommand::NONE || command.type > COMMAND_GIVE_UP ||
        command.type == BattleCommand::BEGIN_TURN) {
        LogError("Multiplayer: a command of type %d from the peer is refused", command.type);
        return;
    }
    m_received.push_back(command);
}

void CEntityMultiplayer::HandleHello(const uint8_t* payload, int length)
{
    // Only a guest in the lobby starts over: in the battle a hello cannot end the session.
    if (m_host || !m_linkOpen || m_state != STATE_LOBBY)
        return;
    // A hello too short to read is a host this guest cannot play with.
    if (length >= kHelloSize && GetI32(payload, 0) == PROTOCOL_VERSION && GetI32(payload, 4) == m_state)
        return;
    // For a guest in the lobby (1) with version 4, a hello of 4 and 1 passes; 3 and 1, or 4 and 2
    // from a host already in battle, leads here. The guest reopens first, so that listeners to the
    // event find a fresh lobby session.
    CloseSession();
    SetupSession(false, 0);
    m_context.FireEvent("InvitationFail", 0);
}

void CEntityMultiplayer::HandleSetup(const uint8_t* payload)
{
    const int32_t stageId = GetI32(payload, 0);
    const int32_t hostCountry = GetI32(payload, 4);
    const int32_t guestCountry = GetI32(payload, 8);
    // Only a two-country stage, with one of its countries for each player.
    const StageSetting* stage = m_context.GetSettings().GetStageSetting(stageId);
    // Uses stage without a null check; the condition below tests !stage first, and || stops there.
    const auto listed = [stage](int32_t country) {
        return std::find(stage->countries.begin(), stage->countries.end(), country) != stage->countries.end();
    };
    if (!stage || stage->countries.size() != 2 || hostCountry == guestCountry || !listed(hostCountry) ||
        !listed(guestCountry)) {
        LogError("Multiplayer: the host's set-up names stage %d with countries %d and %d, which is no two-player "
                 "battle: refused",
                 stageId, hostCountry, guestCountry);
        return;
    }
    // Nothing is stored until the checks have passed. After a refusal the countries stay as they
    // were, so on a first set-up the name and corps that follow are refused as well.
    SetGameSeed(GetI32(payload, 12));
    m_context.SetInt("BattleIdent", stageId);
    m_local->SetCountryId(guestCountry);
    m_remote->SetCountryId(hostCountry);
}

void CEntityMultiplayer::HandlePeerName(const uint8_t* payload, int length)
{
    // The payload has no terminating zero, so the string is built from its length.
    const std::string name(reinterpret_cast<const char*>(payload), size_t(length));
    PeerName parsed;
    if (!ParsePeerName(name, parsed)) {
        LogError("Multiplayer: the host names this device with no session name: refused");
        return;
    }
    if (m_linkOpen)
        m_local->SetPeerName(name);
    // The guest's corps is the reply that moves the handshake on: the host loads it and sends its
    // own.
    const std::string corps = m_local->GetCorps()->SaveBytes();
    SendPacket(MP_PACKET_GUEST_CORPS, reinterpret_cast<const uint8_t*>(corps.data()), int32_t(corps.size()));
}

void CEntityMultiplayer::HandleCorps(CMultiplayerPlayer& sender, int32_t id, const uint8_t* payload, int length)
{
    // A corps that does not load stops the handshake here: no battle starts and the state stays as
    // it was.
    if (!sender.GetCorps()->LoadBytes(payload, size_t(length)))
        return;
    // The host answers before it loads the battle, and the guest starts its own when that answer
    // arrives.
    if (id == MP_PACKET_GUEST_CORPS)
        SendCorps();
    StartBattle(m_context.GetBattleId());
    m_state = STATE_BATTLE;
}

void CEntityMultiplayer::HandleStart(CMultiplayerPlayer& sender, const uint8_t* payload)
{
    const int32_t cursor = GetI32(payload, 0);
    if (m_battle) {
        CEntityCountry& countries = m_battle->GetWorld().countries;
        // With two countries, indexes 0 and 1 pass and 2 is refused. A refused start changes
        // nothing, and the queued commands stay.
        if (cursor < 0 || cursor >= countries.GetCountryCount()) {
            LogError("Multiplayer: the battle start names country %d of %d", cursor, countries.GetCountryCount());
            return;
        }
        // The guest's first round begins right at the host's turn, so that turn starts once.
        const bool begun = m_context.GetRound() > 0;
        countries.SetCurrentIndex(cursor);
        // The seed must be set before OnPlayerReady, which may begin the first round at once and
        // would otherwise draw from another position. In a battle already begun the generator has
        // moved on and is left alone.
        if (!begun)
            SetGameSeed(GetI32(payload, 4));
        OnPlayerReady(&sender);
        // OnPlayerReady does nothing past round 0, so here the turn of the country just set is
        // started directly.
        if (begun)
            m_battle->StartTurn();
    } else {
        OnPlayerReady(&sender);
    }
    // What came before the start belongs to no turn of this battle.
    m_received.clear();
}
