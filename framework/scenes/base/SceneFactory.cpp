/*
 * Turns screen names into screen objects through one constant table, which the functions below
 * read and never change. Each row pairs a name with a plain function that builds the screen's
 * class, or with null. Registration walks the rows once and hands each name to the scene manager
 * with something callable, so a screen is built only when its callable runs, not when it is
 * registered. The name in a row, not the class, is what callers open: "SceneRoundTurn" makes a
 * CSceneRound. The array's size is written out, so a new row needs the number raised with it.
 */
#include "framework/scenes/base/SceneFactory.h"

#include "framework/kernel/SceneManager.h"
#include "framework/scenes/battle/SceneBattle.h"
#include "framework/scenes/city/SceneBuildArmy.h"
#include "framework/scenes/city/SceneBuildFacility.h"
#include "framework/scenes/battlepopups/SceneBuildFortification.h"
#include "framework/scenes/city/SceneBuildStructure.h"
#include "framework/scenes/battlepopups/SceneCardScreens.h"
#include "framework/scenes/city/SceneCity.h"
#include "framework/scenes/city/SceneCountryTechnology.h"
#include "framework/scenes/front/SceneClaim.h"
#include "framework/scenes/city/SceneCountryAgreement.h"
#include "framework/scenes/city/SceneCountryAssistance.h"
#include "framework/scenes/city/SceneCountryDeclareWar.h"
#include "framework/scenes/city/SceneCountryNotices.h"
#include "framework/scenes/front/SceneDailyReward.h"
#include "framework/scenes/city/SceneDiplomacy.h"
#include "framework/scenes/battlepopups/SceneFailure.h"
#include "framework/scenes/battlepopups/SceneGameResult.h"
#include "framework/scenes/front/SceneHelp.h"
#include "framework/scenes/front/SceneLanguage.h"
#include "framework/scenes/base/SceneLoading.h"
#include "framework/scenes/front/SceneLogo.h"
#include "framework/scenes/front/SceneMain.h"
#include "framework/scenes/base/SceneConnect.h"
#include "framework/scenes/base/SceneMessageBox.h"
#include "framework/scenes/base/SceneRetryConn.h"
#include "framework/scenes/front/SceneOption.h"
#include "framework/scenes/battlepopups/ScenePause.h"
#include "framework/scenes/battlepopups/SceneRepairWonder.h"
#include "framework/scenes/base/SceneReward.h"
#include "framework/scenes/front/SceneRewardedVideo.h"
#include "framework/scenes/headquarters/SceneGeneralBank.h"
#include "framework/scenes/headquarters/SceneGeneralShop.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "framework/scenes/headquarters/SceneEquipShop.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "framework/scenes/headquarters/SceneItemBank.h"
#include "framework/scenes/headquarters/ScenePrincess.h"
#include "framework/scenes/headquarters/SceneTechnique.h"
#include "framework/scenes/battlepopups/SceneRound.h"
#include "framework/scenes/battlepopups/SceneSelectPrincess.h"
#include "framework/scenes/base/SceneTalk.h"
#include "framework/scenes/base/SceneTip.h"
#include "framework/scenes/battlepopups/SceneUnitInfo.h"
#include "framework/scenes/battlepopups/SceneVictory.h"
#include "framework/scenes/battlepopups/SceneWonder.h"
#include "framework/scenes/conquest/SceneConquest.h"
#include "framework/scenes/conquest/SceneConquestAchievement.h"
#include "framework/scenes/conquest/SceneConquestPopups.h"
#include "framework/scenes/conquest/SceneConquestStories.h"
#include "framework/scenes/conquest/SceneCountryMedal.h"
#include "framework/scenes/conquest/SceneExpedition.h"
#include "framework/scenes/conquest/SceneSelectConquest.h"
#include "framework/scenes/domination/SceneChallenge.h"
#include "framework/scenes/domination/SceneDominationMap.h"
#include "framework/scenes/domination/SceneDominationReset.h"
#include "framework/scenes/domination/SceneDominationTest.h"
#include "framework/scenes/domination/SceneMission.h"
#include "framework/scenes/strategic/SceneScenarioAchievement.h"
#include "framework/scenes/strategic/SceneScenarioArea.h"
#include "framework/scenes/strategic/SceneScenarioMap.h"
#include "framework/scenes/strategic/SceneScenarioReward.h"
#include "framework/scenes/strategic/SceneScenarioStage.h"
#include "framework/scenes/twoplayer/SceneMultiplayer.h"
#include "framework/scenes/twoplayer/SceneSelectCountry.h"
#include "framework/scenes/twoplayer/SceneSelectHost.h"
#include "framework/scenes/twoplayer/SceneWaitingPlayer.h"
#include "framework/scenes/headquarters/SceneGeneralInfo.h"
#include "framework/scenes/headquarters/SceneMountEquip.h"
#include "framework/scenes/headquarters/SceneUpgradeNobility.h"
#include "framework/scenes/headquarters/SceneUpgradeRank.h"
#include "framework/scenes/headquarters/SceneUpgradeSkill.h"
#include "framework/scenes/online/SceneAccountWarning.h"
#include "framework/scenes/online/SceneCloudStorage.h"
#include "framework/scenes/online/SceneData.h"
#include "framework/scenes/online/SceneKey.h"
#include "framework/scenes/online/SceneMigration.h"
#include "framework/scenes/online/SceneProductDetail.h"
#include "framework/scenes/online/ScenePurchase.h"
#include "utility/Log.h"

