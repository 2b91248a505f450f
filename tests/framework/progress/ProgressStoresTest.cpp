/*
 * Checks the progression entity and its medal log on a kernel with fixture tables. Adding a
 * CEntityProgress to the kernel also brings its stores in as entities, so a test can reach the
 * same store through the progression or by name from the kernel. Records are loaded into the
 * progression, and saving into an empty message shows what was kept. The medal log also pays into
 * the corps, which the fixture links to the context before it creates a progression.
 */
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityProgress.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/TimerSystem.h"
#include "framework/progress/Corps.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/fixture/TestGameContext.h"

#include <gtest/gtest.h>

namespace {

using Game::ProtoBuf::ProgressArgs;

class ProgressStoresTest : public ::testing::Test {
protected:
    ProgressStoresTest()
    {
        context.corps = &corps;
        corps.Init(&context, true);
        kernel.AddEntity("Progress", std::make_unique<CEntityProgress>(context));
    }
    // The destructor body runs before members are destroyed, so the entities go while context and
    // corps still exist.
    ~ProgressStoresTest() override { kernel.ReleaseAllEntities(); }

    // Static because it runs in the initializer of kernel, before the fixture object is fully
    // built.
    static CKernelRegistration Timers()
    {
        CKernelRegistration registration;
        registration.AddSystem("TimerSystem", [] { return std::make_unique<CTimerSystem>(); });
        return registration;
    }
    // Both accessors look the entity up on each call, so they follow a progression that was
    // replaced during a test. The cast result is dereferenced unchecked: call them only while the
    // entity is in the kernel.
    CEntityProgress& progress() { return *dynamic_cast<CEntityProgress*>(kernel.GetEntity("Progress")); }
    CEntityMedalLog& log() { return *dynamic_cast<CEntityMedalLog*>(kernel.GetEntity("MedalLog")); }

