// The request queue over the real transport against the game's own server, started for the run.
#include "framework/kernel/Kernel.h"
#include "framework/online/net/NetworkSystem.h"
#include "framework/online/net/ProtocolCodec.h"
#include "framework/online/net/ServerTransport.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "settings/GameSettings.h"
#include "tests/framework/online/net/NetworkTestKernel.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/HangGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The log lines carry these numbers too, so a record info reply shows up as "SceneAsk got 6".
constexpr int kRecordInfoCommand = 6;
constexpr int kTimeCommand = 11;

// Runs a server process and a kernel that points at it for one test. A test calls StartWith first,
// sends requests on behalf of m_asker, and runs frames until the log shows a reply or the retry
// screen.
class ServerRoundTripTest : public testing::Test {
protected:
    // The server starts with the options; the game's kernel then points at it.
    void StartWith(const std::vector<std::string>& options)
    {
        ASSERT_TRUE(m_server.Start(options)) << m_server.Log();
        NetworkHooks hooks;
        hooks.makeTransport = MakeServerTransport;
        hooks.makeCodec = [] { return std::make_unique<CProtocolCodec>(); };
        hooks.deviceId = [] { return std::string("round-trip-device"); };
        // The clock reads a member that stays at 0 in these tests, so no time passes for the
        // network system however many frames run.
        hooks.clockMs = [this] { return m_nowMs; };
        hooks.firstSequence = [] { return 20000; };
        m_kernel = std::make_unique<CKernel>(NetworkTestRegistration(m_server.Url(), m_server.CertificateFile(),
                                                                     GameSettings::Online::Salt, hooks, m_log));
        m_kernel->Init(1334, 750, 0, 0, nullptr, 1.0f);
        m_network = dynamic_cast<CNetworkSystem*>(m_kernel->GetSystem("Network"));
        // The cast relies on the registration, which makes "SceneAsk" a NetworkRecordingScene.
        m_asker = static_cast<NetworkRecordingScene*>(m_kernel->OpenScene("SceneAsk", CVarSet()));
        m_kernel->Update(0.016f);
        // Drops the line written when SceneAsk opened, so a test can compare the whole log with
        // what its own request caused.
        m_log.clear();
    }

    // Frames until the log has grown by a line (the transport works on its own thread).
    void FramesUntilNews()
    {
        const HangGuard guard(60);
        // Only lines added after this point count. A line that a call such as GiveUp writes at
        // once is already included, and waiting here would then need another one.
        const size_t before = m_log.size();
        while (m_log.size() == before) {
            m_kernel->Update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    int ReplyCode() const
    {
        // Any reply can be read as a ResultArgs, because the reply types share the code's field
        // and the other fields are skipped as unknown. The check is an EXPECT since an ASSERT
        // can't be used in a function that returns a value.
        Varnel::Protobuf::ResultArgs result;
        EXPECT_TRUE(result.ParseFromArray(m_asker->lastReply.data(), int(m_asker->lastReply.size())));
        return result.code();
    }

    CServerProcess m_server;
    std::vector<std::string> m_log;
    int64_t m_nowMs = 0;
    // Declared after the server, the log and the clock value, so it is destroyed before them; the
    // screens and hooks refer to the log and the clock value until then.
    std::unique_ptr<CKernel> m_kernel;
    CNetworkSystem* m_network = nullptr;
    NetworkRecordingScene* m_asker = nullptr;
};

TEST_F(ServerRoundTripTest, AskingForTheRecordOfANewDeviceFindsNone)
{
    StartWith({});
    m_network->SendRequest(kRecordInfoCommand, nullptr, m_asker, false);
    FramesUntilNews();
    EXPECT_THAT(m_log, testing::ElementsAre(testing::StartsWith("SceneAsk got 6")));
    EXPECT_EQ(ReplyCode(), Varnel::Protobuf::NoRecord);
}

TEST_F(ServerRoundTripTest, AServerErrorIsRetriedWithTheSameBytesAndThenAnswered)
{
    // The fault applies to one request: the first is answered with status 500, and the retried one
    // reaches the normal handler.
    StartWith({"--test-fault", "GetRecordInfo:status=500x1"});
    m_network->SendRequest(kRecordInfoCommand, nullptr, m_asker, false);
    FramesUntilNews();
    // The asker hears nothing yet; the error goes only to the retry screen, which is opened with
    // the status as its argument.
    EXPECT_THAT(m_log, testing::ElementsAre("open SceneRetryConn 500"));
    m_network->Retry();
    FramesUntilNews();
    EXPECT_THAT(m_log.back(), testing::StartsWith("SceneAsk got 6"));
    EXPECT_EQ(ReplyCode(), Varnel::Protobuf::NoRecord);
}

TEST_F(ServerRoundTripTest, GivingUpAfterAServerErrorEndsTheWait)
{
    StartWith({"--test-fault", "GetRecordInfo:status=500x1"});
    m_network->SendRequest(kRecordInfoCommand, nullptr, m_asker, false);
    FramesUntilNews();
    m_network->GiveUp();
    // No frames are run in between: GiveUp hands the failed result to the asker before it returns.
    EXPECT_EQ(ReplyCode(), Varnel::Protobuf::RequestFailed);
}

TEST_F(ServerRoundTripTest, AClockAnHourOffLearnsTheServersTimeAndThenGetsAnswers)
{
    // The offset of 3600 seconds is far outside the 300 seconds that the codec's window allows.
    StartWith({"--test-clock-offset", "3600"});
    m_network->SendRequest(kRecordInfoCommand, nullptr, m_asker, false);
    FramesUntilNews();
    EXPECT_THAT(m_log, testing::ElementsAre("open SceneRetryConn 400")) << "the player is told the clock is off";
    m_network->GiveUp();
    // GiveUp has logged the asker's failed reply, which would otherwise remain beside the lines of
    // the next request.
    m_log.clear();

    m_network->SendRequest(kTimeCommand, nullptr, m_asker, true);
    FramesUntilNews();
    Varnel::Protobuf::IntRtArgs time;
    ASSERT_TRUE(time.ParseFromArray(m_asker->lastReply.data(), int(m_asker->lastReply.size())));
    ASSERT_EQ(time.code(), Varnel::Protobuf::OK);
    // The answer must lie less than 60 seconds from the kernel's time plus the offset. With the
    // kernel at 1000, an answer of 4655 passes and one of 4660 does not.
    EXPECT_LT(std::llabs(time.value() - (m_kernel->GetServerTime() + 3600)), 60);
    // What the screen base does with a good time answer.
    m_kernel->SetServerTime(time.value());

    // The same request that was refused above now succeeds, and only the kernel's server time has
    // changed.
    m_network->SendRequest(kRecordInfoCommand, nullptr, m_asker, false);
    FramesUntilNews();
    EXPECT_EQ(ReplyCode(), Varnel::Protobuf::NoRecord);
}

TEST_F(ServerRoundTripTest, AnAnswerSignedWithAnotherSaltIsRefused)
{
    StartWith({"--test-fault", "GetRecordInfo:other-salt"});
    m_network->SendRequest(kRecordInfoCommand, nullptr, m_asker, false);
    FramesUntilNews();
    // Unlike after a status 500, the asker gets the failed result without a call to GiveUp.
    EXPECT_EQ(ReplyCode(), Varnel::Protobuf::RequestFailed);
}

} // namespace