#include <array>
#include <string>

namespace {

// Every screen of the game. A screen that is built names its maker here; the others stay null
// until they are. "SceneHQGeneralBank" and "SceneGeneralBank" make the same class, whose screens
// are always named "SceneGeneralBank".
constexpr std::array<SceneFactoryEntry, 87> kSceneFactoryTable{{
    {"SceneData", MakeScene<CSceneData>},
    {"SceneLogo", MakeScene<CSceneLogo>},
    {"SceneMain", MakeScene<CSceneMain>},
    {"SceneScenarioMap", MakeScene<CSceneScenarioMap>},
    {"SceneScenarioStage", MakeScene<CSceneScenarioStage>},
    {"SceneScenarioArea", MakeScene<CSceneScenarioArea>},
    {"SceneScenarioReward", MakeScene<CSceneScenarioReward>},
    {"SceneScenarioAchievement", MakeScene<CSceneScenarioAchievement>},
    {"SceneDominationMap", MakeScene<CSceneDominationMap>},
#ifdef HEXMARCH_DEVELOPER_SCREENS
    {"SceneDominationTest", MakeScene<CSceneDominationTest>},
#else
    // A developer's screen: never in the game a player runs.
    {"SceneDominationTest", nullptr},
#endif
    {"SceneDominationReset", MakeScene<CSceneDominationReset>},
    {"SceneUnitInfo", MakeScene<CSceneUnitInfo>},
    {"SceneUpgradeSkill", MakeScene<CSceneUpgradeSkill>},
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
    {"SceneConnect", MakeScene<CSceneConnect>},
    {"SceneRetryConn", MakeScene<CSceneRetryConn>},
    {"SceneVictory", MakeScene<CSceneVictory>},
    {"SceneFailure", MakeScene<CSceneFailure>},
    {"ScenePurchase", MakeScene<CScenePurchase>},
    {"SceneHintNewHead", MakeScene<CSceneHintNewHead>},
    {"SceneHintResource", MakeScene<CSceneHintResource>},
    {"SceneUnlockIAP", MakeScene<CSceneUnlockIAP>},
    {"SceneMigration", MakeScene<CSceneMigration>},
    {"SceneKey", MakeScene<CSceneKey>},
    {"SceneSelectConquest", MakeScene<CSceneSelectConquest>},
    {"SceneConquest", MakeScene<CSceneConquest>},
    {"SceneConquestCountry", MakeScene<CSceneConquestCountry>},
    {"SceneCountryEnterWar", MakeScene<CSceneCountryEnterWar>},
    {"SceneCountryDefeated", MakeScene<CSceneCountryDefeated>},
    {"SceneCountryDeclareWar", MakeScene<CSceneCountryDeclareWar>},
    {"SceneCountryAssistance", MakeScene<CSceneCountryAssistance>},
    {"SceneCountryAgreement", MakeScene<CSceneCountryAgreement>},
    {"SceneConquestAchievement", MakeScene<CSceneConquestAchievement>},
    {"SceneConquestEvent", MakeScene<CSceneConquestEvent>},
    {"SceneDiplomacy", MakeScene<CSceneDiplomacy>},
    {"SceneExpedition", MakeScene<CSceneExpedition>},
    {"SceneHelp", MakeScene<CSceneHelp>},
    {"SceneCountryMedal", MakeScene<CSceneCountryMedal>},
    {"SceneConquestWarCourse", MakeScene<CSceneConquestWarCourse>},
    {"SceneConquestVictory", MakeScene<CSceneConquestVictory>},
    {"SceneBuildArmy", MakeScene<CSceneBuildArmy>},
    {"SceneBuildFortification", MakeScene<CSceneBuildFortification>},
    {"SceneBuildStructure", MakeScene<CSceneBuildStructure>},
    {"SceneTactics", MakeScene<CSceneTactics>},
    {"SceneUseTactics", MakeScene<CSceneUseTactics>},
    {"SceneUseItem", MakeScene<CSceneUseItem>},
    {"SceneCity", MakeScene<CSceneCity>},
    {"SceneBuildFacility", MakeScene<CSceneBuildFacility>},
    {"SceneGeneralInfo", MakeScene<CSceneGeneralInfo>},
    {"SceneReward", MakeScene<CSceneReward>},
    {"SceneMission", MakeScene<CSceneMission>},
    {"SceneChallenge", MakeScene<CSceneChallenge>},
    {"SceneHQTechnique", MakeScene<CSceneTechnique>},
    {"SceneHQGeneralBank", MakeScene<CSceneGeneralBank>},
    {"SceneWonder", MakeScene<CSceneWonder>},
    {"SceneLookWonder", MakeScene<CSceneLookWonder>},
    {"SceneRepairWonder", MakeScene<CSceneRepairWonder>},
    {"SceneSelectGeneral", MakeScene<CSceneSelectGeneral>},
    {"SceneSelectPrincess", MakeScene<CSceneSelectPrincess>},
    {"SceneUpgradeRank", MakeScene<CSceneUpgradeRank>},
    {"SceneUpgradeNobility", MakeScene<CSceneUpgradeNobility>},
    {"SceneCountryTechnology", MakeScene<CSceneCountryTechnology>},
    {"ScenePrincess", MakeScene<CScenePrincess>},
    {"SceneGeneralBank", MakeScene<CSceneGeneralBank>},
    {"SceneGeneralShop", MakeScene<CSceneGeneralShop>},
    {"SceneMountEquip", MakeScene<CSceneMountEquip>},
    {"SceneItemBank", MakeScene<CSceneItemBank>},
    {"SceneEquipShop", MakeScene<CSceneEquipShop>},
    {"SceneMultiplayer", MakeScene<CSceneMultiplayer>},
    {"SceneSelectCountry", MakeScene<CSceneSelectCountry>},
    {"SceneSelectHost", MakeScene<CSceneSelectHost>},
    {"SceneWaitingPlayer", MakeScene<CSceneWaitingPlayer>},
    {"SceneCloudStorage", MakeScene<CSceneCloudStorage>},
    {"SceneAccountWarning", MakeScene<CSceneAccountWarning>},
    {"SceneClaim", MakeScene<CSceneClaim>},
    {"SceneRewardedVideo", MakeScene<CSceneRewardedVideo>},
    {"SceneProductDetail", MakeScene<CSceneProductDetail>},
    {"SceneDailyReward", MakeScene<CSceneDailyReward>},
}};

} // namespace

