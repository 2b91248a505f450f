// The city, facility and technology screens over the first campaign stage as the game draws them:
// paper windows whose pictures, gold buttons and texts stay inside their panels. Each frame is kept
// in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/DataSystem.h"
#include "framework/data/SettingsTables.h"
#include "framework/game/GameBattle.h"
#include "framework/game/KernelGameContext.h"
#include "framework/scenes/city/CityScreenStates.h"
#include "framework/scenes/city/SceneCity.h"
#include "framework/scenes/city/SceneCountryTechnology.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "tests/framework/scenes/gl2/TextFit.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the city, facility and technology screens against a real battle in the drawing kernel.
// SetUp starts the first stage, moves it to the player's orders and keeps the player's country and
// capital, which the tests change directly before opening a scene on them. A test then settles the
// scene into a named frame, samples pixels at fractions of a control's size, and sends clicks
// through Notify to reach the next state. Country and capital belong to the battle, so they are of
// use only until TearDown releases it.
class CityScreenPixels : public ScenePixels {
protected:
    void SetUp() override
    {
        ScenePixels::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked about here before the kernel is dereferenced.
        if (HasFatalFailure())
            return;
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
        auto* battle = dynamic_cast<CEntityBattle*>(m_kernel->AddEntity("Battle", NewGameBattle(*m_context)));
        ASSERT_NE(battle, nullptr);
        m_kernel->SetInt("BattleMode", CEntityBattle::MODE_STAGE);
        m_kernel->SetInt("BattleIdent", 1);
        battle->NewBattle(CEntityBattle::MODE_STAGE, 1);
        ASSERT_TRUE(battle->InitBattle());
        battle->BeginFirstRound();
        m_player = battle->GetWorld().countries.GetPlayerCountry();
        ASSERT_NE(m_player, nullptr);
        // The turn has begun: the player's orders come next.
        m_player->FinishCommand();
        m_city = m_player->GetOwnedCapital();
        ASSERT_NE(m_city, nullptr);
        // Both stocks are fixed by hand, after the round has begun, so the build and research
        // tests do not depend on what the stage hands out.
        m_player->SetMaterial(900);
        m_player->SetIndustry(900);
    }
    void TearDown() override
    {
        // The kernel is null if the base SetUp failed early. The battle was made on m_context, so
        // it goes while that still exists.
        if (m_kernel)
            m_kernel->ReleaseEntity("Battle");
        ScenePixels::TearDown();
    }
    // The pointers reach the scene in the order given, which has to be the order it reads them in.
    // The result is null when the scene does not open or has no form base.
    CSceneFormBase* Open(const char* name, std::initializer_list<void*> pointers)
    {
        CVarSet args;
        for (void* pointer : pointers)
            args.AddPointer(pointer);
        return dynamic_cast<CSceneFormBase*>(m_kernel->OpenScene(name, args));
    }
    // The farm and the facilities beyond the capital's slots are pulled down.
    void MakeRoomForAFarm() const
    {
        CUnitBuilding& building = *m_city->GetBuilding();
        building.SetFacilityLevel(1, 0);
        // Runs from the highest type down to 3, so types 1 and 2 are never touched here. The count
        // is read again at each step: with 5 facilities against 4 slots, two standing ones go, and
        // from a count of 3 on the rest stay.
        for (int type = CUnitBuilding::FACILITY_CARD; type > 2; --type)
            if (building.GetFacilityCount() >= building.GetMaxFacilityCount())
                building.SetFacilityLevel(type, 0);
    }
    const CSettingsTables& Settings() const { return m_player->GetContext().GetSettings(); }
    // The low blue is what parts gold from pale paper: (200, 150, 60) passes, while (230, 215,
    // 180) has enough red and green but too much blue.
    static bool IsGold(Pixel p) { return p.r > 180 && p.g > 120 && p.b < 110; }

    std::unique_ptr<CKernelGameContext> m_context;
    CUnitCountry* m_player = nullptr;
    CUnitArea* m_city = nullptr;
};

TEST_F(CityScreenPixels, TheCityShowsItsFacilitiesOnPaperWithGoldButtons)
{
    MakeRoomForAFarm();
    // Gives facility 2 a known level, since its tip is opened further down.
    m_city->GetBuilding()->SetFacilityLevel(2, 2);
    auto* city = dynamic_cast<CSceneCity*>(Open("SceneCity", {m_city}));
    ASSERT_NE(city, nullptr);
    std::vector<uint8_t> frame = Settle("battle_city");
    EXPECT_TRUE(IsPaper(At(frame, city->GetForm(), 0.02f, 0.5f)));
    EXPECT_EQ(TextFitFaults(*city->GetForm()), std::vector<std::string>{});
    CElement* action = city->FacilityGroup(1)->FindChild("btn_facility_action");
    ASSERT_TRUE(action->IsVisible());
    EXPECT_TRUE(IsGold(At(frame, action, 0.3f, 0.72f))) << "a gold build button";

    city->FacilityGroup(2)->FindChild("btn_tip_trigger")->Notify(GUI_NOTIFY_CLICK, 0);
    frame = Settle("battle_city_tip", 20);
    const Pixel tip = At(frame, city->GetControl<CElement>("group_tip"), 0.5f, 0.9f);
    EXPECT_LT(tip.r, 90) << "the tip's dark slip";
    // The farm is built through its pop-up: the card lights up under the rising flourish.
    action->Notify(GUI_NOTIFY_CLICK, 0);
    // The pop-up must be on top before its button is looked up, because Top() would otherwise
    // still be the city.
    Settle("battle_city_farm_popup", 30);
    ASSERT_NE(m_kernel->GetTopScene(), city) << "the facility pop-up opened";
    Top()->GetControl<CElement>("btn_upgrade")->Notify(GUI_NOTIFY_CLICK, 0);
    // Only a short settle, so that the flourish is caught while it still shows.
    frame = Settle("battle_city_farm_built", 3);
    EXPECT_EQ(m_kernel->GetTopScene(), city);
    EXPECT_TRUE(city->GetControl<CElement>("anim_upgrade")->IsVisible()) << "the flourish over the new farm";
    EXPECT_FALSE(city->FacilityGroup(1)->FindChild("btn_facility_action")->IsVisible());
}

