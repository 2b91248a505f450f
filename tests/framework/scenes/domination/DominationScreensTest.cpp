/*
 * Runs the domination map, the challenge and mission screens, the reset question and the
 * developer's screen on a live kernel, and checks what they show as well as what they leave in the
 * progress stores. A test loads its progress first, then opens a screen, acts on it by taps,
 * clicks or direct calls, and lets frames run before it looks. Screens and tests share the cities
 * held by the domination entity, so a test can change a city's times or mission and watch the
 * screen follow. A mission's end is reached by moving its start time back, not by waiting. The
 * mission tests replace the drawn mission with fixed values in their fixture, and the developer
 * tests register their screen before they open it.
 */
#include "core/graphics/rkSprite.h"
#include "element/rkElement.h"
#include "element/rkElementData.h"
#include "element/rkFrame.h"
#include "element/rkLayer.h"
#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/SceneManager.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/RecordFile.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/SceneFactory.h"
#include "framework/scenes/base/SceneReward.h"
#include "framework/scenes/domination/SceneChallenge.h"
#include "framework/scenes/domination/SceneDominationMap.h"
#include "framework/scenes/domination/SceneDominationTest.h"
#include "framework/scenes/domination/SceneMission.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "framework/scenes/strategic/MapCityFeature.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "tests/framework/scenes/headquarters/GeneralScreensFixture.h"
#include "utility/Var.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sample set: city 11 (shown from the start) holds general stage 111 and challenge stages 112
// and 113; city 12 opens with campaign 2 and holds stages 114 to 116; cities 14 and 15 are mission
// cities shown from the start.
constexpr int kKeep = 11;
constexpr int kMills = 12;
// The mission city the tests tap, reset and send generals to.
constexpr int kHarth = 14;

