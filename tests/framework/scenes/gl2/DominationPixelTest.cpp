// The domination screens as the game draws them over a corps with two generals: the frames are
// checked for their grounds, names and frames and kept in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/domination/SceneChallenge.h"
#include "framework/scenes/domination/SceneDominationMap.h"
#include "framework/scenes/domination/SceneMission.h"
#include "framework/scenes/strategic/EntityFeatureMap.h"
#include "framework/scenes/strategic/MapFeature.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "tests/framework/scenes/gl2/TextFit.h"
#include "tests/framework/scenes/headquarters/HeadquartersFixture.h"
#include "tests/support/gl/GLTestContext.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

// Draws the domination map, a city's challenge and a city's mission over a prepared headquarters,
// and checks both pixels and control boxes. SetUp loads a progress record, refreshes the
// domination state from it and then unlocks two generals. Each test opens its scene through
// OpenSettled, which returns the live screen and fills the frame that the pixel checks read. The
// frame is a copy, so it has to be settled again after the screen changes. TearDown takes things
// down in the reverse order: entities, fixture, drawing.
constexpr int kDominationFrameWidth = 1280;
constexpr int kDominationFrameHeight = 800;
// City 11 holds a general stage and two challenge stages; city 14 is a mission city.
constexpr int kKeep = 11;
constexpr int kHarth = 14;

class DominationPixels : public DrawingSuite<kDominationFrameWidth, kDominationFrameHeight> {
protected:
    void SetUp() override
    {
        // A fatal failure inside StartDrawing returns only from that function. The wrapper ends
        // SetUp as well, before m_kernel is dereferenced on the next line.
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_hq = std::make_unique<CHeadquartersFixture>(*m_kernel);
        // Campaigns 1 and 2 open; of city 11's stages the general's is won and the first challenge
        // has two stars, which opens the last.
        Game::ProtoBuf::ProgressArgs record;
        for (int campaign : {1, 2})
            record.add_campaigns(campaign);
        // Each pair is a stage's id and its stars: 111 with 1 star is the general's stage, 112
        // with 2 stars the first challenge.
        for (const auto& [id, stars] : {std::pair{111, 1}, std::pair{112, 2}}) {
            Game::ProtoBuf::StageArgs* stage = record.add_stages();
            stage->set_id(id);
            stage->set_star(stars);
        }
        // The record goes into the progress entity before RefreshState runs, so the cities' state
        // is worked out from these campaigns and stages and not from an empty record.
        dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress"))->Load(record);
        ASSERT_NE(Domination(), nullptr);
        Domination()->InitIfNeeded();
        Domination()->RefreshState();
        for (int general : {1, 2})
            ASSERT_NE(m_hq->Corps().GetGeneralBank()->UnlockGeneral(general), nullptr);
    }

    void TearDown() override
    {
        // The entities go while the fixture still stands, and the fixture, built on *m_kernel,
        // goes before StopDrawing.
        m_kernel->ReleaseAllEntities();
        m_hq.reset();
        StopDrawing();
    }

    // Looks the entity up through a temporary CGame at each call. SetUp asserts once that it is
    // there, so the tests use the result without checking it again.
    CEntityDomination* Domination() const { return CGame(*m_kernel).GetDomination(); }
    // Opens a scene with the integers as its arguments, in the order given, and finds it again by
    // name. The result is null when no such scene is open or it is not a Screen. The frame is
    // filled even then, so a test must assert the pointer before using it.
    template <class Screen> Screen* OpenSettled(const char* scene, std::initializer_list<int> ints, const char* name,
                                                std::vector<uint8_t>& frame)
    {
        CVarSet args;
        for (int value : ints)
            args.AddInt(value);
        m_kernel->OpenScene(scene, args);
        auto* screen = dynamic_cast<Screen*>(m_kernel->FindScene(scene));
        frame = Settle(name, 90);
        return screen;
    }
    // The map's open land, plain or washed by a country's area.
    static bool IsGround(Pixel p) { return p.r > 222 && p.g > 210 && p.b > 180; }
    // Black at a third over the land: a dull, even grey-brown.
    static bool IsShadow(Pixel p)
    {
        // Land of (230, 220, 190) under a third of black becomes about (153, 147, 127): red lies
        // between 110 and 200, and the channel steps of 6 and 20 pass. The bare land fails, its
        // red being above 200.
        return p.r > 110 && p.r < 200 && std::abs(int(p.r) - int(p.g)) < 25 && std::abs(int(p.g) - int(p.b)) < 30;
    }

