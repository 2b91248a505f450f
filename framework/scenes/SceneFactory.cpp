#include "framework/scenes/SceneFactory.h"

#include "framework/kernel/SceneManager.h"
#include "framework/scenes/SceneBattle.h"
#include "framework/scenes/SceneBuildArmy.h"
#include "framework/scenes/SceneBuildFortification.h"
#include "framework/scenes/SceneBuildStructure.h"
#include "framework/scenes/SceneCardScreens.h"
#include "framework/scenes/SceneClaim.h"
#include "framework/scenes/SceneCountryAgreement.h"
#include "framework/scenes/SceneCountryAssistance.h"
#include "framework/scenes/SceneCountryDeclareWar.h"
#include "framework/scenes/SceneCountryNotices.h"
#include "framework/scenes/SceneDailyReward.h"
#include "framework/scenes/SceneDiplomacy.h"
#include "framework/scenes/SceneFailure.h"
#include "framework/scenes/SceneGameResult.h"
#include "framework/scenes/SceneHelp.h"
#include "framework/scenes/SceneLanguage.h"
#include "framework/scenes/SceneLoading.h"
#include "framework/scenes/SceneLogo.h"
#include "framework/scenes/SceneMain.h"
#include "framework/scenes/SceneMessageBox.h"
#include "framework/scenes/SceneOption.h"
#include "framework/scenes/ScenePause.h"
#include "framework/scenes/SceneRepairWonder.h"
#include "framework/scenes/SceneReward.h"
#include "framework/scenes/SceneRewardedVideo.h"
#include "framework/scenes/SceneRound.h"
#include "framework/scenes/SceneSelectPrincess.h"
#include "framework/scenes/SceneTalk.h"
#include "framework/scenes/SceneTip.h"
#include "framework/scenes/SceneUnitInfo.h"
#include "framework/scenes/SceneVictory.h"
#include "framework/scenes/SceneWonder.h"
#include "framework/scenes/strategic/SceneScenarioAchievement.h"
#include "framework/scenes/strategic/SceneScenarioArea.h"
#include "framework/scenes/strategic/SceneScenarioMap.h"
#include "framework/scenes/strategic/SceneScenarioStage.h"
#include "utility/Log.h"

#include <array>
#include <string>

