/*
 * Shows the domination cities as marks on a feature map and turns a selection into the scene
 * behind that city. InitScene fetches the progress, and OnEntry refreshes it, adds the marks,
 * restores an asked selection and then requests the server's time. The answer comes back through
 * OnServerTime, or through OnServerTimeUnavailable, which feeds the kernel's own reading into the
 * same path. Selections arrive in OnFeatureSelected, where the city's function type decides what
 * opens.
 */
#include "framework/scenes/domination/SceneDominationMap.h"

#include "framework/data/CampaignRecords.h"
#include "framework/game/Game.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/front/SceneRewardedVideo.h"
#include "framework/scenes/base/SceneReward.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "framework/scenes/strategic/MapCityFeature.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <memory>
#include <vector>

namespace {

// The half-size strips of the world map, as the campaign map shows them.
constexpr float kHalfStrip = 916;
constexpr float kHalfInset = 35;
constexpr float kMinZoom = 0.8f;
constexpr int kChallengeFunction = 150;

} // namespace

CSceneDominationMap::CSceneDominationMap() : CSceneFeatureMap("SceneDominationMap")
{
}

CSceneDominationMap::~CSceneDominationMap() = default;

void CSceneDominationMap::InitScene(CKernel* kernel)
{
    m_domination = CGame(*kernel).GetDomination();
    RegisterHeadquartersButtons();
    RegisterEvent(kEventCloseBlink, OnEventCloseBlink);
    InitAdButton(this);
}

bool CSceneDominationMap::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_dominationMap", true))
        return true;
    CKernel* kernel = GetKernel();
    CEntityFeatureMap* map = GetFeatureMap();
    SetTitle("domination_map_title");
    EnableHeadquarters();
    ShowTechReminder(kernel, GetControl<CElement>("btn_tech"), GetControl<CElement>("img_tech"));
    map->SetupCamera(kMapWidth, kMapHeight, kMinZoom, 1.0f, 100, 0, 0);
    map->SetCameraPosition(kMapWidth / 2, kMapHeight / 2);
    AddMapStrips("s", kHalfStrip, kHalfInset);
    if (!m_domination) {
        LogError("domination map: no domination progress to show");
        return true;
    }
    // The state is refreshed before the cities are listed, so that the marks are made from current
    // data.
    m_domination->RefreshState();
    std::vector<CDominationCity*> cities;
    m_domination->GetMissionCities(&cities);
    for (const CDominationCity* city : cities) {
        auto mark = std::make_unique<CMapCityFeature>(*city);
        // City places are stored for the full-size map and this one is half size: x = 1000 becomes
        // 500. The mark's own size is not halved.
        mark->x = float(city->setting->x) * 0.5f;
        mark->y = float(city->setting->y) * 0.5f;
        mark->w = mark->h = kCitySize;
        map->AddFeature(std::move(mark), kCityLayer);
    }
    map->SortFeatures();
    LogInfo("domination map: %zu cities", cities.size());
    if (args.Count() >= 1 && args.GetType(0) == VAR_TYPE_INT) {
        // The marks have to be on the map before the lookup. An id without a mark leaves selection
        // and camera as they are.
        if (IMapFeature* asked = map->FindFeature(args.GetInt(0), kCityLayer)) {
            // SelectFeature leads to OnFeatureSelected. The flag lets that call record the current
            // city but keeps it from playing the click or opening a scene, and it is lowered at
            // once so that later taps work normally.
            m_choosingOnEntry = true;
            map->SelectFeature(asked);
            m_choosingOnEntry = false;
            map->SetCameraPosition(asked->x, asked->y);
        }
    }
    RequestServerTime();
    kernel->SetMusicScale(100);
    kernel->PlayMusic("bgm.mp3", true);
    ClaimVersionReward(kernel);
    kernel->FireEvent("EventAdRefresh", 0);
    return true;
}

void CSceneDominationMap::OnServerTime(int64_t seconds)
{
    if (!m_domination)
        return;
    // The refresh may draw new missions, so the progress is saved right after it.
    m_domination->RefreshMissions(seconds);
    SaveHeadquarters(GetKernel());
}

void CSceneDominationMap::OnServerTimeUnavailable()
{
    OnServerTime(GetKernel()->GetServerTime());
}

void CSceneDominationMap::OnFeatureSelected(CKernel* kernel, IMapFeature* newFeature, IMapFeature* previous)
{
    // The mark gaining the selection and the one losing it both need redrawing. Either can be
    // null, on the first selection or when it is cleared.
    for (IMapFeature* changed : {newFeature, previous}) {
        if (changed)
            changed->dirty = true;
    }
    m_currentCity = newFeature && m_domination ? m_domination->GetCity(newFeature->id) : nullptr;
    if (!m_currentCity || m_choosingOnEntry)
        return;
    kernel->PlaySound("sfx_click.wav");
    // Integer division drops the last digit, so that variants of a function share one case: 150 to
    // 159 all become 150.
    const int function = m_currentCity->functionType / 10 * 10;
    if (function == CEntityDomination::RESCUE_FUNCTION || function == kChallengeFunction) {
        CVarSet city;
        city.AddInt(m_currentCity->id);
        CSceneTmpForm::OpenSceneAnimated(kernel, "SceneChallenge", this, city);
    } else if (function == CEntityDomination::MISSION_FUNCTION) {
        OpenMissionCity(kernel, *m_currentCity);
    }
}

void CSceneDominationMap::OpenMissionCity(CKernel* kernel, CDominationCity& city)
{
    CRewardInfo reward;
    // FinishMission is asked only for a busy city. When it refuses, as the city is still at work,
    // control falls through to the mission screen below.
    if (city.isBusy && m_domination->FinishMission(city, reward)) {
        // The finished mission is saved before the reward screen opens, so it is kept even if that
        // screen does not come up.
        SaveHeadquarters(kernel);
        auto* shown = dynamic_cast<CSceneReward*>(kernel->OpenScene("SceneReward", CVarSet()));
        if (shown) {
            shown->SetTitle("mission_reward");
            shown->SetReward(reward);
        }
        return;
    }
    CVarSet args;
    args.AddInt(city.id);
    kernel->OpenScene("SceneMission", args);
}

void CSceneDominationMap::OnEventCloseBlink(CKernel* kernel, const char*, intptr_t, void* userData)
{
    auto* map = static_cast<CSceneDominationMap*>(static_cast<CSceneBase*>(userData));
    if (map->GetForm())
        ShowTechReminder(kernel, map->GetControl<CElement>("btn_tech"), map->GetControl<CElement>("img_tech"));
}