    // Declaration order matters: members are destroyed in reverse, so kernel goes first, then
    // corps, then context. A new member that entities use belongs above kernel.
    CTestGameContext context{StandardTables()};
    CCorps corps;
    CKernel kernel{Timers()};
};

TEST_F(ProgressStoresTest, TheStoresAreEntitiesAndComeBackFreshAfterAReset)
{
    ASSERT_NE(progress().GetStore("MedalLog"), nullptr);
    EXPECT_EQ(progress().GetStore("MedalLog"), dynamic_cast<IStore*>(kernel.GetEntity("MedalLog")));
    EXPECT_NE(kernel.GetEntity("Result"), nullptr);
    EXPECT_EQ(progress().GetTutorialIndex(), 1);

    // Two starting states differ here. Loading a record without a tutorial index leaves 0, which
    // also means finished, while construction and Reset give 1.
    progress().Load(ProgressArgs());
    EXPECT_EQ(progress().GetTutorialIndex(), 0) << "an empty record reads 0; only a new progress gives 1";
    log().AddLog(CEntityMedalLog::REASON_RETRIEVE, 10);
    progress().Reset();
    EXPECT_EQ(progress().GetTutorialIndex(), 1);
    EXPECT_TRUE(log().GetEntries().empty());
    // Advancing to 0 is accepted and stored as the index, so 0 is a valid target and not an error.
    EXPECT_TRUE(progress().AdvanceTutorial(0));
    EXPECT_EQ(progress().GetTutorialIndex(), 0);
    EXPECT_FALSE(progress().CheckTutorialCondition(12345, true)) << "a task without definition";
}

// The screens' tests replace the game's progression by their own in the same kernel.
TEST_F(ProgressStoresTest, AProgressionMadeAfterAnotherGoneStartsWithStoresOfItsOwn)
{
    // This entry must vanish with the first progression; the empty log checked further down proves
    // that the second one did not inherit it.
    log().AddLog(CEntityMedalLog::REASON_RETRIEVE, 10);
    ASSERT_EQ(kernel.ReleaseEntity("Progress"), 1);
    for (const CEntityProgress::StoreKind& kind : CEntityProgress::StoreKinds())
        EXPECT_EQ(kernel.GetEntity(kind.name), nullptr) << kind.name << " goes with its progression";

    kernel.AddEntity("Progress", std::make_unique<CEntityProgress>(context));
    // The lookup by name must lead to the new stores, not to leftovers of the released
    // progression.
    for (const CEntityProgress::StoreKind& kind : CEntityProgress::StoreKinds())
        EXPECT_EQ(progress().GetStore(kind.name), dynamic_cast<IStore*>(kernel.GetEntity(kind.name))) << kind.name;
    EXPECT_TRUE(log().GetEntries().empty());
    // Loading and saving through the replacement shows that it is wired to its own stores: the 30
    // retrieved medals arrive in the log and the row comes back out on Save.
    ProgressArgs record;
    record.set_tutorialindex(3);
    Game::ProtoBuf::MedalLogArgs* retrieved = record.add_medallogs();
    retrieved->set_reason(Game::ProtoBuf::MedalReason_Retrieve);
    retrieved->set_data(30);
    progress().Load(record);
    EXPECT_EQ(log().GetRechargeMedals(false), 30);
    ProgressArgs saved;
    progress().Save(saved);
    EXPECT_EQ(saved.tutorialindex(), 3);
    EXPECT_EQ(saved.medallogs_size(), 1);
}

TEST_F(ProgressStoresTest, TwoProgressionsAtOnceShareTheStoresUntilTheLastIsGone)
{
    // The second progression finds stores of the same names already in the kernel and uses them
    // instead of making others.
    kernel.AddEntity("SecondProgress", std::make_unique<CEntityProgress>(context));
    auto* second = dynamic_cast<CEntityProgress*>(kernel.GetEntity("SecondProgress"));
    ASSERT_NE(second, nullptr);
    for (const CEntityProgress::StoreKind& kind : CEntityProgress::StoreKinds())
        EXPECT_EQ(second->GetStore(kind.name), progress().GetStore(kind.name)) << kind.name;

    // Releasing the first owner must leave the shared stores in place, because the second still
    // uses them. Only the release of the last one, at the end of the test, removes them.
    ASSERT_EQ(kernel.ReleaseEntity("Progress"), 1);
    for (const CEntityProgress::StoreKind& kind : CEntityProgress::StoreKinds())
        EXPECT_EQ(second->GetStore(kind.name), dynamic_cast<IStore*>(kernel.GetEntity(kind.name))) << kind.name;
    ProgressArgs record;
    Game::ProtoBuf::MedalLogArgs* retrieved = record.add_medallogs();
    retrieved->set_reason(Game::ProtoBuf::MedalReason_Retrieve);
    retrieved->set_data(30);
    second->Load(record);
    EXPECT_EQ(log().GetRechargeMedals(false), 30);

    ASSERT_EQ(kernel.ReleaseEntity("SecondProgress"), 1);
    EXPECT_EQ(kernel.GetEntity("MedalLog"), nullptr);
}

TEST_F(ProgressStoresTest, TheCurrentTutorialIsTheNextTaskAndAFinishedOneStaysFinished)
{
    EXPECT_EQ(progress().GetCurrentTutorialId(), 1) << "a new player is at the first tutorial";
    ProgressArgs record;
    record.set_tutorialindex(2);
    progress().Load(record);
    EXPECT_EQ(progress().GetCurrentTutorialId(), 2);
    // Index 0 has to be written and read back as finished. If loading turned it into the 1 of a
    // new progress, a player who is done would start the tutorials again.
    EXPECT_TRUE(progress().AdvanceTutorial(0));
    EXPECT_EQ(progress().GetCurrentTutorialId(), 0) << "every tutorial done";
    ProgressArgs saved;
    progress().Save(saved);
    progress().Load(saved);
    EXPECT_EQ(progress().GetCurrentTutorialId(), 0) << "kept through the save";
}

TEST_F(ProgressStoresTest, ARecordGoesThroughEveryStoreAndUnusedFieldsAreDropped)
{
    ProgressArgs record;
    record.set_tutorialindex(7);
    record.add_conqueststageids(3);
    // The purchase message and the conquest stage id are filled in only to show that Save does not
    // write them back.
    record.mutable_purchase()->set_lastrefreshtime(5);
    for (const auto& [reason, data] : {std::pair{Game::ProtoBuf::MedalReason_Purchase, 1},
                                       std::pair{Game::ProtoBuf::MedalReason_Util, 20},
                                       std::pair{Game::ProtoBuf::MedalReason_Retrieve, 30}}) {
        Game::ProtoBuf::MedalLogArgs* row = record.add_medallogs();
        row->set_reason(reason);
        row->set_data(data);
    }
    progress().Load(record);
    ProgressArgs saved;
    progress().Save(saved);
    EXPECT_EQ(saved.tutorialindex(), 7);
    // The loaded record set no version, so the 1 comes from Save itself.
    EXPECT_EQ(saved.medallogversion(), 1);
    EXPECT_FALSE(saved.has_purchase());
    EXPECT_EQ(saved.conqueststageids_size(), 0);
    // Only the log rows are copied into two empty records. Comparing the whole records would fail
    // on the version that was added and the fields that were dropped.
    ProgressArgs savedLog;
    ProgressArgs loadedLog;
    savedLog.mutable_medallogs()->CopyFrom(saved.medallogs());
    loadedLog.mutable_medallogs()->CopyFrom(record.medallogs());
    EXPECT_EQ(savedLog.SerializeAsString(), loadedLog.SerializeAsString()) << "the log's entries in their order";
}

TEST_F(ProgressStoresTest, TheMedalLogPaysAtThePurchaseWeightAndCountsWhatWasBought)
{
    // Product 1: 60 medals; 2: a seat, no medals; 4: a pack of 100 medals with a general.
    struct {
        const char* what = nullptr;
        int reason = 0, data = 0;
        bool logged = false;
        int medals = 0;
    } const cases[] = {
        {"a purchase of medals", CEntityMedalLog::REASON_PURCHASE, 1, true, 60},
        {"a product worth no medals", CEntityMedalLog::REASON_PURCHASE, 2, false, 0},
        {"a product that does not exist", CEntityMedalLog::REASON_PURCHASE, 99, false, 0},
        {"a grant", CEntityMedalLog::REASON_GRANT, 15, true, 15},
        {"a retrieve", CEntityMedalLog::REASON_RETRIEVE, 100, true, 100},
        {"a pack", CEntityMedalLog::REASON_PURCHASE, 4, true, 100},
        {"an unknown reason", 3, 50, false, 0},
        {"nothing", CEntityMedalLog::REASON_GRANT, 0, false, 0},
    };
    for (const auto& c : cases) {
        // Each case needs an empty log and a corps back at its starting medals, since both are
        // checked as totals. The value is read after the reset and compared as a difference.
        progress().Reset();
        corps.Reset();
        const int value = corps.GetValue();
        log().AddLog(c.reason, c.data);
        // The bool becomes 0 or 1, the number of rows expected: a rejected call leaves no row and
        // pays nothing.
        EXPECT_EQ(log().GetEntries().size(), size_t(c.logged)) << c.what;
        EXPECT_EQ(corps.GetMedal(), CCorps::START_MEDALS + c.medals) << c.what;
        // The corps value rises by 2 for each medal, so product 1 with 60 medals adds 120.
        EXPECT_EQ(corps.GetValue() - value, 2 * c.medals) << c.what;
    }
    progress().Reset();
    log().AddLog(CEntityMedalLog::REASON_PURCHASE, 4);
    log().AddLog(CEntityMedalLog::REASON_RETRIEVE, 100);
    log().AddLog(CEntityMedalLog::REASON_GRANT, 40);
    log().AddLog(CEntityMedalLog::REASON_PURCHASE, 1);
    // The pack's 100, the retrieved 100 and product 1's 60 make 260; the grant of 40 is left out.
    // With true the pack goes too, which leaves 160.
    EXPECT_EQ(log().GetRechargeMedals(false), 260) << "grants are not bought";
    EXPECT_EQ(log().GetRechargeMedals(true), 160) << "packs left out";
}

TEST_F(ProgressStoresTest, TheMedalLogKeepsRowsOfAnUnknownReasonThroughLoadAndSave)
{
    // A later build's reason 3 with 50 medals: (field 2, varint 3), (field 3, varint 50).
    const std::string unknownRow("\x10\x03\x18\x32", 4);
    ProgressArgs record;
    Game::ProtoBuf::MedalLogArgs* known = record.add_medallogs();
    known->set_reason(Game::ProtoBuf::MedalReason_Retrieve);
    known->set_data(30);
    // For a closed enum, protobuf puts a value it does not know among the unknown fields. The
    // reason therefore reads as unset, while data is parsed normally as 50.
    ASSERT_TRUE(record.add_medallogs()->ParseFromString(unknownRow));
    ASSERT_FALSE(record.medallogs(1).has_reason()) << "the fixture must hold a reason this build does not know";

    progress().Load(record);
    EXPECT_EQ(log().GetEntries().size(), 1U);
    EXPECT_EQ(log().GetRechargeMedals(false), 30) << "the unknown row is not counted";

    ProgressArgs saved;
    progress().Save(saved);
    ASSERT_EQ(saved.medallogs_size(), 2) << "the unknown row is written back";
    Game::ProtoBuf::MedalLogArgs expected;
    // The expected bytes come from parsing and serializing the same row, not from unknownRow
    // itself. Unknown fields are written after the known ones, so data now precedes the reason and
    // the raw bytes would not match.
    ASSERT_TRUE(expected.ParseFromString(unknownRow));
    EXPECT_EQ(saved.medallogs(1).SerializeAsString(), expected.SerializeAsString()) << "with its unknown reason";
    EXPECT_EQ(saved.medallogs(1).data(), 50);

    // Unknown rows are kept apart from GetEntries, so Reset has to clear them as well; otherwise
    // they would turn up in the next save.
    progress().Reset();
    ProgressArgs afterReset;
    progress().Save(afterReset);
    EXPECT_EQ(afterReset.medallogs_size(), 0) << "a reset forgets the kept rows too";
}

} // namespace
