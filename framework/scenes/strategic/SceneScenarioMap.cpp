/*
 * Builds the half-scale campaign map and reacts to taps on it. InitScene makes the area table that
 * the areas read, then OnEntry refreshes campaign progress, adds one area per unlocked campaign,
 * selects one and centres the camera on it. Later taps arrive at OnFeatureSelected, which either
 * moves the selection or, on a second tap, loads the campaign's own screen. The reward button
 * follows the selection through GetSelectedCampaign. Since the areas hold on to the table, it has
 * to be made before them and freed after them.
 */
#include "framework/scenes/strategic/SceneScenarioMap.h"

#include "framework/data/BattleSave.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/front/SceneRewardedVideo.h"
#include "framework/scenes/base/SceneFactory.h"
#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/strategic/MapAreaFeature.h"
#include "framework/scenes/strategic/ScenarioAreaTable.h"
#include "gui/elements/Element.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

constexpr float kHalfStrip = 916;
constexpr float kHalfInset = 35;

// Every stage of the campaign's own list has won a star.
bool IsCleared(const CEntityDomination& domination, const CDominationCampaign& campaign)
{
    // A stage id with no progress record counts as not won, while a campaign with an empty stage
    // list counts as cleared.
    for (int stageId : campaign.setting->stageId) {
        const CDominationStage* stage = domination.GetDominationStage(stageId);
        if (!stage || stage->stars < 1)
            return false;
    }
    return true;
}

} // namespace

CSceneScenarioMap::CSceneScenarioMap() : CSceneFeatureMap("SceneScenarioMap")
{
}

// Defaulted here and not in the header, because the unique_ptr needs the complete
// CScenarioAreaTable to delete it and the header only declares that class.
CSceneScenarioMap::~CSceneScenarioMap() = default;

void CSceneScenarioMap::InitScene(CKernel* kernel)
{
    m_domination = CGame(*kernel).GetDomination();
    m_areaTable = std::make_unique<CScenarioAreaTable>();
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_load", GuiEvent_OnBtnLoad);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_reward", GuiEvent_OnBtnReward);
    RegisterHeadquartersButtons();
    InitAdButton(this);
}

void CSceneScenarioMap::ReleaseScene(CKernel*)
{
    // The areas read the table: they go with the map, before it.
    if (CEntityFeatureMap* map = GetFeatureMap())
        map->Exit(GetKernel());
    m_areaTable.reset();
}

// Returns true on the failure paths as well; without campaign progress the map strips and title
// stay up, but no areas are added.
bool CSceneScenarioMap::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_scenarioMap", true))
        return true;
    CKernel* kernel = GetKernel();
    CEntityFeatureMap* map = GetFeatureMap();
    SetTitle("scenario_map_title");
    EnableHeadquarters();
    map->SetupCamera(kMapWidth, kMapHeight, 0.4f, 1.0f, 100, 0, 0);
    AddMapStrips("s", kHalfStrip, kHalfInset);
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (!m_domination || !data) {
        LogError("scenario map: no campaign progress to show");
        return true;
    }
    // Must come before the loop and InitialSelection, which both read the unlocked flags and stage
    // stars of the campaigns.
    m_domination->RefreshState();
    for (const CampaignSetting* setting : data->GetCampaignList()) {
        const CDominationCampaign* campaign = m_domination->GetCampaign(setting->id);
        if (campaign && campaign->unlocked)
            map->AddFeature(std::make_unique<CMapAreaFeature>(*m_areaTable, *campaign), kAreaLayer);
    }
    map->SortFeatures();
    if (IMapFeature* selected = InitialSelection(args)) {
        map->SelectFeature(selected);
        // Centres on the middle of the area: one at x 600 with a width of 200 puts the camera at x
        // 700.
        map->SetCameraPosition(selected->x + selected->w / 2, selected->y + selected->h / 2);
    }
    if (CElement* load = GetControl<CElement>("btn_load"))
        load->SetVisible(CDataSystem::FromKernel(*kernel)->HasSave(1, 0));
    ShowSavedStage(*data);
    kernel->SetMusicScale(100);
    kernel->PlayMusic("bgm.mp3", true);
    ClaimVersionReward(kernel);
    kernel->FireEvent("EventAdRefresh", 0);
    return true;
}

