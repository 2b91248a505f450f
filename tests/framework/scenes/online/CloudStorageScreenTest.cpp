// The cloud save against the game's own server, started for each test: upload, what the server
// keeps, the download on a second documents folder, the count-down, and every failure told.
#include "framework/online/net/NetworkSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/RecordFile.h"
#include "framework/scenes/online/CloudRecordDownload.h"
#include "framework/scenes/online/SceneCloudStorage.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/online/OnlineMachine.h"
#include "tests/server/process/ProtocolClient.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace Protocol = Varnel::Protobuf;

// The gold of the corps a headquarters file holds; -1 when it does not read.
int GoldInFile(const std::string& path)
{
    Game::ProtoBuf::HeadquarterArgs record;
    // A file that is missing or damaged gives -1, which no test here expects as gold, so it cannot
    // pass for a kept save.
    if (RecordFile::Read(path, record) != RecordFile::ReadResult::Ok)
        return -1;
    return record.corps().money();
}

// The server runs only once a test calls StartServer, so a test can choose its options or do
// without one. The two folders stand for two installations with separate saves. The ASSERT macros
// in these helpers leave only the helper, not the test that called it.
class CloudStorageScreen : public testing::Test {
protected:
    void StartServer(const std::vector<std::string>& options = {}) { ASSERT_TRUE(m_server.Start(options)) << m_server.Log(); }

    // Opens the screen and waits for the server's account of its copy.
    static void OpenAndWait(COnlineMachine& machine)
    {
        machine.Open("SceneCloudStorage");
        // The wait also ends when the screen closes itself, so an unreachable server shows up in
        // the next check instead of as a wait that runs out.
        ASSERT_TRUE(machine.FramesUntil([&] { return machine.Shown("gbox_main") || machine.TopName() != "SceneCloudStorage"; }));
        ASSERT_EQ(machine.TopName(), "SceneCloudStorage");
    }

    // Uploads the corps with the gold and medals from the first folder.
    void UploadFromFirstFolder(int gold, int medals)
    {
        // The machine is local, so it is gone before the test opens another one.
        COnlineMachine machine(m_first.Path(), COnlineMachine::For(m_server));
        ASSERT_TRUE(machine.Corps().SetGold(gold));
        ASSERT_TRUE(machine.Corps().SetMedal(medals));
        OpenAndWait(machine);
        machine.Click("btn_save");
        machine.Confirm();
        // Either outcome ends the wait, and the empty message then tells success from failure. The
        // helper expects a server without a copy: once there is one, gbox_info is shown on opening
        // and the wait would prove nothing.
        ASSERT_TRUE(machine.FramesUntil([&] { return machine.Shown("gbox_info") || !machine.MessageShown().empty(); }));
        ASSERT_EQ(machine.MessageShown(), "");
    }

    CServerProcess m_server;
    TempDirectory m_first;
    TempDirectory m_second;
};

