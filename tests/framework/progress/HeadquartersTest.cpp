/*
 * Plays starts, saves and resets of the game against real files in a temporary documents folder. A
 * start loads the save or its twin, decides by device and account whose progress it is, and then
 * keeps it, waits for a sign-in, or puts it into the other file and begins a new corps. The
 * context's "CheckPassed" value tells whether that decision is settled. GameRun stands for one
 * start and the fixture for the device's folders, so several runs in one test share nothing but
 * the files. Load has to come before Save, which writes nothing until then.
 */
#include "framework/progress/EntityHeadquarters.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/TimerSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/battle/objects/General.h"
#include "framework/progress/RecordFile.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Game::ProtoBuf::HeadquarterArgs;

// The two ids differ only in their last group, so telling the devices apart takes a comparison of
// the whole id.
constexpr const char* kThisDevice = "7B1C2D3E-0000-4000-8000-00000000AAAA";
constexpr const char* kOtherDevice = "7B1C2D3E-0000-4000-8000-00000000BBBB";

// The kernel gets no system but the timer; GameRun adds the entities it needs by hand.
CKernelRegistration TimerOnly()
{
    CKernelRegistration registration;
    registration.AddSystem("TimerSystem", [] { return std::make_unique<CTimerSystem>(); });
    return registration;
}

// One start of the game on a device: a new corps, the progress stores and the headquarters,
// loading what the documents folder holds.
class GameRun {
public:
    // The corps is set up before the entities are added, since they are handed the context that
    // points to it.
    explicit GameRun(std::string device = kThisDevice) : m_device(std::move(device))
    {
        context.corps = &corps;
        corps.Init(&context, true);
        kernel.AddEntity("Progress", std::make_unique<CEntityProgress>(context));
        // The device id is read through a callback that captures this, so a GameRun must stay at
        // its address while the headquarters exists.
        headquarters = dynamic_cast<CEntityHeadquarters*>(kernel.AddEntity(
            "Headquarters", std::make_unique<CEntityHeadquarters>(context, [this] { return m_device; })));
    }
    // The entities have to go while all members still live. Members are destroyed in reverse
    // order, m_device first, and the headquarters' callback reads it.
    ~GameRun() { kernel.ReleaseAllEntities(); }

    // The constructor adds no entity of this name itself; it enters the kernel along with the two
    // that are added. It is looked up at each call because a reset replaces the stores.
    CEntityMedalLog& MedalLog() { return *dynamic_cast<CEntityMedalLog*>(kernel.GetEntity("MedalLog")); }
    CEntityProgress& Progress() { return *dynamic_cast<CEntityProgress*>(kernel.GetEntity("Progress")); }
    // The whole state as bytes, so that two runs can be compared without naming each store.
    std::string Record()
    {
        HeadquarterArgs record;
        headquarters->BuildArgs(record);
        return record.SerializeAsString();
    }

    CTestGameContext context{StandardTables()};
    CCorps corps;
    CKernel kernel{TimerOnly()};
    // Borrowed: the kernel owns the entity, and the pointer is void once the entities are
    // released.
    CEntityHeadquarters* headquarters = nullptr;

private:
    std::string m_device;
};

class HeadquartersTest : public ::testing::Test {
protected:
    HeadquartersTest()
    {
        // The file utilities are one instance for the whole process. Setting them in the
        // constructor has them ready before a test body creates its first GameRun.
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{bundle.Path(), documents.Path()}));
    }
    // Takes the instance away again, so that no later test works on folders that are gone.
    ~HeadquartersTest() override { rkFileUtils::SetInstance(nullptr); }

    std::string PathOf(const std::string& name) const { return documents.File(name); }
    // A save of that device with that gold, bound to the account when one is given.
    void WriteSave(const std::string& name, const std::string& device, int gold, const std::string& account = "")
    {
        HeadquarterArgs record;
        record.set_deviceid(device);
        record.set_userid(account);
        // The amount of gold serves as a label: reading it back with GoldIn tells which save a
        // file holds. The value is set to match because it decides between two other saves.
        record.mutable_corps()->set_money(gold);
        record.mutable_corps()->set_value(gold);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(RecordFile::Write(PathOf(name), record));
    }
    // The gold of the corps a file holds; -1 when it holds none that can be read.
    int GoldIn(const std::string& name) const
    {
        HeadquarterArgs record;
        // A missing file and a damaged one both give -1; a test that has to tell them apart counts
        // the files set aside as well.
        return RecordFile::Read(PathOf(name), record) == RecordFile::ReadResult::Ok ? record.corps().money() : -1;
    }
    // Lists the files whose names show that they were moved aside as damaged. A directory is
    // walked in no fixed order, so use the number of names, not their positions.
    std::vector<std::string> SetAside() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(documents.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    TempDirectory bundle;
    TempDirectory documents;
};

