/*
 * Drives CNetworkSystem inside a kernel while the test controls its transport, codec, device id,
 * clock and first sequence number. A typical test queues a request, steps a frame to have it
 * posted, scripts an answer and steps another frame to have it delivered. Requests are sealed as
 * readable text and replies begin with a verdict digit, so a test picks the outcome of the
 * envelope check directly. Results are read from a shared text log, the posted bytes, the recorded
 * codec calls and the list of open scenes.
 */
#include "framework/online/net/NetworkSystem.h"

#include "tests/framework/online/net/NetworkTestKernel.h"

#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneManager.h"
#include "framework/online/http/HttpResponse.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

using OnlineProtocol::ReplyVerdict;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Seals a request as readable text; a reply "<verdict number>:<body>" opens with that verdict.
class TextCodec : public IEnvelopeCodec {
public:
    // What the system asked the codec to check for one reply, kept so that tests can inspect it.
    struct Opening {
        OnlineProtocol::ReplyExpectation expected;
        bool timeRequest = false;
    };

    // The list belongs to the fixture, because the codec itself is handed over to the network
    // system; it must outlive the codec.
    explicit TextCodec(std::vector<Opening>& openings) : m_openings(openings) {}

    // Gives, for example, "cmd 1 seq 10001 salt 4242 from dev-1 body abc". An absent body leaves
    // the last part out, while an empty one still adds " body ".
    std::vector<uint8_t> Seal(const OnlineProtocol::EnvelopeFields& fields, int32_t salt) const override
    {
        return Bytes("cmd " + std::to_string(fields.commandId) + " seq " + std::to_string(fields.sequenceNo) +
                     " salt " + std::to_string(salt) + " from " + fields.uuid +
                     (fields.body ? " body " + *fields.body : ""));
    }
    OpenedReply Open(const std::vector<uint8_t>& bytes, const OnlineProtocol::ReplyExpectation& expected,
                     bool timeRequest) const override
    {
        // Open is const, but the member is a reference, so the list behind it can still grow.
        m_openings.push_back({expected, timeRequest});
        OpenedReply reply;
        const std::string text = Text(bytes);
        // "0:saved" gives verdict 0 and body "saved": one digit, a skipped colon, then the rest
        // from index 2. A reply shorter than two characters throws, and a verdict has to fit in a
        // single digit.
        reply.verdict = static_cast<ReplyVerdict>(text.at(0) - '0');
        reply.body = Bytes(text.substr(2));
        return reply;
    }
    std::vector<uint8_t> RequestFailedBody() const override { return Bytes("FAILED"); }

private:
    std::vector<Opening>& m_openings;
};

// Takes requests and answers them when the test says so.
class ScriptedTransport : public IHttpTransport {
public:
    void Send(HttpRequestPtr request) override { posted.push_back(std::move(request)); }
    // Delivers at most one response for each call; the result tells the caller whether there was
    // one.
    bool DispatchResponse() override
    {
        if (ready.empty())
            return false;
        HttpResponsePtr response = std::move(ready.front());
        // The response leaves the queue before its callback runs, so a callback that leads back
        // here cannot deliver it twice.
        ready.pop_front();
        response->GetRequest().callback(*response, response->GetRequest().userData);
        return true;
    }

    // Finishes the oldest posted request that has no answer yet.
    void Answer(bool succeed, int64_t code, const std::string& body)
    {
        // Answers follow the order of posting, and at() throws if a test answers more requests
        // than were posted. The response is only queued here; its callback waits for
        // DispatchResponse.
        HttpResponsePtr response = HttpResponsePtr::Adopt(new HttpResponse(posted.at(answered++)));
        response->SetSucceed(succeed);
        response->SetHttpCode(code);
        response->Body() = Bytes(body);
        if (!succeed)
            response->SetErrorText("scripted failure");
        ready.push_back(std::move(response));
    }
    std::vector<std::string> PostedTexts() const
    {
        std::vector<std::string> texts;
        for (const HttpRequestPtr& request : posted)
            texts.push_back(Text(request->body));
        return texts;
    }

