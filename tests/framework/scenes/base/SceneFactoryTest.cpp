// The scene factory: every screen name of the game, what the built screens are called, and what
// happens to a name whose screen is not built or that no screen has.
#include "framework/kernel/SceneManager.h"
#include "framework/scenes/base/SceneFactory.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// The game's screen vocabulary, in registration order.
const std::vector<std::string> kAllNames = {
    "SceneData", "SceneLogo", "SceneMain", "SceneScenarioMap", "SceneScenarioStage", "SceneScenarioArea",
    "SceneScenarioReward", "SceneScenarioAchievement", "SceneDominationMap", "SceneDominationTest",
    "SceneDominationReset", "SceneUnitInfo", "SceneUpgradeSkill", "SceneLanguage", "SceneOption", "SceneRoundTurn",
    "SceneTalk", "SceneLoading", "SceneBattle", "SceneMessageBox", "SceneGameResult", "ScenePause", "SceneTip",
    "SceneConnect", "SceneRetryConn", "SceneVictory", "SceneFailure", "ScenePurchase", "SceneHintNewHead",
    "SceneHintResource", "SceneUnlockIAP", "SceneMigration", "SceneKey", "SceneSelectConquest", "SceneConquest",
    "SceneConquestCountry", "SceneCountryEnterWar", "SceneCountryDefeated", "SceneCountryDeclareWar",
    "SceneCountryAssistance", "SceneCountryAgreement", "SceneConquestAchievement", "SceneConquestEvent",
    "SceneDiplomacy", "SceneExpedition", "SceneHelp", "SceneCountryMedal", "SceneConquestWarCourse",
    "SceneConquestVictory", "SceneBuildArmy", "SceneBuildFortification", "SceneBuildStructure", "SceneTactics",
    "SceneUseTactics", "SceneUseItem", "SceneCity", "SceneBuildFacility", "SceneGeneralInfo", "SceneReward",
    "SceneMission", "SceneChallenge", "SceneHQTechnique", "SceneHQGeneralBank", "SceneWonder", "SceneLookWonder",
    "SceneRepairWonder", "SceneSelectGeneral", "SceneSelectPrincess", "SceneUpgradeRank", "SceneUpgradeNobility",
    "SceneCountryTechnology", "ScenePrincess", "SceneGeneralBank", "SceneGeneralShop", "SceneMountEquip",
    "SceneItemBank", "SceneEquipShop", "SceneMultiplayer", "SceneSelectCountry", "SceneSelectHost",
    "SceneWaitingPlayer", "SceneCloudStorage", "SceneAccountWarning", "SceneClaim", "SceneRewardedVideo",
    "SceneProductDetail", "SceneDailyReward"};

TEST(SceneFactoryTableTest, HoldsEveryScreenNameOnceInRegistrationOrder)
{
    std::vector<std::string> names;
    for (const SceneFactoryEntry& entry : GetSceneFactoryTable())
        names.emplace_back(entry.name);
    EXPECT_EQ(names, kAllNames);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 87u);
}

// Every name the factory makes a screen for is that screen's name after Init; every other name of
// the table opens nothing and says that the screen is not built yet.
TEST(SceneFactoryMakesTest, EveryNameEitherMakesItsScreenOrIsReportedAsNotBuilt)
{
    for (const SceneFactoryEntry& entry : GetSceneFactoryTable()) {
        SCOPED_TRACE(entry.name);
        if (!entry.make)
            continue;
        std::unique_ptr<CSceneBase> one = entry.make();
        std::unique_ptr<CSceneBase> two = entry.make();
        ASSERT_NE(one, nullptr);
        EXPECT_NE(one.get(), two.get());
        // The general bank's two names make one class, always named "SceneGeneralBank".
        const std::string expected = std::string(entry.name) == "SceneHQGeneralBank" ? "SceneGeneralBank" : entry.name;
        EXPECT_EQ(one->GetName(), expected);
    }
}

class SceneFactoryTest : public ScreenTest {};

TEST_F(SceneFactoryTest, ANameWithoutItsScreenYetOrWithoutAnyScreenOpensNothing)
{
    OpenAll({"TestMenu"});
    for (const SceneFactoryEntry& entry : GetSceneFactoryTable()) {
        if (entry.make || IsStandIn(entry.name))
            continue;
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(Open(entry.name), nullptr);
        EXPECT_FALSE(m_kernel->HasPendingSceneChange());
        EXPECT_TRUE(m_logCapture.Reported("the screen \"" + std::string(entry.name) + "\" is not built yet"));
    }
    EXPECT_EQ(Open("SceneShareApp"), nullptr);
    EXPECT_TRUE(m_logCapture.Reported("there is no screen named \"SceneShareApp\""));
    Frame();
    EXPECT_THAT(OpenNames(), testing::ElementsAre("TestMenu"));
}

} // namespace
