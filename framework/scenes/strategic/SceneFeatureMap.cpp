/*
 * Keeps one feature map alive for as long as a strategic screen is open and passes the player's
 * touches and zooming on to it. Init registers the map under a free name before the derived screen
 * sets itself up, and Exit undoes this in reverse. In between, touch and zoom go through
 * GetFeatureMap, which yields null once the kernel no longer holds this screen's map. The other
 * methods are building blocks for derived screens: the world strips, the headquarters buttons and
 * the tactical overview with its camera move.
 */
#include "framework/scenes/strategic/SceneFeatureMap.h"

#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/base/SceneFactory.h"
#include "framework/scenes/strategic/MapFeature.h"
#include "framework/scenes/strategic/MapTacticalFeature.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <memory>

namespace {

constexpr int kStripCount = 3;
constexpr int kOverviewLayer = 2;

} // namespace

bool CSceneFeatureMap::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    m_featureMapName = ENTITY_NAME;
    // The plain name is tried first, then numbered ones from 2 on: with "FeatureMap" and
    // "FeatureMap#2" taken, this screen gets "FeatureMap#3". The chosen name is kept, as later
    // look-ups and the release go by it.
    for (int n = 2; kernel->GetEntity(m_featureMapName); ++n)
        m_featureMapName = std::string(ENTITY_NAME) + "#" + std::to_string(n);
    m_featureMap =
        static_cast<CEntityFeatureMap*>(kernel->AddEntity(m_featureMapName, std::make_unique<CEntityFeatureMap>(this)));
    InitScene(kernel);
    return true;
}

bool CSceneFeatureMap::Exit(CKernel* kernel)
{
    // The derived screen lets go first, while the map and its features still exist. The handler is
    // cleared before the release so that the map cannot call back into a screen that is closing.
    ReleaseScene(kernel);
    if (CEntityFeatureMap* map = GetFeatureMap()) {
        map->SetHandler(nullptr);
        kernel->ReleaseEntity(m_featureMapName);
    }
    m_featureMap = nullptr;
    return CSceneTmpForm::Exit(kernel);
}

CEntityFeatureMap* CSceneFeatureMap::GetFeatureMap() const
{
    CKernel* kernel = GetKernel();
    // The stored pointer is compared, not followed, so a map already released by the kernel is
    // never touched through it. A different entity registered later under the same name does not
    // pass for this one.
    return m_featureMap && kernel && kernel->GetEntity(m_featureMapName) == m_featureMap ? m_featureMap : nullptr;
}

bool CSceneFeatureMap::OnBack(CKernel* kernel)
{
    return kernel->ShowLoading("SceneMain", CVarSet(), false);
}

void CSceneFeatureMap::SetTitle(const std::string& textKey)
{
    if (auto* title = GetControl<CLabel>("lbl_title"))
        title->SetText(textKey);
}

void CSceneFeatureMap::OnZoom(CKernel*, float, float delta)
{
    if (CEntityFeatureMap* map = GetFeatureMap())
        map->ZoomBy(delta);
}

void CSceneFeatureMap::OnTouchBegan(CKernel* kernel, int id, float x, float y)
{
    if (CEntityFeatureMap* map = GetFeatureMap())
        map->OnTouchBegan(kernel, id, x, y);
}

void CSceneFeatureMap::OnTouchMoved(CKernel* kernel, int id, float x, float y)
{
    if (CEntityFeatureMap* map = GetFeatureMap())
        map->OnTouchMoved(kernel, id, x, y);
}

void CSceneFeatureMap::OnTouchEnded(CKernel* kernel, int id, float x, float y)
{
    if (CEntityFeatureMap* map = GetFeatureMap())
        map->OnTouchEnded(kernel, id, x, y);
}

namespace {

struct HeadquartersButton {
    const char* control = nullptr;
    const char* scene = nullptr;
    GuiEventHandler open = nullptr;
};

// Each row ties a button of the form to the screen it opens and to its click handler. Registration
// and greying out both walk this table, so a new button needs just one more row.
constexpr HeadquartersButton kHeadquarters[] = {{"btn_generals", "SceneGeneralBank", GuiEvent_OpenGeneralBank},
                                                {"btn_princesses", "ScenePrincess", GuiEvent_OpenPrincess},
                                                {"btn_tech", "SceneHQTechnique", GuiEvent_OpenTechnique},
                                                {"btn_equipments", "SceneItemBank", GuiEvent_OpenItemBank}};

} // namespace