// What stands in a twin before the start-up load.
enum class Stands { Nothing, Mine, OtherAccount, OtherNoAccount, Garbage };

TEST_F(HeadquartersTest, StartUpFallsBackThroughTheTwinsAndNeverLosesAFile)
{
    // The gold tells which save won: 111 is this device's, 222 the other device's with an account,
    // 333 the other's without one, and START_GOLD a new corps. A checkPassed of 0 means the load
    // is still waiting for a sign-in.
    struct {
        const char* what = nullptr;
        Stands save{}, twin{};
        int gold = 0;
        int checkPassed = 0;
        // Gold of other.sav afterwards; -1 when none stands.
        int otherGold = 0;
        // Damaged files moved aside after the load, and after the save that follows it.
        int setAside = 0, keptAfterSave = 0;
    } const cases[] = {
        {"first start", Stands::Nothing, Stands::Nothing, CCorps::START_GOLD, 1, -1, 0, 0},
        {"this device's save", Stands::Mine, Stands::Nothing, 111, 1, -1, 0, 0},
        {"another device's save bound to an account waits for it", Stands::OtherAccount, Stands::Nothing, 222, 0, 222, 0,
         0},
        // Nothing is written at the load; the first save finds the damaged twin before writing it.
        {"another device's save and a damaged twin", Stands::OtherAccount, Stands::Garbage, 222, 0, 222, 0, 1},
        {"another device's save without an account: a new corps", Stands::OtherNoAccount, Stands::Nothing,
         CCorps::START_GOLD, 1, 333, 0, 0},
        {"a damaged save falls back on its twin", Stands::Garbage, Stands::Mine, 111, 1, -1, 1, 1},
        // The twin is healed from the save, but kept aside first: the rule of the save holds for both.
        {"a damaged twin is healed from the save", Stands::Mine, Stands::Garbage, 111, 1, -1, 1, 1},
        {"a missing save falls back on its twin", Stands::Nothing, Stands::Mine, 111, 1, -1, 0, 0},
        {"a damaged save and another device's twin", Stands::Garbage, Stands::OtherNoAccount, CCorps::START_GOLD, 1, 333,
         0, 1},
        {"both damaged: a new corps", Stands::Garbage, Stands::Garbage, CCorps::START_GOLD, 1, -1, 0, 2},
    };
    // Each case begins with an empty folder; a save or a set-aside file from the case before would
    // change what is loaded and counted.
    for (const auto& c : cases) {
        for (const auto& entry : std::filesystem::directory_iterator(documents.Path()))
            std::filesystem::remove(entry.path());
        const auto place = [&](const char* name, Stands stands) {
            switch (stands) {
            case Stands::Nothing:
                break;
            case Stands::Mine:
                WriteSave(name, kThisDevice, 111);
                break;
            case Stands::OtherAccount:
                WriteSave(name, kOtherDevice, 222, "account-7");
                break;
            case Stands::OtherNoAccount:
                WriteSave(name, kOtherDevice, 333);
                break;
            case Stands::Garbage:
                // The length 8 is needed because the text holds zero bytes, at the first of which
                // a plain C string would end. The file begins with a valid mark and version, so
                // the damage is found only further on.
                documents.Write(name, std::string("QORV\1\0\0\0", 8) + "garbage that is no save");
                break;
            }
        };
        place(CEntityHeadquarters::SAVE_FILE, c.save);
        place(CEntityHeadquarters::TWIN_FILE, c.twin);
        // Starts before the run, since the messages checked below are written during the load.
        LogCapture log;
        GameRun run;
        run.headquarters->Load();
        EXPECT_EQ(run.corps.GetGold(), c.gold) << c.what;
        EXPECT_EQ(run.context.QueryInt("CheckPassed"), c.checkPassed) << c.what;
        EXPECT_EQ(GoldIn(CEntityHeadquarters::OTHER_FILE), c.otherGold) << c.what;
        EXPECT_EQ(SetAside().size(), size_t(c.setAside)) << c.what;
        // Holds before any call to Save: when one twin is this device's, the load itself restores
        // the other from it.
        if (c.save == Stands::Mine || c.twin == Stands::Mine) {
            EXPECT_EQ(GoldIn(CEntityHeadquarters::SAVE_FILE), 111) << c.what << ": both twins hold the save";
            EXPECT_EQ(GoldIn(CEntityHeadquarters::TWIN_FILE), 111) << c.what << ": both twins hold the save";
        }
        if (c.save == Stands::Garbage && c.twin == Stands::Garbage) {
            EXPECT_TRUE(log.Reported("neither headquarter.sav nor headquarter.bak can be read")) << c.what;
        }
        if (c.save == Stands::OtherNoAccount) {
            EXPECT_TRUE(log.Reported("bound to no account")) << c.what;
        }

        // The next save writes both twins, and moves every damaged file it read aside first.
        EXPECT_TRUE(run.headquarters->Save()) << c.what;
        // With both files damaged the count goes from 0 to 2 here, because the load left them in
        // place and the save had to move them.
        EXPECT_EQ(SetAside().size(), size_t(c.keptAfterSave)) << c.what << ": every damaged file read is kept";
        EXPECT_EQ(GoldIn(CEntityHeadquarters::SAVE_FILE), c.gold) << c.what;
        EXPECT_EQ(GoldIn(CEntityHeadquarters::TWIN_FILE), c.gold) << c.what;
    }
}