// Gives a read-only view of the table itself, not a copy. The table is a compile-time constant
// with static storage, so the span and the name pointers in its rows stay valid for the whole run,
// and a caller may keep them.
std::span<const SceneFactoryEntry> GetSceneFactoryTable()
{
    return kSceneFactoryTable;
}

// Answers from the table alone, without asking the scene manager, so it works before anything is
// registered. False has two meanings: the name has a row with a null maker, or it has no row. In a
// build without HEXMARCH_DEVELOPER_SCREENS, "SceneDominationTest" gives false in the first way and
// a misspelt name in the second. The name must not be null, since it is compared as a C string.
bool IsSceneBuilt(const char* name)
{
    // A linear search in table order that ends at the first row with the name. If a name were ever
    // listed twice, the first row alone would decide the answer, while registration would still
    // pass both rows on to the manager.
    for (const SceneFactoryEntry& entry : kSceneFactoryTable) {
        // Wrapping one side in std::string makes this compare characters; two bare const char
        // pointers would compare addresses and could miss equal names. The match is exact and
        // covers the whole name: "SceneRoundTurn" is found, but "SceneRound", which is only the
        // class's name without its C, is not.
        if (std::string(entry.name) == name)
            return entry.make != nullptr;
    }
    // Reached only after every row has been compared, so the name is unknown to the factory; this
    // case is not logged, unlike opening a screen whose maker is null.
    return false;
}

void RegisterSceneCreators(CSceneManager& manager)
{
    // The reference is to a row of the constant table, so the name and maker handed over below do
    // not point into anything local to this function.
    for (const SceneFactoryEntry& entry : kSceneFactoryTable) {
        // With the table as it stands, the null case arises only for "SceneDominationTest", and
        // only when HEXMARCH_DEVELOPER_SCREENS is not defined; with it defined, every row takes
        // this branch.
        if (entry.make) {
            // The maker goes over as a plain function pointer. It is not called here, and each
            // later call makes a new screen with std::make_unique, owned by whoever receives the
            // pointer.
            manager.RegisterScene(entry.name, entry.make);
            continue;
        }
        // The lambda runs long after this loop has ended, so it owns a copy of the name instead of
        // referring to the loop variable. The return type is spelled out because the body's only
        // return is nullptr, from which the compiler would deduce std::nullptr_t and not the
        // unique_ptr type a maker has to give.
        manager.RegisterScene(entry.name, [name = std::string(entry.name)]() -> std::unique_ptr<CSceneBase> {
            // Logged on each attempt to make the screen, not once at registration, so the message
            // appears at the moment something asks for it.
            LogWarning("the screen \"%s\" is not built yet", name.c_str());
            // An empty pointer tells the caller that no screen was made, so whoever runs a
            // registered maker has to check the result before using it.
            return nullptr;
        });
    }
}