TEST_F(CloudStorageScreen, AnUploadIsShownAndASecondDocumentsFolderDownloadsIt)
{
    StartServer();
    {
        COnlineMachine machine(m_first.Path(), COnlineMachine::For(m_server));
        OpenAndWait(machine);
        EXPECT_TRUE(machine.Shown("gbox_none"));
        EXPECT_FALSE(machine.Shown("gbox_info"));
        EXPECT_TRUE(machine.Enabled("btn_save"));
        EXPECT_FALSE(machine.Enabled("btn_load")) << "nothing to download yet";
    }
    UploadFromFirstFolder(4321, 765);
    {
        // The server keeps the copy under the device's identity, which the second folder shares.
        COnlineMachine machine(m_second.Path(), COnlineMachine::For(m_server));
        // The second folder starts a new game, so the 4321 seen later can only have come from the
        // server.
        ASSERT_EQ(machine.Corps().GetGold(), CCorps::START_GOLD);
        OpenAndWait(machine);
        ASSERT_TRUE(machine.Shown("gbox_info"));
        EXPECT_EQ(machine.TextOf("lbl_money"), "4321");
        EXPECT_EQ(machine.TextOf("lbl_medal"), "765");
        // Date and time depend on when the upload ran, so only their form is checked; regex_match
        // must fit the whole text.
        EXPECT_TRUE(std::regex_match(machine.TextOf("lbl_date"), std::regex(R"(\d{4}-\d\d-\d\d)")));
        EXPECT_TRUE(std::regex_match(machine.TextOf("lbl_time"), std::regex(R"(\d\d:\d\d)")));
        EXPECT_TRUE(machine.Enabled("btn_load"));
        EXPECT_FALSE(machine.Shown("lbl_loadCD"));

        machine.Click("btn_load");
        machine.Confirm();
        // A message ends the wait as well, so a failed download is reported by the next check with
        // its text.
        ASSERT_TRUE(machine.FramesUntil([&] { return machine.Corps().GetGold() == 4321 || !machine.MessageShown().empty(); }));
        EXPECT_EQ(machine.MessageShown(), "");
        EXPECT_EQ(machine.Corps().GetMedal(), 765);
        EXPECT_TRUE(machine.Kernel().IsLoading()) << "the game starts again through the logo screen";
        // Both files are read from disk: the save must hold the downloaded 4321, and the other
        // file the starting gold this folder had before.
        EXPECT_EQ(GoldInFile(m_second.File(CEntityHeadquarters::SAVE_FILE)), 4321) << "the download is kept";
        EXPECT_EQ(GoldInFile(m_second.File(CEntityHeadquarters::OTHER_FILE)), CCorps::START_GOLD)
            << "the headquarters it replaced is copied aside";
    }
}

TEST_F(CloudStorageScreen, TheDownloadCountsDownItsCoolDownAndIsHeldUntilItEnds)
{
    // 125 seconds is 2:05, which the first check of the count-down below relies on.
    StartServer({"--load-cooldown", "125"});
    UploadFromFirstFolder(2000, 10);
    COnlineMachine machine(m_second.Path(), COnlineMachine::For(m_server));
    OpenAndWait(machine);
    machine.Click("btn_load");
    machine.Confirm();
    ASSERT_TRUE(machine.FramesUntil([&] { return machine.Kernel().IsLoading(); }));
    // A download restarts the game, so the screen can be opened again only after loading has
    // ended.
    while (machine.Kernel().IsLoading())
        machine.Frame(0.1f);

    OpenAndWait(machine);
    auto* screen = dynamic_cast<CSceneCloudStorage*>(machine.Kernel().GetTopScene());
    ASSERT_NE(screen, nullptr);
    // The server counts from its own clock: a second may have passed since the download.
    EXPECT_TRUE(std::regex_match(machine.TextOf("lbl_loadCD"), std::regex("02:0[0-5]"))) << machine.TextOf("lbl_loadCD");
    EXPECT_TRUE(machine.Shown("lbl_loadCD"));
    EXPECT_FALSE(machine.Enabled("btn_load"));

    // The end of the wait is taken from the screen, since its exact second depends on when the
    // server handled the download.
    const int64_t allowedAt = screen->GetLoadAllowedAt();
    // Moving the kernel's server time replaces waiting: 61 seconds before the end must read as one
    // minute and one second, 01:01.
    machine.Kernel().SetServerTime(allowedAt - 61);
    machine.Frame();
    EXPECT_EQ(machine.TextOf("lbl_loadCD"), "01:01");
    EXPECT_FALSE(machine.Enabled("btn_load"));
    // At exactly the allowed second nothing is left to wait, so the button is already free.
    machine.Kernel().SetServerTime(allowedAt);
    machine.Frame();
    EXPECT_FALSE(machine.Shown("lbl_loadCD"));
    EXPECT_TRUE(machine.Enabled("btn_load"));
}