// The headquarters' fixture (the corps, the progress stores and the headquarters that saves) with
// the player's campaign progress.
class DominationScreensTest : public GeneralScreensTest {
protected:
    // Campaigns unlocked and (stage id, stars) held; the domination map takes its first form.
    void LoadProgress(const std::vector<int>& campaigns, const std::vector<std::pair<int, int>>& stages)
    {
        // The record starts empty at each call, so it names just the campaigns and stages given
        // here and nothing from an earlier call.
        Game::ProtoBuf::ProgressArgs record;
        for (int campaign : campaigns)
            record.add_campaigns(campaign);
        // A stage may be held with 0 stars: {113, 0} in the challenge test makes 113 the stage the
        // screen selects.
        for (const auto& [id, stars] : stages) {
            Game::ProtoBuf::StageArgs* stage = record.add_stages();
            stage->set_id(id);
            stage->set_star(stars);
        }
        // The kernel must hold a CEntityProgress under this name, since the result of the cast is
        // used as it comes.
        dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress"))->Load(record);
        // Has to follow the load: MissionScreenTest asks for a city straight after this call, with
        // no screen opened that could prepare the cities.
        Domination().InitIfNeeded();
    }
    // The CGame is a temporary that is gone once this returns, so the entity it finds has to live
    // on without it.
    CEntityDomination& Domination() const { return *CGame(*m_kernel).GetDomination(); }
    // The integers become the scene's arguments in the order given. The result is null when the
    // opened scene is of another type, so callers assert on it before use.
    CSceneDominationMap* OpenMap(std::initializer_list<int> ints = {})
    {
        CVarSet args;
        for (int value : ints)
            args.AddInt(value);
        auto* map = dynamic_cast<CSceneDominationMap*>(m_kernel->OpenScene("SceneDominationMap", args));
        // One frame passes before the claim is closed. The tests tap the map through the kernel
        // and ask for the top scene, so nothing may be left lying over it.
        Frame();
        CloseVersionRewardClaim();
        return map;
    }
    // An id that belongs to no city still gives a screen: the test with city 77 gets one without
    // nodes, plus a log line.
    CSceneChallenge* OpenChallenge(int cityId)
    {
        CVarSet args;
        args.AddInt(cityId);
        auto* challenge = dynamic_cast<CSceneChallenge*>(m_kernel->OpenScene("SceneChallenge", args));
        Frame();
        return challenge;
    }
    // The feature list can hold other kinds of features, which the cast leaves out. Sorting makes
    // the result independent of the order in which the marks were added.
    static std::vector<int> CityIds(const CSceneDominationMap& map)
    {
        std::vector<int> ids;
        for (const auto& feature : map.GetFeatureMap()->GetFeatures()) {
            if (dynamic_cast<const CMapCityFeature*>(feature.get()))
                ids.push_back(feature->id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A tap through the kernel at the screen point over the world point (map units).
    void TapMapPoint(const CSceneDominationMap& map, float mapX, float mapY)
    {
        // The camera takes the point scaled by the pixel ratio and writes the screen point back
        // into x and y, which the two touches then use.
        float x = mapX * m_kernel->GetPixelRatio();
        float y = mapY * m_kernel->GetPixelRatio();
        map.GetFeatureMap()->GetCamera()->ProjectToScreen(x, y);
        // Press and release share one touch id and one point, with no frame in between, so the
        // kernel sees a tap and not a drag.
        m_kernel->OnTouchBegan(1, x, y);
        m_kernel->OnTouchEnded(1, x, y);
        Frame();
    }
    void TapCity(const CSceneDominationMap& map, int cityId)
    {
        // A failed assertion ends this helper alone. The calling test runs on, which is why the
        // tests check the scene they expect after the tap.
        const IMapFeature* city = map.GetFeatureMap()->FindFeature(cityId, CSceneDominationMap::kCityLayer);
        ASSERT_NE(city, nullptr) << "city " << cityId;
        // In the middle of the screen, clear of the map's buttons; a mark stands centred on its place.
        map.GetFeatureMap()->SetCameraPosition(city->x, city->y);
        TapMapPoint(map, city->x, city->y);
    }
    // A control that does not exist counts as not shown, so a false answer does not tell hidden
    // from missing.
    static bool ShownOn(const CSceneBase* scene, const char* id)
    {
        const CElement* element = Control(scene, id);
        return element && element->IsVisible();
    }
    // Gives an empty name for a null element, for a control that is not an image and for an image
    // without a sprite, so a comparison fails with a readable text instead of a crash.
    static std::string ImageOf(const CElement* image)
    {
        const auto* shown = dynamic_cast<const CImage*>(image);
        return shown && shown->GetSprite() ? shown->GetSprite()->GetName() : std::string();
    }
    // Where the stage battle's save is looked for: a damaged file written here makes btn_start ask
    // before it starts.
    std::string SavePath() const
    {
        return rkFileUtils::GetInstance()->GetWritablePath(CDataSystem::GetSaveFileName(1, 0));
    }

};

TEST_F(DominationScreensTest, TheMapShowsTheVisibleCitiesAndDrawsMissionsOnTheClock)
{
    LoadProgress({1, 2}, {});
    CSceneDominationMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(CityIds(*map), (std::vector<int>{11, 12, 14, 15})) << "campaign 2 shows city 12; campaign 3 is locked";
    int drawn = 0;
    for (int id : {14, 15}) {
        const CDominationCity* city = Domination().GetCity(id);
        EXPECT_GT(city->lastRefreshedTime, 0) << "refreshed without a server, on the device's clock";
        // A drawn mission shows as a level id other than 0. The comparison adds 1 for each such
        // city, so both must have one to reach 2.
        drawn += city->missionLevelId != 0;
    }
    EXPECT_EQ(drawn, 2) << "campaign 2 allows two missions";

    // One tap has two effects that must agree: the map keeps the city as its choice, and the scene
    // opened above it is given the same city.
    TapCity(*map, kKeep);
    ASSERT_NE(map->GetCurrentCity(), nullptr);
    EXPECT_EQ(map->GetCurrentCity()->id, kKeep);
    auto* challenge = dynamic_cast<CSceneChallenge*>(m_kernel->GetTopScene());
    ASSERT_NE(challenge, nullptr) << "a challenge city opens its stages";
    ASSERT_NE(challenge->GetCity(), nullptr);
    EXPECT_EQ(challenge->GetCity()->id, kKeep);
}

TEST_F(DominationScreensTest, AHeadquartersRecordLoadedUnderTheOpenMapLeavesEachMarkOnItsCity)
{
    LoadProgress({1, 2}, {});
    CSceneDominationMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    // City 14 needs a mission before the reload, so that its mark starts from a state that new
    // progress can change.
    ASSERT_NE(Domination().GetCity(14)->missionLevelId, 0);

    // As a cloud download would: every store reloaded while the marks hold their cities.
    LoadProgress({1}, {});
    Frame();
    const auto* mark =
        dynamic_cast<const CMapCityFeature*>(map->GetFeatureMap()->FindFeature(14, CSceneDominationMap::kCityLayer));
    ASSERT_NE(mark, nullptr);
    // The city is fetched again after the reload, so the expected state comes from the new data.
    // The seconds are taken from the mark itself, so a second turning between its update and this
    // line cannot make the two differ.
    const CCityState expected = CityStateOf(*Domination().GetCity(14), mark->GetSecondsLeft());
    EXPECT_STREQ(mark->GetState().textKey, expected.textKey);
    EXPECT_EQ(mark->GetState().colour, expected.colour);
}

TEST_F(DominationScreensTest, ATappedMissionCityPaysOnceWhenItsTimeIsUpAndOtherwiseOpensTheMission)
{
    LoadProgress({1, 2}, {});
    CGeneralBank* bank = m_corps.GetGeneralBank();
    // Four generals are enough for a drawn mission of up to four seats, filled by the loop further
    // down.
    for (int id : {1, 2, 3, 4})
        ASSERT_NE(bank->UnlockGeneral(id), nullptr);
    CSceneDominationMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    CDominationCity* city = Domination().GetCity(kHarth);
    ASSERT_NE(city->missionLevelId, 0);
    std::vector<int> generals;
    // The seat count comes from the draw and is not known beforehand. Ids are taken from 1 upwards
    // until each seat has one: three seats give {1, 2, 3}.
    for (int id = 1; int(generals.size()) < city->missionSeat; ++id)
        generals.push_back(id);
    ASSERT_TRUE(Domination().StartMission(*city, generals));

    TapCity(*map, kHarth);
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMission") << "the time is not up: nothing is paid";
    EXPECT_TRUE(city->isBusy);
    // The mission screen has to go first, or the next tap would not reach the map beneath it.
    m_kernel->CloseSceneInstance(m_kernel->GetTopScene());
    Frame();

    // Makes the time be up without waiting. With start S and working time W the start becomes S -
    // W, so at least W seconds have passed by now.
    city->missionHandledTime -= Domination().GetMissionWorkTime(*city);
    const int gold = m_corps.GetGold();
    // The first tap left this city selected. Passing null as the new feature, along with the old
    // one, clears the map's choice before the same city is tapped again.
    map->OnFeatureSelected(m_kernel.get(), nullptr, map->GetFeatureMap()->GetSelected());
    EXPECT_EQ(map->GetCurrentCity(), nullptr) << "a cleared selection clears the choice";
    TapCity(*map, kHarth);
    auto* reward = dynamic_cast<CSceneReward*>(m_kernel->GetTopScene());
    ASSERT_NE(reward, nullptr);
    EXPECT_GT(m_corps.GetGold(), gold);
    // Paying also ends the mission: the busy flag and the function type are both reset, so the
    // third tap finds nothing more to pay.
    EXPECT_FALSE(city->isBusy);
    EXPECT_EQ(city->functionType, 0);
    const int paid = m_corps.GetGold();
    m_kernel->CloseSceneInstance(reward);
    Frame();
    TapCity(*map, kHarth);
    EXPECT_EQ(m_corps.GetGold(), paid) << "paid once";
}

TEST_F(DominationScreensTest, TheChallengeShowsEachStageOfTheCityAndSelectsTheLastUnlocked)
{
    LoadProgress({1, 2}, {{111, 1}, {112, 2}, {113, 0}});
    // The challenge is opened here without the map, so the test brings the state up to date itself
    // after loading the stages.
    Domination().RefreshState();
    CSceneChallenge* challenge = OpenChallenge(kKeep);
    ASSERT_NE(challenge, nullptr);
    ASSERT_EQ(challenge->GetNodes().size(), 3u);
    ASSERT_NE(challenge->GetSelectedStage(), nullptr);
    EXPECT_EQ(challenge->GetSelectedStage()->id, 113);

    // What each node should show. Stage 111 has no star box even though the record gives it 1
    // star. Stage 112 holds 2 stars, so its pictures are star_1, star_1, star_0. Stage 113 holds
    // none and shows star_0 three times; it is the selected stage, and its picture is the one
    // ending in 1s.
    struct {
        size_t node = 0;
        bool stars = false;
        const char* picture = nullptr;
        std::vector<std::string> starPictures;
    } const nodes[] = {
        {0, false, "dm_general_1.png", {}},
        {1, true, "dm_challenge_1.png", {"dm_star_1.png", "dm_star_1.png", "dm_star_0.png"}},
        {2, true, "dm_challenge_1s.png", {"dm_star_0.png", "dm_star_0.png", "dm_star_0.png"}},
    };
    for (const auto& c : nodes) {
        SCOPED_TRACE(c.node);
        CElement* node = challenge->GetNodes()[c.node];
        // Exactly one of the two boxes is visible on a node, and the stage's name stands in a
        // different label in each, so the label to read is chosen by the same flag.
        EXPECT_EQ(FindIn(node, "gbox_star")->IsVisible(), c.stars);
        EXPECT_EQ(FindIn(node, "gbox_text")->IsVisible(), !c.stars);
        EXPECT_EQ(ImageOf(FindIn(node, "img_stage")), c.picture);
        const CElement* name = FindIn(node, c.stars ? "lbl_starStage" : "lbl_stage");
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->IsVisible());
        // The city's stage ids run on from 111 in the order of the nodes, so node 2 is checked
        // against stage_name_113.
        EXPECT_EQ(name->GetText(), m_kernel->GetText(("stage_name_" + std::to_string(111 + c.node)).c_str()))
            << "every stage is named, whatever its kind";
        // The general stage lists no star pictures, so this loop does not run for it.
        for (size_t star = 0; star < c.starPictures.size(); ++star)
            EXPECT_EQ(ImageOf(FindIn(node, ("img_star" + std::to_string(star + 1)).c_str())), c.starPictures[star]);
    }
    EXPECT_TRUE(ShownOn(challenge, "gbox_challengeDesc"));
    EXPECT_FALSE(ShownOn(challenge, "gbox_generalDesc"));

    // Stage 0 is the general stage 111. Selecting it must swap the two description boxes that were
    // checked just above for stage 113.
    challenge->SelectStage(challenge->GetStages()[0]);
    EXPECT_TRUE(ShownOn(challenge, "gbox_generalDesc"));
    EXPECT_TRUE(ShownOn(challenge, "gbox_discount")) << "general 2 at 30 percent";
    EXPECT_EQ(ImageOf(Control(challenge, "img_generalDiscount")), "sell_discount_30.png");
    EXPECT_TRUE(ShownOn(challenge, "btn_start"));
}

// Every arrow lies on a road of its city and points along it at the next stage. Degrees from the
// east, clockwise, as y grows downwards.
TEST_F(DominationScreensTest, TheChallengesArrowsPointAlongTheirRoadsAtTheNextStage)
{
    LoadProgress({1, 2}, {});
    Domination().RefreshState();
    struct Road {
        int city = 0;
        int from = 0;
        int to = 0;
        double degrees = 0;
    };
    // The angles are written out by hand and checked against the places of the stages first. If a
    // stage is moved in the data, that check names the road, and the failure is not taken for a
    // wrong arrow.
    const Road roads[] = {
        {kKeep, 111, 112, 24.6},   // south-east, down the hill
        {kKeep, 112, 113, -48.6},  // north-east
        {kMills, 114, 115, -25.3}, // north-east, gently
        {kMills, 115, 116, 49.9},  // south-east, steeply
    };
    const auto place = [this](int stageId) {
        const CDominationStage* stage = Domination().GetDominationStage(stageId);
        return std::pair{double(stage->setting->x), double(stage->setting->y)};
    };
    for (const Road& road : roads) {
        const auto [fromX, fromY] = place(road.from);
        const auto [toX, toY] = place(road.to);
        // With y growing downwards a positive angle points down the screen: 100 to the right and
        // 100 down gives 45 degrees, 100 to the right and 100 up gives -45.
        EXPECT_NEAR(std::atan2(toY - fromY, toX - fromX) * 180 / std::numbers::pi, road.degrees, 0.1)
            << "the road from stage " << road.from << " runs between the nodes";
    }
    // The road an arrow at (x, y) lies on, in the stages' units: near its line, between its stages.
    const auto roadAt = [&](int city, double x, double y) -> const Road* {
        for (const Road& road : roads) {
            const auto [fromX, fromY] = place(road.from);
            const auto [toX, toY] = place(road.to);
            const double dx = toX - fromX, dy = toY - fromY, length = std::hypot(dx, dy);
            // The share of the road covered at the point's foot, 0 at the first stage and 1 at the
            // next; aside is the distance from the line. On a road from (0, 0) to (100, 0) the
            // point (50, 2) gives 0.5 and 2 and lies on it. (50, 4) is too far off, and (100, 0)
            // is left out because both ends are excluded.
            const double along = ((x - fromX) * dx + (y - fromY) * dy) / (length * length);
            const double aside = std::abs((x - fromX) * dy - (y - fromY) * dx) / length;
            if (road.city == city && aside < 3 && along > 0 && along < 1)
                return &road;
        }
        return nullptr;
    };
    for (const int city : {kKeep, kMills}) {
        SCOPED_TRACE(city);
        CSceneChallenge* challenge = OpenChallenge(city);
        ASSERT_NE(challenge, nullptr);
        auto* arrows = dynamic_cast<CAnimation*>(Control(challenge, "anim_arrows"));
        ASSERT_NE(arrows, nullptr);
        const rkElement* timeline = arrows->GetInstance();
        ASSERT_NE(timeline, nullptr) << "the city's roads are in the bundle";
        // Keyed by the address of the entry in roads, which is what roadAt returns. The array
        // outlives the map, so the keys stay good.
        std::map<const Road*, int> arrowsOnRoad;
        // Goes through the children of each key frame in each layer, not just the first: a moving
        // arrow has a new placement at every key, and all of them must lie on a road.
        for (int layer = 0; layer < timeline->GetLayerCount(); ++layer) {
            const rkLayer& keys = timeline->GetLayer(layer);
            for (int key = 0; key < keys.GetKeyFrameCount(); ++key) {
                const rkFrame& frame = keys.GetKeyFrame(key);
                for (int child = 0; child < frame.GetChildCount(); ++child) {
                    // The translation is the arrow's place, in the same units as the stages'
                    // settings, so it can be compared with the roads directly.
                    const rkAffineTransform& m = frame.GetChild(child).GetPlacement()->matrix;
                    const Road* road = roadAt(city, m.tx, m.ty);
                    ASSERT_NE(road, nullptr) << "an arrow at " << m.tx << "," << m.ty << " lies on no road";
                    // The direction in which the matrix turns the x axis. At 24.6 degrees a is
                    // about 0.909 and b about 0.416; an even scale multiplies both and drops out
                    // of the quotient.
                    EXPECT_NEAR(std::atan2(m.b, m.a) * 180 / std::numbers::pi, road->degrees, 0.5)
                        << "an arrow at " << m.tx << "," << m.ty << " on the road from stage " << road->from;
                    ++arrowsOnRoad[road];
                }
            }
        }
        // Without this a timeline with no children would pass, as the loops above would have had
        // nothing to check. A road no arrow was found on is missing from the map and reads as 0.
        for (const Road& road : roads) {
            if (road.city == city) {
                EXPECT_GT(arrowsOnRoad[&road], 0) << "arrows run from stage " << road.from;
            }
        }
        m_kernel->CloseSceneInstance(challenge);
        Frame();
    }
}

TEST_F(DominationScreensTest, ALockedStageCannotBeStartedAndAnUnknownCityShowsNothing)
{
    LoadProgress({1, 2}, {});
    Domination().RefreshState();
    CSceneChallenge* challenge = OpenChallenge(kMills);
    ASSERT_NE(challenge, nullptr);
    ASSERT_EQ(challenge->GetStages().size(), 3u);
    challenge->SelectStage(challenge->GetStages()[2]);
    EXPECT_FALSE(challenge->GetStages()[2]->unlocked);
    EXPECT_FALSE(ShownOn(challenge, "btn_start"));
    // Called directly although the button is hidden: the method itself has to refuse a locked
    // stage.
    challenge->StartSelected();
    EXPECT_FALSE(m_kernel->IsLoading());

    m_kernel->CloseSceneInstance(challenge);
    Frame();
    // The first challenge is closed by now, so the nodes and the log line can come from this
    // screen alone.
    CSceneChallenge* unknown = OpenChallenge(77);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->GetNodes().empty());
    EXPECT_TRUE(m_logCapture.Reported("challenge: no domination city 77 to show"));
}

TEST_F(DominationScreensTest, AStageBattleStartsAtOnceAndADamagedSaveIsReplacedOnlyOnceThePlayerAgrees)
{
    LoadProgress({1, 2}, {});
    Domination().RefreshState();
    CSceneChallenge* challenge = OpenChallenge(kKeep);
    ASSERT_NE(challenge, nullptr);
    ASSERT_NE(challenge->GetSelectedStage(), nullptr);
    EXPECT_EQ(challenge->GetSelectedStage()->id, 111) << "a visible city opens its first stage";

    const std::string damaged = "not a battle save";
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the click makes the game look at the save.
    std::ofstream(SavePath(), std::ios::binary) << damaged;
    Click("btn_start");
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    EXPECT_EQ(dynamic_cast<CLabel*>(Control(m_kernel->GetTopScene(), "lbl_info"))->GetText(),
              m_kernel->GetText("domination_save_damaged"));
    EXPECT_FALSE(m_kernel->IsLoading()) << "the damaged save is not replaced unasked";
    // The bytes are read back while the question is still open, which shows that asking alone
    // leaves the file as it was.
    std::ifstream in(SavePath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), damaged);