void CSceneFeatureMap::RegisterHeadquartersButtons()
{
    for (const HeadquartersButton& button : kHeadquarters)
        RegisterGuiEvent(GUI_NOTIFY_CLICK, button.control, button.open);
    RegisterEvent(kEventCloseBlink, OnEventCloseBlink);
}

// Needs the form loaded, since it looks the buttons up there. A button missing from the form is
// skipped, but its unbuilt screen is still logged.
void CSceneFeatureMap::EnableHeadquarters()
{
    for (const HeadquartersButton& button : kHeadquarters) {
        const bool built = IsSceneBuilt(button.scene);
        if (CElement* control = GetControl<CElement>(button.control))
            control->SetEnabled(built);
        if (!built)
            LogInfo("%s: %s stays greyed out, %s is not built yet", GetName().c_str(), button.control, button.scene);
    }
    ShowHeadquartersTechReminder();
}

void CSceneFeatureMap::ShowHeadquartersTechReminder()
{
    ShowTechReminder(GetKernel(), GetControl<CElement>("btn_tech"), GetControl<CElement>("img_tech"));
}

void CSceneFeatureMap::OnEventCloseBlink(CKernel*, const char*, intptr_t, void* userData)
{
    // The void pointer is read as a CSceneBase first and then cast down. This class has two bases,
    // so a direct cast from void could give a wrong address.
    auto* map = static_cast<CSceneFeatureMap*>(static_cast<CSceneBase*>(userData));
    // The event can arrive while no form is loaded, and then there is no button to update.
    if (map->GetForm())
        map->ShowHeadquartersTechReminder();
}

void CSceneFeatureMap::AddMapStrips(const char* suffix, float stripWidth, float inset)
{
    for (int k = 0; k < kStripCount; ++k) {
        auto strip = std::make_unique<CMapImageFeature>("smap" + std::to_string(k + 1) + suffix + ".png");
        strip->SetInset(inset, 0);
        // With strips 1832 wide, "smap1", "smap2" and "smap3" start at 0, 1832 and 3664. The
        // position is set before the strip is moved into the map, as the local pointer is empty
        // afterwards.
        strip->x = float(k) * stripWidth;
        GetFeatureMap()->AddFeature(std::move(strip), 0);
    }
}

void CSceneFeatureMap::ShowFullWorldMap(float minZoom, float maxZoom)
{
    constexpr float kFullStrip = 1832;
    constexpr float kFullInset = 70;
    GetFeatureMap()->SetupCamera(kFullWorldWidth, kFullWorldHeight, minZoom, maxZoom, 100, 0, 0);
    AddMapStrips("", kFullStrip, kFullInset);
}

// Pass null the first time and the returned feature from then on, so that one overview is reused
// instead of a second one piling up on the layer.
CMapTacticalFeature* CSceneFeatureMap::ShowTacticalOverview(CMapTacticalFeature* overview, int stageId, bool glide)
{
    CEntityFeatureMap* map = GetFeatureMap();
    if (!overview)
        overview = static_cast<CMapTacticalFeature*>(
            map->AddFeature(std::make_unique<CMapTacticalFeature>(), kOverviewLayer));
    // A failed change is not fatal: the position, fade and sorting below still run on the stage
    // the feature already shows.
    if (!overview->SetStage(GetKernel(), stageId))
        LogWarning("strategic map: stage %d has no tactical overview to show; the one shown stays", stageId);
    float x = 0;
    float y = 0;
    if (overview->GetElementPosition(x, y)) {
        if (glide)
            map->MoveCameraTo(x, y);
        else
            map->SetCameraPosition(x, y);
    }
    // The new overview washes in, its front first.
    overview->StartFadeFrom(1, 0);
    map->SortFeatures();
    return overview;
}