// The war college making the longest-named card: its name beside the card's picture, the
// rounds left under it.
TEST_F(CityScreenPixels, TheCardUnderResearchIsNamedBesideItsPicture)
{
    CUnitBuilding& building = *m_city->GetBuilding();
    // The card is put into production straight on the building, so the college has to stand
    // already.
    ASSERT_GE(building.GetFacilityLevel(CUnitBuilding::FACILITY_CARD), 1);
    building.SetCardProduction(11, 2);
    auto* city = dynamic_cast<CSceneCity*>(Open("SceneCity", {m_city}));
    ASSERT_NE(city, nullptr);
    Settle("battle_city_research");
    ASSERT_TRUE(city->GetControl<CElement>("lbl_tactic_name")->IsVisible());
    EXPECT_EQ(TextFitFaults(*city->GetForm()), std::vector<std::string>{});
}

TEST_F(CityScreenPixels, TheFacilityPopUpSetsTheLevelBesideTheNext)
{
    MakeRoomForAFarm();
    struct Case {
        const char* frame = nullptr;
        int type = 0;
        int level = 0;
    };
    // The farm's row asks for level 1 because MakeRoomForAFarm has just set it to 0. Each row
    // names the level to be reached, not the present one.
    for (const Case& c : {Case{"battle_build_facility", 1, 1}, Case{"battle_upgrade_city_hall", 7, 3}}) {
        const FacilitySetting* target = Settings().GetFacilitySetting(c.type, c.level);
        ASSERT_NE(target, nullptr);
        // The argument set takes plain void pointers, hence the cast. The setting comes first and
        // the city second.
        CSceneFormBase* popup = Open("SceneBuildFacility", {const_cast<FacilitySetting*>(target), m_city});
        ASSERT_NE(popup, nullptr) << c.frame;
        const std::vector<uint8_t> frame = Settle(c.frame);
        EXPECT_TRUE(IsPaper(At(frame, popup->GetForm(), 0.02f, 0.5f))) << c.frame;
        EXPECT_EQ(TextFitFaults(*popup->GetForm()), std::vector<std::string>{}) << c.frame;
        // Closed and settled before the next round of the loop, so that the second pop-up is not
        // drawn over the first.
        m_kernel->CloseSceneInstance(popup);
        Settle("battle_facility_closing", 10);
    }
}

TEST_F(CityScreenPixels, TheTechnologyTreeShowsItsTiersAndTheRunningResearch)
{
    CSceneFormBase* tech = Open("SceneCountryTechnology", {m_player});
    ASSERT_NE(tech, nullptr);
    std::vector<uint8_t> frame = Settle("battle_country_tech");
    EXPECT_TRUE(IsPaper(At(frame, tech->GetForm(), 0.02f, 0.5f)));
    // A looser test than IsGold, comparing red with blue alone: a red of 200 with a blue of 130
    // passes here and would fail there.
    const Pixel research = At(frame, tech->GetControl<CElement>("btn_research"), 0.5f, 0.2f);
    EXPECT_GT(research.r, research.b + 60) << "a gold research button";

    tech->GetControl<CElement>("btn_research")->Notify(GUI_NOTIFY_CLICK, 0);
    frame = Settle("battle_country_tech_research", 20);
    // The click has started the research, so the button is no longer offered.
    EXPECT_FALSE(tech->GetControl<CElement>("btn_research")->IsVisible());

    // A tier two steps on: locked, with the reason on the cost panel.
    auto* tree = dynamic_cast<CSceneCountryTechnology*>(tech);
    ASSERT_NE(tree, nullptr);
    tree->OptionItem(3, 1)->Notify(GUI_NOTIFY_CLICK, 0);
    frame = Settle("battle_country_tech_locked", 20);
    EXPECT_TRUE(tech->GetControl<CElement>("group_lock")->IsVisible());
    const Pixel lockText = At(frame, tech->GetControl<CElement>("lbl_lock"), 0.05f, 0.5f);
    // The sampled point may fall on the paper or on a letter, so either is accepted: bare paper by
    // the first test, warm ink such as red 100 over blue 60 by the second.
    EXPECT_TRUE(IsPaper(lockText) || lockText.r > lockText.b) << "the reason on paper";
}

} // namespace