    // Answered requests stay in this list, so indexes remain stable and a resend can be compared
    // with the first sending.
    std::vector<HttpRequestPtr> posted;
    std::deque<HttpResponsePtr> ready;
    size_t answered = 0;
};

constexpr int kSaveRecord = 1;
// The tests expect this command's reply to be opened as a time request.
constexpr int kGetUTCTime = 11;

class NetworkSystemTest : public testing::Test {
protected:
    explicit NetworkSystemTest(const std::string& url = "https://127.0.0.1:1/") : m_kernel(Registration(url))
    {
        m_kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        m_network = dynamic_cast<CNetworkSystem*>(m_kernel.GetSystem("Network"));
        m_asker = m_kernel.OpenScene("SceneAsk", CVarSet());
        // The asking scene gets its first frame and the log is cleared afterwards, so a test's log
        // holds only what the test itself caused.
        Frame();
        m_log.clear();
    }

    // Runs in the initializer of m_kernel, before the fixture is complete. The hooks capture this
    // and the log goes in by reference, so the members used here have to be declared ahead of
    // m_kernel.
    CKernelRegistration Registration(const std::string& url)
    {
        NetworkHooks hooks;
        hooks.makeTransport = [this](const ServerSettings& settings) {
            m_settings = settings;
            auto transport = std::make_unique<ScriptedTransport>();
            // Ownership goes to the caller; the raw pointer is for scripting answers and stays
            // null if the hook is never called.
            m_transport = transport.get();
            return transport;
        };
        hooks.makeCodec = [this] { return std::make_unique<TextCodec>(m_openings); };
        hooks.deviceId = [this] { return m_device; };
        hooks.clockMs = [this] { return m_nowMs; };
        // The tests expect the number to be raised before use, so the first request carries 10001.
        hooks.firstSequence = [] { return 10000; };
        return NetworkTestRegistration(url, "", 4242, hooks, m_log);
    }

    // The overlay delay is tested by moving m_nowMs, not by this frame time.
    void Frame() { m_kernel.Update(0.016f); }
    std::vector<std::string> OpenNames() const
    {
        std::vector<std::string> names;
        for (CSceneBase* scene : m_kernel.GetSceneList())
            names.push_back(scene->GetName());
        return names;
    }
    // Passes a body even when the text is empty; a test that wants none calls SendRequest with a
    // null pointer.
    void Send(int command, const std::string& body, CSceneBase* receiver, bool silent)
    {
        const std::vector<uint8_t> bytes = Bytes(body);
        m_network->SendRequest(command, &bytes, receiver, silent);
    }

    std::string m_device = "dev-1";
    std::vector<std::string> m_log;
    std::vector<TextCodec::Opening> m_openings;
    ServerSettings m_settings;
    ScriptedTransport* m_transport = nullptr;
    int64_t m_nowMs = 5000;
    // Declared after the members that its hooks refer to, so it is built after them and destroyed
    // before them.
    CKernel m_kernel;
    CNetworkSystem* m_network = nullptr;
    CSceneBase* m_asker = nullptr;
};

TEST_F(NetworkSystemTest, AnAnswerReachesTheAskingScreenUnderTheCommandItAsked)
{
    EXPECT_EQ(m_settings.url, "https://127.0.0.1:1/");
    EXPECT_EQ(m_settings.salt, 4242);
    Send(kSaveRecord, "abc", m_asker, false);
    EXPECT_TRUE(m_transport->posted.empty()) << "posted at the next frame";
    Frame();
    ASSERT_THAT(m_transport->PostedTexts(), ElementsAre("cmd 1 seq 10001 salt 4242 from dev-1 body abc"));
    EXPECT_EQ(m_transport->posted[0]->type, HttpRequest::Post);
    EXPECT_EQ(m_transport->posted[0]->url, "https://127.0.0.1:1/");
    EXPECT_TRUE(m_network->IsSending());

    m_transport->Answer(true, 200, "0:saved");
    Frame();
    // The reply text names no command, so the 1 in the log has to come from the request that was
    // waiting.
    EXPECT_THAT(m_log, ElementsAre("SceneAsk got 1 saved"));
    EXPECT_FALSE(m_network->IsSending());
    ASSERT_EQ(m_openings.size(), 1u);
    EXPECT_EQ(m_openings[0].expected.sequenceNo, 10001);
    EXPECT_EQ(m_openings[0].expected.deviceUuid, "dev-1");
    EXPECT_EQ(m_openings[0].expected.salt, 4242);
    EXPECT_FALSE(m_openings[0].timeRequest);
}

