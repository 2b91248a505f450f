// The game's start over another device's save: the sign-in of this desktop's game centre accepts
// the save for its own account or starts afresh, and a sign-in that never reports ends the wait
// of the logo screen after a bound.
#include "framework/game/GameProgress.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/RecordFile.h"
#include "platform/linux/services/LocalGameCentre.h"
#include "platform/linux/services/PlayerProfile.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/online/AccountGameKernel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kThisMachine = "7B1C2D3E-0000-4000-8000-00000000AAAA";
constexpr const char* kSavingMachine = "7B1C2D3E-0000-4000-8000-00000000BBBB";
constexpr const char* kSaveAccount = "L:0123456789abcdef0123456789ABCDEF";
constexpr const char* kOtherAccount = "L:fedcba9876543210fedcba9876543210";
constexpr const char* kNoProfile = "";
// Not an account but a marker that makes CentreWith write a profile file that cannot be read as a
// player.
constexpr const char* kDamagedProfile = "damaged";
// Must differ from CCorps::START_GOLD, or a kept save and a fresh start would look the same.
constexpr int kSavedGold = 4321;
// Turns seconds into frames for the wait below, so it has to match the time step of the machine's
// frames.
constexpr int kFramesPerSecond = 60;

// The account and gold are the same in every save. Just the device varies, which decides whether
// the save counts as foreign.
std::string SaveBytes(const char* device)
{
    Game::ProtoBuf::HeadquarterArgs save;
    save.set_deviceid(device);
    save.set_userid(kSaveAccount);
    save.set_username("Ann");
    save.mutable_corps()->set_money(kSavedGold);
    return RecordFile::Seal(save);
}

// The player's game centre over a profile folder of its own.
std::shared_ptr<CLocalGameCentre> CentreWith(const TempDirectory& folder, const std::string& profile)
{
    const std::string path = folder.File(PlayerProfile::kFileName);
    if (profile == kDamagedProfile) {
        folder.Write(PlayerProfile::kFileName, "id=not a player\n");
    } else if (profile != kNoProfile) {
        // EXPECT is used because an ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(PlayerProfile::Save(path, {profile, "Ann"}));
    }
    return std::make_shared<CLocalGameCentre>(path, folder.File(CLocalLeaderboards::kFileName));
}

TEST(SignInAtStartTest, AnotherDevicesSaveWaitsForTheSignInWhichAcceptsItOrStartsAfresh)
{
    // The moment at which CheckPassed turns from 0 to 1, which is what the logo screen waits for.
    enum class Settles { AtLoad, AtTheFirstFrame, AfterTheWait };
    const struct {
        const char* what = nullptr;
        const char* savedOn = nullptr;
        const char* profile = nullptr;
        Settles settles = Settles::AtLoad;
        bool kept = false;
    } cases[] = {
        {"the save's own account signs in", kSavingMachine, kSaveAccount, Settles::AtTheFirstFrame, true},
        {"another account signs in", kSavingMachine, kOtherAccount, Settles::AtTheFirstFrame, false},
        {"a first sign-in here makes a new profile", kSavingMachine, kNoProfile, Settles::AtTheFirstFrame, false},
        {"a damaged profile never signs in", kSavingMachine, kDamagedProfile, Settles::AfterTheWait, false},
        {"this device's own save needs no sign-in", kThisMachine, kDamagedProfile, Settles::AtLoad, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory profileFolder;
        // Declared before the machine so that messages from loading the save are captured as well.
        LogCapture log;
        AccountMachine machine(kThisMachine, {nullptr, CentreWith(profileFolder, c.profile),
                                             {{CEntityHeadquarters::SAVE_FILE, SaveBytes(c.savedOn)}}});
        const auto checkPassed = [&] { return machine.Kernel().QueryInt("CheckPassed"); };
        // The save is loaded while the machine is built, so this device's own save has already
        // passed before any frame is run.
        EXPECT_EQ(checkPassed(), c.settles == Settles::AtLoad ? 1 : 0);

        machine.Frames(1);
        EXPECT_EQ(checkPassed(), c.settles == Settles::AfterTheWait ? 0 : 1);
        if (c.settles == Settles::AfterTheWait) {
            EXPECT_EQ(machine.Corps().GetGold(), kSavedGold) << "the save stays while the sign-in may come";
            // With the bound of 5 seconds this is 300 frames. One has run already, so 270 more
            // make 271 and the wait must still hold; another 60 make 331, and it must be over.
            // Half a second of slack on either side keeps the test off the exact frame.
            const int waitFrames = static_cast<int>(CGameProgress::kSignInWaitSeconds) * kFramesPerSecond;
            machine.Frames(waitFrames - kFramesPerSecond / 2);
            EXPECT_EQ(checkPassed(), 0);
            machine.Frames(kFramesPerSecond);
            EXPECT_EQ(checkPassed(), 1) << "the logo screen waits no longer than the bound";
            EXPECT_TRUE(log.Reported("no sign-in reported within 5 s"));
        }

        // A save from this device is kept too, but it brings no other identity with it, so both
        // conditions are needed.
        const bool foreignKept = c.kept && std::string(c.savedOn) == kSavingMachine;
        EXPECT_EQ(machine.Corps().GetGold(), c.kept ? kSavedGold : CCorps::START_GOLD);
        EXPECT_EQ(machine.Headquarters().GetAccount().userId, c.kept ? kSaveAccount : "")
            << "a fresh headquarters is bound to no account";
        EXPECT_EQ(machine.device, foreignKept ? kSavingMachine : kThisMachine)
            << "an accepted save brings the identity it was written under";
        Game::ProtoBuf::HeadquarterArgs other;
        if (!c.kept) {
            // Starting afresh must not destroy the old save: it has to be readable under the other
            // file name with its gold intact.
            ASSERT_EQ(RecordFile::Read(machine.documents.File(CEntityHeadquarters::OTHER_FILE), other),
                      RecordFile::ReadResult::Ok);
            EXPECT_EQ(other.corps().money(), kSavedGold) << "the save given up is kept aside";
        }
    }
}

} // namespace
