// The battle screen, headless: the first stage played through the screen's logic in the game's own
// kernel, with the GUI over a recording device and no GL systems (screens not built yet stand in and
// record their openings), and the battle pictures. Touches, clicks and message-box answers are
// injected as the shell and the GUI deliver them.
#include "core/text/rkText.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/BattleSave.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/GameProgress.h"
#include "framework/game/assembly/GameAssembly.h"
#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneManager.h"
#include "framework/mapview/figures/ArmyFigures.h"
#include "framework/mapview/figures/BattlePresentation.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/EntityMapText.h"
#include "framework/mapview/EntityMapView.h"
#include "framework/mapview/figures/UnitSoldier.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/battle/SceneBattle.h"
#include "framework/scenes/front/SceneOption.h"
#include "framework/scenes/base/SceneTalk.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "framework/scenes/tutorial/TutorialScript.h"
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr float kScreenFrame = 1.0f / 60;

// The head-up display's controls, for a bundle whose layouts do not carry the battle form yet.
constexpr char kBattleForm[] = R"(
  <Form id="form_battle">
    <Group id="grp_top" width="400" height="60" halign="left" valign="top">
      <Button id="btn_pause" width="40" height="40" halign="left" valign="top"/>
      <Button id="btn_population" width="40" height="40" halign="left" valign="top" margin="50,0,0,0"/>
      <Label id="lbl_pop_tip" string="" width="200" height="20" halign="left" valign="top" visible="false"/>
    </Group>
    <Group id="grp_func" width="600" height="60" halign="left" valign="bottom">
      <Button id="btn_end" width="40" height="40" halign="left" valign="top"/>
      <Button id="btn_skip" width="40" height="40" halign="left" valign="top" margin="50,0,0,0"/>
      <Button id="btn_destroy" width="40" height="40" halign="left" valign="top" margin="100,0,0,0"/>
      <Button id="btn_undo" width="40" height="40" halign="left" valign="top" margin="150,0,0,0"/>
      <Button id="btn_unitinfo" width="40" height="40" halign="left" valign="top" margin="200,0,0,0"/>
      <Button id="btn_diplomacy" width="40" height="40" halign="left" valign="top" margin="250,0,0,0" visible="false"/>
    </Group>
  </Form>
)";

// Screens the battle opens that are not built here: each records that it opened and closes when
// asked.
constexpr const char* kStandIns[] = {"SceneRoundTurn",  "ScenePause",       "SceneGameResult",
                                     "SceneUnitInfo",   "SceneLookWonder",  "SceneTalk",
                                     "SceneCity",       "SceneBuildArmy",   "SceneBuildFortification",
                                     "SceneBuildStructure", "SceneUseTactics", "SceneUseItem",
                                     "SceneSelectGeneral", "SceneRepairWonder", "SceneWonder"};

class CStandInScreen : public CSceneFormBase {
public:
    CStandInScreen(const std::string& name, std::vector<std::string>& log) : CSceneFormBase(name), m_log(log) {}
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override
    {
        m_log.push_back(GetName() + (args.Count() > 0 && args.GetType(0) == VAR_TYPE_INT
                                         ? " " + std::to_string(args.GetInt(0))
                                         : std::string()));
        return true;
    }
    // The GUI's coded notifications that reach it on top.
    bool OnGuiEvent(const CGuiEvent& event) override
    {
        if (event.type == GUI_EVENT_NOTIFY && event.code == GUI_NOTIFY_CODE)
            m_log.push_back(GetName() + " hears " + std::to_string(event.value));
        return CSceneFormBase::OnGuiEvent(event);
    }

private:
    std::vector<std::string>& m_log;
};