    Click("btn_confirm");
    FinishLoading();
    FinishLoading();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"SceneBattle"}));
    // These values tell the battle screen what to play: stage 111, begun as a new game and not
    // continued from the file.
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), 1);
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), 111);
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);
}

TEST_F(DominationScreensTest, TheResetAsksAndOnlyAYesWipesTheCities)
{
    LoadProgress({1, 2}, {});
    // Cancelling must leave the time at 1234, confirming must set it to 0.
    struct {
        const char* answer = nullptr;
        int64_t refreshedAfter = 0;
    } const answers[] = {{"btn_cancel", 1234}, {"btn_confirm", 0}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        // Set again in each round. The value is far from any current clock time and is not 0, so
        // an untouched city can be told from a wiped one and from one refreshed just now.
        Domination().GetCity(kHarth)->lastRefreshedTime = 1234;
        // As the developer's screen goes there: through the loading screen, every other screen closed.
        ASSERT_TRUE(m_kernel->ShowLoading("SceneDominationReset", CVarSet(), false));
        FinishLoading();
        ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
        EXPECT_EQ(dynamic_cast<CLabel*>(Control(m_kernel->GetTopScene(), "lbl_info"))->GetText(),
                  m_kernel->GetText("domination_reset_ask"));
        EXPECT_EQ(Domination().GetCity(kHarth)->lastRefreshedTime, 1234) << "nothing wiped before the answer";
        Click(a.answer);
        // Has to be read before the loading is finished: opening the map refreshes the mission
        // cities and could put a new time in place of the 0.
        EXPECT_EQ(Domination().GetCity(kHarth)->lastRefreshedTime, a.refreshedAfter);
        FinishLoading();
        EXPECT_NE(m_kernel->FindScene("SceneDominationMap"), nullptr);
    }
}

