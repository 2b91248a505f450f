// The battle's pop-ups over the first campaign stage as the game draws them: the turn start, the
// pause with its auto switch, the victory with its stars and the defeat, the build pop-ups, the
// wonders' carousel over the blurred battle and the wonder, princess and outcome pop-ups. Each frame is kept in
// HEXMARCH_FRAME_DIR to be looked at and checked for the colours that make it readable.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameBattle.h"
#include "framework/game/KernelGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/PrincessBank.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/city/SceneBuildList.h"
#include "framework/scenes/base/SceneReward.h"
#include "framework/scenes/battlepopups/SceneWonder.h"
#include "gui/controls/BlurryBox.h"
#include "gui/controls/SlideList.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "tests/framework/scenes/gl2/TextFit.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the battle's pop-ups over a running battle, lets them settle for some frames and samples
// pixels at fractions of a control's rectangle to check paper, gold and other key colours; some
// tests also check that texts fit. SetUp starts the first campaign stage, and a test may call
// StartBattle again for a conquest, which replaces both the battle and its context, so pointers
// into the world must be fetched afterwards. FindPlayerPlaces and BuildWonders prepare the areas
// that the pop-ups are opened for.
class BattlePopupPixels : public ScenePixels {
protected:
    void SetUp() override
    {
        ScenePixels::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it is checked
        // here before the kernel is used to start a battle.
        if (!HasFatalFailure())
            StartBattle(CEntityBattle::MODE_STAGE, 1);
    }
    void StartBattle(int mode, int id)
    {
        // The old battle was built on the old context by reference, so it is released before the
        // next line replaces that context.
        if (m_battle)
            m_kernel->ReleaseEntity("Battle");
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
        m_battle = dynamic_cast<CEntityBattle*>(m_kernel->AddEntity("Battle", NewGameBattle(*m_context)));
        ASSERT_NE(m_battle, nullptr);
        // The kernel's mode and ident are set before the battle is created, so that whatever reads
        // them during creation or the first round finds the same values that NewBattle receives.
        m_kernel->SetInt("BattleMode", mode);
        m_kernel->SetInt("BattleIdent", id);
        m_battle->NewBattle(mode, id);
        ASSERT_TRUE(m_battle->InitBattle());
        m_battle->BeginFirstRound();
    }
    void TearDown() override
    {
        // The battle goes before the base takes the kernel down and while m_context, a member of
        // the fixture, still exists. The check covers a SetUp that failed before there was a
        // kernel.
        if (m_kernel)
            m_kernel->ReleaseEntity("Battle");
        ScenePixels::TearDown();
    }

    // Gives null when the scene does not open or is not a form scene, so each test asserts the
    // result before it uses it. The arguments are positional: their order in the set must be the
    // one the scene reads.
    CSceneFormBase* Open(const char* name, const CVarSet& args)
    {
        return dynamic_cast<CSceneFormBase*>(m_kernel->OpenScene(name, args));
    }
    // Strong red, fair green and weak blue. A pixel of 220, 170, 60 passes, while a light grey or
    // cream such as 230, 215, 180 fails on its blue.
    static bool IsGold(Pixel p) { return p.r > 180 && p.g > 120 && p.b < 110; }

    std::unique_ptr<CKernelGameContext> m_context;
    CEntityBattle* m_battle = nullptr;
};

TEST_F(BattlePopupPixels, TheTurnStartIsAPaperWindowWithTheRoundConditions)
{
    CVarSet args;
    args.AddInt(1);
    CSceneFormBase* round = Open("SceneRoundTurn", args);
    ASSERT_NE(round, nullptr);
    const std::vector<uint8_t> frame = Settle("battle_turn_start");
    // The two numbers are fractions of the control's width and height, so this point lies near the
    // lower left corner of the panel.
    EXPECT_TRUE(IsPaper(At(frame, round->GetControl<CElement>("group_right"), 0.05f, 0.95f)));
    const Pixel ok = At(frame, round->GetControl<CElement>("btn_ok"), 0.5f, 0.15f);
    EXPECT_GT(ok.r, ok.b + 60) << "gold OK button";
    const CElement* star = round->GetControl<CElement>("img_star_1a");
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(IsGold(At(frame, star, 0.5f, 0.55f))) << "the condition's star";
}