std::string ReadLayouts(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

class BattleScreen : public testing::Test {
protected:
    // The screens named open as the game builds them; the other screens of the list stand in.
    explicit BattleScreen(std::vector<std::string> builtScreens = {}) : m_builtScreens(std::move(builtScreens))
    {
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
        // The game's own kernel, without the systems that draw through GL and without the logo.
        GamePlatformServices platform;
        platform.windowed = true;
        platform.drawsThroughGL = false;
        platform.opensLogo = false;
        platform.deviceId = [] { return std::string("battle-test-device"); };
        platform.registerMoreScenes = [this](CSceneManager& manager) {
            for (const char* name : kStandIns) {
                if (std::ranges::find(m_builtScreens, name) != m_builtScreens.end())
                    continue;
                manager.RegisterScene(name, [this, name] { return std::make_unique<CStandInScreen>(name, m_opened); });
            }
        };
        m_kernel = std::make_unique<CKernel>(GameKernelRegistration(platform));
        m_kernel->Init(1334, 750, 0, 2, nullptr, 1.0f);
        std::string layouts = ReadLayouts(std::string(HEXMARCH_BUNDLE_DIR) + "/layout.xml");
        if (layouts.find("\"form_battle\"") == std::string::npos)
            layouts.insert(layouts.rfind("</Layouts>"), kBattleForm);
        EXPECT_TRUE(CGuiManager::Instance()->LoadLayoutsFrom(m_documents.Write("layout.xml", layouts)));
        m_kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
    }
    ~BattleScreen() override
    {
        m_kernel.reset();
        rkFileUtils::SetInstance(nullptr);
    }

    // The battle anew, revealed, run until the player's first turn is ready: the first stage, or
    // the sample conquest, whose large map leaves the camera room to move and zoom.
    // The first stage runs its tutorial only when asked: the other tests play it as a plain battle.
    void OpenStage(bool withTutorial = false) { OpenBattle(CEntityBattle::MODE_STAGE, 1, withTutorial); }
    void OpenConquest() { OpenBattle(CEntityBattle::MODE_CONQUEST, 1); }
    void OpenBattle(int mode, int id, bool withTutorial = false)
    {
        m_kernel->SetInt("PlayerCountryID", 1);
        m_kernel->SetInt("NewGame", 1);
        m_kernel->SetInt("BattleMode", mode);
        m_kernel->SetInt("BattleIdent", id);
        m_screen = dynamic_cast<CSceneBattle*>(m_kernel->OpenScene("SceneBattle", CVarSet()));
        ASSERT_NE(m_screen, nullptr);
        ASSERT_NE(m_screen->GetMapView(), nullptr);
        // The reveal of a battle already begun starts no tutorial.
        if (!withTutorial)
            m_kernel->SetInt("NewGame", 0);
        m_screen->OnLoadingFinished();
        ASSERT_TRUE(RunToPlayerTurn());
    }

    // Frames until the player may act, the turn-start screen closed.
    bool RunToPlayerTurn(int frames = 20000)
    {
        for (int i = 0; i < frames; ++i) {
            if (m_kernel->GetTopScene() != m_screen)
                m_kernel->CloseScene("");
            else if (m_screen->CanPlayerAct())
                return true;
            m_kernel->Update(kScreenFrame);
        }
        return false;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_kernel->Update(kScreenFrame);
    }

    CEntityBattle& Battle() const { return *m_screen->GetBattle(); }
    CEntityMap& Map() const { return Battle().GetWorld().map; }
    CEntityCamera& Camera() const { return m_screen->GetMapView()->GetCamera(); }
    CUnitCountry& Player() const { return *Battle().GetWorld().countries.GetPlayerCountry(); }

    // Where the area's centre is on the screen.
    std::pair<float, float> ScreenPoint(const CUnitArea& area) const
    {
        float x = static_cast<float>(area.GetCenterX());
        float y = static_cast<float>(area.GetCenterY());
        Camera().ProjectToScreen(x, y);
        return {x, y};
    }

    // The player's army that can act, looked at from the middle of the screen.
    CUnitArea& ReadyArmy()
    {
        CUnitArea* area = Player().FindAreaWithReadyArmy();
        EXPECT_NE(area, nullptr);
        Camera().SetPositionAndZoom(static_cast<float>(area->GetCenterX()), static_cast<float>(area->GetCenterY()), 1);
        return *area;
    }

    // The camera over the middle of the map at zoom 1.
    void LookAtTheMiddle()
    {
        const MapRect bounds = Map().GetMapBounds();
        Camera().SetPositionAndZoom(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, 1);
        ASSERT_FLOAT_EQ(Camera().GetZoom(), 1);
    }

    // The player's ready army and the first cell it may move to.
    std::pair<CUnitArea*, CUnitArea*> ArmyAndTarget()
    {
        CUnitArea& army = ReadyArmy();
        CUnitArea* target = MoveTarget(army);
        EXPECT_NE(target, nullptr);
        return {&army, target};
    }

    // A cell the selected army may move to.
    CUnitArea* MoveTarget(const CUnitArea& from)
    {
        Map().SelectAreaByID(from.GetID());
        const std::vector<int> moves = Map().GetMoveList();
        Map().UnselectArea();
        return moves.empty() ? nullptr : Map().GetArea(moves.front());
    }

    void Touch(int id, float x0, float y0, float x1, float y1)
    {
        m_kernel->OnTouchBegan(id, x0, y0);
        m_kernel->OnTouchMoved(id, x1, y1);
        m_kernel->OnTouchEnded(id, x1, y1);
    }

    void Tap(const CUnitArea& area)
    {
        const auto [x, y] = ScreenPoint(area);
        Touch(++m_touchId, x, y, x, y);
    }

    void Click(const std::string& id)
    {
        CElement* control = m_screen->GetForm()->FindChild(id);
        ASSERT_NE(control, nullptr) << id;
        control->Notify(GUI_NOTIFY_CLICK, 0);
    }

    // The message box's button, as the player clicks it.
    void Answer(bool confirmed)
    {
        Frames(1);
        auto* box = dynamic_cast<CSceneFormBase*>(m_kernel->GetTopScene());
        ASSERT_TRUE(box && box->GetName() == "SceneMessageBox");
        CElement* button = box->GetForm()->FindChild(confirmed ? "btn_confirm" : "btn_cancel");
        ASSERT_NE(button, nullptr);
        button->Notify(GUI_NOTIFY_CLICK, 0);
        Frames(1);
    }

    // Frames of the tutorial until the condition holds; the dialogue and turn-start stand-ins close
    // as the player would close them, and a step that waits for a tap gets one.
    bool RunTutorialUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            const CSceneBase* top = m_kernel->GetTopScene();
            const bool standIn = std::ranges::find(m_builtScreens, top->GetName()) == m_builtScreens.end();
            if (top != m_screen && standIn && (top->GetName() == "SceneTalk" || top->GetName() == "SceneRoundTurn"))
                m_kernel->CloseScene(top->GetName());
            else if (top->GetName() == "SceneRoundTurn" && !static_cast<const CSceneFormBase*>(top)->IsClosing())
                PressOk(*static_cast<const CSceneFormBase*>(top));
            if (const CTutorialsExecutor* tutorial = m_screen->GetTutorial(); tutorial && tutorial->IsRunning() &&
                tutorial->GetSteps()[size_t(tutorial->GetStepIndex())].command == TutorialCommand::WaitTouch)
                Touch(++m_touchId, 600, 300, 600, 300);
            m_kernel->Update(kScreenFrame);
        }
        return done();
    }

    // A finger down and up in the middle of the control, as the shell delivers it.
    void Press(CElement& control)
    {
        const GuiRect& rect = control.GetAbsoluteRect();
        const float x = rect.x + rect.w / 2;
        const float y = rect.y + rect.h / 2;
        Touch(++m_touchId, x, y, x, y);
    }

    // The turn start's OK, tapped when it shows.
    void PressOk(const CSceneFormBase& screen)
    {
        if (CElement* ok = screen.GetForm() ? screen.GetForm()->FindVisibleChild("btn_ok") : nullptr)
            Press(*ok);
    }

    // Where the graphics device draws a map point: through the camera's main view into clip space,
    // then over the kernel's design screen, in which the touches come.
    std::pair<float, float> DrawnAt(const CUnitArea& area) const
    {
        rkMat4 projection;
        rkMat4 modelView;
        rkMat4 transform;
        Camera().GetMainView().GetProjectionMatrix(&projection);
        Camera().GetMainView().GetModelViewMatrix(&modelView);
        Mat4Multiply(&transform, projection, modelView);
        rkVec4 clip;
        Vec4Transform(&clip, {static_cast<float>(area.GetCenterX()), static_cast<float>(area.GetCenterY()), 0, 1},
                      transform);
        const KernelSize design = m_kernel->GetDesignSize();
        return {(clip.x / clip.w + 1) * 0.5f * static_cast<float>(design.width),
                (1 - (clip.y / clip.w + 1) * 0.5f) * static_cast<float>(design.height)};
    }

    // For each window shape and zoom: the camera over the topmost named cell, pushed up to its limit;
    // every name in view (the layer draws no others) stands below the top bar.
    void ExpectNamesBelowTheTopBarAtTheTopLimit()
    {
        const CBattleMapView& view = m_screen->GetMapView()->GetView();
        const CUnitArea* topmost = nullptr;
        for (int id = 0; id < Map().GetNumAreas(); ++id) {
            const CUnitArea& area = *Map().GetArea(id);
            if (area.IsInPlay() && view.GetAreaNameText(area) &&
                (!topmost || area.GetCenterY() < topmost->GetCenterY()))
                topmost = &area;
        }
        ASSERT_NE(topmost, nullptr);
        const std::pair<int, int> shapes[] = {{1334, 750}, {800, 760}};
        for (const auto& [width, height] : shapes) {
            m_kernel->Resize(width, height);
            Frames(2);
            const CElement* bar = m_screen->GetForm()->FindChild("group_round");
            ASSERT_NE(bar, nullptr);
            const float barBottom = bar->GetAbsoluteRect().y + bar->GetAbsoluteRect().h;
            ASSERT_GT(barBottom, 0);
            const float designWidth = static_cast<float>(m_kernel->GetDesignSize().width);
            // Zoomed in further, the top rows lie below the view's top anyway.
            for (const float zoom : {Camera().GetMinZoom(), 0.4f, 0.6f, 1.0f}) {
                Camera().SetPositionAndZoom(static_cast<float>(topmost->GetCenterX()), -1e6f, zoom);
                int names = 0;
                for (int id = 0; id < Map().GetNumAreas(); ++id) {
                    const CUnitArea& area = *Map().GetArea(id);
                    rkText* name = area.IsInPlay() ? view.GetAreaNameText(area) : nullptr;
                    if (!name || !Camera().IsRectVisible(static_cast<float>(area.GetCenterX() - 36),
                                                         static_cast<float>(area.GetCenterY() - 32), 72, 64))
                        continue;
                    float x = static_cast<float>(area.GetCenterX());
                    float y = static_cast<float>(area.GetCenterY() + 32);
                    Camera().ProjectToScreen(x, y);
                    if (x < 0 || x > designWidth)
                        continue;
                    ASSERT_GT(name->GetHeight(), 0);
                    EXPECT_GE(y - name->GetHeight() / 2, barBottom)
                        << width << "x" << height << " zoom " << Camera().GetZoom() << ", area " << id;
                    ++names;
                }
                EXPECT_GT(names, 0) << width << "x" << height << " zoom " << zoom;
            }
        }
    }

    int SelectedId() const
    {
        const CUnitArea* area = Map().GetSelectedArea();
        return area ? area->GetID() : -1;
    }

    RecordingGraphics m_graphics;
    std::vector<std::string> m_builtScreens;
    TempDirectory m_documents;
    LogCapture m_logCapture;
    std::vector<std::string> m_opened;
    std::unique_ptr<CKernel> m_kernel;
    CSceneBattle* m_screen = nullptr;
    int m_touchId = 100;
};

TEST_F(BattleScreen, StartsTheStageAndHandsThePlayersFirstTurnToTheTurnStartScreen)
{
    OpenStage();
    EXPECT_EQ(m_kernel->QueryInt("GameRound"), 1);
    ASSERT_FALSE(m_opened.empty());
    EXPECT_EQ(m_opened.front(), "SceneRoundTurn 1") << "the stage's kind goes with the turn start";
    EXPECT_TRUE(m_screen->GetForm()->IsVisible());
    // Opened without its tutorial, stage 1 is a plain battle.
    EXPECT_EQ(m_kernel->QueryInt("Tutorial"), 0);
    EXPECT_EQ(m_kernel->GetEntity("MapView"), m_screen->GetMapView());
}

