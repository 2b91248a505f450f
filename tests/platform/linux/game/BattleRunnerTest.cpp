// The game's headless battle run, on the game's kernel over the packed bundle.
#include "platform/linux/game/BattleRunner.h"

#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/game/Game.h"
#include "framework/game/KernelGameContext.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first word shaped like a text key ("country_valdren"): lower-case letters, an underscore,
// then letters, digits and underscores.
std::string FirstTextKey(const std::string& text)
{
    const auto isKeyCharacter = [](char c) { return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t start = 0; start < text.size();) {
        size_t end = start;
        while (end < text.size() && isKeyCharacter(text[end]))
            ++end;
        const std::string word = text.substr(start, end - start);
        if (!word.empty() && std::islower(static_cast<unsigned char>(word[0])) && word.find('_') != std::string::npos)
            return word;
        start = end + 1;
    }
    return "";
}

class BattleRunnerTest : public testing::Test {
protected:
    BattleRunnerTest()
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
        m_kernel = std::make_unique<CKernel>(GameKernelRegistration(""));
        m_kernel->Init(1334, 750, 0, 0, nullptr, 1.0f);
    }
    ~BattleRunnerTest() override
    {
        m_kernel.reset();
        rkFileUtils::SetInstance(nullptr);
    }

    // Runs the battle and keeps what it printed.
    CBattleRunner::Outcome Run(const BattleRunOptions& options)
    {
        std::FILE* out = std::tmpfile();
        const CBattleRunner::Outcome outcome = CBattleRunner(*m_kernel, out).Run(options);
        std::rewind(out);
        printed.clear();
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), out)) > 0;)
            printed.append(buffer, n);
        std::fclose(out);
        return outcome;
    }

    // The conquest of the bundle set up as a new battle with country 1 for the player, handed to
    // the function before it leaves the kernel.
    template <class F> void WithNewConquest(int conquest, F&& f)
    {
        const CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
        ASSERT_NE(data, nullptr);
        CKernelGameContext context(*m_kernel, *data);
        IEntity* entity = m_kernel->AddEntity("Battle", std::make_unique<CEntityBattle>(context));
        auto* battle = dynamic_cast<CEntityBattle*>(entity);
        ASSERT_NE(battle, nullptr);
        context.SetBattle(battle);
        m_kernel->SetInt("PlayerCountryID", 1);
        battle->NewBattle(2, conquest);
        if (battle->InitBattle())
            f(*battle);
        else
            ADD_FAILURE() << "conquest " << conquest << " cannot be set up";
        m_kernel->ReleaseEntity("Battle");
    }

    static BattleRunOptions TestBattle()
    {
        BattleRunOptions options;
        options.mode = 5;
        options.battleId = 0;
        options.seed = 11;
        return options;
    }

    TempDirectory m_documents;
    std::unique_ptr<CKernel> m_kernel;
    std::string printed;
};

