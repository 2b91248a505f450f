// The cloud save in a real window, by clicks, against the game's own server started for the run:
// the main menu's cloud button, an upload, then a download on a second documents folder.
#include "framework/progress/RecordFile.h"
#include "protobuf/Game.pb.h"
#include "tests/platform/linux/DesignClick.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace window_test;

// Design points (1440 x 900 in the 1280 x 800 window): the menu's cloud button (the fifth round
// button of six), the cloud screen's upload and download buttons, and the confirm button of a
// message box with two buttons.
constexpr DesignSpot kCloudButton{900, 828};
constexpr DesignSpot kUploadButton{695, 582};
constexpr DesignSpot kDownloadButton{845, 582};
constexpr DesignSpot kConfirmButton{825, 548};

// The identity both folders share: the account binding gives the second machine the first one's.
constexpr char kDevice[] = "6f1c2a9e-0b7d-4c55-9a1e-3d2b8c4f7a10";
constexpr int kUploadedGold = 31337;

class CloudSaveWindow : public WindowSmoke {
protected:
    // A returning player of the shared device with the gold, in the folder of the test's own; the
    // game binds the local player's profile to the save once it talks to the server.
    void PreparePlayer(const std::string& folder, int gold)
    {
        const std::string documents = m_folder.File(folder);
        m_folder.Write(folder + "/device.uuid", std::string(kDevice) + "\n");
        ASSERT_TRUE(PrepareReturningPlayer(HEXMARCH_BUNDLE_DIR, documents));
        const std::string save = documents + "/headquarter.sav";
        Game::ProtoBuf::HeadquarterArgs record;
        ASSERT_EQ(RecordFile::Read(save, record), RecordFile::ReadResult::Ok);
        ASSERT_EQ(record.deviceid(), kDevice);
        record.mutable_corps()->set_money(gold);
        ASSERT_TRUE(RecordFile::Write(save, record));
        ASSERT_TRUE(RecordFile::Write(documents + "/headquarter.bak", record));
    }

    // The cloud screen from the menu, once it has the server's answer.
    void OpenCloudSave(const char* answer)
    {
        ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
        ASSERT_TRUE(Settle(60, std::chrono::seconds(60)));
        ClickDesign(m_display, m_window, kCloudButton);
        ASSERT_NO_FATAL_FAILURE(WaitForLog(answer));
    }

    static int GoldInSave(const std::string& documents)
    {
        Game::ProtoBuf::HeadquarterArgs record;
        if (RecordFile::Read(documents + "/headquarter.sav", record) != RecordFile::ReadResult::Ok)
            return -1;
        return record.corps().money();
    }

    CServerProcess m_gameServer;
};

TEST_F(CloudSaveWindow, TheMenuUploadsTheHeadquartersAndASecondFolderDownloadsIt)
{
    ASSERT_TRUE(m_gameServer.Start()) << m_gameServer.Log();
    const ScopedEnvironment environment({"HEXMARCH_SERVER", "HEXMARCH_SERVER_CA"});
    ScopedEnvironment::Set("HEXMARCH_SERVER", m_gameServer.Url().c_str());
    ScopedEnvironment::Set("HEXMARCH_SERVER_CA", m_gameServer.CertificateFile().c_str());
    const std::string second = m_folder.File("second");
    ASSERT_NO_FATAL_FAILURE(PreparePlayer("documents", kUploadedGold));
    ASSERT_NO_FATAL_FAILURE(PreparePlayer("second", 10));

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(OpenCloudSave("cloud save: the server keeps no copy"));
    Shown(60, "cloud_none");
    ClickDesign(m_display, m_window, kUploadButton);
    Shown(30, "cloud_upload_ask");
    ClickDesign(m_display, m_window, kConfirmButton);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("cloud save: the server keeps a copy"));
    Shown(60, "cloud_uploaded");
    AskToClose(m_display, m_window);
    ExpectCleanExit();

    // The same player on the second machine.
    std::filesystem::copy_file(m_folder.File("documents/player.profile"), second + "/player.profile");
    ASSERT_NO_FATAL_FAILURE(StartGame({"--documents", second}));
    ASSERT_NO_FATAL_FAILURE(OpenCloudSave("cloud save: the server keeps a copy"));
    Shown(60, "cloud_second_folder");
    ClickDesign(m_display, m_window, kDownloadButton);
    Shown(30, "cloud_download_ask");
    ClickDesign(m_display, m_window, kConfirmButton);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("cloud save: downloaded"));
    EXPECT_EQ(GoldInSave(second), kUploadedGold);
    // The logo screen, then the menu again.
    Shown(300, "cloud_downloaded_menu");
    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

} // namespace
