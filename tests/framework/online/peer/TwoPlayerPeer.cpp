// One side of a two-player battle in a process of its own, over the desktop's session manager on
// the loopback address: the host answers probes on a port of the system's choosing, the guest
// probes the port it is given (a relay's, in the test) and joins the first host it finds. Both play
// their countries by the simple rules of the two-player tests until the battle is over (a two-player
// battle has no round limit: the guest gives up when its turn of round kGiveUpRound comes), then
// write the battle's save data to the file given and say how the battle ended.
//
//   two_player_peer host|guest <probe port> <save file> [leave <round>]
//
// With "leave", this side's player quits the battle when its turn of that round comes, as the pause
// screen's quit does: the peer is told, and the session ends at once.
//
// Lines on standard output: "probe port <n>" (host, once it listens), "battle begun", and at the
// end "result round <r> won <0|1> fingerprint <hex>", "left the battle" or "the other player left".
// The exit code is 0 when the battle was played to one of these ends, 1 when it was not within the
// time allowed, 2 for wrong arguments.
#include "framework/online/BattleDigest.h"
#include "platform/linux/nearby/rkMultipeerManager.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/framework/online/TwoPlayerDevice.h"
#include "utility/rkFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace two_player;
using Clock = std::chrono::steady_clock;
using PeerDevice = TwoPlayerDevice<rkMultipeerManager>;

// Generous: the run shares two cores with the rest of the suite, under the sanitizers.
constexpr auto kLongestRun = std::chrono::seconds(240);
// After its own battle is over a side answers a while longer, so the peer hears the last packets.
constexpr auto kLastWords = std::chrono::seconds(2);
constexpr auto kIdleWait = std::chrono::milliseconds(2);
constexpr int kGiveUpRound = 8;

NearbySettings LoopbackSettings(bool host, uint16_t probePort)
{
    NearbySettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.probeAddresses = {"127.0.0.1"};
    settings.discoveryPort = host ? 0 : probePort;
    settings.deviceName = host ? "Host desk" : "Guest desk";
    settings.identifierHash = host ? 7001 : 8002;
    return settings;
}

class CPeerRun {
public:
    CPeerRun(bool host, uint16_t probePort, int leaveRound)
        : m_host(host), m_leaveRound(leaveRound), m_device(LoopbackSettings(host, probePort))
    {
        m_folders.WriteBundleFile("stage/stage" + std::to_string(kStage) + ".btl", BattleFile());
        m_device.seed = host ? 4242 : 99;
    }

    bool Play(const std::string& saveFile)
    {
        const Clock::time_point end = Clock::now() + kLongestRun;
        Open();
        Clock::time_point last = Clock::now();
        std::optional<Clock::time_point> over;
        while (Clock::now() < end) {
            const Clock::time_point now = Clock::now();
            m_device.frameSeconds = std::chrono::duration<float>(now - last).count();
            last = now;
            if (!m_begun) {
                Lobby();
            } else if (m_leaveRound > 0 && m_device.Round() >= m_leaveRound && m_device.IsOwnTurn()) {
                Leave();
                return true;
            } else if (!m_host && m_device.Round() >= kGiveUpRound && m_device.IsOwnTurn()) {
                GiveUp();
            } else {
                m_device.Frame();
            }
            if (m_device.HeardOf("PlayerLeft")) {
                std::printf("the other player left\n");
                return true;
            }
            if (m_begun && !over && m_device.battle.IsGameOver() && NothingPending())
                over = now;
            if (over && now - *over > kLastWords)
                return Finish(saveFile);
            std::this_thread::sleep_for(kIdleWait);
        }
        std::printf("not played to its end: round %d\n", m_begun ? m_device.Round() : 0);
        return false;
    }

private:
    void Open()
    {
        m_device.Run([&] {
            if (m_host) {
                m_device.context.SetInt("BattleIdent", kStage);
                m_device.context.SetInt("PlayerCountryID", kHostCountry);
            }
            m_device.session.SetupSession(m_host, m_host ? kStage : 0);
        });
        if (m_host)
            std::printf("probe port %u\n", unsigned(m_device.link.GetDiscoveryPort()));
    }

    // Until both sides are in the battle: the guest joins the first host it finds; then the battle
    // is loaded and this side is ready, as the battle screen does when it opens.
    void Lobby()
    {
        m_device.Run([&] {
            m_device.session.Update(nullptr, m_device.frameSeconds);
            CEntityMultiplayer& session = m_device.session;
            if (!m_host && !m_joined && session.GetHostCount() > 0) {
                m_joined = true;
                session.JoinHost(session.GetHost(0)->peerName, session.GetHost(0)->sessionIndex);
            }
            if (session.GetSessionState() != CEntityMultiplayer::STATE_BATTLE)
                return;
            m_device.battle.NewBattle(m_device.context.QueryInt("BattleMode"), m_device.context.QueryInt("BattleIdent"));
            if (!m_device.battle.InitBattle()) {
                std::printf("the battle did not load\n");
                std::exit(1);
            }
            session.EndTurn();
            m_begun = true;
            std::printf("battle begun\n");
        });
    }

    // As the pause screen's give-up: the country falls here, and the peer is told.
    void GiveUp()
    {
        m_device.Run([&] {
            m_device.Current()->SetDefeated(nullptr, true);
            m_device.session.SendCommand({CEntityMultiplayer::COMMAND_GIVE_UP, 0, 0, 0, 0, 0});
            m_device.battle.CheckGameOver();
        });
    }

    void Leave()
    {
        m_device.Run([&] {
            m_device.session.SendPacket(CEntityMultiplayer::MP_PACKET_PLAYER_LEFT, nullptr, 0);
            m_device.session.CloseSession();
        });
        std::printf("left the battle\n");
    }

    bool NothingPending() const
    {
        const CMultiplayerPlayer* remote = m_device.session.GetRemotePlayer();
        return m_device.session.GetReceivedCommands().empty() && remote && remote->GetPendingPackets().empty();
    }

    bool Finish(const std::string& saveFile)
    {
        const std::vector<uint8_t> save = m_device.SaveBody();
        if (!WriteFileAtomically(saveFile, save.data(), save.size())) {
            std::printf("the save could not be written to %s\n", saveFile.c_str());
            return false;
        }
        std::printf("result round %d won %d fingerprint %08x\n", m_device.Round(), m_device.battle.IsWon() ? 1 : 0,
                    uint32_t(BattleDigest(m_device.battle)));
        return true;
    }

    bool m_host = false;
    int m_leaveRound = 0;
    TestGameFolders m_folders{HEXMARCH_BUNDLE_DIR};
    PeerDevice m_device;
    bool m_joined = false;
    bool m_begun = false;
};

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool leaves = argc == 6 && std::string(argv[4]) == "leave";
    const std::string role = argc == 4 || leaves ? argv[1] : "";
    if (role != "host" && role != "guest") {
        std::fprintf(stderr, "usage: two_player_peer host|guest <probe port> <save file> [leave <round>]\n");
        return 2;
    }
    CPeerRun run(role == "host", uint16_t(std::atoi(argv[2])), leaves ? std::atoi(argv[5]) : 0);
    return run.Play(argv[3]) ? 0 : 1;
}