TEST_F(HeadquartersTest, TheSameDeviceFindsItsProgressAgainAndAnotherStartsAfresh)
{
    std::string saved;
    {
        // The inner block ends this run before the next one begins, so the second can know of the
        // first only through the files.
        GameRun first;
        first.headquarters->Load();
        first.corps.AddGold(234);
        first.corps.GetItemBank()->AddItem(301, 2);
        first.corps.GetEquipmentBank()->AddEquipment(3);
        ASSERT_NE(first.corps.GetGeneralBank()->UnlockGeneral(4), nullptr);
        first.corps.GetEquipmentShop()->SetPurchasedCount(3, 2);
        // Only the purchase counts towards the recharge medals: product 1 stands for 100 of them,
        // and the 40 retrieved add nothing.
        first.MedalLog().AddLog(CEntityMedalLog::REASON_RETRIEVE, 40);
        first.MedalLog().AddLog(CEntityMedalLog::REASON_PURCHASE, 1);
        ASSERT_TRUE(first.headquarters->Save());
        saved = first.Record();
    }
    {
        GameRun second;
        second.headquarters->Load();
        EXPECT_EQ(second.corps.GetGold(), 1234);
        EXPECT_EQ(second.corps.GetMedal(), 600);
        EXPECT_EQ(second.MedalLog().GetRechargeMedals(false), 100);
        EXPECT_EQ(second.Record(), saved) << "every store and bank comes back as it was saved";
    }
    // The save names another device and was never bound to an account, so there is no sign-in to
    // wait for and the new corps starts at once.
    GameRun elsewhere(kOtherDevice);
    elsewhere.headquarters->Load();
    EXPECT_EQ(elsewhere.corps.GetGold(), CCorps::START_GOLD);
    EXPECT_EQ(GoldIn(CEntityHeadquarters::OTHER_FILE), 1234) << "the other device's progress is kept aside";
}