TEST_F(BattlePopupPixels, TheTurnStartOfAChallengeListsItsStarConditions)
{
    CVarSet args;
    // The argument alone chooses what the window describes here; the battle underneath is still
    // stage 1 from SetUp.
    args.AddInt(3);
    CSceneFormBase* round = Open("SceneRoundTurn", args);
    ASSERT_NE(round, nullptr);
    Settle("battle_turn_start_challenge");
    EXPECT_TRUE(round->GetControl<CElement>("group_condition_combined")->IsVisible());
}

TEST_F(BattlePopupPixels, ThePauseSwitchTurnsGreenWhenTheComputerPlays)
{
    CSceneFormBase* pause = Open("ScenePause", CVarSet());
    ASSERT_NE(pause, nullptr);
    std::vector<uint8_t> frame = Settle("battle_pause");
    const CElement* knob = pause->GetControl<CElement>("img_auto_switch");
    const Pixel off = At(frame, knob, 0.5f, 0.15f);
    EXPECT_GT(off.b, off.g) << "a steel knob";

    // The click is delivered to the button itself, without a touch position, so the test does not
    // depend on where the button lies.
    pause->GetControl<CElement>("btn_auto")->Notify(GUI_NOTIFY_CLICK, 0);
    // The knob is read again only after 20 frames, to give the switch time to change. The same
    // control serves both readings, so a difference in colour is the switch's doing and not that
    // of another picture.
    frame = Settle("battle_pause_auto", 20);
    const Pixel on = At(frame, knob, 0.5f, 0.8f);
    EXPECT_GT(on.g, on.r + 20) << "a green knob";
    EXPECT_GT(on.g, on.b + 20);
}

TEST_F(BattlePopupPixels, TheVictoryShowsItsStarsAndRewards)
{
    BattlePrize prize;
    prize.gold = 500;
    prize.medals = 5;
    prize.items = {{201, 2}, {401, 1}};
    CVarSet args;
    args.AddInt(2);
    // The prize travels by address, after the number, so it has to stay alive while the screen
    // reads it; that is why it is a local of the test and not a temporary.
    args.AddPointer(&prize);
    CSceneFormBase* victory = Open("SceneVictory", args);
    ASSERT_NE(victory, nullptr);
    // The stars strike in the first part of the animation, which then loops its second.
    Settle("battle_victory_striking", 30);
    const std::vector<uint8_t> frame = Settle("battle_victory", 200);
    EXPECT_TRUE(victory->GetControl<CElement>("btn_close")->IsVisible());
    EXPECT_TRUE(IsPaper(At(frame, victory->GetForm(), 0.03f, 0.5f)));
}

TEST_F(BattlePopupPixels, AConquestVictoryShowsTheScoringAndItsGrade)
{
    // Replaces the stage that SetUp started, because the scoring panel belongs to a conquest.
    StartBattle(CEntityBattle::MODE_CONQUEST, 1);
    // The three parts add up to the total: 24000 + 36000 + 25000 = 85000. The total is a value of
    // its own in the kernel, so a change to one part has to be carried into it by hand.
    m_kernel->SetInt("GeneralScore", 24000);
    m_kernel->SetInt("CityScore", 36000);
    m_kernel->SetInt("RoundScore", 25000);
    m_kernel->SetInt("ConquestScore", 85000);
    BattlePrize prize;
    prize.gold = 3000;
    prize.medals = 40;
    CVarSet args;
    args.AddInt(3);
    args.AddPointer(&prize);
    CSceneFormBase* victory = Open("SceneVictory", args);
    ASSERT_NE(victory, nullptr);
    const std::vector<uint8_t> frame = Settle("battle_victory_conquest", 200);
    EXPECT_TRUE(victory->GetControl<CElement>("group_conquest")->IsVisible());
    // The conquest's scoring takes the place of the rounds group, so seeing both at once would be
    // an error.
    EXPECT_FALSE(victory->GetControl<CElement>("group_rounds")->IsVisible());
    const CElement* grade = victory->GetControl<CElement>("img_grade");
    ASSERT_TRUE(grade->IsVisible());
    EXPECT_TRUE(IsGold(At(frame, grade, 0.5f, 0.2f))) << "grade 5 is a gold seal";
}

