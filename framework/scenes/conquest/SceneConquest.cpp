/*
 * Shows one conquest's map before the battle and leads from it into a new or a continued battle.
 * OnEntry reads the conquest from the kernel, and LoadMap builds a private battle, whose map the
 * view draws and the input picks from. A tap goes through OnAreaClicked to the country pop-up,
 * which calls back ChooseCountry; that starts the battle at once or waits for the cover-save box.
 * Without a loaded map, m_mapView stays null and drawing and updating do nothing. The camera and
 * the battle pictures belong to the kernel and are only borrowed here.
 */
#include "framework/scenes/conquest/SceneConquest.h"

#include "core/graphics/rkGraphics.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameBattle.h"
#include "framework/game/KernelGameContext.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/EntityMapView.h"
#include "framework/mapview/layers/HexCorners.h"
#include "framework/mapview/ViewEntities.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/conquest/ConquestSave.h"
#include "framework/scenes/conquest/SceneConquestAchievement.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"
#include "utility/Var.h"
#include "utility/rkFileUtils.h"

namespace {

// The flags stand above their cities, larger than the map's own so that they read when the whole
// war is in view.
constexpr float kFlagLift = 30;
constexpr float kFlagScale = 2.5f;

} // namespace

CSceneConquest::CSceneConquest() : CSceneTmpForm("SceneConquest")
{
}

CSceneConquest::~CSceneConquest() = default;

bool CSceneConquest::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_load", GuiEvent_OnBtnLoad);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_reward", GuiEvent_OnBtnReward);
    RegisterEvent(CSceneAchievementList::EVENT_CLOSED, Event_OnAchievementsClosed);
    m_camera = FindCamera(*kernel);
    m_resources = FindCommonRes(*kernel);
    // A failed load is logged and the screen goes on. Exit makes the matching UnloadBattleRes
    // call.
    if (m_resources && !m_resources->LoadBattleRes(kernel->IsLowMemory()))
        LogError("conquest map: the battle pictures did not all load");
    return true;
}

bool CSceneConquest::Exit(CKernel* kernel)
{
    // The order follows who refers to whom: the input points to the view, the view to the battle's
    // map, and the battle to the context. Each is let go before the thing it uses.
    m_input.SetView(nullptr);
    m_mapView.reset();
    m_battle.reset();
    m_context.reset();
    // The pointers from Init are compared with what the kernel holds now, before they are used. A
    // camera or resource set that has since been removed or replaced is left alone.
    if (m_camera && FindCamera(*kernel) == m_camera)
        m_camera->ResetViewport();
    if (m_resources && FindCommonRes(*kernel) == m_resources)
        m_resources->UnloadBattleRes();
    return CSceneTmpForm::Exit(kernel);
}

bool CSceneConquest::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_conquest", true))
        return true;
    CKernel* kernel = GetKernel();
    kernel->SetInt("BattleMode", kBattleModeConquest);
    m_conquestId = kernel->QueryInt("BattleIdent");
    CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const ConquerSetting* conquest = data ? data->GetConquerSetting(m_conquestId) : nullptr;
    if (!conquest) {
        LogError("conquest map: there is no conquest %d", m_conquestId);
        return true;
    }
    if (auto* title = GetControl<CLabel>("lbl_title"))
        title->SetText(conquest->name);
    // The button shows for a save that can be continued, so a missing, finished or damaged one
    // hides it. GuiEvent_OnBtnLoad has the save judged again when it is clicked.
    if (CElement* load = GetControl<CElement>("btn_load"))
        load->SetVisible(JudgeConquestSave(*data, m_conquestId) == ConquestSaveState::Continuable);
    ShowConquestAchievementMark(kernel, GetControl<CElement>("anim_achieve"), conquest);
    // The framing needs the view LoadMap creates, so it is skipped when loading fails. The title,
    // buttons and music work without a map.
    if (LoadMap())
        FrameWholeConquest(m_mapView->GetView(), kernel->GetDesignSize(), kernel->IsPadLayout());
    kernel->SetMusicScale(100);
    kernel->PlayMusic("bgm.mp3", true);
    return true;
}