// Taps, drags and their thresholds, in design points.
TEST_F(BattleScreen, ATouchIsATapOnlyWhenItEndsWithinFifteenPointsOfItsStart)
{
    OpenStage();
    const CUnitArea& army = ReadyArmy();
    struct Case {
        float dx = 0, dy = 0;
        bool tap = false;
    };
    for (const Case& c : {Case{0, 0, true}, Case{14, 0, true}, Case{0, -14, true}, Case{14.9f, 14.9f, true},
                          Case{15, 0, false}, Case{0, 15, false}, Case{-15, 0, false}, Case{40, 40, false}}) {
        ReadyArmy();
        Map().UnselectArea();
        const auto [x, y] = ScreenPoint(army);
        // Ends in the same cell either way: only the distance from the start decides.
        Touch(++m_touchId, x - c.dx, y - c.dy, x, y);
        EXPECT_EQ(SelectedId() == army.GetID(), c.tap) << c.dx << "," << c.dy;
    }
}

TEST_F(BattleScreen, TappingSelectsMovesAndDeselects)
{
    OpenStage();
    const auto [armyArea, target] = ArmyAndTarget();
    ASSERT_NE(target, nullptr);
    CUnitArea& army = *armyArea;
    Tap(army);
    EXPECT_EQ(SelectedId(), army.GetID());
    // The selected area again: deselected.
    Tap(army);
    EXPECT_EQ(SelectedId(), -1);
    Tap(army);
    Tap(*target);
    EXPECT_EQ(SelectedId(), -1) << "a move drops the selection";
    Frames(600);
    ASSERT_NE(target->GetArmy(), nullptr) << "the army walked to the tapped cell";
    EXPECT_EQ(SelectedId(), target->GetID()) << "the army is selected where it arrived";
    EXPECT_FALSE(army.IsSelected());
    // The undo button takes the move back and selects the army where it stood.
    Click("btn_undo");
    EXPECT_EQ(SelectedId(), army.GetID());
    EXPECT_NE(army.GetArmy(), nullptr);
}

// A resized window: the map is drawn over the new screen, a tap lands on the area drawn under it
// and what is drawn over the map in screen points (city names, boards) stands where the map
// draws its areas. Back at the first size all of it still holds.
TEST_F(BattleScreen, AfterAResizeATapSelectsTheAreaDrawnUnderItAndLabelsFollowTheMap)
{
    OpenConquest();
    LookAtTheMiddle();
    const std::pair<int, int> sizes[] = {{800, 760}, {700, 800}, {1280, 480}, {1334, 750}};
    for (const auto& [width, height] : sizes) {
        m_kernel->Resize(width, height);
        Frames(1);
        const KernelSize design = m_kernel->GetDesignSize();
        const auto w = static_cast<float>(design.width);
        const auto h = static_cast<float>(design.height);
        EXPECT_FLOAT_EQ(Camera().GetDesignWidth(), w) << width << "x" << height;
        EXPECT_FLOAT_EQ(Camera().GetDesignHeight(), h) << width << "x" << height;
        // Areas drawn in the middle band of the screen, away from its centre (where any view agrees)
        // and from the display along the edges.
        int tapped = 0;
        for (int id = 0; id < Map().GetNumAreas(); ++id) {
            const CUnitArea& area = *Map().GetArea(id);
            const auto [x, y] = DrawnAt(area);
            if (!area.IsInPlay() || x < w * 0.15f || x > w * 0.85f || y < h * 0.25f || y > h * 0.7f ||
                std::hypot(x - w / 2, y - h / 2) < 120)
                continue;
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", area " + std::to_string(id));
            const auto [labelX, labelY] = ScreenPoint(area);
            EXPECT_NEAR(labelX, x, 0.5f);
            EXPECT_NEAR(labelY, y, 0.5f);
            Touch(++m_touchId, x, y, x, y);
            EXPECT_EQ(SelectedId(), id);
            Map().UnselectArea();
            ++tapped;
        }
        EXPECT_GE(tapped, 4) << width << "x" << height;
    }
}

// The top bar covers the map's top edge: at the camera's top limit the names of the top rows must
// still stand below it, at every zoom down to the farthest and at two window shapes (names are
// drawn in screen points, centred on the bottom edge of their cell).
TEST_F(BattleScreen, AtTheTopLimitTheStagesCityNamesStandBelowTheTopBar)
{
    OpenStage();
    ExpectNamesBelowTheTopBarAtTheTopLimit();
}

TEST_F(BattleScreen, AtTheTopLimitTheConquestsCityNamesStandBelowTheTopBar)
{
    OpenConquest();
    ExpectNamesBelowTheTopBarAtTheTopLimit();
}

TEST_F(BattleScreen, DragScrollsGlidesOnAndSpringsBackOnlyAfterTheGlide)
{
    OpenConquest();
    LookAtTheMiddle();
    const float startX = Camera().GetCenterX();
    m_kernel->OnTouchBegan(1, 600, 400);
    for (int step = 1; step <= 5; ++step) {
        m_kernel->OnTouchMoved(1, 600.0f - 20 * step, 400);
        Frames(1);
    }
    const float dragged = Camera().GetCenterX();
    EXPECT_NEAR(dragged - startX, 100 / Camera().GetZoom(), 1.0f) << "the map follows the finger";
    m_kernel->OnTouchEnded(1, 500, 400);
    EXPECT_EQ(SelectedId(), -1) << "a drag is no tap";
    EXPECT_TRUE(m_screen->GetMapInput().IsSpringBackPending());
    Frames(2);
    EXPECT_GT(Camera().GetCenterX(), dragged) << "the map glides on";
    EXPECT_TRUE(m_screen->GetMapInput().IsSpringBackPending()) << "no spring-back while gliding";
    Frames(120);
    EXPECT_FALSE(m_screen->GetMapInput().IsSpringBackPending()) << "the spring-back starts after the glide";
}

TEST_F(BattleScreen, APinchZoomsOnlyWhenTheFingersAreMoreThanFortyPointsApart)
{
    OpenConquest();
    struct Case {
        float span = 0;
        bool zooms = false;
    };
    for (const Case& c : {Case{30, false}, Case{40, false}, Case{41, true}, Case{200, true}}) {
        LookAtTheMiddle();
        m_kernel->OnTouchBegan(1, 600, 400);
        m_kernel->OnTouchBegan(2, 600 + c.span, 400);
        // The second finger spreads away by a fifth.
        m_kernel->OnTouchMoved(2, 600 + c.span * 1.2f, 400);
        m_kernel->OnTouchEnded(2, 600 + c.span * 1.2f, 400);
        m_kernel->OnTouchEnded(1, 600, 400);
        if (c.zooms)
            EXPECT_NEAR(Camera().GetZoom(), 1.2f, 0.01f) << c.span;
        else
            EXPECT_FLOAT_EQ(Camera().GetZoom(), 1.0f) << c.span;
        EXPECT_EQ(SelectedId(), -1) << "a pinch selects nothing";
    }
}

TEST_F(BattleScreen, AThirdFingerIsIgnoredAndZoomingOutDropsTheSelectionAndTheTaps)
{
    OpenConquest();
    CUnitArea& army = ReadyArmy();
    ASSERT_FLOAT_EQ(Camera().GetZoom(), 1);
    m_kernel->OnTouchBegan(1, 600, 400);
    m_kernel->OnTouchBegan(2, 700, 400);
    m_kernel->OnTouchBegan(3, 900, 400);
    m_kernel->OnTouchMoved(3, 300, 400);
    EXPECT_FLOAT_EQ(Camera().GetZoom(), 1.0f);
    m_kernel->OnTouchEnded(3, 300, 400);
    m_kernel->OnTouchEnded(2, 700, 400);
    m_kernel->OnTouchEnded(1, 600, 400);

    Tap(army);
    ASSERT_EQ(SelectedId(), army.GetID());
    // Fingers closing in to less than half the span: the zoom drops below 0.5.
    m_kernel->OnTouchBegan(1, 400, 400);
    m_kernel->OnTouchBegan(2, 900, 400);
    m_kernel->OnTouchMoved(2, 600, 400);
    m_kernel->OnTouchEnded(2, 600, 400);
    m_kernel->OnTouchEnded(1, 400, 400);
    ASSERT_LT(Camera().GetZoom(), CBattleMapInput::kZoomedOut);
    EXPECT_EQ(SelectedId(), -1);
    Tap(army);
    EXPECT_EQ(SelectedId(), -1) << "taps are ignored while zoomed out";
}