TEST_F(BattlePopupPixels, TheDefeatBreaksTheSword)
{
    CSceneFormBase* failure = Open("SceneFailure", CVarSet());
    ASSERT_NE(failure, nullptr);
    // The form is sampled only after 150 frames, when the animation has had time to bring in the
    // window and its close button.
    const std::vector<uint8_t> frame = Settle("battle_defeat", 150);
    EXPECT_TRUE(failure->GetControl<CElement>("btn_close")->IsVisible());
    EXPECT_TRUE(IsPaper(At(frame, failure->GetForm(), 0.03f, 0.5f)));
}

// --- The build, unit and talk pop-ups over the player's first city and army.

// The player's city (with, for the structures, a free area of it) and army of the stage.
struct PlayerPlaces {
    CUnitArea* city = nullptr;
    CUnitArea* site = nullptr;
    CUnitArea* army = nullptr;
};

PlayerPlaces FindPlayerPlaces(CBattleWorld& world)
{
    // Fields that find no match stay null, and the tests assert those they need. The first match
    // by ascending area id wins, which keeps the choice the same from run to run.
    PlayerPlaces places;
    const CUnitCountry* player = world.countries.GetPlayerCountry();
    for (int id = 0; id < world.areas.GetAreaCount(); ++id) {
        CUnitArea* area = world.areas.GetArea(id);
        if (!area || !area->IsInPlay())
            continue;
        if (!places.city && area->GetOwner() == player && area->GetBuildingType() == CUnitBuilding::TYPE_CITY)
            places.city = area;
        if (!places.army && area->GetArmy() && area->GetArmy()->GetOwner() == player)
            places.army = area;
    }
    // A second pass, because a site is recognised by its link to the city and an area with a lower
    // id than the city's would be missed in the first. Without a city the loop does not run at
    // all.
    for (int id = 0; places.city && id < world.areas.GetAreaCount(); ++id) {
        CUnitArea* area = world.areas.GetArea(id);
        // Only land without a building qualifies, which also leaves out the city's own area, as
        // that holds the city building.
        if (!places.site && area && area->GetCityLink() == places.city && !area->GetBuilding() && !area->IsSea())
            places.site = area;
    }
    return places;
}

TEST_F(BattlePopupPixels, TheBuildPopUpsListTheirChoicesOnPaper)
{
    const PlayerPlaces places = FindPlayerPlaces(m_battle->GetWorld());
    ASSERT_NE(places.city, nullptr);
    ASSERT_NE(places.site, nullptr);
    ASSERT_NE(places.army, nullptr);
    struct Case {
        const char* scene = nullptr;
        const char* frame = nullptr;
        // An untyped pointer lets areas and an army share one table. The compiler therefore cannot
        // check a row: each scene must be given the kind of object it expects, such as the army
        // itself for SceneUnitInfo and the area of the army for SceneUseItem.
        void* argument = nullptr;
    };
    const Case cases[] = {{"SceneBuildArmy", "battle_build_army", places.city},
                          {"SceneBuildStructure", "battle_build_structure", places.site},
                          {"SceneBuildFortification", "battle_build_fortification", places.army},
                          {"SceneUnitInfo", "battle_unit_info", places.army->GetArmy()},
                          {"SceneTactics", "battle_build_tactics", places.city},
                          {"SceneUseTactics", "battle_use_tactics", places.city},
                          {"SceneUseItem", "battle_use_item", places.army}};
    for (const Case& c : cases) {
        CVarSet args;
        args.AddPointer(c.argument);
        CSceneFormBase* screen = Open(c.scene, args);
        ASSERT_NE(screen, nullptr) << c.scene;
        const std::vector<uint8_t> frame = Settle(c.frame);
        EXPECT_TRUE(IsPaper(At(frame, screen->GetControl<CElement>("inner_background"), 0.01f, 0.5f))) << c.scene;
        EXPECT_EQ(TextFitFaults(*screen->GetForm()), std::vector<std::string>{}) << c.scene;
        // Every row's description, values, costs and refusal fit as well as the first's.
        if (auto* list = dynamic_cast<CSceneBuildList*>(screen)) {
            // The list's length is not asked for. Each turn tries to select the next row, and the
            // loop ends when the selection does not follow, which is past the last row. Row 0 was
            // covered by the check above.
            for (int row = 1; list->Select(row), list->GetSelected() == row; ++row) {
                Frame();
                EXPECT_EQ(TextFitFaults(*screen->GetForm()), std::vector<std::string>{}) << c.scene << ", row " << row;
            }
        }
        // The screen is closed and ten frames pass before the next one opens, so that the old
        // window does not show in the next picture.
        m_kernel->CloseSceneInstance(screen);
        Settle("battle_build_closing", 10);
    }
}

