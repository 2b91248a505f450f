// The migration of a save made on another device, against the game's own server.
#include "framework/game/Game.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/RecordFile.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/online/OnlineMachine.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The server belongs to the whole test, while StartOn replaces the folder and the machine. One
// test can thus play several devices against a server that remembers what the earlier ones did.
class MigrationScreen : public testing::Test {
protected:
    // A machine of the device whose loaded save was written by "old-device" for an account, and
    // still waits to be accepted.
    void StartOn(const std::string& device)
    {
        // The old machine must go before its folder is deleted and before the next machine is
        // built. Assigning over it would construct the new one first, and the old one's destructor
        // would then clear the process-wide file layer that the new one had just set.
        m_machine.reset();
        m_documents = std::make_unique<TempDirectory>();
        m_machine = std::make_unique<COnlineMachine>(m_documents->Path(), COnlineMachine::For(m_server, device));
        Game::ProtoBuf::HeadquarterArgs foreign;
        foreign.set_deviceid("old-device");
        foreign.set_userid("old-account");
        // An amount unlike the starting gold, so a test can tell a save that was kept from a fresh
        // one.
        foreign.mutable_corps()->set_money(4444);
        ASSERT_TRUE(RecordFile::Write(m_documents->File(CEntityHeadquarters::SAVE_FILE), foreign));
        // As the start-up load does before it judges the save.
        m_machine->Kernel().SetInt("CheckPassed", 0);
        // The save names "old-device", which is not the id this machine was given, so loading
        // reports another device's save. CheckPassed must stay 0 after it, because the tests take
        // a 1 as the sign that the save was accepted.
        ASSERT_EQ(Headquarters().LoadFile(CEntityHeadquarters::SAVE_FILE), CEntityHeadquarters::LOAD_OTHER_DEVICE);
        ASSERT_EQ(m_machine->Kernel().QueryInt("CheckPassed"), 0);
        m_machine->Open("SceneMigration");
    }

    CEntityHeadquarters& Headquarters() { return *CGame(m_machine->Kernel()).GetHeadquarters(); }

    // Reads the file on disk, not the loaded headquarters, so it shows that the change of device
    // was really saved.
    std::string DeviceOfSave() const
    {
        Game::ProtoBuf::HeadquarterArgs record;
        EXPECT_EQ(RecordFile::Read(m_documents->File(CEntityHeadquarters::SAVE_FILE), record), RecordFile::ReadResult::Ok);
        return record.deviceid();
    }

    CServerProcess m_server;
    std::unique_ptr<TempDirectory> m_documents;
    std::unique_ptr<COnlineMachine> m_machine;
};

// The same foreign save is offered twice to one server. The first device takes it over with its
// 4444 gold; the third device then brings an identical copy and must be refused, with CheckPassed
// still 0.
TEST_F(MigrationScreen, AMovedSaveBecomesThisDevicesAndCannotBeMovedAgainElsewhere)
{
    ASSERT_TRUE(m_server.Start()) << m_server.Log();
    ASSERT_NO_FATAL_FAILURE(StartOn("new-device"));
    m_machine->Kernel().GetTopScene()->OnBack(&m_machine->Kernel());
    m_machine->Frame();
    EXPECT_EQ(m_machine->TopName(), "SceneMigration") << "the back key cannot leave it";

    m_machine->Click("btn_migrate");
    // The server answers in its own time, so the test runs frames until the save is accepted
    // before it looks at the file.
    ASSERT_TRUE(m_machine->FramesUntil([&] { return m_machine->Kernel().QueryInt("CheckPassed") == 1; }));
    EXPECT_EQ(DeviceOfSave(), "new-device");
    EXPECT_EQ(m_machine->Corps().GetGold(), 4444);
    EXPECT_EQ(m_machine->TopName(), "SceneMigration");

    ASSERT_NO_FATAL_FAILURE(StartOn("third-device"));
    m_machine->Click("btn_migrate");
    ASSERT_TRUE(m_machine->FramesUntil([&] { return !m_machine->MessageShown().empty(); }));
    EXPECT_EQ(m_machine->MessageShown(), COnlineMachine::Localised("migrate_error"));
    EXPECT_EQ(m_machine->Kernel().QueryInt("CheckPassed"), 0);
}

// Deleting asks first, and only the confirmation carries it out. The gold afterwards must be the
// starting amount, not the 4444 of the foreign save.
TEST_F(MigrationScreen, DeletingStartsAFreshHeadquartersAndCloses)
{
    ASSERT_TRUE(m_server.Start()) << m_server.Log();
    ASSERT_NO_FATAL_FAILURE(StartOn("new-device"));
    m_machine->Click("btn_delete");
    EXPECT_EQ(m_machine->MessageShown(), COnlineMachine::Localised("wanrning_delete_save"));
    m_machine->Confirm();
    m_machine->Frame();
    EXPECT_EQ(m_machine->Kernel().FindScene("SceneMigration"), nullptr);
    EXPECT_EQ(m_machine->Kernel().QueryInt("CheckPassed"), 1);
    EXPECT_EQ(m_machine->Corps().GetGold(), CCorps::START_GOLD);
}

// A default Setup has no server url, so the attempt must end in a message. The screen has to
// remain once that is confirmed, since the save is still undecided.
TEST(MigrationWithoutServer, TheScreenSaysTheServerCannotBeReachedAndStays)
{
    TempDirectory documents;
    COnlineMachine machine(documents.Path(), COnlineMachine::Setup{});
    machine.Open("SceneMigration");
    machine.Click("btn_migrate");
    ASSERT_TRUE(machine.FramesUntil([&] { return !machine.MessageShown().empty(); }));
    EXPECT_EQ(machine.MessageShown(), COnlineMachine::Localised("cloud_unreachable"));
    machine.Confirm();
    EXPECT_EQ(machine.TopName(), "SceneMigration");
}

} // namespace