// The game speed speeds up the computer's turns only.
TEST_F(BattleScreen, TheGameSpeedScalesTheComputersTurnsAndAutoPlay)
{
    OpenStage();
    struct Case {
        int speed = 0;
        int playMode = 0;
        float playersTurn = 0;
    };
    for (const Case& c : {Case{3, 0, 1.0f}, Case{4, 0, 1.0f}, Case{5, 0, 1.0f}, Case{4, 1, 1.5f}, Case{5, 1, 2.0f},
                          Case{3, 1, 1.0f}}) {
        m_kernel->SetInt("GameSpeed", c.speed);
        m_kernel->SetInt("PlayMode", c.playMode);
        m_screen->Update(m_kernel.get(), 0);
        EXPECT_FLOAT_EQ(m_kernel->GetTimeScale(), c.playersTurn) << c.speed << " " << c.playMode;
    }
    m_kernel->SetInt("PlayMode", 0);
    m_kernel->SetInt("GameSpeed", 5);
    m_screen->EndTurn();
    m_screen->Update(m_kernel.get(), 0);
    EXPECT_FLOAT_EQ(m_kernel->GetTimeScale(), 2.0f) << "a computer country's turn at speed 5";
}

// A walk takes 0.2 s a cell at the battle's time scale: 12 frames a cell at 60 frames a second, 6
// at speed 5 in auto play. The map advances once a frame, whoever in the window moves it on.
TEST_F(BattleScreen, AWalkTakesTheFramesTheBattleSpeedSays)
{
    struct Case {
        int speed = 0;
        int playMode = 0;
        int framesPerCell = 0;
    };
    for (const Case& c : {Case{1, 0, 12}, Case{5, 1, 6}}) {
        OpenStage();
        CUnitArea& from = ReadyArmy();
        // The farthest cell the army reaches.
        Map().SelectAreaByID(from.GetID());
        CUnitArea* target = nullptr;
        int cells = 0;
        for (const int id : Map().GetMoveList()) {
            const PathNode* node = Map().GetPathFinder().GetNode(id);
            if (node && node->depth > cells) {
                cells = node->depth;
                target = Map().GetArea(id);
            }
        }
        Map().UnselectArea();
        ASSERT_NE(target, nullptr);
        ASSERT_GE(cells, 2) << "a walk of more than one cell";
        Tap(from);
        Tap(*target);
        m_kernel->SetInt("GameSpeed", c.speed);
        m_kernel->SetInt("PlayMode", c.playMode);
        const auto walking = [this] {
            for (int id = 0; id < Map().GetNumAreas(); ++id) {
                if (Map().GetArea(id)->GetIncomingArmy())
                    return true;
            }
            return false;
        };
        int frames = 0;
        for (int i = 0; i < 2000 && !walking(); ++i)
            Frames(1);
        while (walking() && frames < 2000) {
            Frames(1);
            ++frames;
        }
        EXPECT_NE(target->GetArmy(), nullptr) << "the army arrived";
        // A step snaps to its end within a frame, so its last frame may come one early or late.
        EXPECT_LE(frames, cells * (c.framesPerCell + 1)) << "speed " << c.speed;
        EXPECT_GE(frames, cells * (c.framesPerCell - 1)) << "speed " << c.speed;
        m_kernel->SetInt("PlayMode", 0);
        m_kernel->CloseScene("SceneBattle");
        Frames(1);
    }
}

// The options screen may be opened over the battle: its switches reach the map at once.
TEST_F(BattleScreen, TheOptionsGridSwitchAndGameSpeedReachTheMap)
{
    OpenStage();
    const CBattleMapView& view = m_screen->GetMapView()->GetView();
    for (const bool shown : {true, false, true}) {
        m_kernel->SetPropBit(CSceneOption::kGridFlags, CSceneOption::kGridBit, shown);
        Frames(1);
        EXPECT_EQ(view.IsGridShown(), shown);
    }
    m_kernel->SetInt("GameSpeed", 1);
    const float slow = Camera().GetMoveSpeed();
    m_kernel->SetInt("GameSpeed", 3);
    EXPECT_GT(Camera().GetMoveSpeed(), slow) << "the camera glides faster at a higher battle speed";
}

// The end-turn button: it asks while an army can act, unless a tutorial runs.
TEST_F(BattleScreen, EndTurnAsksWhileAnArmyCanActAndTheAnswersDoWhatTheySay)
{
    OpenConquest();
    ASSERT_TRUE(Player().HasArmyReadyToAct());
    Click("btn_end");
    EXPECT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), CSceneBattle::BOX_END_TURN);
    // "No": the camera goes to an army that can still act; the turn goes on.
    LookAtTheMiddle();
    const CUnitArea& army = *Player().FindAreaWithReadyArmy();
    const float before = std::hypot(Camera().GetCenterX() - army.GetCenterX(), Camera().GetCenterY() - army.GetCenterY());
    Answer(false);
    Frames(60);
    EXPECT_LT(std::hypot(Camera().GetCenterX() - army.GetCenterX(), Camera().GetCenterY() - army.GetCenterY()),
              before / 2);
    EXPECT_TRUE(m_screen->CanPlayerAct());
    // "Yes": the turn ends and the computer plays until the player's next turn.
    Click("btn_end");
    Answer(true);
    EXPECT_FALSE(m_screen->CanPlayerAct());
    ASSERT_TRUE(RunToPlayerTurn());
    EXPECT_EQ(m_kernel->QueryInt("GameRound"), 2);
    EXPECT_EQ(std::count(m_opened.begin(), m_opened.end(), "SceneRoundTurn 6"), 2) << "each turn is announced";

    // During a tutorial the turn ends at once.
    m_kernel->SetInt("Tutorial", 1);
    Click("btn_end");
    EXPECT_NE(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    EXPECT_FALSE(m_screen->CanPlayerAct());
}

TEST_F(BattleScreen, ATwoPlayerBattlePlaysThroughTheSessionUntilItIsLeft)
{
    CEntityMultiplayer* session = CGame(*m_kernel).GetMultiplayer();
    ASSERT_NE(session, nullptr);
    session->SetupSession(true, 201);
    session->GetLocalPlayer()->SetCountryId(1);
    m_kernel->SetInt("PlayerCountryID", 1);
    m_kernel->SetInt("NewGame", 1);
    m_kernel->SetInt("BattleMode", CEntityBattle::MODE_TWO_PLAYER);
    m_kernel->SetInt("BattleIdent", 201);
    m_screen = dynamic_cast<CSceneBattle*>(m_kernel->OpenScene("SceneBattle", CVarSet()));
    ASSERT_NE(m_screen, nullptr);
    EXPECT_EQ(session->GetBattle(), m_screen->GetBattle());
    EXPECT_EQ(Battle().GetSession(), session);
    EXPECT_EQ(Battle().GetWorld().countries.FindCountry(1)->GetSessionPlayer(), session->GetLocalPlayer());
    EXPECT_FALSE(session->GetLocalPlayer()->IsReady()) << "not before the battle is in sight";
    m_screen->OnLoadingFinished();
    EXPECT_TRUE(session->GetLocalPlayer()->IsReady());
    EXPECT_EQ(m_kernel->QueryInt("GameRound"), 0) << "the peer is not ready yet";

    // Battles that no longer agree: the player is told, and the answer leaves the battle.
    m_kernel->FireEvent("OutOfStep", 0);
    Frames(1);
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), CSceneBattle::BOX_OUT_OF_STEP);
    Answer(true);
    for (int frame = 0; frame < 600 && m_kernel->FindScene("SceneBattle"); ++frame)
        Frames(1);
    EXPECT_EQ(session->GetBattle(), nullptr);
    EXPECT_EQ(session->GetSessionState(), CEntityMultiplayer::STATE_NONE);
    EXPECT_EQ(m_kernel->FindScene("SceneBattle"), nullptr);
}

TEST_F(BattleScreen, DestroyAsksAndDoesNothingOnceTheSelectionIsGone)
{
    OpenStage();
    Click("btn_destroy");
    EXPECT_EQ(m_kernel->GetTopScene(), m_screen) << "nothing without a selection";
    CUnitArea& army = ReadyArmy();
    Tap(army);
    Click("btn_destroy");
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), CSceneBattle::BOX_DESTROY);
    m_screen->ClearSelection();
    Answer(true);
    EXPECT_EQ(SelectedId(), -1) << "the confirmed box finds no area and leaves it so";
}

TEST_F(BattleScreen, SkipRunsTheComputersCommandsWithoutAnimationsUntilThePlayersTurn)
{
    OpenStage();
    m_screen->EndTurn();
    Click("btn_skip");
    EXPECT_TRUE(Battle().IsSkippingAnimations());
    ASSERT_TRUE(RunToPlayerTurn());
    EXPECT_FALSE(Battle().IsSkippingAnimations());
}

