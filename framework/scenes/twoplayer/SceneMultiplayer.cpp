/*
 * Builds the two-player map screen. Entering it loads the form, sets up the camera and turns each
 * two-player stage of the settings into a marker handed over to the feature map. A selected marker
 * comes back through OnFeatureSelected, which opens the country choice for that stage; the join
 * button opens the host list instead.
 */
#include "framework/scenes/twoplayer/SceneMultiplayer.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/scenes/strategic/MapMarkerFeature.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <memory>

namespace {

// The world map's strips at half size.
constexpr float kTwoPlayerStrip = 916;
constexpr float kTwoPlayerInset = 35;

void GuiEvent_OnBtnJoinGame(CKernel* kernel, CElement*, CSceneBase*)
{
    kernel->OpenScene("SceneSelectHost", CVarSet());
}

} // namespace

void CSceneMultiplayer::InitScene(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_join", GuiEvent_OnBtnJoinGame);
    RegisterHeadquartersButtons();
}

bool CSceneMultiplayer::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_multiplayer", true))
        return true;
    CKernel* kernel = GetKernel();
    CEntityFeatureMap* map = GetFeatureMap();
    SetTitle("main_multiplayer");
    EnableHeadquarters();
    map->SetupCamera(kMapWidth, kMapHeight, 0.8f, 1.0f, 100, 0, 0);
    map->SetCameraPosition(kMapWidth / 2, kMapHeight / 2);
    AddMapStrips("s", kTwoPlayerStrip, kTwoPlayerInset);
    if (const CDataSystem* data = CDataSystem::FromKernel(*kernel)) {
        LogInfo("two-player map: %zu stages", data->GetTwoPlayerStages().size());
        for (const StageSetting* stage : data->GetTwoPlayerStages()) {
            auto feature = std::make_unique<CMapStageFeature>(stage->id);
            // Stage positions are halved to fit the half-size map: a stage set at 1200,600 lands
            // at 600,300.
            feature->x = float(stage->x) / 2;
            feature->y = float(stage->y) / 2;
            feature->w = kStageSize;
            feature->h = kStageSize;
            map->AddFeature(std::move(feature), kStageLayer);
        }
    }
    map->SortFeatures();
    // Where each stage is on the screen, for whoever drives the window from outside.
    for (const auto& feature : map->GetFeatures()) {
        if (feature->layer != kStageLayer)
            continue;
        // ProjectToScreen works on x and y in place, so the log below prints screen positions, not
        // map positions.
        float x = feature->x * MapPixelRatio(kernel);
        float y = feature->y * MapPixelRatio(kernel);
        map->GetCamera()->ProjectToScreen(x, y);
        LogInfo("two-player map: stage %d at %.0f,%.0f", feature->id, x, y);
    }
    kernel->SetMusicScale(100);
    kernel->PlayMusic("bgm.mp3", true);
    return true;
}

void CSceneMultiplayer::OnFeatureSelected(CKernel* kernel, IMapFeature* feature, IMapFeature*)
{
    // Without a feature there is no stage id to pass on, so neither the sound nor the screen
    // follows.
    if (!feature)
        return;
    kernel->PlaySound("sfx_click.wav");
    CVarSet stage;
    // The id must be the only argument and an integer: the country choice reads any other set of
    // arguments as stage 0.
    stage.AddInt(feature->id);
    kernel->OpenScene("SceneSelectCountry", stage);
}