TEST_F(BattlePopupPixels, TheTalkBoxSpeaksAtTheFootOfTheScreen)
{
    // The dialogue is started through the game's own helper, which returns no scene here, so the
    // talk box is looked up by its name afterwards.
    ShowDialogue(m_kernel.get(), {1001, 1002}, 1);
    auto* talk = dynamic_cast<CSceneFormBase*>(m_kernel->FindScene("SceneTalk"));
    ASSERT_NE(talk, nullptr);
    const std::vector<uint8_t> frame = Settle("battle_talk");
    EXPECT_TRUE(IsPaper(At(frame, talk->GetControl<CElement>("gbox_talk"), 0.5f, 0.05f)));
}

// The pop-ups about other countries over the first conquest, played by its first country.
TEST_F(BattlePopupPixels, TheDiplomacyPopUpsShowTheCountriesOnPaper)
{
    StartBattle(CEntityBattle::MODE_CONQUEST, 1);
    // Taken after StartBattle, since the world of the first battle no longer exists.
    CEntityCountry& countries = m_battle->GetWorld().countries;
    CUnitCountry* player = countries.FindCountry(1);
    ASSERT_NE(player, nullptr);
    player->SetAIControlled(false);
    player->SetMaterial(1200);
    player->SetIndustry(800);
    CUnitCountry* neutral = countries.FindCountry(3);
    CUnitCountry* ally = countries.FindCountry(5);
    struct Case {
        const char* scene = nullptr;
        const char* frame = nullptr;
        CUnitCountry* country = nullptr;
        // A value of -1 means that the scene gets no second argument, while 0 is passed on as a
        // real one. SceneCountryAgreement appears with 1 and with 0 and so gives two different
        // pictures.
        int second = 0;
    };
    const Case cases[] = {{"SceneDiplomacy", "battle_diplomacy", player, 1},
                          {"SceneCountryDeclareWar", "battle_country_declarewar", neutral, -1},
                          {"SceneCountryAssistance", "battle_country_assistance", ally, -1},
                          {"SceneCountryAgreement", "battle_country_agreement", neutral, 1},
                          {"SceneCountryAgreement", "battle_country_envoys", neutral, 0},
                          {"SceneCountryEnterWar", "battle_country_enterwar", countries.FindCountry(6), -1},
                          {"SceneCountryDefeated", "battle_country_defeated", countries.FindCountry(2), -1}};
    for (const Case& c : cases) {
        CVarSet args;
        args.AddPointer(c.country);
        if (c.second >= 0)
            args.AddInt(c.second);
        CSceneFormBase* screen = Open(c.scene, args);
        ASSERT_NE(screen, nullptr) << c.scene;
        const std::vector<uint8_t> frame = Settle(c.frame);
        ASSERT_NE(screen->GetForm(), nullptr) << c.scene;
        EXPECT_TRUE(IsPaper(At(frame, screen->GetControl<CElement>("inner_background"), 0.01f, 0.5f))) << c.scene;
        // Reported by the picture's name and not the scene's, because one scene occurs twice in
        // the table.
        EXPECT_EQ(TextFitFaults(*screen->GetForm()), std::vector<std::string>{}) << c.frame;
        m_kernel->CloseSceneInstance(screen);
        Settle("battle_country_closing", 10);
    }
}

// --- The wonders, the princess and the outcome pop-ups.