TEST_F(CloudStorageScreen, AFailedUploadIsToldAndAFailedDownloadChangesNothing)
{
    // Each fault is used up by one request: the first upload fails and the second goes through,
    // and the same holds for the first download.
    StartServer({"--test-fault", "SaveRecord:status=500x1", "--test-fault", "LoadRecord:status=500x1"});
    COnlineMachine machine(m_first.Path(), COnlineMachine::For(m_server));
    OpenAndWait(machine);
    machine.Click("btn_save");
    machine.Confirm();
    // A failed request first brings up the retry question; the screen tells of the failure only
    // after that is cancelled.
    ASSERT_TRUE(machine.FramesUntil([&] { return machine.Kernel().FindScene("SceneRetryConn") != nullptr; }));
    machine.Click("btn_cancel");
    ASSERT_TRUE(machine.FramesUntil([&] { return !machine.MessageShown().empty(); }));
    EXPECT_EQ(machine.MessageShown(), COnlineMachine::Localised("cloud_upload_failed"));
    // The notice has to be answered first, or its text would still be there when the later waits
    // look for a message.
    machine.Confirm();

    // Now kept, so there is something to download; the download then fails on its way.
    machine.Click("btn_save");
    machine.Confirm();
    ASSERT_TRUE(machine.FramesUntil([&] { return machine.Shown("gbox_info"); }));
    // The copy on the server was made before this change, so gold of 1234 after the failure shows
    // that nothing of the copy was applied.
    ASSERT_TRUE(machine.Corps().SetGold(1234));
    machine.Click("btn_load");
    machine.Confirm();
    ASSERT_TRUE(machine.FramesUntil([&] { return machine.Kernel().FindScene("SceneRetryConn") != nullptr; }));
    machine.Click("btn_cancel");
    ASSERT_TRUE(machine.FramesUntil([&] { return !machine.MessageShown().empty(); }));
    EXPECT_EQ(machine.MessageShown(), COnlineMachine::Localised("cloud_download_failed"));
    EXPECT_EQ(machine.Corps().GetGold(), 1234);
    EXPECT_FALSE(machine.Kernel().IsLoading());
}

TEST_F(CloudStorageScreen, ARecordThatDoesNotReadIsNotDownloaded)
{
    StartServer();
    {
        // Another program kept bytes under this device that are no corps.
        CProtocolClient device(m_server.Port(), m_server.CertificateFile(), "machine-device");
        Protocol::SaveRecordArgs args;
        args.set_player(std::string("\xff\xff\xff\x0f", 4));
        args.set_progress("not a progress record");
        // Without a version in it this does not trigger the update notice, so the download goes
        // ahead and fails on the player bytes.
        args.set_extra("{}");
        // The server accepts the record as it is, so the refusal checked below has to come from
        // the game.
        ASSERT_EQ(device.Send(Protocol::SaveRecord, args.SerializeAsString()).status, 200);
    }
    COnlineMachine machine(m_first.Path(), COnlineMachine::For(m_server));
    ASSERT_TRUE(machine.Corps().SetGold(777));
    OpenAndWait(machine);
    machine.Click("btn_load");
    machine.Confirm();
    ASSERT_TRUE(machine.FramesUntil([&] { return !machine.MessageShown().empty(); }));
    EXPECT_EQ(machine.MessageShown(), COnlineMachine::Localised("cloud_download_failed"));
    EXPECT_EQ(machine.Corps().GetGold(), 777);
    EXPECT_FALSE(machine.Kernel().IsLoading());
    // The copy aside belongs to a replaced headquarters; its absence shows that the refusal came
    // before anything was replaced.
    EXPECT_FALSE(std::filesystem::exists(m_first.File(CEntityHeadquarters::OTHER_FILE)));
}