TEST_F(NetworkSystemTest, TwoRequestsGoOneAfterTheOtherWithTheNextNumber)
{
    Send(kSaveRecord, "a", m_asker, false);
    Send(kSaveRecord, "b", m_asker, false);
    Frame();
    // Both requests are queued, but only one may be on its way at a time.
    EXPECT_EQ(m_transport->posted.size(), 1u);
    m_transport->Answer(true, 200, "0:first");
    Frame();
    ASSERT_EQ(m_transport->posted.size(), 2u) << "the second goes in the frame the first is answered";
    EXPECT_EQ(Text(m_transport->posted[1]->body), "cmd 1 seq 10002 salt 4242 from dev-1 body b");
}

TEST_F(NetworkSystemTest, TheConnectingOverlayShowsOnceAfterASecondAndGoesWithTheAnswer)
{
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    m_nowMs += 999;
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneAsk"));
    // The request was posted at 5000. At 5999 there is no overlay yet; at 6000 the full 1000 ms
    // have passed. The extra frames and the 5 seconds after that check that the overlay is not
    // opened again, which the single "open" entry in the log confirms.
    m_nowMs += 1;
    Frame();
    Frame();
    m_nowMs += 5000;
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneAsk", "SceneConnect"));
    EXPECT_EQ(m_network->GetOverlayState(), CNetworkSystem::Connecting);
    m_transport->Answer(true, 200, "0:done");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneAsk"));
    EXPECT_THAT(m_log, ElementsAre("open SceneConnect", "SceneAsk got 1 done"));
}

TEST_F(NetworkSystemTest, AFailedPostOffersRetryWhichSendsTheSameBytes)
{
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    m_transport->Answer(false, 500, "");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneAsk", "SceneRetryConn"));
    EXPECT_THAT(m_log, ElementsAre("open SceneRetryConn 500"));
    EXPECT_TRUE(m_network->IsSending()) << "the failed request holds the queue";

    m_network->Retry();
    Frame();
    ASSERT_EQ(m_transport->posted.size(), 2u);
    // The sequence number is part of the sealed text, so equal bytes also mean that a retry does
    // not use up a new number.
    EXPECT_EQ(m_transport->posted[1]->body, m_transport->posted[0]->body);
    m_transport->Answer(true, 200, "0:saved");
    Frame();
    EXPECT_EQ(m_log.back(), "SceneAsk got 1 saved");
}

TEST_F(NetworkSystemTest, GivingUpTellsTheScreenRequestFailed)
{
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    m_transport->Answer(false, -1, "");
    Frame();
    // No frame follows: the screen is told within this call. The body "FAILED" is the codec's
    // RequestFailedBody, as no reply was ever opened.
    m_network->GiveUp();
    EXPECT_THAT(m_log, ElementsAre("open SceneRetryConn -1", "SceneAsk got 1 FAILED"));
    EXPECT_FALSE(m_network->IsSending());
    EXPECT_EQ(m_network->GetOverlayState(), CNetworkSystem::Idle);
}

TEST_F(NetworkSystemTest, ASilentRequestFailsAtOnceWithoutAPopup)
{
    Send(kGetUTCTime, "", m_asker, true);
    Frame();
    // Three seconds is well past the overlay delay, so the scene list below also shows that a
    // silent request brings up no connecting overlay.
    m_nowMs += 3000;
    Frame();
    m_transport->Answer(false, 404, "");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneAsk"));
    EXPECT_THAT(m_log, ElementsAre("SceneAsk got 11 FAILED"));
}

