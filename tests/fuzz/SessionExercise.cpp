#include "tests/fuzz/GameExercises.h"

#include "framework/game/KernelGameContext.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/online/IPeerLink.h"
#include "tests/fuzz/FuzzGame.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kHostName = "7001,4.201:Host desk";
const std::string kGuestName = "8002,9.0:Guest desk";

// A transport that carries nothing: what the session sends is dropped, what arrives is the input.
class CSilentLink : public IPeerLink {
public:
    explicit CSilentLink(std::string name) : m_name(std::move(name)) {}
    void SetDelegate(IPeerLinkDelegate*) override {}
    void Open(bool, int) override {}
    void Close() override {}
    void Connect(const std::string&) override {}
    void Disconnect() override {}
    void SendPacket(const uint8_t*, int, const std::string&) override {}
    std::vector<std::string> GetFoundPeers() const override { return {}; }
    std::string GetDeviceName() const override { return m_name.substr(m_name.find(':') + 1); }
    int32_t GetIdentifierHash() const override { return 0; }

private:
    std::string m_name;
};

// The game's context, save that a battle the packets start is not opened and the kernel's battle
// properties are as they were afterwards.
class CSessionContext : public CKernelGameContext {
public:
    CSessionContext() : CKernelGameContext(CFuzzGame::Get().Kernel(), CFuzzGame::Get().Data())
    {
        for (size_t i = 0; i < std::size(kKept); ++i)
            m_kept[i] = QueryInt(kKept[i]);
    }
    ~CSessionContext() override
    {
        for (size_t i = 0; i < std::size(kKept); ++i)
            SetInt(kKept[i], m_kept[i]);
    }
    void ShowLoading(const char*) override {}

private:
    static constexpr const char* kKept[] = {"BattleIdent", "PlayerCountryID", "NewGame", "BattleMode"};
    int m_kept[std::size(kKept)] = {};
};

} // namespace

void ExerciseSessionPackets(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return;
    CSessionContext context;
    const bool host = (bytes[0] & 1) != 0;
    context.SetInt("BattleIdent", 201);
    context.SetInt("PlayerCountryID", 1);
    CSilentLink link(host ? kHostName : kGuestName);
    CEntityMultiplayer session(context, &link);
    // The game gives the local player its corps at start-up.
    session.GetLocalPlayer()->InitCorps();
    session.SetupSession(host, host ? 201 : 0);
    const std::string& peer = host ? kGuestName : kHostName;
    if (host)
        (void)session.OnInvitation(peer);
    else
        session.JoinHost(peer, 4);
    session.OnPeerConnected(peer);
    // The rest: packets, each after its length in one byte.
    size_t at = 1;
    while (at < size) {
        const size_t length = bytes[at++];
        const size_t taken = length < size - at ? length : size - at;
        session.OnReceiveData(bytes + at, int(taken), peer);
        at += taken;
    }
    session.CloseSession();
}