// City 14 with a mission of two seats for infantry generals (army type 1), targets the tests set.
class MissionScreenTest : public DominationScreensTest {
protected:
    MissionScreenTest()
    {
        LoadProgress({1, 2}, {});
        city = Domination().GetCity(kHarth);
        // Clears the city first, so that nothing drawn earlier remains beneath the values set
        // below.
        Domination().ClearCityMission(*city);
        city->functionType = CEntityDomination::MISSION_FUNCTION + 1;
        city->missionLevelId = 1;
        city->missionTypeId = 1;
        city->missionSeat = 2;
        city->missionSkillType = 10;
    }
    CSceneMission* OpenMission()
    {
        CVarSet args;
        args.AddInt(city->id);
        return OpenWith<CSceneMission>("SceneMission", args);
    }
    // Through the chooser, as the player picks.
    void Pick(CSceneMission& mission, int box, int generalId)
    {
        // The order matters: ChooseFor opens the chooser and makes the mission wait for an answer
        // to this box. A general placed without it is ignored, as the first mission test shows.
        mission.ChooseFor(box);
        auto* chooser = dynamic_cast<CSceneSelectGeneral*>(m_kernel->GetTopScene());
        ASSERT_NE(chooser, nullptr);
        chooser->Select(generalId);
        chooser->Choose();
        Frame();
    }
    static std::string Value(CSceneMission& mission, const char* box)
    {
        return TextOf(Control(&mission, box), "lbl_value");
    }