TEST_F(BattleScreen, UnitInfoShowsTheArmyAndNothingOnAnEmptyPlain)
{
    OpenStage();
    CUnitArea& army = ReadyArmy();
    const CUnitArea* plain = MoveTarget(army);
    ASSERT_NE(plain, nullptr);
    Tap(*plain);
    Click("btn_unitinfo");
    Tap(army);
    Click("btn_unitinfo");
    EXPECT_EQ(m_opened.back(), "SceneUnitInfo");
    EXPECT_EQ(std::count(m_opened.begin(), m_opened.end(), "SceneUnitInfo"), 1);
}

// The function buttons act on the selected area when its condition holds: a city, a building, an
// army, or any area.
TEST_F(BattleScreen, FunctionButtonsOpenTheirScreensOnlyForAreasTheyApplyTo)
{
    OpenStage();
    CUnitArea* city = nullptr;
    for (int id = 0; id < Map().GetNumAreas() && !city; ++id) {
        CUnitArea* area = Map().GetArea(id);
        if (area->GetOwner() == &Player() && area->GetBuildingType() == CUnitBuilding::TYPE_CITY && !area->GetArmy())
            city = area;
    }
    ASSERT_NE(city, nullptr);
    CUnitArea& army = ReadyArmy();
    CUnitArea* plain = MoveTarget(army);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->GetBuilding(), nullptr);
    struct Case {
        const char* button = nullptr;
        CUnitArea* area = nullptr;
        const char* opens = nullptr; // null: nothing opens
    };
    const Case cases[] = {
        {"btn_city", city, "SceneCity"},
        {"btn_city", plain, nullptr},
        {"btn_recruit_army", city, "SceneBuildArmy"},
        {"btn_recruit_army", plain, nullptr},
        {"btn_defense", plain, "SceneBuildFortification"},
        {"btn_build", plain, "SceneBuildStructure"},
        {"btn_tactics", plain, "SceneUseTactics"},
        {"btn_useitem", plain, "SceneUseItem"},
        {"btn_general", &army, "SceneSelectGeneral"},
        {"btn_general", city, nullptr},
        {"btn_repair", city, nullptr},
        {"btn_unitinfo", &army, "SceneUnitInfo"},
        {"btn_unitinfo", plain, nullptr},
        {"btn_city", nullptr, nullptr},
        {"btn_defense", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        m_opened.clear();
        if (c.area)
            m_screen->SelectArea(c.area->GetID());
        else
            m_screen->ClearSelection();
        Click(c.button);
        Frames(1);
        if (c.opens) {
            EXPECT_EQ(m_opened, std::vector<std::string>{c.opens}) << c.button;
            m_kernel->CloseScene(c.opens);
            Frames(1);
        } else {
            EXPECT_TRUE(m_opened.empty()) << c.button << " opened " << (m_opened.empty() ? "" : m_opened[0]);
        }
    }
}

TEST_F(BattleScreen, TheRoundShownIsTheBattlesFromItsBeginningNotFromThePlayersTurn)
{
    OpenStage();
    const auto* round = dynamic_cast<const CLabel*>(m_screen->GetForm()->FindChild("lbl_round"));
    ASSERT_NE(round, nullptr);
    // As on a two-player guest's screen: the round begins while the peer's country has the turn.
    m_kernel->SetInt("GameRound", m_kernel->QueryInt("GameRound") + 1);
    Frames(1);
    EXPECT_EQ(round->GetString(), std::to_string(m_kernel->QueryInt("GameRound")));
}

TEST_F(BattleScreen, ThePopulationTipSaysWhatTheArmiesCostAndSlidesAwayByTime)
{
    OpenStage();
    Click("btn_population");
    CElement* tip = m_screen->GetForm()->FindChild("lbl_pop_tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(dynamic_cast<CLabel*>(tip)->GetString(), m_kernel->GetText("tip_normal_tax"))
        << "the sample player's armies are within its population";
    // 0.25 s in, 1 s shown, 0.25 s out, whatever the frame rate.
    for (int frame = 0; frame < 100; ++frame)
        m_kernel->Update(1.0f / 144);
    EXPECT_TRUE(tip->IsVisible());
    for (int frame = 0; frame < 60; ++frame)
        m_kernel->Update(1.0f / 60);
    EXPECT_FALSE(tip->IsVisible());
}

TEST_F(BattleScreen, BackDropsTheSelectionFirstThenPauses)
{
    OpenStage();
    Tap(ReadyArmy());
    m_screen->OnBack(m_kernel.get());
    EXPECT_EQ(SelectedId(), -1);
    m_screen->OnBack(m_kernel.get());
    EXPECT_EQ(m_opened.back(), "ScenePause");
}

TEST_F(BattleScreen, LeavingSavesTheBattleAndAFreshScreenResumesItAtTheSameState)
{
    OpenStage();
    const auto [armyArea, target] = ArmyAndTarget();
    ASSERT_NE(target, nullptr);
    CUnitArea& army = *armyArea;
    Tap(army);
    Tap(*target);
    Frames(600);
    const int moved = target->GetID();
    m_kernel->CloseScene("SceneBattle");
    Frames(1);
    const std::string save = m_documents.Path() + "/campaign.sav";
    ASSERT_TRUE(std::filesystem::is_regular_file(save));

    m_kernel->SetInt("NewGame", 2);
    m_kernel->SetString("LoadFileName", "campaign.sav");
    m_screen = dynamic_cast<CSceneBattle*>(m_kernel->OpenScene("SceneBattle", CVarSet()));
    ASSERT_NE(m_screen, nullptr);
    m_screen->OnLoadingFinished();
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), CEntityBattle::MODE_STAGE);
    EXPECT_EQ(m_kernel->QueryInt("GameRound"), 1);
    ASSERT_NE(Map().GetArea(moved)->GetArmy(), nullptr) << "the army stands where it was moved to";
    EXPECT_EQ(Map().GetArea(moved)->GetOwner(), &Player());
    EXPECT_TRUE(m_screen->CanPlayerAct()) << "the player's turn goes on";
}

// A save that cannot be written is never passed over in silence: the finished battle's result
// comes with a message box that says so, and leaving the battle logs it. Even root cannot put a file
// where a folder with something in it stands.
TEST_F(BattleScreen, ASaveThatCannotBeWrittenIsReported)
{
    OpenStage();
    const std::string save = m_documents.Path() + "/campaign.sav";
    std::filesystem::create_directories(save + "/kept");
    LogCapture log;
    m_kernel->CloseScene("SceneBattle");
    Frames(1);
    EXPECT_TRUE(log.Reported("leaving the battle: it could not be saved")) << "left in the middle";
    EXPECT_TRUE(std::filesystem::is_directory(save + "/kept"));

    OpenStage();
    m_kernel->SetInt("GameRound", Battle().GetHeader().roundLimit + 1);
    ASSERT_TRUE(Battle().CheckGameOver());
    m_screen->ShowGameResult();
    Frames(1);
    std::vector<std::string> open;
    for (const CSceneBase* scene : m_kernel->GetSceneList())
        open.push_back(scene->GetName());
    EXPECT_EQ(open, (std::vector<std::string>{"SceneBattle", "SceneGameResult", "SceneMessageBox"}));
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), CSceneBattle::BOX_SAVE_FAILED);
    EXPECT_TRUE(log.Reported("the battle was not saved to campaign.sav"));

    // Where the save can be written the result comes alone.
    for (const char* name : {"SceneMessageBox", "SceneGameResult", "SceneBattle"})
        m_kernel->CloseScene(name);
    Frames(1);
    std::filesystem::remove_all(save);
    OpenStage();
    m_kernel->SetInt("GameRound", Battle().GetHeader().roundLimit + 1);
    ASSERT_TRUE(Battle().CheckGameOver());
    m_screen->ShowGameResult();
    Frames(1);
    EXPECT_EQ(m_kernel->GetTopScene()->GetName(), "SceneGameResult");
    EXPECT_TRUE(std::filesystem::is_regular_file(save));
}

// Going to the background saves the battle while its screen is open, and only then.
TEST_F(BattleScreen, GoingToTheBackgroundSavesTheRunningBattle)
{
    OpenStage();
    const std::string save = m_documents.Path() + "/campaign.sav";
    std::filesystem::remove(save);
    SaveAll(*m_kernel);
    EXPECT_TRUE(std::filesystem::is_regular_file(save));

    m_kernel->CloseScene("SceneBattle");
    Frames(1);
    std::filesystem::remove(save);
    SaveAll(*m_kernel);
    EXPECT_FALSE(std::filesystem::exists(save)) << "no battle screen, no battle";
}