namespace {

// Every screen of the game. A screen that is built names its maker here; the others stay null
// until they are. "SceneHQGeneralBank" and "SceneGeneralBank" make the same class, whose screens
// are always named "SceneGeneralBank".
constexpr std::array<SceneFactoryEntry, 87> kSceneFactoryTable{{
    {"SceneData", nullptr},
    {"SceneLogo", MakeScene<CSceneLogo>},
    {"SceneMain", MakeScene<CSceneMain>},
    {"SceneScenarioMap", MakeScene<CSceneScenarioMap>},
    {"SceneScenarioStage", MakeScene<CSceneScenarioStage>},
    {"SceneScenarioArea", MakeScene<CSceneScenarioArea>},
    {"SceneScenarioReward", nullptr},
    {"SceneScenarioAchievement", MakeScene<CSceneScenarioAchievement>},
    {"SceneDominationMap", nullptr},
    {"SceneDominationTest", nullptr},
    {"SceneDominationReset", nullptr},
    {"SceneUnitInfo", MakeScene<CSceneUnitInfo>},
    {"SceneUpgradeSkill", nullptr},
    {"SceneLanguage", MakeScene<CSceneLanguage>},
    {"SceneOption", MakeScene<CSceneOption>},
    {"SceneRoundTurn", MakeScene<CSceneRound>},
    {"SceneTalk", MakeScene<CSceneTalk>},
    {"SceneLoading", MakeScene<CSceneLoading>},
    {"SceneBattle", MakeScene<CSceneBattle>},
    {"SceneMessageBox", MakeScene<CSceneMessageBox>},
    {"SceneGameResult", MakeScene<CSceneGameResult>},
    {"ScenePause", MakeScene<CScenePause>},
    {"SceneTip", MakeScene<CSceneTip>},
    {"SceneConnect", nullptr},
    {"SceneRetryConn", nullptr},
    {"SceneVictory", MakeScene<CSceneVictory>},
    {"SceneFailure", MakeScene<CSceneFailure>},
    {"ScenePurchase", nullptr},
    {"SceneHintNewHead", nullptr},
    {"SceneHintResource", MakeScene<CSceneHintResource>},
    {"SceneUnlockIAP", nullptr},
    {"SceneMigration", nullptr},
    {"SceneKey", nullptr},
    {"SceneSelectConquest", nullptr},
    {"SceneConquest", nullptr},
    {"SceneConquestCountry", nullptr},
    {"SceneCountryEnterWar", MakeScene<CSceneCountryEnterWar>},
    {"SceneCountryDefeated", MakeScene<CSceneCountryDefeated>},
    {"SceneCountryDeclareWar", MakeScene<CSceneCountryDeclareWar>},
    {"SceneCountryAssistance", MakeScene<CSceneCountryAssistance>},
    {"SceneCountryAgreement", MakeScene<CSceneCountryAgreement>},
    {"SceneConquestAchievement", nullptr},
    {"SceneConquestEvent", nullptr},
    {"SceneDiplomacy", MakeScene<CSceneDiplomacy>},
    {"SceneExpedition", nullptr},
    {"SceneHelp", MakeScene<CSceneHelp>},
    {"SceneCountryMedal", nullptr},
    {"SceneConquestWarCourse", nullptr},
    {"SceneConquestVictory", nullptr},
    {"SceneBuildArmy", MakeScene<CSceneBuildArmy>},
    {"SceneBuildFortification", MakeScene<CSceneBuildFortification>},
    {"SceneBuildStructure", MakeScene<CSceneBuildStructure>},
    {"SceneTactics", MakeScene<CSceneTactics>},
    {"SceneUseTactics", MakeScene<CSceneUseTactics>},
    {"SceneUseItem", MakeScene<CSceneUseItem>},
    {"SceneCity", nullptr},
    {"SceneBuildFacility", nullptr},
    {"SceneGeneralInfo", nullptr},
    {"SceneReward", MakeScene<CSceneReward>},
    {"SceneMission", nullptr},
    {"SceneChallenge", nullptr},
    {"SceneHQTechnique", nullptr},
    {"SceneHQGeneralBank", nullptr},
    {"SceneWonder", MakeScene<CSceneWonder>},
    {"SceneLookWonder", MakeScene<CSceneLookWonder>},
    {"SceneRepairWonder", MakeScene<CSceneRepairWonder>},
    {"SceneSelectGeneral", nullptr},
    {"SceneSelectPrincess", MakeScene<CSceneSelectPrincess>},
    {"SceneUpgradeRank", nullptr},
    {"SceneUpgradeNobility", nullptr},
    {"SceneCountryTechnology", nullptr},
    {"ScenePrincess", nullptr},
    {"SceneGeneralBank", nullptr},
    {"SceneGeneralShop", nullptr},
    {"SceneMountEquip", nullptr},
    {"SceneItemBank", nullptr},
    {"SceneEquipShop", nullptr},
    {"SceneMultiplayer", nullptr},
    {"SceneSelectCountry", nullptr},
    {"SceneSelectHost", nullptr},
    {"SceneWaitingPlayer", nullptr},
    {"SceneCloudStorage", nullptr},
    {"SceneAccountWarning", nullptr},
    {"SceneClaim", MakeScene<CSceneClaim>},
    {"SceneRewardedVideo", MakeScene<CSceneRewardedVideo>},
    {"SceneProductDetail", nullptr},
    {"SceneDailyReward", MakeScene<CSceneDailyReward>},
}};

} // namespace

// The span is a view of a table that lasts as long as the program, so a caller may keep it. It
// also holds the rows whose maker is null, so the maker must be tested before it is called.
std::span<const SceneFactoryEntry> GetSceneFactoryTable()
{
    return kSceneFactoryTable;
}

// True only for a name that is in the table with a maker: "SceneBattle" gives true,
// "ScenePurchase" gives false because its maker is null, and a name with no row gives false as
// well. The answer therefore does not tell an unbuilt screen from a misspelt one. The name must
// not be null, since it is compared as a C string.
bool IsSceneBuilt(const char* name)
{
    // The loops over the table build a std::string from each name, which needs a non-null pointer.
    // The array's stated size must therefore equal the number of rows: a larger one would compile
    // and leave rows at the end with a null name.
    for (const SceneFactoryEntry& entry : kSceneFactoryTable) {
        // The conversion to std::string makes this a comparison of characters; two plain pointers
        // would be compared by address. The first row with the name decides, even when its maker
        // is null.
        if (std::string(entry.name) == name)
            return entry.make != nullptr;
    }
    return false;
}

// Registers one creator for each row, in table order, so unbuilt screens are known to the manager
// by name too.
void RegisterSceneCreators(CSceneManager& manager)
{
    for (const SceneFactoryEntry& entry : kSceneFactoryTable) {
        if (entry.make) {
            manager.RegisterScene(entry.name, entry.make);
            continue;
        }
        // The lambda owns a copy of the name and holds no reference to the loop's entry, so it can
        // be called long after this function has returned. The return type is spelt out because
        // "return nullptr" alone would make it std::nullptr_t and not a scene pointer.
        manager.RegisterScene(entry.name, [name = std::string(entry.name)]() -> std::unique_ptr<CSceneBase> {
            // Logged when the creator is called, not when it is registered, so start-up stays
            // quiet and the warning names the screen that was really asked for.
            LogWarning("the screen \"%s\" is not built yet", name.c_str());
            return nullptr;
        });
    }
}