// Nobody acts in the test battle while no computer player decides: its own round limit of 30
// ends it, lost, after its 30th round.
TEST_F(BattleRunnerTest, PlaysTheTestBattleRoundByRoundToItsResult)
{
    const CBattleRunner::Outcome outcome = Run(TestBattle());
    EXPECT_EQ(outcome.status, CBattleRunner::Status::Lost);
    EXPECT_EQ(outcome.firstRound, 1);
    EXPECT_EQ(outcome.lastRound, 30);
    EXPECT_EQ(outcome.seed, 11);
    EXPECT_NE(printed.find("battle stage/fortest.btl (test battle), seed 11, from round 1\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("you: Valdren (played by the computer)\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("goal: defeat every enemy computer country within 30 rounds\n"), std::string::npos);
    EXPECT_NE(printed.find("\nround 1: "), std::string::npos);
    EXPECT_NE(printed.find("\nround 30: "), std::string::npos);
    EXPECT_EQ(printed.find("\nround 31"), std::string::npos);
    EXPECT_NE(printed.find("result: lost after 30 rounds: the round limit of 30 rounds was reached\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(m_kernel->GetEntity("Battle"), nullptr) << "the battle leaves the kernel with the run";

    const std::string first = printed;
    Run(TestBattle());
    EXPECT_EQ(printed, first) << "the same seed plays the same battle";
}

// Country names come from the string table, and the standings' columns fit the longest of them.
TEST_F(BattleRunnerTest, ShowsNoTextKeyAndLinesUpTheStandings)
{
    BattleRunOptions options = TestBattle();
    options.mode = 2;
    options.battleId = 1;
    options.roundCap = 3;
    Run(options);
    EXPECT_NE(printed.find("Valdren (you)"), std::string::npos) << printed;
    EXPECT_EQ(FirstTextKey(printed), "") << printed;

    // Every standings row puts its areas in the heading's column.
    std::istringstream lines(printed);
    size_t areasColumn = std::string::npos;
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("  country ") == 0)
            areasColumn = line.find("areas") + 4;
        else if (areasColumn != std::string::npos && line.rfind("  ", 0) == 0 && line.size() > areasColumn) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[areasColumn]))) << line;
            EXPECT_TRUE(line[areasColumn + 1] == ' ') << line;
            ++rows;
        } else {
            areasColumn = std::string::npos;
        }
    }
    EXPECT_EQ(rows, 12) << "six countries, before and after";
}

struct CapCase {
    const char* what = nullptr;
    int saveRound = 0;
    std::optional<int> cap;
    CBattleRunner::Status status{};
    int lastRound = 0;
    const char* result = nullptr;
};

void PrintTo(const CapCase& c, std::ostream* out)
{
    *out << c.what;
}

class BattleRunnerCapTest : public BattleRunnerTest, public testing::WithParamInterface<CapCase> {
protected:
    // A conquest saved as it enters the given round.
    void WriteConquestSave(int round)
    {
        WithNewConquest(1, [&](CEntityBattle& battle) {
            m_kernel->SetInt("GameRound", round);
            ASSERT_TRUE(battle.SaveGame("conquest1.sav"));
        });
    }
};

// The round cap is a round of the battle; a save may already be past it.
TEST_P(BattleRunnerCapTest, ReportsWhatWasPlayed)
{
    const CapCase& c = GetParam();
    WriteConquestSave(c.saveRound);
    BattleRunOptions options = TestBattle();
    options.saveName = "conquest1.sav";
    options.roundCap = c.cap;
    options.quiet = true;
    const CBattleRunner::Outcome outcome = Run(options);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.firstRound, c.saveRound);
    EXPECT_EQ(outcome.lastRound, c.lastRound);
    EXPECT_NE(printed.find(c.result), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, BattleRunnerCapTest,
    testing::Values(CapCase{"cap below the save", 12, 5, CBattleRunner::Status::RoundCapped, 11,
                            "result: stopped by the round cap of round 5 before anything was played: the battle is "
                            "at round 12\n"},
                    CapCase{"cap past the save", 12, 13, CBattleRunner::Status::RoundCapped, 13,
                            "result: stopped by the round cap after round 13 (2 rounds played here, from round 12)\n"},
                    CapCase{"cap at the save", 12, 12, CBattleRunner::Status::RoundCapped, 12,
                            "(1 round played here, from round 12)\n"},
                    CapCase{"limit within the default cap", 179, std::nullopt, CBattleRunner::Status::Lost, 180,
                            "result: lost after 180 rounds: the round limit of 180 rounds was reached (2 rounds "
                            "played here, from round 179)\n"}));

TEST_F(BattleRunnerTest, TheRoundCapStopsABattleThatGoesOnAndQuietPrintsOnlyTheResult)
{
    BattleRunOptions options = TestBattle();
    options.roundCap = 5;
    options.quiet = true;
    const CBattleRunner::Outcome outcome = Run(options);
    EXPECT_EQ(outcome.status, CBattleRunner::Status::RoundCapped);
    EXPECT_EQ(outcome.lastRound, 5);
    EXPECT_EQ(printed, "battle stage/fortest.btl (test battle), seed 11, from round 1\n"
                       "result: stopped by the round cap after round 5\n");
}