    std::unique_ptr<CHeadquartersFixture> m_hq;
};

TEST_F(DominationPixels, TheMapStandsEachCityOnItsShadow)
{
    std::vector<uint8_t> frame;
    auto* map = OpenSettled<CSceneDominationMap>("SceneDominationMap", {kKeep}, "domination_map_version_reward", frame);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetFeatureMap(), nullptr);
    // The first frame still has the reward's claim over the map. It is closed and a second frame
    // taken, or the checks below would read the popup's pixels.
    ASSERT_TRUE(CloseVersionRewardClaim(*m_kernel)) << "a new player's first map pays the version reward";
    frame = Settle("domination_map", 90);
    ASSERT_NE(map->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*map->GetForm()), std::vector<std::string>{});
    for (const int cityId : {kKeep, kHarth}) {
        const IMapFeature* city = map->GetFeatureMap()->FindFeature(cityId, CSceneDominationMap::kCityLayer);
        ASSERT_NE(city, nullptr) << cityId;
        // The feature's place is scaled by the pixel ratio before the camera projects it.
        // ProjectToScreen changes x and y in place, and Scale() then turns them into columns and
        // rows of the frame.
        float x = city->x * m_kernel->GetPixelRatio();
        float y = city->y * m_kernel->GetPixelRatio();
        map->GetFeatureMap()->GetCamera()->ProjectToScreen(x, y);
        const int column = int(x * Scale());
        const int place = int(y * Scale());
        // The walk below needs open land to start from. On any other pixel it would stop at once
        // and judge whatever happened to be there.
        ASSERT_TRUE(IsGround(PixelAt(frame, kDominationFrameWidth, column, place))) << "city " << cityId;
        // Up from the city's place, over open land, the first thing met is the shadow at the tower's foot.
        int row = place;
        // Rows grow downwards, so the walk goes up by counting down. It ends on the first pixel
        // that is not ground, or after 80 rows: from place 400 it goes no further than row 320.
        while (row > place - 80 && IsGround(PixelAt(frame, kDominationFrameWidth, column, row)))
            --row;
        // Past the soft edge of the shadow's ellipse.
        bool shadow = false;
        // A blended edge pixel with red at 210 is neither ground nor shadow, so the row reached
        // and the three above it are tried, and one match is enough.
        for (int edge = 0; edge < 4; ++edge)
            shadow = shadow || IsShadow(PixelAt(frame, kDominationFrameWidth, column, row - edge));
        EXPECT_TRUE(shadow) << "city " << cityId << " at " << column << "," << place << " up to " << row;
    }
}