TEST_F(HeadquartersTest, AKillAtAnyStepOfASaveLosesNothing)
{
    WriteSave(CEntityHeadquarters::SAVE_FILE, kThisDevice, 100);
    WriteSave(CEntityHeadquarters::TWIN_FILE, kThisDevice, 100);
    HeadquarterArgs newer;
    newer.set_deviceid(kThisDevice);
    newer.mutable_corps()->set_money(200);
    // The complete bytes of the newer save. Their first half stands for a write that stopped
    // midway, which the envelope has to recognise as damaged.
    const std::string sealed = RecordFile::Seal(newer);
    const std::string cut = sealed.substr(0, sealed.size() / 2);
    const std::string save = CEntityHeadquarters::SAVE_FILE;
    const std::string twin = CEntityHeadquarters::TWIN_FILE;
    // Each step of a save of 200 over 100: the files as a kill there leaves them.
    struct {
        // The rename of the save is what makes 200 count. Until then the old 100 is loaded, even
        // beside a complete temporary file, which the load does not use. Afterwards 200 is loaded
        // whatever state the twin is in. If the save itself is cut short, the twin still supplies
        // 100.
        const char* what = nullptr;
        std::vector<std::pair<std::string, std::string>> files;
        int gold = 0;
    } const cases[] = {
        {"while the save's temporary file is written", {{save + ".tmp", cut}}, 100},
        {"after the save's temporary file is written", {{save + ".tmp", sealed}}, 100},
        {"after the save is renamed", {{save, sealed}}, 200},
        {"while the twin's temporary file is written", {{save, sealed}, {twin + ".tmp", cut}}, 200},
        {"a save cut short by the file system", {{save, cut}}, 100},
        {"a twin cut short by the file system", {{save, sealed}, {twin, cut}}, 200},
    };
    // Taken before the loop, because each run saves and so overwrites both files. The two were
    // written with the same contents, so one copy restores either.
    const std::string oldSave = ReadWholeFile(PathOf(save));
    for (const auto& c : cases) {
        documents.Write(save, oldSave);
        documents.Write(twin, oldSave);
        // Lays the files of this step over the old pair; a step that does not name the twin leaves
        // it at 100.
        for (const auto& [name, bytes] : c.files)
            documents.Write(name, bytes);
        GameRun run;
        run.headquarters->Load();
        EXPECT_EQ(run.corps.GetGold(), c.gold) << c.what;
        EXPECT_TRUE(run.headquarters->Save()) << c.what;
        EXPECT_EQ(GoldIn(save), c.gold) << c.what;
        EXPECT_EQ(GoldIn(twin), c.gold) << c.what;
        EXPECT_FALSE(std::filesystem::exists(PathOf(save + ".tmp"))) << c.what << ": the next save uses up what was left";
        EXPECT_FALSE(std::filesystem::exists(PathOf(twin + ".tmp"))) << c.what;
    }
}

TEST_F(HeadquartersTest, AnEnvelopeIsReadOnlyWhenEveryPartHolds)
{
    HeadquarterArgs record;
    record.set_deviceid(kThisDevice);
    const std::string good = RecordFile::Seal(record);
    // Shows that the payload directly follows the header and ends the file, so the last byte
    // changed below belongs to the payload.
    ASSERT_EQ(good.size(), RecordFile::HEADER_SIZE + record.ByteSizeLong());
    std::string lengthTooLarge = good;
    // This byte is part of the payload length; 0x7f here makes the length far greater than the
    // file.
    lengthTooLarge[11] = '\x7f';
    std::string flipped = good;
    // Flipping one bit keeps the size, so the length check passes and only the digest can notice.
    flipped.back() = char(flipped.back() ^ 1);
    std::string wrongVersion = good;
    wrongVersion[4] = 2;
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    struct {
        const char* what = nullptr;
        std::string bytes;
        const char* reason = nullptr;
    } const cases[] = {
        {"27 bytes", good.substr(0, 27), "shorter than its header"},
        {"a wrong mark", wrongMagic, "mark"},
        {"version 2", wrongVersion, "version 2"},
        {"a length beyond the file", lengthTooLarge, "names a payload"},
        {"a file longer than its length", good + "x", "names a payload"},
        {"a payload that fails its digest", flipped, "digest"},
    };
    // Each sample breaks one part and leaves the parts before it whole, so the reason has to name
    // that very part. Checking the result alone would not show which test refused it.
    for (const auto& c : cases) {
        HeadquarterArgs read;
        std::string reason;
        EXPECT_EQ(RecordFile::ReadBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), read, &reason),
                  RecordFile::ReadResult::Damaged)
            << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    HeadquarterArgs read;
    // The untouched bytes are accepted, which ties the refusals above to the single changes. The
    // reason argument may be left out.
    EXPECT_EQ(RecordFile::ReadBytes(reinterpret_cast<const uint8_t*>(good.data()), good.size(), read),
              RecordFile::ReadResult::Ok);
    EXPECT_EQ(read.deviceid(), kThisDevice);
    // Missing is a result of its own: on a first start there is no damaged file to move aside.
    EXPECT_EQ(RecordFile::Read(PathOf("absent.sav"), read), RecordFile::ReadResult::Missing);
}