// One verdict that must end a request; the name labels the generated test.
struct RefusalCase {
    const char* name = "";
    ReplyVerdict verdict = ReplyVerdict::Accepted;
};

// Lets GoogleTest print the case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
    return out << c.name;
}

class NetworkRefusalTest : public NetworkSystemTest, public testing::WithParamInterface<RefusalCase> {};

// The HTTP exchange itself succeeds with 200 and only the envelope is refused. Unlike a failed
// post, this opens no retry popup, and the body "forged" must not reach the screen.
TEST_P(NetworkRefusalTest, ARefusedAnswerEndsTheWaitWithRequestFailed)
{
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    m_transport->Answer(true, 200, std::to_string(static_cast<int>(GetParam().verdict)) + ":forged");
    Frame();
    EXPECT_THAT(m_log, ElementsAre("SceneAsk got 1 FAILED"));
    EXPECT_FALSE(m_network->IsSending());
}

// OutsideTimeWindow is left out because it opens a popup instead of failing at once; it has its
// own test below.
const RefusalCase kRefusals[] = {
    {"too_short", ReplyVerdict::TooShort},          {"unreadable", ReplyVerdict::Unreadable},
    {"other_game", ReplyVerdict::OtherGame},        {"other_sequence", ReplyVerdict::OtherSequence},
    {"other_device", ReplyVerdict::OtherDevice},    {"wrong_checksum", ReplyVerdict::WrongChecksum},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Verdicts, NetworkRefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkSystemTest, AnAnswerFromAnotherTimeTellsThePlayerTheClockIsOff)
{
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    m_transport->Answer(true, 200, std::to_string(static_cast<int>(ReplyVerdict::OutsideTimeWindow)) + ":late");
    Frame();
    // The popup shows 400 although the transport reported 200, so the code comes from the verdict.
    // The screen hears of the failure only after giving up.
    EXPECT_THAT(m_log, ElementsAre("open SceneRetryConn 400"));
    m_network->GiveUp();
    EXPECT_EQ(m_log.back(), "SceneAsk got 1 FAILED");
}

TEST_F(NetworkSystemTest, TheTimeRequestIsNotHeldToTheTimeWindow)
{
    // The null body is why the sealed text below ends after the device id.
    m_network->SendRequest(kGetUTCTime, nullptr, m_asker, true);
    Frame();
    EXPECT_EQ(Text(m_transport->posted.at(0)->body), "cmd 11 seq 10001 salt 4242 from dev-1");
    m_transport->Answer(true, 200, "0:time");
    Frame();
    ASSERT_EQ(m_openings.size(), 1u);
    // Only the flag handed to the codec is checked here; the text codec applies no time window of
    // its own.
    EXPECT_TRUE(m_openings[0].timeRequest);
    EXPECT_THAT(m_log, ElementsAre("SceneAsk got 11 time"));
}

TEST_F(NetworkSystemTest, ASilentRequestBehindAWatchedOneIsToldItFailed)
{
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    Send(kGetUTCTime, "", m_asker, true);
    EXPECT_THAT(m_log, IsEmpty()) << "never inside the sender's own call";
    Frame();
    EXPECT_THAT(m_log, ElementsAre("SceneAsk got 11 FAILED"));
    m_transport->Answer(true, 200, "0:saved");
    // Two frames, so that a request still left in the queue would have had its chance to be
    // posted.
    Frame();
    Frame();
    EXPECT_EQ(m_transport->posted.size(), 1u) << "the dropped request is never sent";
    EXPECT_EQ(m_log.back(), "SceneAsk got 1 saved");
}