TEST_F(DominationPixels, TheChallengeFillsTheScreenWithItsCityAndNamesEveryStage)
{
    std::vector<uint8_t> frame;
    auto* challenge = OpenSettled<CSceneChallenge>("SceneChallenge", {kKeep}, "domination_challenge", frame);
    ASSERT_NE(challenge, nullptr);
    ASSERT_NE(challenge->GetForm(), nullptr);
    // Comparing with an empty list, not just asking whether it is empty, makes a failure print the
    // faults themselves.
    EXPECT_EQ(TextFitFaults(*challenge->GetForm()), std::vector<std::string>{});
    // Beside the city's picture the screen shows the picture's own ground (parchment_dark of the
    // palette), never a cream panel.
    for (const float y : {0.2f, 0.4f, 0.6f}) {
        // Column 4 is close to the left edge, and the rows are 160, 320 and 480 of the 800.
        const Pixel edge = PixelAt(frame, kDominationFrameWidth, 4, int(float(kDominationFrameHeight) * y));
        // The distances of the three channels are added up. A pixel of (225, 205, 170) is 8 + 6 +
        // 10 = 24 away from the ground and passes, while a cream of (240, 230, 205) is 99 away and
        // fails.
        EXPECT_LT(std::abs(int(edge.r) - 0xd9) + std::abs(int(edge.g) - 0xc7) + std::abs(int(edge.b) - 0xa0), 30)
            << "at " << y;
    }
    auto* arrows = dynamic_cast<CAnimation*>(challenge->GetControl<CElement>("anim_arrows"));
    ASSERT_NE(arrows, nullptr);
    EXPECT_NE(arrows->GetInstance(), nullptr) << "the city's roads are in the bundle";
    for (CElement* node : challenge->GetNodes()) {
        const auto* general = dynamic_cast<CLabel*>(node->FindChild("lbl_stage"));
        const auto* challenged = dynamic_cast<CLabel*>(node->FindChild("lbl_starStage"));
        ASSERT_NE(general, nullptr);
        ASSERT_NE(challenged, nullptr);
        // A label can be visible itself and still be hidden with its parent, so both are asked. If
        // either is hidden, the challenge's label is the one that must have a text.
        const CLabel* shown = general->IsVisible() && general->GetParent()->IsVisible() ? general : challenged;
        EXPECT_FALSE(shown->GetText().empty()) << "every stage shows its name";
    }
}

TEST_F(DominationPixels, TheMissionShowsItsTypeFramedSeatsAndTargetsInsideThePanel)
{
    CDominationCity* city = Domination()->GetCity(kHarth);
    ASSERT_NE(city, nullptr);
    // The old mission is cleared first, so that the fields set below do not mix with what it left.
    Domination()->ClearCityMission(*city);
    // The type is 1 both as the step above MISSION_FUNCTION and as missionTypeId, and the label is
    // checked against mission_type_1 at the end.
    city->functionType = CEntityDomination::MISSION_FUNCTION + 1;
    city->missionLevelId = 1;
    city->missionTypeId = 1;
    city->missionSeat = 3;
    city->missionSkillType = 10;
    city->missionAbility = 100;
    city->missionSkillNum = 2;
    city->missionGeneralLv = 2;
    std::vector<uint8_t> frame;
    auto* mission = OpenSettled<CSceneMission>("SceneMission", {kHarth}, "domination_mission", frame);
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(mission->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*mission->GetForm()), std::vector<std::string>{});
    const GuiRect panel = mission->GetControl<CElement>("gb_mission_window")->GetAbsoluteRect();
    // Only the sides are checked, with a margin of 20: in a panel at x 100 and 600 wide, a box
    // must lie between 120 and 680. Its height on the panel is not looked at.
    const auto inside = [&panel](const CElement* element) {
        const GuiRect& box = element->GetAbsoluteRect();
        return box.x >= panel.x + 20 && box.x + box.w <= panel.x + panel.w - 20;
    };
    for (const char* target : {"tmp_abilityBox", "tmp_skillBox", "tmp_leadershipBox"})
        EXPECT_TRUE(inside(mission->GetControl<CElement>(target)->FindChild("img_icon"))) << target;
    // With missionSeat at 3 these are the first and the last seat, the two that would leave the
    // panel first if the row were too wide.
    for (const char* seat : {"tmp_generalBox_0", "tmp_generalBox_2"}) {
        CElement* box = mission->GetControl<CElement>(seat);
        EXPECT_TRUE(inside(box)) << seat;
        EXPECT_TRUE(box->FindChild("img_seat")->IsVisible()) << "an empty seat is framed";
    }
    EXPECT_EQ(mission->GetControl<CLabel>("lbl_type")->GetText(), m_kernel->GetText("mission_type_1"));
    const auto* seal = dynamic_cast<CImage*>(mission->GetControl<CElement>("img_typeIcon"));
    ASSERT_NE(seal, nullptr);
    EXPECT_NE(seal->GetSprite(), nullptr) << "the army's seal is drawn on the mission's tab";
}

} // namespace