// A wonder on each free area next to the player's first city, as many as asked.
std::vector<CUnitArea*> BuildWonders(CBattleWorld& world, IGameContext& context, int count)
{
    // May hold fewer areas than asked for when free land runs out, and is empty without a player's
    // city, so callers check the size.
    std::vector<CUnitArea*> sites;
    const CUnitArea* city = FindPlayerPlaces(world).city;
    for (int id = 0; city && id < world.areas.GetAreaCount() && int(sites.size()) < count; ++id) {
        CUnitArea* area = world.areas.GetArea(id);
        // Areas with an army are passed over too, so a wonder never lands under a unit.
        if (!area || area->GetCityLink() != city || area->GetBuilding() || area->IsSea() || area->GetArmy())
            continue;
        auto building = std::make_unique<CUnitBuilding>(context);
        // Tried before the area is touched: when the building refuses the place, the area keeps
        // its owner and the search goes on with the next id.
        if (!building->Init(41, area))
            continue;
        // Ownership is recorded on both sides, in the area and in the country's own list of areas.
        area->SetOwner(city->GetOwner());
        city->GetOwner()->AddArea(area);
        // The ids follow the number of sites found so far, so three wonders get 1, 2 and 3 and no
        // two are alike. This must come before the push_back, which changes that number.
        building->SetWonderById(int(sites.size()) + 1);
        // The area takes over the building here, so the local pointer is empty afterwards.
        area->SetBuilding(std::move(building));
        sites.push_back(area);
    }
    return sites;
}

// Counts the kernel's update passes: a snapshot that stepped the world would count twice.
class CUpdateCounter : public IEntity {
public:
    // Keeps a reference to the test's own counter, so the entity must be released before that
    // variable goes out of scope.
    explicit CUpdateCounter(int& updates) : m_updates(updates) {}
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    void Update(CKernel*, float) override { ++m_updates; }

private:
    int& m_updates;
};

TEST_F(BattlePopupPixels, TheWonderCardsTurnOnACarouselOverTheBlurredBattle)
{
    ASSERT_GE(BuildWonders(m_battle->GetWorld(), *m_context, 3).size(), 3u);
    auto* screen = dynamic_cast<CSceneWonder*>(Open("SceneWonder", CVarSet()));
    ASSERT_NE(screen, nullptr);
    std::vector<uint8_t> frame = Settle("battle_wonder");
    const CBlurryBox* blur = screen->GetControl<CBlurryBox>("blur_main");
    ASSERT_NE(blur, nullptr);
    EXPECT_NE(blur->GetSnapshot(), nullptr) << "the battle behind was captured";
    // The centred card (550 units tall in the middle of its strip): a navy title band left of its
    // name, above the picture.
    const GuiRect& strip = screen->GetCarousel()->GetScreenRectangle();
    // In design units: 150 left of the strip's centre and 275 - 22 = 253 above it, which is 22
    // below the top edge of the 550 unit card. The next step scales both to the picture's pixels,
    // since the frame and the design may differ in size.
    const float bandX = strip.x + strip.w / 2 - 150;
    const float bandY = strip.y + strip.h / 2 - 550.0f / 2 + 22;
    const Pixel band = PixelAt(frame, kPixelWidth, int(bandX * kPixelWidth / m_kernel->GetDesignSize().width),
                               int(bandY * kPixelHeight / m_kernel->GetDesignSize().height));
    EXPECT_GT(band.b, band.r) << "navy title band";
    EXPECT_TRUE(screen->GetControl<CElement>("btn_sel")->IsEnabled());

    // Index 1 is the second card, as the indices start from 0. One picture is kept in the middle
    // of the slide and the position is checked only after 90 more frames.
    screen->OnCardTap(1);
    Settle("battle_wonder_sliding", 6);
    frame = Settle("battle_wonder_slid", 90);
    EXPECT_EQ(screen->GetCarousel()->GetCentre()->index, 1);
    // The third card has slid away from the right edge, where the hidden fourth leaves the
    // backdrop bare: no frozen copy of the cards shows there.
    const Pixel bare = PixelAt(frame, kPixelWidth, kPixelWidth * 89 / 100, kPixelHeight * 37 / 100);
    const Pixel below = PixelAt(frame, kPixelWidth, kPixelWidth * 89 / 100, kPixelHeight * 75 / 100);
    EXPECT_NEAR(bare.r, below.r, 12);
    EXPECT_NEAR(bare.g, below.g, 12);
    EXPECT_NEAR(bare.b, below.b, 12);
    screen->GetControl<CElement>("btn_sel")->Notify(GUI_NOTIFY_CLICK, 0);
    // Kept as a picture of the battle just after the choice; no colour is checked here.
    Settle("battle_wonder_used", 8);
}