// A battle file may say its map shows no labels: a battle loaded from it shows none, even after
// a battle whose map had them.
TEST_F(BattleScreen, ABattleWhoseFileSaysNoMapTextLoadsNoLabels)
{
    OpenStage();
    const auto* mapText = dynamic_cast<const CEntityMapText*>(m_kernel->GetEntity("MapText"));
    ASSERT_NE(mapText, nullptr);
    ASSERT_GT(mapText->GetLabelCount(0) + mapText->GetLabelCount(1), 0u) << "the first stage's map has names";
    EXPECT_FALSE(m_screen->GetMapView()->GetView().GetOptions().noMapText);
    const auto [armyArea, target] = ArmyAndTarget();
    ASSERT_NE(target, nullptr);
    Tap(*armyArea);
    Tap(*target);
    Frames(600);
    m_kernel->CloseScene("SceneBattle");
    Frames(1);

    // The battle's header follows the save's own; the flag is its byte 93.
    const std::string save = m_documents.Path() + "/campaign.sav";
    std::string bytes = ReadLayouts(save);
    ASSERT_GT(bytes.size(), 84u + 93u);
    bytes[84 + 93] = 1;
    std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;
    m_kernel->SetInt("NewGame", 2);
    m_kernel->SetString("LoadFileName", "campaign.sav");
    m_screen = dynamic_cast<CSceneBattle*>(m_kernel->OpenScene("SceneBattle", CVarSet()));
    ASSERT_NE(m_screen, nullptr);
    ASSERT_EQ(Battle().GetHeader().noMapText, 1);
    mapText = dynamic_cast<const CEntityMapText*>(m_kernel->GetEntity("MapText"));
    ASSERT_NE(mapText, nullptr);
    EXPECT_EQ(mapText->GetLabelCount(0) + mapText->GetLabelCount(1), 0u);
    EXPECT_TRUE(m_screen->GetMapView()->GetView().GetOptions().noMapText);
}

