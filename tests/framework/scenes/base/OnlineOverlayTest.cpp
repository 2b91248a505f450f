// The game server's overlays over the game's layouts, and the screen base's server-time request.
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "tests/framework/scenes/ScreenTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

using testing::ElementsAre;

namespace {

class OnlineOverlayTest : public ScreenTest {
protected:
    // The status travels as the only integer argument of the opening, and -1 stands for a request
    // that got no status. The frame settles the pop-up before its controls are looked up.
    CSceneBase* OpenRetry(int status)
    {
        CVarSet args;
        args.AddInt(status);
        CSceneBase* popup = m_kernel->OpenScene("SceneRetryConn", args);
        Frame();
        return popup;
    }
};

struct StatusCase {
    const char* name = "";
    int status = 0;
    const char* textKey = "";
};

// GoogleTest prints the parameter through this operator, so a failure shows the case's name and
// not raw bytes.
std::ostream& operator<<(std::ostream& out, const StatusCase& c)
{
    return out << c.name;
}

class RetryTextTest : public OnlineOverlayTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(RetryTextTest, ARefusedClockIsToldAnythingElseAsksToRetry)
{
    const StatusCase& c = GetParam();
    CSceneBase* popup = OpenRetry(c.status);
    ASSERT_NE(popup, nullptr);
    const CElement* info = Control(popup, "lbl_info");
    ASSERT_NE(info, nullptr);
    // The expected text is looked up by key in the same kernel, so the check does not depend on
    // the language. Of the four cases only 400 expects the wrong-time text.
    EXPECT_EQ(info->GetText(), m_kernel->GetText(c.textKey));
    EXPECT_NE(Control(popup, "btn_retry"), nullptr);
    EXPECT_NE(Control(popup, "btn_cancel"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RetryTextTest,
                         testing::Values(StatusCase{"wrong_time", 400, "connectingfail_wrongtime"},
                                         StatusCase{"not_found", 404, "connectingfail_info"},
                                         StatusCase{"server_error", 500, "connectingfail_info"},
                                         StatusCase{"no_status", -1, "connectingfail_info"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineOverlayTest, TheBackKeyLeavesBothOverlaysUp)
{
    OpenAll({"TestMenu", "SceneConnect"});
    EXPECT_NE(Control(m_kernel->GetTopScene(), "lbl_text"), nullptr);
    m_kernel->GetTopScene()->OnBack(m_kernel.get());
    // The second overlay opens over the first, so each back key goes to a different top screen.
    // The frame after them would apply a closing if either had asked for one.
    OpenRetry(-1);
    m_kernel->GetTopScene()->OnBack(m_kernel.get());
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu", "SceneConnect", "SceneRetryConn"));
}

TEST_F(OnlineOverlayTest, TheRetryPopupHearsItsButtonsWhileTheRequestHoldsTheQueue)
{
    OpenAll({"TestMenu"});
    // From here on the network counts as busy, which holds clicks for a screen that blocks input
    // meanwhile. The cancel click gets through only because the retry pop-up does not.
    m_kernel->GetSceneManager()->SetBusyCheck([] { return true; });
    OpenRetry(500);
    Click("btn_cancel");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
}

// Packs a reply into the serialized bytes that DispatchNetReply takes. The result code is a plain
// int here, cast to the protocol's enum.
std::vector<uint8_t> TimeReply(int code, int32_t seconds)
{
    Varnel::Protobuf::IntRtArgs reply;
    reply.set_code(static_cast<Varnel::Protobuf::ResultCode>(code));
    reply.set_value(seconds);
    const std::string bytes = reply.SerializeAsString();
    return {bytes.begin(), bytes.end()};
}

TEST_F(OnlineOverlayTest, AGoodTimeAnswerSetsTheServerTimeAndAnyOtherChangesNothing)
{
    CSceneBase* reward = Open("SceneDailyReward");
    Frame();
    ASSERT_NE(reward, nullptr);
    // A whole day is far beyond the five-second tolerance below, so an applied answer cannot be
    // mistaken for the clock simply running on.
    const int32_t dayAhead = static_cast<int32_t>(m_kernel->GetServerTime() + 86'400);

    const std::vector<uint8_t> refused = TimeReply(Varnel::Protobuf::RequestFailed, dayAhead);
    // Dispatch returns true for the refused answer too: it was handled, though the time stays as
    // it was. Taking the 86,400 seconds off again gives the time from before the reply.
    EXPECT_TRUE(reward->DispatchNetReply(Varnel::Protobuf::GetUTCTime, refused.data(), int(refused.size())));
    EXPECT_LT(std::llabs(m_kernel->GetServerTime() - (dayAhead - 86'400)), 5);

    const std::vector<uint8_t> good = TimeReply(Varnel::Protobuf::OK, dayAhead);
    EXPECT_TRUE(reward->DispatchNetReply(Varnel::Protobuf::GetUTCTime, good.data(), int(good.size())));
    EXPECT_LT(std::llabs(m_kernel->GetServerTime() - dayAhead), 5);
}

} // namespace