TEST_F(HeadquartersTest, WithoutASignInASaveBoundToAnotherAccountGivesWay)
{
    WriteSave(CEntityHeadquarters::SAVE_FILE, kOtherDevice, 222, "account-7");
    GameRun run;
    run.headquarters->Load();
    // The load has taken in the other device's corps with its 222 gold, but the decision is still
    // open.
    ASSERT_EQ(run.context.QueryInt("CheckPassed"), 0);
    LogCapture log;
    // Settles the open decision against the save: the corps starts anew, while the waiting
    // progress stays in the other file.
    run.headquarters->SettleWithoutSignIn();
    EXPECT_EQ(run.context.QueryInt("CheckPassed"), 1) << "the start-up check settles";
    EXPECT_EQ(run.corps.GetGold(), CCorps::START_GOLD);
    EXPECT_EQ(GoldIn(CEntityHeadquarters::OTHER_FILE), 222);
    EXPECT_TRUE(log.Reported("no sign-in can confirm it"));
    // Until this save the file on disk still names the other device, and the next start would wait
    // again.
    EXPECT_TRUE(run.headquarters->Save());
    GameRun next;
    next.headquarters->Load();
    EXPECT_EQ(next.context.QueryInt("CheckPassed"), 1) << "the next start finds this device's save";
    EXPECT_TRUE(next.headquarters->GetAccount().userId.empty());
}