// Builds the map from the conquest's battle file. It uses the data system without a check, so it
// may be called only after OnEntry has found the conquest there.
bool CSceneConquest::LoadMap()
{
    CKernel* kernel = GetKernel();
    CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (!m_camera || !m_resources) {
        LogError("conquest map: no camera or battle pictures to draw the map with");
        return false;
    }
    // The context is a member because the battle is created on a reference to it, so it has to
    // live at least as long as the battle.
    m_context = std::make_unique<CKernelGameContext>(*kernel, *data);
    m_battle = NewGameBattle(*m_context);
    m_battle->NewBattle(kBattleModeConquest, m_conquestId);
    const std::string path = GetResourceFullPath(data->GetBattleFileName(kBattleModeConquest, m_conquestId));
    if (!m_battle->LoadBattleFile(path, true)) {
        LogError("conquest map: the battle file of conquest %d did not load", m_conquestId);
        // With the battle dropped, PlayableCountryOf answers null, so no half-loaded country can
        // be chosen.
        m_battle.reset();
        return false;
    }
    m_mapView = std::make_unique<CEntityMapView>(m_battle->GetWorld().map, *m_camera, *m_resources, nullptr);
    CBattleMapView& view = m_mapView->GetView();
    view.SetOverview(true);
    CBattleMapView::Options options;
    options.lowResolution = kernel->IsLowMemory();
    options.terrain = data;
    // A missing background does not stop the screen: the view is kept, and the flags and the
    // picking go on working with it.
    if (!view.Create(options))
        LogError("conquest map: the background of conquest %d did not load", m_conquestId);
    // Any touch state left from before is cleared before the input gets the new view.
    m_input.Reset();
    m_input.SetView(m_mapView.get());
    return true;
}

void FrameWholeConquest(CBattleMapView& view, const KernelSize& design, bool tablet)
{
    CEntityCamera& camera = view.GetCamera();
    camera.SetDesignSize(float(design.width), float(design.height));
    camera.ResetViewport();
    view.SetUpCamera(tablet, 1);
    // The whole war at a glance: its region's middle, as far out as the map goes.
    const MapRect bounds = view.GetMap().GetMapBounds();
    // The middle is the region's corner plus half its size: x 100 and width 800 give 500. The
    // minimum zoom is read here, after the design size and the camera set-up have been applied.
    camera.SetPositionAndZoom(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, camera.GetMinZoom());
}

void CSceneConquest::Update(CKernel*, float dt)
{
    if (!m_mapView)
        return;
    // The glide moves the map before the view updates, so the view works with this frame's
    // position.
    m_input.Glide(dt);
    m_mapView->GetView().Update(dt);
}

void CSceneConquest::Render(CKernel*)
{
    if (!m_mapView)
        return;
    m_mapView->GetView().Render();
    DrawFlags();
}

void CSceneConquest::DrawFlags()
{
    const CBattleMapView& view = m_mapView->GetView();
    // Upright on the screen, over the map's own drawing.
    m_camera->ApplyMainView();
    // The scale enlarges everything drawn until it is set back to 1 below. Without that reset,
    // later drawing would be enlarged too.
    rkGraphics::GetInstance().SetViewTransform(0, 0, kFlagScale, kFlagScale);
    ForEachCell(view.GetMap(), view.GetVisibleRange(), [&](const CUnitArea& area) {
        const CUnitCountry* owner = area.GetOwner();
        // Cities without an owner get no flag, and neither do areas with another building or none.
        if (!owner || area.GetBuildingType() != CUnitBuilding::TYPE_CITY)
            return;
        float x = float(area.GetCenterX());
        float y = float(area.GetCenterY());
        view.WorldToScreen(x, y);
        // Positions are divided by the scale because the transform multiplies them again. A city
        // at screen (500, 280) is drawn at (200, 100), which lands at (500, 250): the lift stays
        // 30 screen units whatever the scale.
        m_resources->DrawCountryFlag(owner->GetCountryId(), x / kFlagScale, (y - kFlagLift) / kFlagScale, 0);
    });
    rkGraphics::GetInstance().SetViewTransform(0, 0, 1, 1);
}

CUnitCountry* CSceneConquest::PlayableCountryOf(int areaId) const
{
    if (!m_battle)
        return nullptr;
    const CUnitArea* area = m_battle->GetWorld().map.GetArea(areaId);
    // The owner is taken from the city the area is linked to, not from the area itself. An unknown
    // area, one out of play or one without a city link gives no country.
    const CUnitArea* city = area && area->IsInPlay() ? area->GetCityLink() : nullptr;
    CUnitCountry* owner = city ? city->GetOwner() : nullptr;
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // The conquest's country settings are looked up by setting id, while the rest of this screen
    // passes countries on by country id. The two must not be mixed up.
    const ConquerCountrySetting* setting =
        owner && data ? data->GetConquerCountrySetting(m_conquestId, owner->GetSettingId()) : nullptr;
    // Camp 0 and -1 are the countries nobody may play (the free cities, the rebels).
    return setting && setting->camp != 0 && setting->camp != -1 ? owner : nullptr;
}