void CSceneScenarioMap::ShowSavedStage(const CDataSystem& data)
{
    BattleSaveHeader header;
    if (!CDataSystem::ReadSaveHeader(CDataSystem::GetSaveFileName(1, 0).c_str(), &header))
        return;
    // The header is read from a file the player may have edited: an unknown stage names nothing.
    const StageSetting* stage = data.GetStageSetting(header.battleId);
    // With no save or an unknown stage, the label and badge keep what the form gave them.
    // Otherwise the label shows the last two digits of the id, so stage 1203 reads "03", and a
    // parentId of 12 picks "area_icon_12w.png".
    if (!stage)
        return;
    SetLabelOf(GetControl<CElement>("lbl_load_stage"), FormatString("%02d", stage->id % 100));
    SetImageOf(GetControl<CElement>("img_load_country"), FormatString("area_icon_%dw.png", stage->parentId));
}

const CDominationCampaign* CSceneScenarioMap::GetSelectedCampaign() const
{
    // The cast gives null both when nothing is selected and when the selected feature is not a
    // campaign area, so callers need only one check.
    const auto* area = dynamic_cast<const CMapAreaFeature*>(GetFeatureMap()->GetSelected());
    return area ? &area->GetCampaign() : nullptr;
}

void CSceneScenarioMap::ShowRewardButton()
{
    const CDominationCampaign* campaign = GetSelectedCampaign();
    if (CElement* reward = GetControl<CElement>("btn_reward"))
        reward->SetVisible(campaign && campaign->setting->achievementType > 0);
}

IMapFeature* CSceneScenarioMap::InitialSelection(const CVarSet& args) const
{
    CEntityFeatureMap* map = GetFeatureMap();
    if (args.Count() >= 1) {
        // An id that is not on the map, such as that of a locked campaign, falls through to the
        // default choice.
        if (IMapFeature* asked = map->FindFeature(args.GetInt(0), kAreaLayer))
            return asked;
    }
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const CDominationCampaign* last = nullptr;
    bool firstTwoCleared = false;
    int index = 0;
    for (const CampaignSetting* setting : data->GetCampaignList()) {
        const CDominationCampaign* campaign = m_domination->GetCampaign(setting->id);
        if (campaign && campaign->unlocked) {
            last = campaign;
            // The first two are counted by place in the campaign list, locked ones included, as
            // index advances for every setting.
            firstTwoCleared |= index < 2 && IsCleared(*m_domination, *campaign);
        }
        ++index;
    }
    if (!last)
        return nullptr;
    // The campaign before is found by id, not by list place. With campaigns 1 to 3 unlocked, this
    // looks for 2 while neither of the first two is cleared, and for 3 once one is.
    return map->FindFeature(firstTwoCleared ? last->id : last->id - 1, kAreaLayer);
}

void CSceneScenarioMap::OnFeatureSelected(CKernel* kernel, IMapFeature* newFeature, IMapFeature* previous)
{
    kernel->PlaySound("sfx_click.wav");
    // The same feature coming in as both new and previous is the second tap. An area that is not
    // open stays selected and nothing is loaded.
    if (newFeature && newFeature == previous) {
        const auto* area = dynamic_cast<const CMapAreaFeature*>(newFeature);
        if (area && area->IsOpen()) {
            CVarSet campaign;
            campaign.AddInt(area->GetCampaign().id);
            kernel->ShowLoading("SceneScenarioArea", campaign, false);
        }
        return;
    }
    // Both the area gaining the selection and the one losing it look different now; either may be
    // null, as previous is when nothing was selected before.
    for (IMapFeature* changed : {newFeature, previous}) {
        if (changed)
            changed->dirty = true;
    }
    GetFeatureMap()->SortFeatures();
    ShowRewardButton();
}

void CSceneScenarioMap::GuiEvent_OnBtnLoad(CKernel* kernel, CElement*, CSceneBase*)
{
    CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (!data || !data->HasSave(1, 0))
        return;
    // The save is named before the battle starts. The stage id passed on is 0, where the stage
    // screen passes a real one.
    data->SetLoadGame(1, 0);
    StartBattle(kernel, 1, 0, 2, "");
}

void CSceneScenarioMap::GuiEvent_OnBtnReward(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const CDominationCampaign* campaign = static_cast<CSceneScenarioMap*>(scene)->GetSelectedCampaign();
    if (!campaign || campaign->setting->achievementType < 1)
        return;
    CVarSet args;
    args.AddInt(campaign->id);
    CSceneTmpForm::OpenSceneAnimated(kernel, "SceneScenarioReward", scene, args);
}