TEST_F(BattlePopupPixels, TheBlurredBackdropIsDrawnWithoutSteppingTheWorldAgain)
{
    int updates = 0;
    m_kernel->AddEntity("TestUpdateCounter", std::make_unique<CUpdateCounter>(updates));
    ASSERT_GE(BuildWonders(m_battle->GetWorld(), *m_context, 1).size(), 1u);
    auto* screen = dynamic_cast<CSceneWonder*>(Open("SceneWonder", CVarSet()));
    ASSERT_NE(screen, nullptr);
    const int round = m_kernel->QueryInt("GameRound");
    // Set back to zero after the screen has opened, so that only the ten frames below are counted.
    updates = 0;
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_NE(screen->GetControl<CBlurryBox>("blur_main")->GetSnapshot(), nullptr);
    EXPECT_EQ(updates, 10) << "one world step a frame, the snapshot's included";
    // The round is compared as well, because a second step could also move the game on without
    // showing in the counter.
    EXPECT_EQ(m_kernel->QueryInt("GameRound"), round);
    // The entity refers to the local counter, so it leaves the kernel before the test returns;
    // otherwise an update during TearDown could write to a dead variable.
    m_kernel->ReleaseEntity("TestUpdateCounter");
}

TEST_F(BattlePopupPixels, TheWonderPrincessAndOutcomePopUpsAreReadableOnPaper)
{
    const std::vector<CUnitArea*> sites = BuildWonders(m_battle->GetWorld(), *m_context, 1);
    ASSERT_EQ(sites.size(), 1u);
    // Damaged first, so that the repair pop-up is opened for a wonder that has something to
    // repair.
    sites[0]->GetBuilding()->DamageWonder();
    CUnitCountry* player = m_battle->GetWorld().countries.GetPlayerCountry();
    player->SetMaterial(120);
    player->SetIndustry(900);
    CCorps corps;
    corps.Init(m_context.get(), false);
    // The context holds only a pointer to this local corps, which is set before the screens open
    // and taken out again at the end, because the context lives longer than the test's body.
    m_context->SetCorps(&corps);
    for (int id : {11, 22, 33})
        ASSERT_TRUE(corps.GetPrincessBank()->AddPrincess(id));
    player->AddPlacedPrincess(2);
    CUnitArea* city = FindPlayerPlaces(m_battle->GetWorld()).city;
    city->GetBuilding()->SetFacilityLevel(5, 1);
    // The princess pop-up is opened with empty arguments, so the city is prepared and selected on
    // the map beforehand.
    m_battle->GetWorld().map.SelectAreaByID(city->GetID());

    CVarSet look;
    look.AddInt(5);
    CVarSet repair;
    repair.AddPointer(sites[0]);
    CVarSet hint;
    hint.AddInt(13);
    hint.AddInt(150);
    struct Case {
        const char* scene = nullptr;
        const char* frame = nullptr;
        // A reference member. The CVarSet() temporaries in the braces below live as long as the
        // array, because a reference bound in aggregate initialisation with braces extends their
        // life; a constructor for Case would end that.
        const CVarSet& args;
        int frames = 0;
    };
    const Case cases[] = {{"SceneLookWonder", "battle_wonder_look", look, 60},
                          {"SceneRepairWonder", "battle_wonder_repair", repair, 60},
                          {"SceneSelectPrincess", "battle_select_princess", CVarSet(), 60},
                          {"SceneReward", "battle_mission_reward", CVarSet(), 120},
                          {"SceneHintResource", "battle_hint_resource", hint, 60}};
    for (const Case& c : cases) {
        CSceneFormBase* screen = Open(c.scene, c.args);
        ASSERT_NE(screen, nullptr) << c.scene;
        // The reward window receives its content through a call after opening and not through
        // arguments. This has to happen before Settle, so that the kept frame shows the gold,
        // medals and item.
        if (auto* reward = dynamic_cast<CSceneReward*>(screen)) {
            CRewardInfo info;
            info.gold = 800;
            info.medals = 12;
            info.AddItem(601, 2);
            reward->SetReward(info);
        }
        const std::vector<uint8_t> frame = Settle(c.frame, c.frames);
        EXPECT_TRUE(IsPaper(At(frame, screen->GetControl<CElement>("inner_background"), 0.01f, 0.5f))) << c.scene;
        EXPECT_EQ(TextFitFaults(*screen->GetForm()), std::vector<std::string>{}) << c.scene;
        m_kernel->CloseSceneInstance(screen);
        Settle("battle_wonder_closing", 10);
    }
    m_context->SetCorps(nullptr);
}

} // namespace
