// The game's headless battle run, on the game's kernel over the packed bundle.
#include "platform/linux/BattleRunner.h"

#include "framework/battle/KernelGameContext.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/GameKernel.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Gives each test a kernel of its own over the bundle, with a temporary documents folder, and
// turns a run's output stream into a string the tests can search.
class BattleRunnerTest : public testing::Test {
protected:
    BattleRunnerTest()
    {
        // The file access is a global that has to be in place before the kernel is built and
        // initialised over it.
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
        m_kernel = std::make_unique<CKernel>(GameKernelRegistration(""));
        m_kernel->Init(1334, 750, 0, 0, nullptr, 1.0f);
    }
    ~BattleRunnerTest() override
    {
        // The kernel goes first, while the file access it was built over is still installed; left
        // to the member's own destruction, it would go after the instance was cleared.
        m_kernel.reset();
        rkFileUtils::SetInstance(nullptr);
    }

    // Runs the battle and keeps what it printed.
    CBattleRunner::Outcome Run(const BattleRunOptions& options)
    {
        // The runner writes to an unnamed temporary file, which is rewound before it is read back
        // through the same stream and vanishes when closed.
        std::FILE* out = std::tmpfile();
        const CBattleRunner::Outcome outcome = CBattleRunner(*m_kernel, out).Run(options);
        std::rewind(out);
        // Each run replaces the text of the one before, so a test comparing two runs has to copy
        // the first.
        printed.clear();
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), out)) > 0;)
            printed.append(buffer, n);
        std::fclose(out);
        return outcome;
    }

    // The fixed seed makes the run repeatable; mode 5 with id 0 is the battle the output names
    // stage/fortest.btl.
    static BattleRunOptions TestBattle()
    {
        BattleRunOptions options;
        options.mode = 5;
        options.battleId = 0;
        options.seed = 11;
        return options;
    }

    // Declared before the kernel, so the folder is destroyed after it.
    TempDirectory m_documents;
    std::unique_ptr<CKernel> m_kernel;
    std::string printed;
};

// Nobody acts in the test battle while no computer player decides: its own round limit of 30
// ends it, lost.
TEST_F(BattleRunnerTest, PlaysTheTestBattleRoundByRoundToItsResult)
{
    const CBattleRunner::Outcome outcome = Run(TestBattle());
    EXPECT_EQ(outcome.status, CBattleRunner::Status::Lost);
    // One more than the limit of 30: the loss is counted once round 30 is over.
    EXPECT_EQ(outcome.rounds, 31);
    EXPECT_EQ(outcome.seed, 11);
    EXPECT_NE(printed.find("battle stage/fortest.btl, mode 5, seed 11"), std::string::npos) << printed;
    EXPECT_NE(printed.find("round 1\n"), std::string::npos);
    EXPECT_NE(printed.find("round 30\n"), std::string::npos);
    EXPECT_NE(printed.find("areas"), std::string::npos);
    EXPECT_NE(printed.find("result: lost after 31 rounds\n"), std::string::npos);
    EXPECT_EQ(m_kernel->GetEntity("Battle"), nullptr) << "the battle leaves the kernel with the run";

    const std::string first = printed;
    Run(TestBattle());
    EXPECT_EQ(printed, first) << "the same seed plays the same battle";
}

TEST_F(BattleRunnerTest, TheRoundCapStopsABattleThatGoesOnAndQuietPrintsOnlyTheResult)
{
    BattleRunOptions options = TestBattle();
    // Well below the battle's own limit of 30, so the cap ends the run at 5 and the outcome is
    // RoundCapped, not Lost.
    options.roundCap = 5;
    options.quiet = true;
    const CBattleRunner::Outcome outcome = Run(options);
    EXPECT_EQ(outcome.status, CBattleRunner::Status::RoundCapped);
    EXPECT_EQ(outcome.rounds, 5);
    // The leading newline matters: the result line itself contains "round cap", so a search for
    // "round " alone would match it.
    EXPECT_EQ(printed.find("\nround "), std::string::npos) << printed;
    EXPECT_NE(printed.find("result: stopped by the round cap after 5 rounds\n"), std::string::npos) << printed;
}

TEST_F(BattleRunnerTest, ABattleThatCannotBeSetUpIsNotPlayed)
{
    // Each case spoils one thing in a battle that otherwise plays: a save that does not exist,
    // then a battle id, 99, that mode 2 does not list.
    BattleRunOptions missingSave = TestBattle();
    missingSave.saveName = "nosuch.sav";
    BattleRunOptions unlistedFile = TestBattle();
    unlistedFile.mode = 2;
    unlistedFile.battleId = 99;
    for (const BattleRunOptions& options : {missingSave, unlistedFile}) {
        EXPECT_EQ(Run(options).status, CBattleRunner::Status::Failed) << options.saveName << options.battleId;
        // Both cases share one kernel, so a failed setup must leave no battle entity behind for
        // the next.
        EXPECT_EQ(m_kernel->GetEntity("Battle"), nullptr);
    }
}

// The battle's properties are the kernel's; a name the property list lacks never stops the game.
TEST_F(BattleRunnerTest, TheKernelContextKeepsTheBattlesPropertiesInTheKernel)
{
    const CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
    ASSERT_NE(data, nullptr);
    CKernelGameContext context(*m_kernel, *data);
    context.SetInt("GameRound", 7);
    EXPECT_EQ(m_kernel->QueryInt("GameRound"), 7);
    context.SetString("BattleName", "stage/conquest1.btl");
    EXPECT_STREQ(m_kernel->QueryString("BattleName"), "stage/conquest1.btl");
    // The other direction: a value set on the kernel is read through the context, so neither keeps
    // a copy that could go stale.
    m_kernel->SetInt("PlayMode", 2);
    EXPECT_EQ(context.QueryInt("PlayMode"), 2);

    // Capturing starts just before the unknown name is used, so the report found below comes from
    // these calls.
    LogCapture log;
    EXPECT_EQ(context.QueryInt("NoSuchProperty"), 0);
    context.SetInt("NoSuchProperty", 3);
    EXPECT_TRUE(log.Reported("NoSuchProperty"));
    EXPECT_EQ(context.GetStationaryHitPointPercent(), 100) << "without a battle";
    EXPECT_FALSE(context.IsStageUnlocked(1)) << "without a stage store";
}

TEST(BattleName, ChoosesTheBundlesBattleFiles)
{
    // A name needs a known word and, for stage and conquest, a plain number: "stage3" gives mode
    // 1, id 3. A missing number, a sign, trailing letters or too large a number is refused.
    const struct {
        const char* name;
        bool ok;
        int mode;
        int id;
    } cases[] = {
        {"conquest1", true, 2, 1}, {"stage3", true, 1, 3}, {"fortest", true, 5, 0},
        {"conquest", false, 0, 0}, {"stage-1", false, 0, 0}, {"stage1x", false, 0, 0},
        {"conquest99999999", false, 0, 0}, {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        BattleRunOptions options;
        // Refused names expect 0 and 0, the values set here, which shows that a failed parse
        // leaves the options alone.
        options.mode = 0;
        options.battleId = 0;
        EXPECT_EQ(ParseBattleName(c.name, options), c.ok) << c.name;
        EXPECT_EQ(options.mode, c.mode) << c.name;
        EXPECT_EQ(options.battleId, c.id) << c.name;
    }
}

} // namespace