    // Points to the city in the domination entity and is not owned here. The tests change it while
    // the screen is open, and the screen works on the same data.
    CDominationCity* city = nullptr;
};

TEST_F(MissionScreenTest, TheChosenGeneralsReachTheTargetsAndFillEverySeatBeforeTheyGo)
{
    CGeneral& infantry = Hire(1, 1, 1);
    Hire(2, 1, 1);
    // The ability target is exactly what general 1 brings, so he reaches it alone. The skill
    // target of 1000 stays out of reach. The level target of 2 is met once both generals, counting
    // 1 each, are placed.
    city->missionAbility = infantry.GetExtendBattleAbility();
    city->missionSkillNum = 1000;
    city->missionGeneralLv = 2;
    CSceneMission* mission = OpenMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(Shown(mission->GetForm(), "tmp_generalBox_1"));
    EXPECT_FALSE(Shown(mission->GetForm(), "tmp_generalBox_2")) << "two seats, two boxes";
    EXPECT_EQ(Value(*mission, "tmp_abilityBox"), "0/" + std::to_string(city->missionAbility));
    EXPECT_FALSE(Control(mission, "btn_ok")->IsEnabled());

    mission->PlaceGeneral(&infantry);
    EXPECT_TRUE(mission->GetChosenGenerals().empty()) << "an answer nobody asked for is ignored";

    Pick(*mission, 0, 2);
    EXPECT_EQ(Value(*mission, "tmp_abilityBox"), "0/" + std::to_string(city->missionAbility))
        << "a cavalry general adds nothing to an infantry mission's ability";
    EXPECT_EQ(Value(*mission, "tmp_leadershipBox"), "1/2");
    EXPECT_EQ(ColourOf(Control(mission, "tmp_leadershipBox"), "lbl_value"), CSceneMission::kBelowTarget);
    Pick(*mission, 1, 1);
    // The list follows the boxes, not the ids or the order of hiring: box 0 holds general 2 and
    // box 1 holds general 1.
    EXPECT_EQ(mission->GetChosenGenerals(), (std::vector<int>{2, 1}));
    EXPECT_EQ(ColourOf(Control(mission, "tmp_abilityBox"), "lbl_value"), CSceneMission::kTargetReached);
    EXPECT_EQ(ColourOf(Control(mission, "tmp_leadershipBox"), "lbl_value"), CSceneMission::kTargetReached);
    EXPECT_EQ(ColourOf(Control(mission, "tmp_skillBox"), "lbl_value"), CSceneMission::kBelowTarget);
    // The button depends on the seats, not on the targets: it is enabled although the skill is
    // still below its target.
    EXPECT_TRUE(Control(mission, "btn_ok")->IsEnabled());
    auto* rewards = dynamic_cast<CRepeater*>(Control(mission, "rpt_asset"));
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->GetItemCount(), 2) << "gold and the level's item";

    // The infantry general goes and the cavalry one stays, so the ability falls back to 0 and one
    // seat is free.
    mission->RemoveGeneral(1);
    EXPECT_EQ(Value(*mission, "tmp_abilityBox"), "0/" + std::to_string(city->missionAbility));
    EXPECT_FALSE(Control(mission, "btn_ok")->IsEnabled());
    EXPECT_FALSE(mission->Send()) << "a seat is empty";
    Pick(*mission, 1, 1);

    // Taken before the send as a lower bound. The mission's start is set a little later and may
    // fall in the next second, so the check at the end asks for at least this value.
    const int64_t sent = m_kernel->GetServerTime();
    ASSERT_TRUE(mission->Send());
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneMission"), nullptr);
    EXPECT_TRUE(city->isBusy);

    // The save holds the running mission: a restart finds it.
    Game::ProtoBuf::HeadquarterArgs record;
    ASSERT_EQ(RecordFile::Read(m_documents.File(CEntityHeadquarters::SAVE_FILE), record), RecordFile::ReadResult::Ok);
    // A second store filled from the file alone, so its city cannot show what the running game
    // still has in memory.
    CEntityDomination restarted(*m_context);
    restarted.Load(record.progress());
    const CDominationCity* saved = restarted.GetCity(kHarth);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isBusy);
    EXPECT_EQ(saved->missionGeneralIds, (std::vector<int>{2, 1}));
    EXPECT_GE(saved->missionHandledTime, sent);
}