TEST_F(NetworkSystemTest, AnAnswerForAClosedScreenReachesNoOtherScreen)
{
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    m_kernel.CloseSceneInstance(m_asker);
    Frame();
    // The new scene has the same name as the closed one, so finding the receiver by name alone
    // would hand it an answer it never asked for.
    CSceneBase* successor = m_kernel.OpenScene("SceneAsk", CVarSet());
    Frame();
    m_log.clear();
    m_transport->Answer(true, 200, "0:saved");
    Frame();
    EXPECT_THAT(m_log, IsEmpty()) << "the new screen " << successor->GetSerial() << " did not ask";
}

TEST_F(NetworkSystemTest, AnAnswerWithoutAScreenGoesToSceneData)
{
    // With no receiver given, the answer is expected at SceneData.
    Send(kSaveRecord, "a", nullptr, true);
    Frame();
    m_transport->Answer(true, 200, "0:bound");
    Frame();
    EXPECT_THAT(m_log, ElementsAre("SceneData got 1 bound"));
}

TEST_F(NetworkSystemTest, ClicksWaitWhileAWatchedRequestIsOnItsWay)
{
    CGuiEvent click;
    click.type = GUI_EVENT_NOTIFY;
    Send(kSaveRecord, "a", m_asker, false);
    Frame();
    m_kernel.GetSceneManager()->DispatchEvent(click);
    EXPECT_THAT(m_log, IsEmpty());
    m_transport->Answer(false, 500, "");
    Frame();
    m_kernel.GetSceneManager()->DispatchEvent(click);
    EXPECT_EQ(m_log.back(), "SceneRetryConn clicked") << "the retry popup still hears its buttons";
    // Ends the failed request and closes its popup, so the queue is free for the silent request
    // and the next click goes to the asking scene.
    m_network->GiveUp();
    m_kernel.CloseScene("SceneRetryConn");
    Frame();
    m_log.clear();
    Send(kGetUTCTime, "", m_asker, true);
    Frame();
    m_kernel.GetSceneManager()->DispatchEvent(click);
    EXPECT_THAT(m_log, ElementsAre("SceneAsk clicked")) << "a silent request holds nothing back";
}

// The same fixture with an empty server address, which the system treats as not configured.
class NetworkWithoutServerTest : public NetworkSystemTest {
protected:
    NetworkWithoutServerTest() : NetworkSystemTest("") {}
};

TEST_F(NetworkWithoutServerTest, EveryRequestFailsAtTheNextFrameWithoutTraffic)
{
    EXPECT_FALSE(m_network->IsConfigured());
    // The transport hook was never called, so there is nothing that could carry a request. The
    // failure still waits for the next frame, and no popup opens even though the request is not
    // silent.
    EXPECT_EQ(m_transport, nullptr);
    Send(kSaveRecord, "a", m_asker, false);
    EXPECT_THAT(m_log, IsEmpty());
    Frame();
    EXPECT_THAT(m_log, ElementsAre("SceneAsk got 1 FAILED"));
    EXPECT_FALSE(m_network->IsSending());
}

// Both requests are still queued at the first frame, when the device is already "dev-2", yet the
// first goes out under "dev-1". The id is therefore fixed when SendRequest is called, not when the
// request is posted, and each reply is checked against the id its own request carried.
TEST_F(NetworkSystemTest, ARequestGoesUnderTheDeviceUuidOfItsSendingAndItsAnswerIsCheckedAgainstIt)
{
    Send(kSaveRecord, "a", m_asker, false);
    // An account change gives the device the account's UUID while the first request waits.
    m_device = "dev-2";
    Send(kSaveRecord, "b", m_asker, false);
    Frame();
    m_transport->Answer(true, 200, "0:first");
    Frame();
    m_transport->Answer(true, 200, "0:second");
    Frame();
    EXPECT_THAT(m_transport->PostedTexts(), ElementsAre("cmd 1 seq 10001 salt 4242 from dev-1 body a",
                                                        "cmd 1 seq 10002 salt 4242 from dev-2 body b"));
    ASSERT_EQ(m_openings.size(), 2u);
    EXPECT_EQ(m_openings[0].expected.deviceUuid, "dev-1");
    EXPECT_EQ(m_openings[1].expected.deviceUuid, "dev-2");
}

} // namespace
