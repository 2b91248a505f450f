// Two processes on this machine, each one side of a two-player battle over the desktop's session
// manager, play the battle to its end (a side falls, or the guest gives up in round 8) through a
// relay of the test's own that delays every frame, loses some game packets and once cuts the link
// mid-battle.
#include "tests/platform/linux/ChildProcess.h"
#include "tests/platform/linux/nearby/PacketRelay.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace window_test;

constexpr auto kDelay = std::chrono::milliseconds(5);
// Long enough for two processes under the sanitizers on a busy machine.
constexpr auto kSetUp = std::chrono::seconds(120);
constexpr auto kBattle = std::chrono::seconds(300);

struct Result {
    int round = 0;
    int won = 0;
    unsigned fingerprint = 0;
};

std::optional<Result> ResultOf(const std::string& out)
{
    const size_t at = out.find("result round ");
    Result result;
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at, "result round %d won %d fingerprint %x", &result.round, &result.won,
                    &result.fingerprint) != 3)
        return std::nullopt;
    return result;
}

class TwoProcesses : public ::testing::Test {
protected:
    // The host, then, once it listens, the guest probing the relay.
    void StartBoth(const std::vector<std::string>& hostExtra = {})
    {
        ASSERT_TRUE(relay.Start());
        std::vector<std::string> hostArguments = Arguments("host", 0);
        hostArguments.insert(hostArguments.end(), hostExtra.begin(), hostExtra.end());
        host.emplace(hostArguments, std::vector<std::string>{}, std::vector<std::string>{}, work.File("host.out"),
                     work.File("host.err"));
        unsigned probePort = 0;
        ASSERT_TRUE(WaitFor(kSetUp, [&] {
            return std::sscanf(Output("host").c_str(), "probe port %u", &probePort) == 1 || !host->Running();
        }));
        ASSERT_NE(probePort, 0u) << Report();
        relay.SetHostProbePort(uint16_t(probePort));
        guest.emplace(Arguments("guest", relay.GetProbePort()), std::vector<std::string>{}, std::vector<std::string>{},
                      work.File("guest.out"), work.File("guest.err"));
        ASSERT_TRUE(WaitFor(kSetUp, [&] { return Begun("host") && Begun("guest"); })) << Report();
    }

    std::vector<std::string> Arguments(const char* role, unsigned probePort) const
    {
        return {HEXMARCH_TWO_PLAYER_PEER, role, std::to_string(probePort), work.File(std::string(role) + ".save")};
    }
    std::string Output(const std::string& role) const { return ReadWholeFile(work.File(role + ".out")); }
    bool Begun(const std::string& role) const { return Output(role).find("battle begun") != std::string::npos; }
    std::string Report()
    {
        std::string report;
        for (const char* role : {"host", "guest"}) {
            std::optional<CChildProcess>& process = std::string(role) == "host" ? host : guest;
            report += std::string("--- ") + role + ": " + (process ? process->Describe() : "not started") + "\n" +
                      Output(role) + ReadTail(work.File(std::string(role) + ".err"));
        }
        return report;
    }
    // The end of a log: where a failure shows.
    static std::string ReadTail(const std::string& path)
    {
        const std::string text = ReadWholeFile(path);
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }

    TempDirectory work;
    CPacketRelay relay{kDelay};
    std::optional<CChildProcess> host;
    std::optional<CChildProcess> guest;
};

TEST_F(TwoProcesses, PlayTheBattleToItsEndThroughLossesAndACutAndAgreeOnIt)
{
    ASSERT_NO_FATAL_FAILURE(StartBoth());
    // Some rounds in, a few game packets are lost on the way...
    ASSERT_TRUE(WaitFor(kSetUp, [&] { return relay.GetCarriedDataFrames() >= 60 || !host->Running(); }));
    relay.DropDataFrames(2);
    ASSERT_TRUE(WaitFor(kSetUp, [&] { return relay.GetDroppedDataFrames() == 2 || !host->Running(); })) << Report();
    // ...and later the link is cut with packets in flight.
    const int carried = relay.GetCarriedDataFrames();
    ASSERT_TRUE(WaitFor(kSetUp, [&] { return relay.GetCarriedDataFrames() >= carried + 60 || !host->Running(); }));
    relay.CutAll();

    EXPECT_EQ(host->Wait(kBattle), 0) << Report();
    EXPECT_EQ(guest->Wait(kBattle), 0) << Report();
    EXPECT_EQ(relay.GetCuts(), 1);
    EXPECT_EQ(relay.GetConnectionsCarried(), 2) << "the guest came back to its host after the cut";
    const std::optional<Result> hostResult = ResultOf(Output("host"));
    const std::optional<Result> guestResult = ResultOf(Output("guest"));
    ASSERT_TRUE(hostResult && guestResult) << Report();
    EXPECT_EQ(hostResult->round, guestResult->round);
    EXPECT_EQ(hostResult->fingerprint, guestResult->fingerprint);
    const std::string hostSave = ReadWholeFile(work.File("host.save"));
    EXPECT_FALSE(hostSave.empty());
    EXPECT_TRUE(hostSave == ReadWholeFile(work.File("guest.save"))) << "both sides saved the same battle";
    // The two players fought on opposite sides: one of them won.
    EXPECT_EQ(hostResult->won + guestResult->won, 1);
}

TEST_F(TwoProcesses, APlayerWhoLeavesIsHeardLeavingOnTheOtherSide)
{
    // The host's player quits in round 3: the last thing the host sends before it closes arrives.
    ASSERT_NO_FATAL_FAILURE(StartBoth({"leave", "3"}));
    EXPECT_EQ(host->Wait(kBattle), 0) << Report();
    EXPECT_EQ(guest->Wait(kBattle), 0) << Report();
    EXPECT_NE(Output("host").find("left the battle"), std::string::npos) << Report();
    EXPECT_NE(Output("guest").find("the other player left"), std::string::npos) << Report();
}

} // namespace