TEST_F(MissionScreenTest, ARunningMissionShowsItsGeneralsFixedAndClosesWhenItsTimeIsUp)
{
    Hire(1, 1, 1);
    Hire(2, 1, 1);
    // The mission is started with a valid list of two, and the list is altered only afterwards, as
    // if it had come from a save.
    ASSERT_TRUE(Domination().StartMission(*city, {1, 2}));
    // A save may list more generals than seats, or one the corps no longer has.
    city->missionGeneralIds = {1, 77, 2};
    CSceneMission* mission = OpenMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_NE(mission->GetBoxGeneral(0), nullptr);
    // Boxes follow the positions in the list {1, 77, 2}: general 1 is in box 0, the unknown 77
    // leaves box 1 empty, and general 2 does not move up into it.
    EXPECT_EQ(mission->GetBoxGeneral(1), nullptr) << "an unknown general leaves his box empty";
    EXPECT_EQ(mission->GetBoxGeneral(2), nullptr) << "no box past the seats";
    EXPECT_FALSE(Shown(mission->GetForm(), "btn_ok"));
    for (const char* box : {"tmp_generalBox_0", "tmp_generalBox_1"}) {
        EXPECT_FALSE(Shown(Control(mission, box), "btn_addGeneral")) << box;
        EXPECT_FALSE(Shown(Control(mission, box), "btn_delGeneral")) << box;
    }
    mission->ChooseFor(1);
    EXPECT_EQ(m_kernel->GetTopScene(), mission) << "no choosing while the generals are out";

    // A frame before the time is up, to show that the screen does not close early.
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene(), mission);
    city->missionHandledTime -= Domination().GetMissionWorkTime(*city);
    // The screen is allowed two frames from the moment its time is up until it is gone.
    Frame();
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneMission"), nullptr) << "closed at 0";
}

