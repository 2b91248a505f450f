// The account binding end to end: two machines with one player profile against the game's own
// server, started for the run.
#include "framework/game/RequestSenders.h"
#include "framework/game/UserSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "gui/elements/Element.h"
#include "platform/linux/services/LocalGameCentre.h"
#include "platform/linux/services/PlayerProfile.h"
#include "protobuf/Game.pb.h"
#include "settings/GameSettings.h"
#include "tests/framework/scenes/online/AccountGameKernel.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TempDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using testing::ElementsAre;

constexpr const char* kFirstMachine = "7B1C2D3E-0000-4000-8000-0000000000A1";
constexpr const char* kSecondMachine = "7B1C2D3E-0000-4000-8000-0000000000B2";
constexpr const char* kProfile = "L:0001";
// A profile as this desktop's game centre keeps it.
constexpr const char* kLocalProfile = "L:00112233445566778899aabbccddeeff";

class AccountServerTest : public testing::Test {
protected:
    AccountServerTest()
    {
        EXPECT_TRUE(m_server.Start()) << m_server.Log();
        m_settings.url = m_server.Url();
        m_settings.caFile = m_server.CertificateFile();
        m_settings.salt = GameSettings::Online::Salt;
    }

    // Frames a second apart on the timer clock until the condition holds; the transport works on
    // its own thread.
    static void FramesUntil(AccountMachine& machine, const std::function<bool()>& done)
    {
        const HangGuard guard(60);
        while (!done()) {
            machine.Frames(1, 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static bool Seen(const AccountMachine& machine, const std::string& line)
    {
        return std::ranges::find(machine.log, line) != machine.log.end();
    }
    // The machine on its main menu, its profile reported to the binding, until the binding ends
    // or waits for the warning.
    static void SignIn(AccountMachine& machine, const char* profile)
    {
        if (!machine.Kernel().FindScene("SceneMain"))
            machine.Open("SceneMain");
        ASSERT_TRUE(machine.Users().OnGameCenterAccount(profile, "Ann"));
        FramesUntil(machine, [&] {
            return machine.Users().GetPendingAccountId().empty() ||
                   machine.Kernel().FindScene("SceneAccountWarning") != nullptr;
        });
        // A screen asked for opens at the next frame.
        machine.Frames(1);
    }

    CServerProcess m_server;
    ServerSettings m_settings;
};

TEST_F(AccountServerTest, ASecondMachineOfTheProfileTakesTheFirstMachinesRecord)
{
    {
        AccountMachine first(kFirstMachine, &m_settings);
        SignIn(first, kProfile);
        EXPECT_EQ(first.Headquarters().GetAccount().userId, kProfile);
        EXPECT_FALSE(first.Headquarters().GetAccount().openId.empty());
        EXPECT_TRUE(Seen(first, "bound"));
        first.Corps().AddGold(1234);
        ASSERT_TRUE(SendSaveRecord(first.Kernel(), first.Kernel().FindScene("SceneMain")));
        FramesUntil(first, [&] { return Seen(first, "reply 1"); });
    }
    AccountMachine second(kSecondMachine, &m_settings);
    SignIn(second, kProfile);
    ASSERT_NE(second.Kernel().FindScene("SceneAccountWarning"), nullptr) << m_server.Log();
    const CElement* info = AccountMachine::Control(second.Kernel().FindScene("SceneAccountWarning"), "lbl_info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetText(), second.Kernel().GetText("gamecenter_warning_desc"));

    second.Click("btn_confirm");
    FramesUntil(second, [&] { return Seen(second, "open SceneLogo"); });
    second.FinishLoading();
    EXPECT_EQ(second.Corps().GetGold(), CCorps::START_GOLD + 1234);
    EXPECT_EQ(second.device, kFirstMachine);
    EXPECT_EQ(second.Headquarters().GetAccount().userId, kProfile);
    EXPECT_THAT(second.OpenNames(), ElementsAre("SceneLogo"));
}

TEST_F(AccountServerTest, ASecondProfileOnABoundMachineStartsAfreshUnderANewIdentity)
{
    AccountMachine machine(kFirstMachine, &m_settings);
    SignIn(machine, kProfile);
    ASSERT_EQ(machine.Headquarters().GetAccount().userId, kProfile);
    machine.Corps().AddGold(1234);

    SignIn(machine, "L:0002");
    ASSERT_NE(machine.Kernel().FindScene("SceneAccountWarning"), nullptr) << m_server.Log();
    machine.Click("btn_confirm");
    EXPECT_EQ(machine.Corps().GetGold(), CCorps::START_GOLD);
    EXPECT_NE(machine.device, kFirstMachine);
    FramesUntil(machine, [&] { return machine.Headquarters().GetAccount().userId == "L:0002"; });
    EXPECT_EQ(machine.Users().GetPendingAccountId(), "");
}

// The player's save carried to another machine with the player's profile: the start-up's sign-in
// accepts it for its account, and the machine then talks to the server under the identity the save
// was written with, so the account's record is its own and no warning is due.
TEST_F(AccountServerTest, ASaveCarriedToAnotherMachineIsAcceptedAtStartByItsAccountsSignIn)
{
    TempDirectory profileFolder;
    ASSERT_TRUE(PlayerProfile::Save(profileFolder.File(PlayerProfile::kFileName), {kLocalProfile, "Ann"}));
    const auto centre = [&] {
        return std::make_shared<CLocalGameCentre>(profileFolder.File(PlayerProfile::kFileName),
                                                  profileFolder.File(CLocalLeaderboards::kFileName));
    };
    std::string carried;
    {
        AccountMachine first(kFirstMachine, {&m_settings, centre(), {}});
        first.Open("SceneMain");
        // The sign-in binds the profile through the server.
        FramesUntil(first, [&] { return first.Headquarters().GetAccount().userId == kLocalProfile; });
        first.Corps().AddGold(1234);
        ASSERT_TRUE(SendSaveRecord(first.Kernel(), first.Kernel().FindScene("SceneMain")));
        FramesUntil(first, [&] { return Seen(first, "reply 1"); });
        ASSERT_TRUE(first.Headquarters().Save());
        carried = ReadWholeFile(first.documents.File(CEntityHeadquarters::SAVE_FILE));
    }

    AccountMachine second(kSecondMachine, {&m_settings, centre(), {{CEntityHeadquarters::SAVE_FILE, carried}}});
    EXPECT_EQ(second.Kernel().QueryInt("CheckPassed"), 0) << "the carried save waits for the sign-in";
    second.Open("SceneMain");
    EXPECT_EQ(second.Kernel().QueryInt("CheckPassed"), 1);
    EXPECT_EQ(second.device, kFirstMachine);
    EXPECT_EQ(second.Corps().GetGold(), CCorps::START_GOLD + 1234);
    EXPECT_EQ(second.Headquarters().GetAccount().userId, kLocalProfile);

    ASSERT_TRUE(SendLoadRecord(second.Kernel(), second.Kernel().FindScene("SceneMain"), true));
    FramesUntil(second, [&] { return Seen(second, "reply 2"); });
    Varnel::Protobuf::LoadRecordRtArgs reply;
    ASSERT_TRUE(reply.ParseFromString(second.replies[Varnel::Protobuf::LoadRecord])) << m_server.Log();
    EXPECT_EQ(reply.code(), Varnel::Protobuf::OK) << "the server knows the machine as the first one";
    Game::ProtoBuf::CorpsArgs corps;
    ASSERT_TRUE(corps.ParseFromString(reply.player()));
    EXPECT_EQ(corps.money(), CCorps::START_GOLD + 1234);
    second.Frames(3, 1000);
    EXPECT_EQ(second.Kernel().FindScene("SceneAccountWarning"), nullptr);
}

} // namespace