TEST_F(BattleRunnerTest, ABattleThatCannotBeSetUpIsNotPlayed)
{
    BattleRunOptions missingSave = TestBattle();
    missingSave.saveName = "nosuch.sav";
    BattleRunOptions unlistedFile = TestBattle();
    unlistedFile.mode = 2;
    unlistedFile.battleId = 99;
    for (const BattleRunOptions& options : {missingSave, unlistedFile}) {
        EXPECT_EQ(Run(options).status, CBattleRunner::Status::Failed) << options.saveName << options.battleId;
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
    m_kernel->SetInt("PlayMode", 2);
    EXPECT_EQ(context.QueryInt("PlayMode"), 2);

    LogCapture log;
    EXPECT_EQ(context.QueryInt("NoSuchProperty"), 0);
    context.SetInt("NoSuchProperty", 3);
    EXPECT_TRUE(log.Reported("NoSuchProperty"));
    EXPECT_EQ(context.GetStationaryHitPointPercent(), 100) << "without a battle";
    EXPECT_TRUE(context.IsStageUnlocked(1)) << "the game's stage store: a new player's first campaign is open";
    EXPECT_FALSE(context.IsStageUnlocked(99999)) << "a stage that does not exist";
}

// A signal stops the battle between rounds (the game then saves on its way out).
TEST_F(BattleRunnerTest, StopsBetweenRoundsWhenInterrupted)
{
    ASSERT_NE(CGame(*m_kernel).GetPlayerCorps(), nullptr) << "the game starts with the player's corps";
    volatile std::sig_atomic_t interrupted = 1;
    BattleRunOptions options = TestBattle();
    options.interrupted = &interrupted;
    const CBattleRunner::Outcome outcome = Run(options);
    EXPECT_EQ(outcome.status, CBattleRunner::Status::Interrupted);
    EXPECT_NE(printed.find("result: interrupted before a round was played"), std::string::npos) << printed;
    interrupted = 0;
    options.roundCap = 2;
    EXPECT_EQ(Run(options).status, CBattleRunner::Status::RoundCapped);
}

// A sample conquest starts as a war: its land divided among 4 to 8 countries, every city owned
// and its garrison at full strength (a garrison without hit points would burn from the start).
TEST_F(BattleRunnerTest, SampleConquestsStartWithTheLandDividedAndTheCitiesGarrisoned)
{
    for (const int conquest : {1, 2, 3}) {
        WithNewConquest(conquest, [&](CEntityBattle& battle) {
            const CBattleWorld& world = battle.GetWorld();
            EXPECT_GE(world.countries.GetCountryCount(), 4) << conquest;
            EXPECT_LE(world.countries.GetCountryCount(), 8) << conquest;
            const CHexGrid& grid = world.map.GetGrid();
            int cities = 0;
            int unownedLand = 0;
            for (int id = 0; id < world.areas.GetAreaCount(); ++id) {
                const CUnitArea& area = *world.areas.GetArea(id);
                if (area.IsSea() || !grid.IsInPlay(grid.GetColumn(id), grid.GetRow(id), world.map.GetPlayableRegion()))
                    continue;
                unownedLand += area.GetOwner() ? 0 : 1;
                if (area.GetBuildingType() != CUnitBuilding::TYPE_CITY)
                    continue;
                ++cities;
                const CUnitArmy* garrison = area.GetCityGarrison();
                ASSERT_NE(garrison, nullptr) << conquest << ": area " << id;
                EXPECT_GT(garrison->GetMaxHP(), 0) << conquest << ": area " << id;
                EXPECT_EQ(garrison->GetHP(), garrison->GetMaxHP()) << conquest << ": area " << id;
            }
            EXPECT_EQ(unownedLand, 0) << conquest;
            EXPECT_GE(cities, 2 * world.countries.GetCountryCount()) << conquest;
        });
    }
}

// The sample conquests are wars that end: with every country played by the computer, most seeds
// reach a victory or a defeat before the round limit. Under the sanitizers the large map's conquest
// takes about a minute a seed, so here it only shows that its war starts at once; the release
// benchmark bench_ConquestPlay plays every sample conquest to its end on more seeds.
TEST_F(BattleRunnerTest, SampleConquestsEndInAResultOnMostSeeds)
{
    const struct {
        int conquest = 0;
        std::vector<int32_t> seeds;
    } cases[] = {{3, {1, 2, 4, 5, 7}}, {2, {1, 6, 7}}};
    for (const auto& c : cases) {
        size_t results = 0;
        std::string played;
        for (const int32_t seed : c.seeds) {
            BattleRunOptions options;
            options.battleId = c.conquest;
            options.seed = seed;
            options.quiet = true;
            const CBattleRunner::Outcome outcome = Run(options);
            ASSERT_TRUE(outcome.status == CBattleRunner::Status::Won || outcome.status == CBattleRunner::Status::Lost)
                << printed;
            results += outcome.roundLimitReached ? 0 : 1;
            played += printed;
        }
        EXPECT_GT(2 * results, c.seeds.size()) << played;
    }
}

TEST_F(BattleRunnerTest, TheLargeConquestIsAWarFromTheFirstRounds)
{
    BattleRunOptions options;
    options.battleId = 1;
    options.seed = 5;
    options.roundCap = 12;
    const CBattleRunner::Outcome outcome = Run(options);
    EXPECT_EQ(outcome.status, CBattleRunner::Status::RoundCapped);
    // A city taken from a country (not one nobody held) and the waiting countries at war.
    std::istringstream lines(printed);
    bool cityTaken = false;
    for (std::string line; std::getline(lines, line);)
        cityTaken = cityTaken || (line.find(" took ") != std::string::npos && line.find(" from ") != std::string::npos);
    EXPECT_TRUE(cityTaken) << printed;
    EXPECT_NE(printed.find("Kestria entered the war"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Tolvar entered the war"), std::string::npos) << printed;
}

// Every campaign stage of the bundle, each on its own map, sets up and plays its first rounds
// headless with the computer playing the player's country too.
TEST_F(BattleRunnerTest, EveryCampaignStagePlaysHeadless)
{
    for (int stage = 1; stage <= 9; ++stage) {
        BattleRunOptions options;
        options.mode = 1;
        options.battleId = stage;
        options.seed = 7;
        options.roundCap = 2;
        options.quiet = true;
        const CBattleRunner::Outcome outcome = Run(options);
        EXPECT_TRUE(outcome.status == CBattleRunner::Status::RoundCapped || outcome.status == CBattleRunner::Status::Won ||
                    outcome.status == CBattleRunner::Status::Lost)
            << "stage " << stage << ": " << printed;
    }
}

TEST(BattleName, ChoosesTheBundlesBattleFiles)
{
    const struct {
        const char* name = nullptr;
        bool ok = false;
        int mode = 0;
        int id = 0;
    } cases[] = {
        {"conquest1", true, 2, 1}, {"stage3", true, 1, 3}, {"fortest", true, 5, 0},
        {"conquest", false, 0, 0}, {"stage-1", false, 0, 0}, {"stage1x", false, 0, 0},
        {"conquest99999999", false, 0, 0}, {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        BattleRunOptions options;
        options.mode = 0;
        options.battleId = 0;
        EXPECT_EQ(ParseBattleName(c.name, options), c.ok) << c.name;
        EXPECT_EQ(options.mode, c.mode) << c.name;
        EXPECT_EQ(options.battleId, c.id) << c.name;
    }
}

} // namespace