// When the battle is over the winners' soldiers stand in formation again; the losers' go on as
// they were.
TEST_F(BattleScreen, TheResultStandsTheWinningSidesSoldiersInFormation)
{
    OpenStage();
    CBattlePresentation* presentation = m_screen->GetMapView()->GetPresentation();
    ASSERT_NE(presentation, nullptr);
    Frames(1);
    const CUnitCountry& player = Player();
    CArmyFigures* mine = nullptr;
    CArmyFigures* theirs = nullptr;
    for (int id = 0; id < Map().GetNumAreas(); ++id) {
        const CUnitArmy* army = Map().GetArea(id)->GetArmy();
        CArmyFigures* figures = army ? presentation->GetFigures().Find(*army) : nullptr;
        if (!figures || !army->GetOwner() || army->IsStationaryType())
            continue;
        CArmyFigures*& side = army->GetOwner()->GetSide() == player.GetSide() ? mine : theirs;
        side = side ? side : figures;
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    const auto attacking = [presentation, this](bool players) {
        for (int id = 0; id < Map().GetNumAreas(); ++id) {
            const CUnitArmy* army = Map().GetArea(id)->GetArmy();
            const CArmyFigures* figures = army ? presentation->GetFigures().Find(*army) : nullptr;
            if (figures && army->GetOwner() && (army->GetOwner()->GetSide() == Player().GetSide()) == players &&
                figures->GetFormation().FirstSoldier() &&
                static_cast<const CUnitSoldier*>(figures->GetFormation().FirstSoldier())->GetAction() ==
                    IFormationFigure::ATTACK)
                return true;
        }
        return false;
    };
    mine->PlayAttack(0);
    theirs->PlayAttack(0);
    ASSERT_TRUE(attacking(true));
    ASSERT_TRUE(attacking(false));
    // Past the round limit of a stage that is no defence: lost, so the other sides won.
    m_kernel->SetInt("GameRound", Battle().GetHeader().roundLimit + 1);
    ASSERT_TRUE(Battle().CheckGameOver());
    ASSERT_FALSE(Battle().IsWon());
    m_screen->ShowGameResult();
    EXPECT_TRUE(attacking(true)) << "the losers' soldiers go on";
    EXPECT_FALSE(attacking(false)) << "the winners stand";
}

// The camera's glide ends with the GUI event 10006 to the screen on top; a jump posts none.
TEST_F(BattleScreen, TheEndOfACameraGlideReachesTheTopScreen)
{
    OpenConquest();
    LookAtTheMiddle();
    m_kernel->OpenScene("SceneTalk", CVarSet());
    Frames(1);
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneTalk");
    const std::string heard = "SceneTalk hears " + std::to_string(CEntityCamera::MOVE_ENDED_EVENT);
    Camera().SetPositionAndZoom(Camera().GetCenterX() + 300, Camera().GetCenterY(), 1);
    Frames(2);
    EXPECT_EQ(std::ranges::count(m_opened, heard), 0);
    Camera().MoveTo(false, Camera().GetCenterX() - 300, Camera().GetCenterY());
    ASSERT_TRUE(Camera().IsMoving());
    for (int i = 0; i < 600 && Camera().IsMoving(); ++i) {
        EXPECT_EQ(std::ranges::count(m_opened, heard), 0) << "not while it glides";
        Frames(1);
    }
    EXPECT_FALSE(Camera().IsMoving());
    EXPECT_EQ(std::ranges::count(m_opened, heard), 1);
}

// ---- The tutorial of a tutorial stage ----

TEST_F(BattleScreen, ATutorialStageHooksItsScriptIntoTheTouchesUntilTheScreenLeaves)
{
    OpenStage(true);
    EXPECT_EQ(m_kernel->QueryInt("Tutorial"), 1);
    ASSERT_NE(m_screen->GetTutorial(), nullptr);
    EXPECT_EQ(m_kernel->GetTouchHook(), m_screen->GetTutorial()) << "the script sees every touch first";
    EXPECT_TRUE(m_screen->GetTutorial()->IsRunning());

    m_kernel->CloseScene("SceneBattle");
    Frames(1);
    EXPECT_EQ(m_kernel->GetTouchHook(), nullptr) << "the kernel must not delete the script a second time";
    EXPECT_EQ(m_kernel->QueryInt("Tutorial"), 0);
}

// The first tutorial's steps on the map: the pointer on the army, a tap elsewhere swallowed, the
// army selected and moved to the ford, then the capital chosen and the hand on its recruit button,
// which the player presses.
class FirstTutorial : public BattleScreen {
protected:
    using BattleScreen::BattleScreen;

    void PlayToTheRecruitScreen()
    {
        OpenStage(true);
        const int infantry = m_screen->FindArea(4, 3);
        const int ford = m_screen->FindArea(5, 4);
        const int capital = m_screen->FindArea(3, 2);
        ASSERT_GE(infantry, 0);
        ASSERT_GE(ford, 0);
        ASSERT_GE(capital, 0);
        EXPECT_EQ(m_screen->FindArea(-1, 0), -1);

        ASSERT_TRUE(RunTutorialUntil([&] { return Map().GetPointerArea() == infantry; }))
            << "the map points at the army to select";
        Tap(*Map().GetArea(capital));
        EXPECT_EQ(SelectedId(), -1) << "a tap on another area is swallowed";
        Tap(*Map().GetArea(infantry));
        EXPECT_EQ(SelectedId(), infantry);
        EXPECT_EQ(Map().GetPointerArea(), -1);

        ASSERT_TRUE(RunTutorialUntil([&] { return Map().GetPointerArea() == ford; }));
        Tap(*Map().GetArea(ford));
        ASSERT_TRUE(RunTutorialUntil([&] { return SelectedId() == capital; }))
            << "after the move the capital is chosen";
        ASSERT_NE(Map().GetArea(ford)->GetArmy(), nullptr) << "the army marched to the ford";
        EXPECT_EQ(Map().GetArea(infantry)->GetArmy(), nullptr);

        ASSERT_TRUE(PressWhenTheHandPointsAt(*m_screen->GetForm(), "btn_recruit_army"));
        Frames(1);
        EXPECT_NE(m_kernel->FindScene("SceneBuildArmy"), nullptr);
    }

    // Runs the tutorial until the hand points at the shown control, then presses it.
    bool PressWhenTheHandPointsAt(CElement& form, const char* id)
    {
        CElement* control = form.FindChild(id);
        return control && PressWhenTheHandPointsAt(control);
    }
    bool PressWhenTheHandPointsAt(CElement* control)
    {
        const bool pointed = RunTutorialUntil([&] {
            const CImage* hand = m_screen->GetTutorial() ? m_screen->GetTutorial()->GetHand() : nullptr;
            return control->IsVisible() && hand && hand->IsVisible();
        });
        if (pointed)
            Press(*control);
        return pointed;
    }

    void ExpectTheTutorialLetGo()
    {
        EXPECT_EQ(m_screen->GetTutorial(), nullptr);
        EXPECT_EQ(m_kernel->GetTouchHook(), nullptr);
        EXPECT_EQ(m_kernel->QueryInt("Tutorial"), 0);
    }
};

// Here the recruit pop-up is a stand-in without a form: the script's step on its build button can
// never be done, so the first tutorial ends there, logged, and lets the battle go on without it.
TEST_F(FirstTutorial, EndsLoggedWhenTheRecruitScreenShowsNoBuildButton)
{
    PlayToTheRecruitScreen();
    ASSERT_FALSE(HasFatalFailure());
    const float waitFrames = (CTutorialsExecutor::kMissingControlTimeout + 2) / kScreenFrame;
    ASSERT_TRUE(RunTutorialUntil([&] { return m_screen->GetTutorial() == nullptr; }, static_cast<int>(waitFrames)));
    EXPECT_TRUE(m_logCapture.Reported("the tutorial first_battle.xml ends at step"));
    ExpectTheTutorialLetGo();
}

class FirstTutorialWithTheRecruitScreen : public FirstTutorial {
protected:
    FirstTutorialWithTheRecruitScreen() : FirstTutorial({"SceneBuildArmy", "SceneTalk", "SceneRoundTurn"}) {}
};

// The turn's screen comes alone (the talk under it took no tap and the turn's screen covered the
// talk), and while the script waits for the army's area the talk says to tap the marked area, not
// to tap on.
TEST_F(FirstTutorialWithTheRecruitScreen, TheTurnScreenComesAloneAndTheTalkSaysWhereToTap)
{
    OpenStage(true);
    const int infantry = m_screen->FindArea(4, 3);
    bool together = false;
    ASSERT_TRUE(RunTutorialUntil([&] {
        together = together || (m_kernel->FindScene("SceneTalk") && m_kernel->FindScene("SceneRoundTurn"));
        return Map().GetPointerArea() == infantry;
    }));
    EXPECT_FALSE(together) << "the talk waits until the turn's screen has closed";
    auto* talk = dynamic_cast<CSceneTalk*>(m_kernel->FindScene("SceneTalk"));
    ASSERT_NE(talk, nullptr) << "a talk says what to do";
    EXPECT_EQ(talk->GetPromptKey(), "talk_tap_area");
    EXPECT_EQ(talk->GetLineKey(), "dialogue_9007");
}

// The second tutorial with the game's build, card and talk screens, played to its end: a building
// on the ground beside the capital (the capital itself offers no Build button), the forced march
// played on the field guns, which then march up to the enemy (around the forest, which costs more
// than their march) and, still selected there, attack it, and the end of the turn.
class SecondTutorial : public FirstTutorial {
protected:
    SecondTutorial() : FirstTutorial({"SceneBuildStructure", "SceneUseTactics", "SceneTalk", "SceneRoundTurn"}) {}

    // Runs the tutorial until the map points at the cell, then taps it.
    bool TapWhenPointedAt(int column, int row)
    {
        const int area = m_screen->FindArea(column, row);
        if (area < 0 || !RunTutorialUntil([&] { return Map().GetPointerArea() == area; }))
            return false;
        Tap(*Map().GetArea(area));
        return true;
    }
    CSceneFormBase* Popup(const char* name) const { return dynamic_cast<CSceneFormBase*>(m_kernel->FindScene(name)); }
};

TEST_F(SecondTutorial, IsPlayedToItsEnd)
{
    OpenBattle(CEntityBattle::MODE_STAGE, 2, true);
    ASSERT_NE(m_screen->GetTutorial(), nullptr);
    const CUnitArea& site = *Map().GetArea(m_screen->FindArea(3, 1));
    ASSERT_TRUE(TapWhenPointedAt(3, 1)) << "the map points at the ground to build on";
    ASSERT_TRUE(PressWhenTheHandPointsAt(*m_screen->GetForm(), "btn_build"));
    ASSERT_TRUE(RunTutorialUntil([&] { return Popup("SceneBuildStructure") != nullptr; }));
    ASSERT_TRUE(PressWhenTheHandPointsAt(*Popup("SceneBuildStructure")->GetForm(), "btn_build"));
    ASSERT_TRUE(RunTutorialUntil([&] { return Popup("SceneBuildStructure") == nullptr; }));
    EXPECT_NE(site.GetBuilding(), nullptr) << "a building rises beside the capital";

    ASSERT_TRUE(PressWhenTheHandPointsAt(*m_screen->GetForm(), "btn_tactics"));
    ASSERT_TRUE(RunTutorialUntil([&] { return Popup("SceneUseTactics") != nullptr; }));
    const int cardsBefore = Player().GetTotalCards();
    auto* cards = dynamic_cast<CRepeater*>(Popup("SceneUseTactics")->GetForm()->FindChild("rpt_list"));
    ASSERT_TRUE(cards && cards->GetItemCount() > 1);
    ASSERT_TRUE(PressWhenTheHandPointsAt(cards->GetItem(1)->FindChild("btn_item")));
    ASSERT_TRUE(PressWhenTheHandPointsAt(*Popup("SceneUseTactics")->GetForm(), "btn_build"));
    ASSERT_TRUE(TapWhenPointedAt(3, 3)) << "the card's target";
    ASSERT_TRUE(RunTutorialUntil([&] { return Player().GetTotalCards() < cardsBefore; })) << "the card was played";

    const CUnitArmy* guns = Map().GetArea(m_screen->FindArea(3, 3))->GetArmy();
    ASSERT_NE(guns, nullptr);
    const CUnitArea& front = *Map().GetArea(m_screen->FindArea(4, 5));
    ASSERT_TRUE(TapWhenPointedAt(3, 3)) << "the field guns selected";
    ASSERT_TRUE(TapWhenPointedAt(4, 5));
    ASSERT_TRUE(RunTutorialUntil([&] { return front.GetArmy() == guns; })) << "the guns marched up to the enemy";
    const CUnitArmy* enemy = Map().GetArea(m_screen->FindArea(3, 6))->GetArmy();
    ASSERT_NE(enemy, nullptr);
    const int enemyHp = enemy->GetHP();
    EXPECT_EQ(SelectedId(), front.GetID()) << "the march ends with the guns selected";
    ASSERT_TRUE(TapWhenPointedAt(3, 6));
    ASSERT_TRUE(RunTutorialUntil([&] {
        const CUnitArmy* target = Map().GetArea(m_screen->FindArea(3, 6))->GetArmy();
        return target != enemy || enemy->GetHP() < enemyHp;
    })) << "the enemy was struck";
    ASSERT_TRUE(PressWhenTheHandPointsAt(*m_screen->GetForm(), "btn_end"));
    ASSERT_TRUE(RunTutorialUntil([&] { return m_screen->GetTutorial() == nullptr; })) << "the tutorial finishes";
    EXPECT_FALSE(m_logCapture.Reported("the tutorial city_and_cards.xml ends at step"));
    EXPECT_GE(m_kernel->QueryInt("GameRound"), 2) << "the turn was ended";
    ExpectTheTutorialLetGo();
}

// With the game's recruit pop-up the tutorial is played to its end: the recruit, the end of the
// turn it held back until then, and the last words.
TEST_F(FirstTutorialWithTheRecruitScreen, IsPlayedToItsEnd)
{
    PlayToTheRecruitScreen();
    ASSERT_FALSE(HasFatalFailure());
    auto* recruit = dynamic_cast<CSceneFormBase*>(m_kernel->FindScene("SceneBuildArmy"));
    ASSERT_NE(recruit, nullptr);
    const CUnitArea& capital = *Map().GetArea(m_screen->FindArea(3, 2));
    ASSERT_EQ(capital.GetArmy(), nullptr) << "recruiting needs an empty city";
    CElement* end = m_screen->GetForm()->FindChild("btn_end");
    ASSERT_NE(end, nullptr);
    EXPECT_FALSE(end->IsEnabled()) << "the turn may not end before the recruit";

    ASSERT_TRUE(PressWhenTheHandPointsAt(*recruit->GetForm(), "btn_build"));
    ASSERT_TRUE(RunTutorialUntil([&] { return m_kernel->FindScene("SceneBuildArmy") == nullptr; }))
        << "the pop-up closes after the recruit";

    ASSERT_TRUE(PressWhenTheHandPointsAt(*m_screen->GetForm(), "btn_end"));
    EXPECT_NE(capital.GetArmy(), nullptr) << "the recruit rose in the capital before the turn could end";
    EXPECT_TRUE(end->IsEnabled());
    ASSERT_TRUE(RunTutorialUntil([&] { return m_screen->GetTutorial() == nullptr; }))
        << "the tutorial finishes after the turn";
    EXPECT_FALSE(m_logCapture.Reported("the tutorial first_battle.xml ends at step"));
    EXPECT_GE(m_kernel->QueryInt("GameRound"), 2) << "the turn was ended";
    ExpectTheTutorialLetGo();
}

// ---- A battle that cannot be played ----

void PutInt32(std::string& bytes, size_t offset, int32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

// What the documents folder holds: each name with its bytes, or what stands there instead.
std::map<std::string, std::string> FolderState(const std::string& folder)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::file_status status = entry.symlink_status();
        const std::string name = entry.path().filename().string();
        if (std::filesystem::is_symlink(status))
            state[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (std::filesystem::is_regular_file(status))
            state[name] = ReadWholeFile(entry.path().string());
        else
            state[name] = std::filesystem::is_directory(status) ? "a folder" : "a special file";
    }
    return state;
}

struct UnplayableSave {
    const char* what = nullptr;
    // Puts what stands at "campaign.sav", given the path and a sound save of a running stage.
    std::function<void(const std::string& path, std::string sound)> place;
};

std::function<void(const std::string&, std::string)> Bytes(std::function<void(std::string&)> damage)
{
    return [damage](const std::string& path, std::string bytes) {
        damage(bytes);
        std::ofstream(path, std::ios::binary) << bytes;
    };
}

std::function<void(std::string&)> SetInt(size_t offset, int32_t value)
{
    return [offset, value](std::string& bytes) { PutInt32(bytes, offset, value); };
}

// A save that cannot be continued, opened the way the game opens one (through the loading screen
// and its form, as the campaign's continue and "--save" do): the main menu takes the battle's place while the
// screen is covered, so no empty battle is ever shown, and a message tells the player. Nothing in
// the documents folder changes, the save least of all, also when the battle is then saved as on
// the way out. The menu used to refuse to come ("a loading screen is already shown"), and the
// empty battle then replaced the save.
TEST_F(BattleScreen, ASaveThatCannotBeContinuedGivesWayToTheMenuAndChangesNoFile)
{
    OpenStage();
    m_kernel->CloseScene("SceneBattle");
    Frames(1);
    const std::string path = m_documents.File("campaign.sav");
    const std::string sound = ReadWholeFile(path);
    ASSERT_GT(sound.size(), kSavedRoundLimitOffset + 4);
    const int32_t limit = 25;
    const UnplayableSave cases[] = {
        {"empty", Bytes([](std::string& b) { b.clear(); })},
        {"cut in its header", Bytes([](std::string& b) { b.resize(40); })},
        {"its header alone", Bytes([](std::string& b) { b.resize(kBattleSaveHeaderSize); })},
        {"cut in its body", Bytes([](std::string& b) { b.resize(b.size() / 2); })},
        {"one byte short", Bytes([](std::string& b) { b.pop_back(); })},
        {"one byte more", Bytes([](std::string& b) { b.push_back('\0'); })},
        {"a flipped mark", Bytes([](std::string& b) { b[1] = static_cast<char>(b[1] ^ 0x20); })},
        {"a newer version", Bytes(SetInt(4, 5))},
        {"a mode that keeps no save", Bytes(SetInt(12, 9))},
        {"a conquest's mode", Bytes(SetInt(12, 2))},
        {"a stage the settings do not know", Bytes(SetInt(8, 999))},
        {"a round past the limit", Bytes([limit](std::string& b) {
             PutInt32(b, kSavedRoundLimitOffset, limit);
             PutInt32(b, 40, limit + 1);
         })},
        {"a negative round", Bytes(SetInt(40, -3))},
        {"the turn of a country past the list", Bytes(SetInt(36, 50))},
        {"a war report larger than the file", Bytes(SetInt(52, 1 << 24))},
        {"a count gone wrong in the body", Bytes(SetInt(kBattleSaveHeaderSize + 36, 5))},
        {"a battle that is over", Bytes([](std::string& b) { b[77] = 1; })},
        {"a folder", [](const std::string& p, std::string) { std::filesystem::create_directories(p + "/inside"); }},
        {"a FIFO", [](const std::string& p, std::string) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to itself", [](const std::string& p, std::string) { std::filesystem::create_symlink(p, p); }},
    };
    for (const UnplayableSave& c : cases) {
        std::filesystem::remove_all(path);
        c.place(path, sound);
        const std::map<std::string, std::string> before = FolderState(m_documents.Path());
        LogCapture log;
        // The campaign's continue button, past its look at the save (the "--save" option goes the same
        // way with the name it is given).
        CDataSystem::FromKernel(*m_kernel)->SetLoadGame(CEntityBattle::MODE_STAGE, 0);
        StartBattle(m_kernel.get(), CEntityBattle::MODE_STAGE, 0, 2, "");
        ASSERT_TRUE(m_kernel->IsLoading()) << c.what;
        for (int frame = 0; frame < 600 && m_kernel->IsLoading(); ++frame) {
            EXPECT_EQ(m_kernel->FindScene("SceneBattle") && !m_kernel->IsLoading(), false) << c.what;
            Frames(1);
        }
        Frames(1);
        std::vector<std::string> open;
        for (const CSceneBase* scene : m_kernel->GetSceneList())
            open.push_back(scene->GetName());
        EXPECT_EQ(open, (std::vector<std::string>{"SceneMain", "SceneMessageBox"})) << c.what;
        EXPECT_TRUE(log.Reported("cannot be played: back to the main menu")) << c.what;
        EXPECT_FALSE(log.Reported("a loading screen is already shown")) << c.what;
        EXPECT_TRUE(CGame(*m_kernel).SaveBattle()) << "no battle, nothing to save: " << c.what;
        EXPECT_EQ(FolderState(m_documents.Path()), before) << c.what;
    }
}

} // namespace

namespace {

// The battle screen over the game's own headquarters, whose corps holds generals 1 and 2, with the
// real general selection.
class BattleWithGenerals : public BattleScreen {
protected:
    BattleWithGenerals() : BattleScreen({"SceneSelectGeneral"})
    {
        CCorps* corps = CGame(*m_kernel).GetPlayerCorps();
        EXPECT_NE(corps, nullptr);
        for (int id : {1, 2})
            EXPECT_NE(corps->GetGeneralBank()->UnlockGeneral(id), nullptr);
    }
};

TEST_F(BattleWithGenerals, TheGeneralChosenForTheSelectedArmyLeadsIt)
{
    OpenStage();
    ASSERT_TRUE(Player().HasFreeGeneralSlot());
    CUnitArea& area = ReadyArmy();
    m_screen->SelectArea(area.GetID());
    Click("btn_general");
    Frames(1);
    auto* selection = dynamic_cast<CSceneSelectGeneral*>(m_kernel->GetTopScene());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetGenerals().size(), 2u);
    selection->Select(2);
    selection->Choose();
    Frames(120);
    ASSERT_NE(area.GetArmy(), nullptr);
    ASSERT_NE(area.GetArmy()->GetGeneral(), nullptr) << "the army shows its general";
    EXPECT_EQ(area.GetArmy()->GetGeneral()->GetId(), 2);

    // The general who leads already is kept back the next time.
    m_screen->SelectArea(area.GetID());
    Click("btn_general");
    Frames(1);
    selection = dynamic_cast<CSceneSelectGeneral*>(m_kernel->GetTopScene());
    ASSERT_NE(selection, nullptr);
    selection->Select(2);
    selection->Choose();
    Frames(1);
    EXPECT_EQ(m_kernel->GetTopScene(), selection) << "general 2 leads an army already";
}

} // namespace