TEST_F(CloudStorageScreen, ANewerCopyIsNotDownloaded)
{
    StartServer();
    {
        CProtocolClient device(m_server.Port(), m_server.CertificateFile(), "machine-device");
        Protocol::SaveRecordArgs args;
        args.set_player("");
        args.set_progress("");
        // The version alone decides here. The player and progress parts can stay empty, because
        // the copy is never fetched.
        args.set_extra(R"({"Money":5,"Version":3})");
        ASSERT_EQ(device.Send(Protocol::SaveRecord, args.SerializeAsString()).status, 200);
    }
    COnlineMachine machine(m_first.Path(), COnlineMachine::For(m_server));
    OpenAndWait(machine);
    machine.Click("btn_load");
    // The message is there right after the click, with no wait for a reply: the version came with
    // the account of the copy the screen already had.
    EXPECT_EQ(machine.MessageShown(), COnlineMachine::Localised("update_desc"));
    machine.Confirm();
    // One more frame gives a request that was wrongly queued the chance to show.
    machine.Frame();
    EXPECT_EQ(machine.TopName(), "SceneCloudStorage") << "nothing was asked of the server";
    EXPECT_FALSE(machine.Network().IsSending());
}

TEST_F(CloudStorageScreen, WithoutAServerTheScreenSaysSoAndCloses)
{
    TempDirectory documents;
    COnlineMachine::Setup setup;
    COnlineMachine machine(documents.Path(), setup);
    // The main menu is opened first so that there is a screen to come back to when the cloud
    // screen closes.
    machine.Open("SceneMain");
    machine.Open("SceneCloudStorage");
    ASSERT_TRUE(machine.FramesUntil([&] { return !machine.MessageShown().empty(); }));
    EXPECT_EQ(machine.MessageShown(), COnlineMachine::Localised("cloud_unreachable"));
    // The screen is already gone while the notice is still up, so answering it must not close the
    // menu as well.
    EXPECT_EQ(machine.Kernel().FindScene("SceneCloudStorage"), nullptr);
    machine.Confirm();
    EXPECT_EQ(machine.TopName(), "SceneMain") << "the notice's answer leaves the menu as it was";
}

TEST_F(CloudStorageScreen, WithoutABoundAccountItOnlyAsksToSignIn)
{
    // The server does run, so the missing request can only be due to the missing account.
    StartServer();
    COnlineMachine::Setup setup = COnlineMachine::For(m_server);
    setup.account.clear();
    COnlineMachine machine(m_first.Path(), setup);
    machine.Open("SceneCloudStorage");
    // Nothing is expected to happen, so there is no condition to wait for; twenty frames give an
    // unwanted request time to appear.
    for (int frame = 0; frame < 20; ++frame)
        machine.Frame();
    EXPECT_TRUE(machine.Shown("gbox_needlogin"));
    EXPECT_EQ(machine.TextOf("lbl_needlogin"), COnlineMachine::Localised("needlogin_gamecenter"));
    EXPECT_FALSE(machine.Shown("gbox_wait"));
    EXPECT_FALSE(machine.Network().IsSending());
}

// A headquarters that cannot keep the download puts back what it had.
TEST_F(CloudStorageScreen, ADownloadThatCannotBeWrittenPutsTheHeadquartersBack)
{
    TempDirectory documents;
    // The game gets a folder inside the temporary one, so it can be removed while the outer
    // directory stays in place for its own clean-up.
    std::filesystem::create_directories(documents.File("gone"));
    COnlineMachine machine(documents.File("gone"), COnlineMachine::Setup{});
    ASSERT_TRUE(machine.Corps().SetGold(300));
    Game::ProtoBuf::CorpsArgs corps;
    corps.set_money(9000);
    // A message with nothing set still serialises to a readable record, so the write is the step
    // that fails and not the parsing.
    Game::ProtoBuf::ProgressArgs progress;
    // The folder goes away under the game: nothing can be written any more.
    std::filesystem::remove_all(documents.File("gone"));
    // The record is applied directly, without screen or server, which leaves the missing folder as
    // the one cause of failure.
    EXPECT_FALSE(ApplyCloudRecord(machine.Kernel(), corps.SerializeAsString(), progress.SerializeAsString()));
    EXPECT_EQ(machine.Corps().GetGold(), 300);
    // Gold of 300 would also be left by a record refused at the start; the log line shows that the
    // headquarters was replaced and then restored.
    EXPECT_TRUE(machine.log.Reported("put back"));
}

} // namespace
