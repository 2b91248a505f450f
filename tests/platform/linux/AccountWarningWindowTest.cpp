// The account warning in a real window, by clicks, against the game's own server started for the
// run: the server holds the player's profile bound to another machine, with that machine's record;
// a returning player signs in here with the profile, the warning opens over the main menu, the
// player takes the account's record, and the next start finds it and warns no more.
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/RecordFile.h"
#include "platform/linux/services/PlayerProfile.h"
#include "protobuf/Game.pb.h"
#include "tests/server/process/ProtocolClient.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/ScopedEnvironment.h"
// Last: it brings Xlib's macros.
#include "tests/platform/linux/DesignClick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace window_test;
namespace Protocol = Varnel::Protobuf;

// The warning's confirm button, in design points (1440 x 900 in the 1280 x 800 window).
constexpr DesignSpot kWarningConfirm{825, 578};

constexpr char kThisMachine[] = "2d6f3b1a-5c4e-4f8a-9b7d-0e1f2a3b4c5d";
constexpr char kOtherMachine[] = "8a9b0c1d-2e3f-4a5b-8c6d-7e8f9a0b1c2d";
constexpr char kProfile[] = "L:5a5a5a5a0123456789abcdef01234567";
constexpr int kAccountGold = 24680;
constexpr const char* kWarningOpens = "the account warning opens over the main menu";

class AccountWarningWindow : public WindowSmoke {
protected:
    std::string SavePath() const { return Documents() + "/headquarter.sav"; }

    // A returning player of this machine, signed in with the profile and bound to no account yet.
    void PreparePlayer()
    {
        m_folder.Write("documents/device.uuid", std::string(kThisMachine) + "\n");
        ASSERT_TRUE(PrepareReturningPlayer(HEXMARCH_BUNDLE_DIR, Documents()));
        ASSERT_TRUE(PlayerProfile::Save(Documents() + "/" + PlayerProfile::kFileName, {kProfile, "Ann"}));
    }

    // The other machine as the server knows it: the profile bound to it, and its record, the same
    // player's progress (past the tutorial, so the record too leads to the menu) with more gold.
    void BindOnTheOtherMachine()
    {
        Game::ProtoBuf::HeadquarterArgs save;
        ASSERT_EQ(RecordFile::Read(SavePath(), save), RecordFile::ReadResult::Ok);
        CProtocolClient other(m_gameServer.Port(), m_gameServer.CertificateFile(), kOtherMachine);

        Protocol::BindAccountArgs bind;
        bind.set_relatedaccount(kProfile);
        const CProtocolClient::Answer bound = other.Send(Protocol::BindAccount, bind.SerializeAsString());
        ASSERT_EQ(bound.verdict, OnlineProtocol::ReplyVerdict::Accepted) << m_gameServer.Log();
        Protocol::BindAccountRtArgs bindReply;
        ASSERT_TRUE(bindReply.ParseFromString(bound.body));
        ASSERT_EQ(bindReply.code(), Protocol::OK);
        ASSERT_EQ(bindReply.masteruuid(), kOtherMachine);

        save.mutable_corps()->set_money(kAccountGold);
        Protocol::SaveRecordArgs record;
        record.set_player(save.corps().SerializeAsString());
        record.set_progress(save.progress().SerializeAsString());
        const CProtocolClient::Answer saved = other.Send(Protocol::SaveRecord, record.SerializeAsString());
        ASSERT_EQ(saved.verdict, OnlineProtocol::ReplyVerdict::Accepted) << m_gameServer.Log();
        Protocol::SaveRecordRtArgs saveReply;
        ASSERT_TRUE(saveReply.ParseFromString(saved.body));
        ASSERT_EQ(saveReply.code(), Protocol::OK);
    }

    Game::ProtoBuf::HeadquarterArgs SavedHeadquarters() const
    {
        Game::ProtoBuf::HeadquarterArgs save;
        EXPECT_EQ(RecordFile::Read(SavePath(), save), RecordFile::ReadResult::Ok);
        return save;
    }

    CServerProcess m_gameServer;
};

TEST_F(AccountWarningWindow, TakingTheAccountsRecordOverTheMenuLastsAcrossARestart)
{
    ASSERT_TRUE(m_gameServer.Start()) << m_gameServer.Log();
    const ScopedEnvironment environment({"HEXMARCH_SERVER", "HEXMARCH_SERVER_CA"});
    ScopedEnvironment::Set("HEXMARCH_SERVER", m_gameServer.Url().c_str());
    ScopedEnvironment::Set("HEXMARCH_SERVER_CA", m_gameServer.CertificateFile().c_str());
    ASSERT_NO_FATAL_FAILURE(PreparePlayer());
    ASSERT_NO_FATAL_FAILURE(BindOnTheOtherMachine());

    // The warning opens as the menu comes in, so the menu is never shown alone.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForLog(kWarningOpens));
    EXPECT_TRUE(OutputHas(Err(), "the account is bound to another device")) << Err();
    // The window fades in.
    Shown(20, "account_warning");
    ClickDesign(m_display, m_window, kWarningConfirm);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("the account's record is taken"));
    AskToClose(m_display, m_window);
    ExpectCleanExit();
    EXPECT_EQ(SavedHeadquarters().corps().money(), kAccountGold);
    EXPECT_EQ(SavedHeadquarters().deviceid(), kOtherMachine) << "this machine took the account's identity";
    EXPECT_EQ(SavedHeadquarters().userid(), kProfile);

    // The next start is the account's own, with nothing to warn of.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    Shown(8, "account_taken_menu");
    EXPECT_FALSE(OutputHas(Err(), kWarningOpens)) << Err();
    AskToClose(m_display, m_window);
    ExpectCleanExit();
    EXPECT_EQ(SavedHeadquarters().corps().money(), kAccountGold);
    EXPECT_EQ(SavedHeadquarters().deviceid(), kOtherMachine);
}

} // namespace