// The start-up check waits for a sign-in only so long: a sign-in that never reports would hold the
// logo screen for ever.
TEST_F(HeadquartersTest, AnotherDevicesSaveWaitsABoundedTimeForASignIn)
{
    constexpr float kWait = 5.0f;
    const struct {
        const char* what = nullptr;
        const char* savedOn = nullptr;
        float wait = 0;
        bool signsIn = false;
        bool kept = false;
    } cases[] = {
        {"no sign-in within the wait", kOtherDevice, kWait, false, false},
        {"a sign-in accepts the save during the wait", kOtherDevice, kWait, true, true},
        {"no sign-in to wait for", kOtherDevice, 0.0f, false, false},
        {"this device's save", kThisDevice, kWait, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSave(CEntityHeadquarters::SAVE_FILE, c.savedOn, 222, "account-7");
        GameRun run;
        run.headquarters->Load();
        // Worked out before AwaitSignIn, because a wait of 0 settles the check within that call
        // and the value would read 1 afterwards.
        const bool waits = run.context.QueryInt("CheckPassed") == 0 && c.wait > 0;
        LogCapture log;
        run.headquarters->AwaitSignIn(c.wait);
        if (waits) {
            // 4.9 of the 5 seconds: the save is still held and nothing has been decided.
            run.headquarters->Update(nullptr, c.wait - 0.1f);
            EXPECT_EQ(run.context.QueryInt("CheckPassed"), 0);
            EXPECT_EQ(run.corps.GetGold(), 222);
            // Stands in for a sign-in that accepts the save. The update below brings the total to
            // 5.1 seconds, past the limit, and must leave the accepted save alone.
            if (c.signsIn)
                run.context.SetInt("CheckPassed", 1);
            run.headquarters->Update(nullptr, 0.2f);
        }
        EXPECT_EQ(run.context.QueryInt("CheckPassed"), 1);
        // Long after the decision a further update must not end the wait a second time and replace
        // the corps.
        run.headquarters->Update(nullptr, 10.0f);
        EXPECT_EQ(run.corps.GetGold(), c.kept ? 222 : CCorps::START_GOLD);
        EXPECT_EQ(run.headquarters->GetAccount().userId, c.kept ? "account-7" : "");
        // The message belongs to a wait that ran out. It must be absent when a sign-in came, when
        // there was no time to wait, and when the save was this device's own.
        EXPECT_EQ(log.Reported("no sign-in reported within 5 s"), waits && !c.signsIn);
    }
}

TEST_F(HeadquartersTest, OtherSaveKeepsTheCorpsOfGreatestValue)
{
    GameRun run;
    run.headquarters->Load();
    // Value and gold are set alike: the value decides whether the record is stored, and the gold
    // shows which one was.
    const auto offer = [&](int value) {
        HeadquarterArgs record;
        record.mutable_corps()->set_value(value);
        record.mutable_corps()->set_money(value);
        run.headquarters->SaveOtherFile(record);
    };
    offer(50);
    offer(40);
    EXPECT_EQ(GoldIn(CEntityHeadquarters::OTHER_FILE), 50) << "a lower value gives way";
    offer(50);
    offer(60);
    EXPECT_EQ(GoldIn(CEntityHeadquarters::OTHER_FILE), 60);
    // A file that cannot be read has no value to compare with, so even an offer of 1 is stored in
    // its place.
    documents.Write(CEntityHeadquarters::OTHER_FILE, "damaged");
    offer(1);
    EXPECT_EQ(GoldIn(CEntityHeadquarters::OTHER_FILE), 1) << "a damaged file is replaced";
    EXPECT_EQ(SetAside().size(), 1u) << "after it was moved aside";
}

TEST_F(HeadquartersTest, ResetStartsANewCorpsAndKeepsACopyWhenAsked)
{
    GameRun run;
    // A run that has not loaded holds only a fresh corps; writing it would put that over progress
    // not yet read.
    EXPECT_TRUE(run.headquarters->Save()) << "before the load a save does nothing, which is no failure";
    EXPECT_EQ(GoldIn(CEntityHeadquarters::SAVE_FILE), -1) << "nothing is saved before the load";
    run.headquarters->Load();
    run.corps.AddGold(500);
    run.corps.AddMedal(10, 1);
    run.MedalLog().AddLog(CEntityMedalLog::REASON_GRANT, 5);
    // The argument asks for the copy: 1000 gold at the start and 500 added make the 1500 found in
    // the other file.
    run.headquarters->Reset(true);
    EXPECT_EQ(run.corps.GetGold(), CCorps::START_GOLD);
    // MedalLog() looks the entity up again after the reset; a reference kept from before would not
    // show the new store.
    EXPECT_TRUE(run.MedalLog().GetEntries().empty()) << "the stores are new";
    EXPECT_EQ(run.Progress().GetTutorialIndex(), 1);
    EXPECT_EQ(GoldIn(CEntityHeadquarters::OTHER_FILE), 1500);
    EXPECT_EQ(GoldIn(CEntityHeadquarters::SAVE_FILE), -1) << "a reset writes no save";
}

// A record that passes its digest can still name what the settings no longer hold, or figures no
// game writes: the load drops or clamps them, logs them, and the corps stays usable.
TEST_F(HeadquartersTest, EveryValueOfASealedRecordIsChecked)
{
    HeadquarterArgs record;
    record.set_deviceid(kThisDevice);
    Game::ProtoBuf::CorpsArgs& corps = *record.mutable_corps();
    corps.set_money(-5);
    corps.set_medal(-7);
    corps.set_exp(-1);
    corps.add_items()->set_id(9999);
    corps.mutable_items(0)->set_count(3);
    // Equipment 77 is unknown to the settings and 3 is known, so one piece is left after the load.
    corps.add_equipments(77);
    corps.add_equipments(3);
    Game::ProtoBuf::GeneralArgs* unknown = corps.add_generals();
    unknown->set_id(555);
    Game::ProtoBuf::GeneralArgs* badRank = corps.add_generals();
    // General 4 himself is known, but rank 99 is not, and he is dropped whole instead of being
    // given another rank. Together with 555 that leaves general 1 alone.
    badRank->set_id(4);
    badRank->set_militaryrank(99);
    Game::ProtoBuf::GeneralArgs* tooMuch = corps.add_generals();
    tooMuch->set_id(1);
    tooMuch->set_nobilityrank(1);
    tooMuch->set_exp(-3);
    // One entry more than a general has slots; the surplus is reported and he is still loaded.
    for (int slot = 0; slot < 4; ++slot)
        tooMuch->add_equipments(-1);
    record.mutable_corps()->add_princesses()->set_id(11);
    record.mutable_corps()->mutable_princesses(0)->set_exp(-9);
    corps.mutable_equipmentshop()->add_ids(4242);
    Game::ProtoBuf::EquipmentArgs* bought = corps.mutable_equipmentshop()->add_purchasedequipments();
    // The piece is a known one and just its count is impossible, so the count is read as 0.
    bought->set_id(3);
    bought->set_count(-2);
    Game::ProtoBuf::MedalLogArgs* log = record.mutable_progress()->add_medallogs();
    log->set_reason(Game::ProtoBuf::MedalReason_Retrieve);
    // The reason is valid but the figure is not; the entry is left out of the log altogether.
    log->set_data(-100);
    ASSERT_TRUE(RecordFile::Write(PathOf(CEntityHeadquarters::SAVE_FILE), record));

    LogCapture capture;
    GameRun run;
    run.headquarters->Load();
    // A negative amount becomes 0, not the amount a new corps starts with.
    EXPECT_EQ(run.corps.GetGold(), 0);
    EXPECT_EQ(run.corps.GetMedal(), 0);
    EXPECT_EQ(run.corps.GetExp(), 0);
    EXPECT_EQ(run.corps.GetItemBank()->GetItemCount(9999), 0);
    EXPECT_EQ(run.corps.GetEquipmentBank()->GetNumEquipments(), 1);
    ASSERT_EQ(run.corps.GetGeneralBank()->GetGeneralCount(), 1) << "only the general the settings know";
    EXPECT_EQ(run.corps.GetGeneralBank()->GetGenerals().front()->GetExp(), 0);
    // The record names princess 11 by id, while the bank is asked for her by group; she is kept,
    // with her experience raised to 0.
    EXPECT_EQ(run.corps.GetPrincessBank()->FindPrincessByGroup(1)->exp, 0);
    EXPECT_EQ(run.corps.GetEquipmentShop()->GetCommodityCount(), 0);
    EXPECT_EQ(run.corps.GetEquipmentShop()->GetPurchasedCount(3), 0);
    EXPECT_TRUE(run.MedalLog().GetEntries().empty());
    for (const char* reported : {"gold -5", "medals -7", "item 9999", "equipment 77", "general 555", "military rank 99",
                                 "ware 4242", "bought count -2", "figure -100", "experience -3",
                                 "experience -9", "4 equipment entries for 3 slots"})
        EXPECT_TRUE(capture.Reported(reported)) << reported;
}

// A figure that passes the digest but no game writes is read into its range, and each correction
// is logged; a figure in range is read as it is, without a word.
TEST_F(HeadquartersTest, OutOfRangeFiguresOfASealedRecordAreCorrectedAndLogged)
{
    // Each case sets one figure in the record and reads it back from the corps. The lambdas
    // capture nothing, so they convert to plain function pointers. A null logged text marks a
    // figure in range, for which no correction may be reported.
    const struct {
        const char* what = nullptr;
        void (*set)(Game::ProtoBuf::CorpsArgs& corps) = nullptr;
        int (*read)(const CCorps& corps) = nullptr;
        int expected = 0;
        const char* logged = nullptr;
    } cases[] = {
        {"the highest level", [](auto& c) { c.set_level(2147483647); }, [](const CCorps& c) { return c.GetLevel(); },
         CCorps::MAX_LEVEL, "level 2147483647 is read as 99"},
        {"a negative level", [](auto& c) { c.set_level(-4); }, [](const CCorps& c) { return c.GetLevel(); }, 1,
         "level -4 is read as 1"},
        {"a level in range", [](auto& c) { c.set_level(7); }, [](const CCorps& c) { return c.GetLevel(); }, 7, nullptr},
        {"gold past the cap", [](auto& c) { c.set_money(5000000); }, [](const CCorps& c) { return c.GetGold(); },
         CCorps::MAX_CURRENCY, "gold 5000000 is read as 999999"},
        {"gold at the cap", [](auto& c) { c.set_money(999999); }, [](const CCorps& c) { return c.GetGold(); }, 999999,
         nullptr},
        {"medals past the cap", [](auto& c) { c.set_medal(2147483647); }, [](const CCorps& c) { return c.GetMedal(); },
         CCorps::MAX_CURRENCY, "medals 2147483647 is read as 999999"},
        {"roses past their limit",
         [](auto& c) {
             // Item 201 has a limit of 99, so a million of them is cut to that, not to the cap on
             // gold and medals.
             c.add_items()->set_id(201);
             c.mutable_items(0)->set_count(1000000);
         },
         [](const CCorps& c) { return c.GetItemBank()->GetItemCount(201); }, 99,
         "count of item 201 1000000 is read as 99"},
    };
    for (const auto& c : cases) {
        HeadquarterArgs record;
        // Without this id the record would not count as this device's, and its figures would not
        // reach the corps. The twin left by the case before does no harm, as a readable save is
        // taken first.
        record.set_deviceid(kThisDevice);
        c.set(*record.mutable_corps());
        ASSERT_TRUE(RecordFile::Write(PathOf(CEntityHeadquarters::SAVE_FILE), record));
        LogCapture capture;
        GameRun run;
        run.headquarters->Load();
        EXPECT_EQ(c.read(run.corps), c.expected) << c.what;
        if (c.logged)
            EXPECT_TRUE(capture.Reported(c.logged)) << c.what;
        else
            EXPECT_FALSE(capture.Reported("is read as")) << c.what;
    }
}

// The country the start-up load ends with (the device's, or the save's when it names one) decides
// the server; only "CN", exactly, and only when a second server is set.
TEST_F(HeadquartersTest, TheStartUpLoadSwitchesTheServerForItsCountry)
{
    // The save's country goes before the device's. With "CN" on the device and "NZ" in the save
    // the load ends with "NZ" and stays on the first server; the other way round it switches.
    const struct {
        const char* what = nullptr;
        const char* deviceCountry = nullptr;
        const char* savedCountry = nullptr; // null: no save
        const char* secondUrl = nullptr;
        bool switched = false;
    } cases[] = {
        {"a device of the country, no save", "CN", nullptr, "https://second.example/", true},
        {"a save of the country on another country's device", "NZ", "CN", "https://second.example/", true},
        {"a save of another country on a device of the country", "CN", "NZ", "https://second.example/", false},
        {"no second server set", "CN", "CN", "", false},
        {"the country in small letters", "cn", nullptr, "https://second.example/", false},
        {"another country", "NZ", nullptr, "https://second.example/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A load writes this device's save back to both files, so a country from the case before
        // would return through the twin if only the save were removed.
        std::filesystem::remove(PathOf(CEntityHeadquarters::SAVE_FILE));
        std::filesystem::remove(PathOf(CEntityHeadquarters::TWIN_FILE));
        if (c.savedCountry) {
            HeadquarterArgs record;
            record.set_deviceid(kThisDevice);
            record.set_localecountrycode(c.savedCountry);
            ASSERT_TRUE(RecordFile::Write(PathOf(CEntityHeadquarters::SAVE_FILE), record));
        }
        GameRun run;
        // The context's settings and the second server have to be in place before Load, because
        // the server is chosen during it.
        run.context.SetString("CountryCode", c.deviceCountry);
        run.context.SetString("CURL", "https://first.example/");
        run.context.SetString("FPrint", "");
        run.headquarters->SetSecondServer({c.secondUrl, "AB CD"});
        run.headquarters->Load();
        // Both settings change together or not at all: an address from one server beside the
        // FPrint of the other would be a mixed state.
        EXPECT_EQ(run.context.QueryString("CURL"), c.switched ? c.secondUrl : "https://first.example/");
        EXPECT_EQ(run.context.QueryString("FPrint"), c.switched ? "AB CD" : "");
    }
}

} // namespace