TEST_F(MissionScreenTest, ARunningMissionsCountDownIsLaidOutAgainOnlyWhenItsSecondTurns)
{
    Hire(1, 1, 1);
    Hire(2, 1, 1);
    ASSERT_TRUE(Domination().StartMission(*city, {1, 2}));
    CSceneMission* mission = OpenMission();
    ASSERT_NE(mission, nullptr);
    auto* left = dynamic_cast<CLabel*>(Control(mission, "lbl_leftTime"));
    ASSERT_NE(left, nullptr);
    // Lets the first layout happen before the counting begins.
    Frame();
    // The clock is the real one: a second may turn while the frames run, and each turn is one layout.
    std::string shown = left->GetString();
    // Only the difference from here on counts. If no second turns during the 30 frames it must be
    // 0, if one turns it must be 1.
    const int layouts = left->GetLayoutCount();
    int turns = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        if (left->GetString() != shown) {
            shown = left->GetString();
            ++turns;
        }
    }
    EXPECT_EQ(left->GetLayoutCount() - layouts, turns) << "idle frames lay nothing out";
    // Makes sure the text does change once, since the loop above would also pass with a label that
    // is not updated at all.
    city->missionHandledTime -= 60;
    Frame();
    EXPECT_NE(left->GetString(), shown) << "a minute on, the count-down shows it";
    EXPECT_GT(left->GetLayoutCount() - layouts, turns);
}