void CSceneConquest::OnAreaClicked(int areaId)
{
    CUnitCountry* country = PlayableCountryOf(areaId);
    if (!country)
        return;
    // Remembered already at the tap; ChooseCountry sets it again when the pop-up is confirmed.
    m_chosenCountryId = country->GetCountryId();
    CVarSet args;
    args.AddPointer(country);
    args.AddInt(m_conquestId);
    GetKernel()->OpenScene("SceneConquestCountry", args);
}

void CSceneConquest::ChooseCountry(int countryId)
{
    CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // The file is checked before the save, so the player is not asked to give up a save for a
    // battle that could not start.
    if (!data || !data->CheckBattleFile(kBattleModeConquest, m_conquestId)) {
        LogError("conquest map: the battle file of conquest %d does not pass its check", m_conquestId);
        return;
    }
    m_chosenCountryId = countryId;
    // The box does not block: the method returns here, and GuiEvent_OnConfirmed goes on with the
    // country kept in m_chosenCountryId. A finished save or none at all needs no question.
    if (SaveWouldBeLost(JudgeConquestSave(*data, m_conquestId))) {
        ShowMessageBox(kCoverSaveBox, "remind", "conquest_cover_desc", false);
        return;
    }
    StartConquestBattle(countryId);
}

void CSceneConquest::StartConquestBattle(int countryId)
{
    CKernel* kernel = GetKernel();
    CDataSystem* data = CDataSystem::FromKernel(*kernel);
    // Checked again because the player's answer to the box can come much later than the check in
    // ChooseCountry.
    if (!data || !data->CheckBattleFile(kBattleModeConquest, m_conquestId))
        return;
    // Zooms in to three times the present zoom around the same centre, for instance from 0.5 to
    // 1.5.
    if (m_camera)
        m_camera->MoveToAndZoom(false, m_camera->GetCenterX(), m_camera->GetCenterY(), m_camera->GetZoom() * 3);
    // StartBattle is not given the country, so it has to be in the kernel before the call.
    kernel->SetInt("PlayerCountryID", countryId);
    StartBattle(kernel, kBattleModeConquest, m_conquestId, 1, "");
}

bool CSceneConquest::OnBack(CKernel* kernel)
{
    return kernel->ShowLoading("SceneSelectConquest", CVarSet(), false);
}

void CSceneConquest::OnScreenResized(CKernel* kernel)
{
    if (!m_camera || !m_mapView)
        return;
    const KernelSize design = kernel->GetDesignSize();
    m_camera->FollowDesignSize(float(design.width), float(design.height));
}

void CSceneConquest::OnZoom(CKernel*, float, float delta)
{
    m_input.Zoom(delta);
}

void CSceneConquest::OnTouchBegan(CKernel*, int id, float x, float y)
{
    m_input.TouchBegan(id, x, y);
}

void CSceneConquest::OnTouchMoved(CKernel*, int id, float x, float y)
{
    m_input.TouchMoved(id, x, y);
}

void CSceneConquest::OnTouchEnded(CKernel*, int id, float x, float y)
{
    m_input.TouchEnded(id, x, y);
}

void CSceneConquest::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    auto* self = static_cast<CSceneConquest*>(scene);
    // The box id tells this screen's question from other message boxes. Zero means that no country
    // has been chosen yet.
    if (kernel->QueryInt("MsgBoxId") == kCoverSaveBox && self->m_chosenCountryId != 0)
        self->StartConquestBattle(self->m_chosenCountryId);
}

void CSceneConquest::GuiEvent_OnBtnLoad(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const int conquestId = static_cast<CSceneConquest*>(scene)->m_conquestId;
    if (!ContinueConquestSave(*kernel, conquestId))
        LogWarning("SceneConquest: the save of conquest %d is no longer one to continue; nothing is loaded",
                   conquestId);
}

void CSceneConquest::GuiEvent_OnBtnReward(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    OpenConquestAchievements(kernel, data ? data->GetConquerSetting(static_cast<CSceneConquest*>(scene)->m_conquestId) : nullptr);
}

void CSceneConquest::Event_OnAchievementsClosed(CKernel* kernel, const char*, intptr_t argument, void* scene)
{
    auto* self = static_cast<CSceneConquest*>(static_cast<CSceneBase*>(scene));
    // The null conquest makes the helper stop and hide the mark without looking at the
    // achievements. The form is tested first because the event can arrive when none is loaded.
    if (argument && self->GetForm())
        ShowConquestAchievementMark(kernel, self->GetControl<CElement>("anim_achieve"), nullptr);
}