// The developer's screen exists only where a developer build registers it, as this test does.
class DominationDeveloperTest : public DominationScreensTest {
protected:
    CSceneDominationTest* OpenDeveloperScreen()
    {
        // Must come before the opening, because the kernel finds the scene by this name.
        m_kernel->GetSceneManager()->RegisterScene(
            "SceneDominationTest", [] { return std::make_unique<CSceneDominationTest>(); });
        return OpenWith<CSceneDominationTest>("SceneDominationTest", CVarSet());
    }
};

TEST_F(DominationDeveloperTest, TheGameItselfNeverMakesTheDeveloperScreen)
{
    // OpenDeveloperScreen must not be called in this test: it registers the name, and the question
    // is what the game builds on its own.
    EXPECT_FALSE(IsSceneBuilt("SceneDominationTest"));
}

TEST_F(DominationDeveloperTest, AssetsDoubleUpToTheCurrencyLimitAndTheGameOverScreensGetWhatTheyRead)
{
    CSceneDominationTest* screen = OpenDeveloperScreen();
    ASSERT_NE(screen, nullptr);
    // Starts from nothing, so the totals after three presses show the doubling of the amount: 1,
    // then 2, then 4.
    screen->RunCommand(CSceneDominationTest::CLEAR_ASSET);
    for (int press = 0; press < 3; ++press)
        screen->RunCommand(CSceneDominationTest::ADD_ASSET);
    EXPECT_EQ(m_corps.GetGold(), 1 + 2 + 4);
    EXPECT_EQ(m_corps.GetMedal(), 1 + 2 + 4);
    EXPECT_EQ(TextOf(screen->GetForm(), "lbl_asset"), "gold=7, medal=7");
    // Doubled without a limit, the amount would reach 2 to the power of 42 at the 43rd press, far
    // past 32 bits, so both the total and the amount have to be capped.
    for (int press = 0; press < 40; ++press)
        screen->RunCommand(CSceneDominationTest::ADD_ASSET);
    EXPECT_EQ(m_corps.GetGold(), CCorps::MAX_CURRENCY) << "no overflow however often it is pressed";
    EXPECT_EQ(m_corps.GetMedal(), CCorps::MAX_CURRENCY);
    // An amount that had overflowed could have turned 0 or negative, which the total alone might
    // not show.
    EXPECT_GT(screen->GetAddAmount(), 0);
    EXPECT_LE(screen->GetAddAmount(), CCorps::MAX_CURRENCY);

    screen->RunCommand(CSceneDominationTest::SHOW_FAILURE);
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneFailure"), nullptr) << "no battle result beneath it";
    EXPECT_TRUE(m_logCapture.Reported("developer test: the failure screen needs the battle's result screen beneath it"));
    screen->RunCommand(CSceneDominationTest::SHOW_VICTORY);
    Frame();
    EXPECT_NE(m_kernel->FindScene("SceneVictory"), nullptr) << "two stars and a prize it can read";
    // A number that belongs to no command is logged and otherwise ignored.
    screen->RunCommand(99);
    EXPECT_TRUE(m_logCapture.Reported("developer test: no command 99"));
}

TEST_F(DominationDeveloperTest, RefreshingEveryCityDrawsTheirMissionsAnew)
{
    LoadProgress({1, 2}, {});
    // Both cities count as refreshed just now, so the command has to draw without waiting for a
    // refresh to fall due.
    for (int id : {14, 15})
        Domination().GetCity(id)->lastRefreshedTime = m_kernel->GetServerTime();
    CSceneDominationTest* screen = OpenDeveloperScreen();
    ASSERT_NE(screen, nullptr);
    screen->RunCommand(CSceneDominationTest::REFRESH_ALL_CITIES);
    for (int id : {14, 15}) {
        EXPECT_NE(Domination().GetCity(id)->missionLevelId, 0) << id;
        // The clock may move on by a second between the command and this check, hence the 1.
        EXPECT_GE(Domination().GetCity(id)->lastRefreshedTime, m_kernel->GetServerTime() - 1) << id;
    }
    // The command also leads back to the map, by way of the loading screen.
    FinishLoading();
    EXPECT_NE(m_kernel->FindScene("SceneDominationMap"), nullptr);
}

} // namespace
