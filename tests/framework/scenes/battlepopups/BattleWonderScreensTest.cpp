// The wonder, princess and outcome pop-ups over the first campaign stage: the carousel of wonders
// slides and uses the centred one, a damaged wonder is repaired, a princess is placed in the
// selected city, and the reward and resource pop-ups wait for the player. Every command goes
// through the country's own checks: a refused one sends nothing and the pop-up tells why.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/GeneralRecords.h"
#include "framework/kernel/SceneEventRegistry.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/scenes/battlepopups/SceneRepairWonder.h"
#include "framework/scenes/base/SceneReward.h"
#include "framework/scenes/battlepopups/SceneSelectPrincess.h"
#include "framework/scenes/battlepopups/SceneWonder.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/SlideList.h"
#include "tests/framework/scenes/battle/BattleScreenTest.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The two-player session's place: every command the player's country gives lands here.
class SentCommands : public ICommandPeer {
public:
    // Keeps a copy of each command in the order given, so a test can check both how many were sent
    // and every field of each.
    void SendCommand(const BattleCommand& command) override { sent.push_back(command); }
    std::vector<BattleCommand> sent;
};

// The arguments of a scene event, in order, while the listener lives.
class EventListener {
public:
    explicit EventListener(const char* name) : m_name(name)
    {
        // The object's own address goes along as user data; Record gets it back as self, and the
        // destructor needs the same name and address to unregister.
        CSceneEventRegistry::Instance().Register(name, Record, this);
    }
    // Unregistering here ends the recording with the listener's scope, so an event fired
    // afterwards cannot reach a destroyed object.
    ~EventListener() { CSceneEventRegistry::Instance().Unregister(m_name, this); }
    // The registry knows the listener by its address. A copy would have an address that was never
    // registered, so copying is ruled out.
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    std::vector<intptr_t> arguments;

private:
    // A static function, because the registration takes a plain function pointer; self brings the
    // listener back.
    static void Record(CKernel*, const char*, intptr_t argument, void* self)
    {
        static_cast<EventListener*>(self)->arguments.push_back(argument);
    }
    // Only the pointer is kept and it is needed again in the destructor, so the name must outlive
    // the listener. The tests pass string literals.
    const char* m_name = nullptr;
};

// The building setting that each test wonder is built from. The repair tests ask for the cost of
// the same id, so the expected price belongs to the building that stands on the site.
constexpr int kWonderSite = 41;
// The facility the selected city needs before a princess may be placed: level 1 in the fixture
// allows it, level 0 is refused with refused_no_palace.
constexpr int kPrincessPalace = 5;

// Shared fixture over the first stage: it exposes the battle's world and player, and puts a
// recording peer on the player's country so that tests can count the commands given. The princess
// tests build on it too.
class WonderScreenTest : public BattlePopupTest {
protected:
    void SetUp() override
    {
        world = &Battle().GetWorld();
        player = world->countries.GetPlayerCountry();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(world->countries.GetCurrentCountry(), player) << "the stage begins with the player's turn";
        // Done before the peer is attached, so whatever this call may send does not count among
        // the commands a test checks.
        player->FinishCommand();
        player->SetPeer(&peer);
    }
    void TearDown() override
    {
        // The peer is a member of this fixture and dies with it, so the country must let go of it
        // first. The player is null when SetUp stopped at its first assertion, and GoogleTest
        // still runs TearDown then.
        if (player)
            player->SetPeer(nullptr);
        // PrincessScreenTest hands the context its own corps member, which is destroyed before the
        // members of the base fixtures. Clearing the pointer here keeps the context from holding a
        // dead corps.
        if (m_context)
            m_context->SetCorps(nullptr);
    }

    CUnitCountry* Enemy() const { return OtherOwner(*world, player); }
    // Gives null when the owner has no city, so callers assert the result before using it.
    CUnitArea* CityOf(const CUnitCountry* owner) const
    {
        return FindAreaWhere(*world, [owner](const CUnitArea& a) {
            return a.GetOwner() == owner && a.GetBuildingType() == CUnitBuilding::TYPE_CITY;
        });
    }
    // A wonder built on a free land area, which the owner takes.
    CUnitArea& BuildWonder(CUnitCountry* owner, int wonderId)
    {
        // Taking an area gives it an owner and a building, so the next call no longer matches it.
        // Five calls in a row therefore build on five different areas.
        CUnitArea* area = FindAreaWhere(
            *world, [](const CUnitArea& a) { return !a.GetOwner() && !a.GetBuilding() && !a.GetArmy() && !a.IsSea(); });
        EXPECT_NE(area, nullptr) << "no free land left";
        // Ownership is recorded on both sides, in the area and in the country's own list; setting
        // just one would leave the two disagreeing.
        area->SetOwner(owner);
        owner->AddArea(area);
        auto building = std::make_unique<CUnitBuilding>(*m_context);
        EXPECT_TRUE(building->Init(kWonderSite, area));
        // All test wonders share one building setting, and this id alone tells them apart.
        building->SetWonderById(wonderId);
        // The area takes over the building here, so later steps reach it through GetBuilding and
        // must not keep it beyond the area.
        area->SetBuilding(std::move(building));
        return *area;
    }
    // Sets both resources to the same amount. A test that needs them to differ sets them one by
    // one.
    void Resources(int amount) const
    {
        player->SetMaterial(amount);
        player->SetIndustry(amount);
    }
    // The carousel tells the cards it drew in the last frame: these frames draw too.
    CSceneWonder* OpenWonders()
    {
        auto* screen = OpenWith<CSceneWonder>("SceneWonder", CVarSet());
        m_kernel->Render();
        return screen;
    }
    void DrawnFrame()
    {
        // The update comes before the drawing, so the cards' drawn flags belong to the positions
        // just computed.
        Frame();
        m_kernel->Render();
    }
    void PlayDrawn(float seconds)
    {
        // Steps of a sixtieth of a second: 2.0 seconds come to about 120 drawn frames.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60)
            DrawnFrame();
    }
    bool Enabled(const CSceneBase* scene, const char* id) const
    {
        // A control that is not found counts as not enabled, which spares the callers a null
        // check.
        const CElement* control = Control(scene, id);
        return control && control->IsEnabled();
    }

    CBattleWorld* world = nullptr;
    CUnitCountry* player = nullptr;
    SentCommands peer;
};

// --- The carousel of wonders.

TEST_F(WonderScreenTest, UsableWondersLeadTheRingAndTheOthersAreHiddenInAscendingOrder)
{
    // Built out of number order on purpose. The usable wonders lead as 4, 2, the order they were
    // built in, and only the remaining 1, 3, 5, 6 are sorted.
    BuildWonder(player, 4);
    BuildWonder(player, 2);
    CSceneWonder* screen = OpenWonders();
    ASSERT_NE(screen, nullptr);
    const std::vector<int>& ids = screen->GetWonderIds();
    ASSERT_EQ(screen->GetUsableCount(), 2);
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 3, 5, 6}));
    CSlideList* carousel = screen->GetCarousel();
    ASSERT_EQ(carousel->GetUnitCount(), 6);
    // The hidden cards keep their places in the ring: all six units exist, and only the first two
    // are shown.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(carousel->GetUnit(i)->shown, i < 2) << "card " << i;
    EXPECT_EQ(carousel->GetCentre()->index, 0);
    EXPECT_TRUE(Enabled(screen, "btn_sel"));
}

TEST_F(WonderScreenTest, ATappedCardSlidesTheShortWayRoundWhileUseWaits)
{
    // Wonder 6 is left out, so it takes the last place, index 5, as the one hidden card.
    for (int id : {1, 2, 3, 4, 5})
        BuildWonder(player, id);
    CSceneWonder* screen = OpenWonders();
    ASSERT_NE(screen, nullptr);
    CSlideList* carousel = screen->GetCarousel();
    ASSERT_EQ(screen->GetUsableCount(), 5);
    // In a ring of six, card 4 is four steps forward from card 0 but only two steps back, by way
    // of 5. It has to be drawn, because a tap on an undrawn place closes the pop-up.
    ASSERT_TRUE(carousel->GetUnit(4)->drawn) << "the fifth card sits two places left of the centre";

    screen->OnCardTap(4);
    EXPECT_FALSE(Enabled(screen, "btn_sel"));
    std::vector<int> centres;
    // The target index is the card being slid to and is -1 at rest. The 180 frames are only a
    // ceiling, three seconds at sixty frames, so a slide that never ends fails the check below
    // instead of hanging the test.
    for (int frame = 0; frame < 180 && carousel->GetTargetIndex() >= 0; ++frame) {
        DrawnFrame();
        centres.push_back(carousel->GetCentre()->index);
        // The frame just played may have been the one that arrived, so the button is expected to
        // be off only while a target remains.
        if (carousel->GetTargetIndex() >= 0) {
            EXPECT_FALSE(Enabled(screen, "btn_sel")) << "frame " << frame;
        }
    }
    EXPECT_EQ(carousel->GetTargetIndex(), -1);
    EXPECT_EQ(carousel->GetCentre()->index, 4);
    // Two steps back over the hidden sixth card, not four forward.
    for (int centre : centres)
        EXPECT_TRUE(centre == 0 || centre == 5 || centre == 4) << "the long way passes card " << centre;
    // One more frame after the arrival gives the pop-up an update in which to enable the button
    // again.
    DrawnFrame();
    EXPECT_TRUE(Enabled(screen, "btn_sel"));
}

TEST_F(WonderScreenTest, TappingTheCentredCardDoesNothingAndAHiddenPlaceCloses)
{
    // With a single usable wonder, index 0 holds wonder 3 and index 1 is already a hidden card.
    BuildWonder(player, 3);
    CSceneWonder* screen = OpenWonders();
    ASSERT_NE(screen, nullptr);
    // Card 0 is the centre already, so no slide may start and the target stays -1.
    screen->OnCardTap(0);
    EXPECT_EQ(screen->GetCarousel()->GetTargetIndex(), -1);
    EXPECT_TRUE(IsOpen("SceneWonder"));
    ASSERT_FALSE(screen->GetCarousel()->GetUnit(1)->drawn);
    // A place whose card is not drawn counts as empty space, so the tap closes the pop-up. The
    // close is looked for after a frame.
    screen->OnCardTap(1);
    Frame();
    EXPECT_FALSE(IsOpen("SceneWonder"));
}

TEST_F(WonderScreenTest, AFlingIsHeldToTheListsSpeedLimit)
{
    // All six are usable, so no hidden card lies in the way wherever the fling comes to rest.
    for (int id : {1, 2, 3, 4, 5, 6})
        BuildWonder(player, id);
    CSceneWonder* screen = OpenWonders();
    ASSERT_NE(screen, nullptr);
    // The middle of the strip's height, so the touch lands on the list whatever the layout's
    // scale.
    const GuiRect& strip = screen->GetCarousel()->GetScreenRectangle();
    const float y = strip.y + strip.h / 2;
    m_kernel->OnTouchBegan(1, 200, y);
    Frame();
    // The finger travels 900 units with a single frame in between. At a sixtieth of a second that
    // would be 54000 units a second, far beyond the limit, so the speed read next must have been
    // cut.
    m_kernel->OnTouchMoved(1, 1100, y);
    m_kernel->OnTouchEnded(1, 1100, y);
    const float speed = screen->GetCarousel()->GetSpeed();
    EXPECT_GT(speed, 0.0f) << "the swipe flung the list";
    // The limit grows with the interface scale, just as the screen distances do: at a scale of 2
    // it would be 3000.
    EXPECT_LE(speed, 1500.0f * CGuiManager::GetUIScale());
    PlayDrawn(3.0f);
    // The speed is signed by direction, hence the absolute value. Use must be possible again once
    // the list has settled.
    EXPECT_LT(std::fabs(screen->GetCarousel()->GetSpeed()), 1.0f) << "the fling has run out";
    EXPECT_TRUE(Enabled(screen, "btn_sel"));
}

TEST_F(WonderScreenTest, UseFiresTheCentredWonderOnceAndClosesAfterTheBurst)
{
    BuildWonder(player, 2);
    BuildWonder(player, 5);
    // Registered before the pop-up is used, since the listener records only what is fired during
    // its own life.
    EventListener used("UseWonder");
    CSceneWonder* screen = OpenWonders();
    ASSERT_NE(screen, nullptr);
    screen->OnCardTap(1);
    // Two seconds are ample for a slide of one place; the assertion after it makes sure card 1,
    // which holds wonder 5, is really centred.
    PlayDrawn(2.0f);
    ASSERT_EQ(screen->GetCarousel()->GetCentre()->index, 1);

    Click("btn_sel");
    // The second click comes while the burst is playing and must not use the wonder again: a
    // single event with id 5 is expected.
    Click("btn_sel");
    EXPECT_EQ(used.arguments, (std::vector<intptr_t>{5}));
    EXPECT_TRUE(Visible(screen, "anim_wonder"));
    EXPECT_FALSE(Visible(screen, "btn_sel"));
    EXPECT_FALSE(Visible(screen, "btn_exit"));
    // The pop-up is still open after 1.0 second and gone after 1.5, so the burst has to end
    // between the two.
    Run(1.0f, 1.0f / 60);
    EXPECT_TRUE(IsOpen("SceneWonder")) << "the burst plays first";
    Run(0.5f, 1.0f / 60);
    EXPECT_FALSE(IsOpen("SceneWonder"));
}

// One reason for refusing a use. The country is prepared before the pop-up opens, then the given
// card is centred and the button clicked.
struct RefusedWonderCase {
    const char* name = nullptr;
    std::function<void(CUnitCountry&)> prepare;
    // The card centred before the click.
    int centred = 0;
    // The key of the refusal text; Says turns it into the text the pop-up has to show.
    const char* why = nullptr;
};

// GoogleTest finds this by overload and prints the case's name in its messages. Without it, a
// struct with no output operator is printed as raw bytes.
void PrintTo(const RefusedWonderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedWonderTest : public WonderScreenTest, public testing::WithParamInterface<RefusedWonderCase> {};

// A click that arrives however the button stands is checked again: nothing is fired, the pop-up
// stays and says why.
TEST_P(RefusedWonderTest, ARefusedUseFiresNothing)
{
    const RefusedWonderCase& c = GetParam();
    BuildWonder(player, 1);
    EventListener used("UseWonder");
    c.prepare(*player);
    CSceneWonder* screen = OpenWonders();
    ASSERT_NE(screen, nullptr);
    // The carousel is moved directly, because tapping a hidden card closes the pop-up instead of
    // centring it. Only wonder 1 is built, so the ring runs 1 to 6 and index 3 is the hidden
    // wonder 4.
    screen->GetCarousel()->SlideTo(c.centred, true);
    Frame();
    Click("btn_sel");
    Frame();
    EXPECT_TRUE(used.arguments.empty());
    EXPECT_TRUE(IsOpen("SceneWonder"));
    EXPECT_EQ(Refusal(screen), Says(c.why));
    // An accepted use hides the exit button for the burst; after a refusal it has to stay, or the
    // player could not leave.
    EXPECT_TRUE(Visible(screen, "btn_exit"));
}

// The lambda at the end supplies the last part of each test's name. GoogleTest wants these unique
// and made only of letters, digits and underscores, which is why the names are written so.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWonderTest,
    testing::Values(RefusedWonderCase{"cooling_down", [](CUnitCountry& p) { p.SetWonderCoolDown(2); }, 0,
                                      "refused_wonder_cooling"},
                    RefusedWonderCase{"hidden_card_centred", [](CUnitCountry&) {}, 3, "refused_wonder_unusable"},
                    RefusedWonderCase{"computers_turn", [](CUnitCountry& p) { p.SetAIControlled(true); }, 0,
                                      "refused_no_player"}),
    [](const testing::TestParamInfo<RefusedWonderCase>& info) { return std::string(info.param.name); });

// --- Looking at a wonder.

TEST_F(WonderScreenTest, TheLookShowsTheWonderAndATouchOutsideCloses)
{
    CVarSet args;
    // The pop-up's single argument is the wonder's id, which also picks the text keys: 4 gives
    // wonder_4 and wonder_desc_4.
    args.AddInt(4);
    CSceneFormBase* screen = OpenWith<CSceneFormBase>("SceneLookWonder", args);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Key(screen, "lbl_wonder"), Says("wonder_4"));
    EXPECT_EQ(Key(screen, "lbl_prop"), Says("wonder_desc_4"));
    EXPECT_TRUE(screen->OnTouchOutsideForm(m_kernel.get()));
    Frame();
    EXPECT_FALSE(IsOpen("SceneLookWonder"));

    // Opened without an id it says so instead of asserting.
    screen = OpenWith<CSceneFormBase>("SceneLookWonder", CVarSet());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Key(screen, "lbl_wonder"), Says("unavailable"));
    // Besides the text on screen, the missing argument must leave a log entry that names the
    // scene.
    EXPECT_TRUE(m_logCapture.Reported("SceneLookWonder"));
}

// --- Repairing a wonder.

TEST_F(WonderScreenTest, RepairSendsCommandFourteenOnTheAreaAndSelectsIt)
{
    CUnitArea& site = BuildWonder(player, 1);
    // Only a damaged wonder can be repaired; without this step the button would stay off, as the
    // not_damaged case below shows.
    site.GetBuilding()->DamageWonder();
    Resources(9999);
    EventListener selected("SelectArea");
    auto* screen = OpenOn<CSceneRepairWonder>("SceneRepairWonder", &site);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Key(screen, "lbl_wonder"), Says("wonder_1"));
    EXPECT_TRUE(Enabled(screen, "btn_repair"));
    EXPECT_EQ(Refusal(screen), "");
    // Industry first, then material; the site costs both.
    const CUnitCountry::Cost cost = player->GetBuildingCost(kWonderSite, site.GetID());
    // Both price boxes contain a label of the same name, so each is looked up below its own box
    // and not from the screen.
    auto* first = dynamic_cast<CLabel*>(Control(screen, "cost_res_1")->FindChild("lbl_cost"));
    auto* second = dynamic_cast<CLabel*>(Control(screen, "cost_res_2")->FindChild("lbl_cost"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetString(), std::to_string(cost.industry));
    EXPECT_EQ(second->GetString(), std::to_string(cost.material));

    Click("btn_repair");
    Frame();
    ASSERT_EQ(peer.sent.size(), 1u);
    // The area's id fills both of the first two arguments, and the remaining ones stay zero. The
    // whole command is compared, so a stray value in any compared field fails the test.
    const BattleCommand expected{BattleCommand::REPAIR_WONDER, site.GetID(), site.GetID(), 0, 0, 0};
    EXPECT_EQ(peer.sent[0], expected);
    EXPECT_EQ(selected.arguments, (std::vector<intptr_t>{site.GetID()}));
    EXPECT_FALSE(IsOpen("SceneRepairWonder"));
}

// One way to refuse a repair, described as the state of the site, the player's resources and who
// controls the country.
struct RefusedRepairCase {
    const char* name = nullptr;
    bool enemySite = false;
    bool damaged = false;
    int resources = 0;
    // Hands the player's country to the computer, so the battle has no player's country left to
    // give the command.
    bool computerOnly = false;
    const char* why = nullptr;
};

void PrintTo(const RefusedRepairCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedRepairTest : public WonderScreenTest, public testing::WithParamInterface<RefusedRepairCase> {};

TEST_P(RefusedRepairTest, ARefusedRepairSendsNothingAndTellsWhy)
{
    const RefusedRepairCase& c = GetParam();
    // The peer sits on the player's country, so even with an enemy site it would see a command the
    // player gave by mistake.
    CUnitArea& site = BuildWonder(c.enemySite ? Enemy() : player, 2);
    if (c.damaged)
        site.GetBuilding()->DamageWonder();
    Resources(c.resources);
    if (c.computerOnly)
        player->SetAIControlled(true);
    auto* screen = OpenOn<CSceneRepairWonder>("SceneRepairWonder", &site);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Enabled(screen, "btn_repair"));
    EXPECT_EQ(Refusal(screen), Says(c.why));
    // The click is sent although the button is off, to show that the refusal does not rest on the
    // button alone.
    Click("btn_repair");
    Frame();
    EXPECT_TRUE(peer.sent.empty());
    // Compared with the case's own flag: a damaged wonder stays damaged, and the undamaged one is
    // not changed either.
    EXPECT_TRUE(site.GetBuilding()->IsDamaged() == c.damaged);
    EXPECT_EQ(player->GetMaterial(), c.resources);
    EXPECT_TRUE(IsOpen("SceneRepairWonder"));
}

// Each case breaks one condition and meets the others. The enemy's wonder, for example, is damaged
// and the player has 9999 of both resources, so the reason told can only be the ownership.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedRepairTest,
                         testing::Values(RefusedRepairCase{"short_of_resources", false, true, 10, false,
                                                           "refused_resources"},
                                         RefusedRepairCase{"enemy_wonder", true, true, 9999, false,
                                                           "refused_not_yours"},
                                         RefusedRepairCase{"not_damaged", false, false, 9999, false, "refused_not_damaged"},
                                         RefusedRepairCase{"no_player", false, true, 9999, true,
                                                           "refused_no_player"}),
                         [](const testing::TestParamInfo<RefusedRepairCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WonderScreenTest, ACostTheOwnerCannotPayIsRed)
{
    CUnitArea& site = BuildWonder(player, 1);
    site.GetBuilding()->DamageWonder();
    const CUnitCountry::Cost cost = player->GetBuildingCost(kWonderSite, site.GetID());
    // Industry is exactly the price, which still counts as enough, while material is one short:
    // for a price of 50 the player would hold 49.
    player->SetIndustry(cost.industry);
    player->SetMaterial(cost.material - 1);
    auto* screen = OpenOn<CSceneRepairWonder>("SceneRepairWonder", &site);
    ASSERT_NE(screen, nullptr);
    auto* industry = dynamic_cast<CLabel*>(Control(screen, "cost_res_1")->FindChild("lbl_cost"));
    auto* material = dynamic_cast<CLabel*>(Control(screen, "cost_res_2")->FindChild("lbl_cost"));
    ASSERT_TRUE(industry && material);
    // The price that can be paid must not have the colour of a shortage; only the other label may
    // be red.
    EXPECT_NE(industry->GetColor(), 0xff0000ffu);
    EXPECT_EQ(material->GetColor(), 0xff0000ffu);
    // One resource that falls short is enough to block the repair.
    EXPECT_FALSE(Enabled(screen, "btn_repair"));
}

// --- Placing a princess.

class PrincessScreenTest : public WonderScreenTest {
protected:
    void SetUp() override
    {
        WonderScreenTest::SetUp();
        corps.Init(m_context.get(), false);
        // The context gets the address of a fixture member, and the base TearDown takes it back
        // before that member is destroyed.
        m_context->SetCorps(&corps);
        // The leading digit is the princess's number and the last one her level: 31 is listed as
        // princess_3 with the numeral I. A country records a placed princess by the number alone.
        for (int id : {11, 21, 31})
            ASSERT_TRUE(corps.GetPrincessBank()->AddPrincess(id));
        city = CityOf(player);
        ASSERT_NE(city, nullptr);
        city->GetBuilding()->SetFacilityLevel(kPrincessPalace, 1);
        // The pop-up opens without arguments and finds its city through the map's selection, so
        // the selection must be made before it opens.
        world->map.SelectAreaByID(city->GetID());
    }
    CSceneSelectPrincess* OpenPrincesses()
    {
        return OpenWith<CSceneSelectPrincess>("SceneSelectPrincess", CVarSet());
    }
    // Keeps the order of the list, so the expected ids also check which row each princess is in.
    std::vector<int> CandidateIds(const CSceneSelectPrincess& screen) const
    {
        std::vector<int> ids;
        for (const PrincessSetting* princess : screen.GetCandidates())
            ids.push_back(princess->id);
        return ids;
    }

    CCorps corps;
    CUnitArea* city = nullptr;
};

TEST_F(PrincessScreenTest, APrincessWhoseGeneralServesIsNotListed)
{
    // General 5 belongs to princess 21. Once he serves, she drops out, and 11 and 31 move together
    // as rows 0 and 1.
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(5), nullptr) << "Sabine's general";
    CSceneSelectPrincess* screen = OpenPrincesses();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(CandidateIds(*screen), (std::vector<int>{11, 31}));
    EXPECT_EQ(screen->GetSelected(), 0);
    auto* rows = dynamic_cast<CRepeater*>(Control(screen, "rpt_princess"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 2);
    const auto* name = dynamic_cast<CLabel*>(rows->GetItem(1)->FindChild("lbl_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetString(), Says("princess_3") + " I");
}

TEST_F(PrincessScreenTest, PlacingSendsCommandTwelveAndTellsTheCity)
{
    EventListener placed("EventSelectPrincess");
    CSceneSelectPrincess* screen = OpenPrincesses();
    ASSERT_NE(screen, nullptr);
    Click("btn_select_princess");
    // Row 1 is princess 21, not the row selected on opening, so the command has to follow the
    // choice.
    screen->Select(1);
    ASSERT_TRUE(Enabled(screen, "btn_ok"));
    Click("btn_ok");
    Frame();
    ASSERT_EQ(peer.sent.size(), 1u);
    const BattleCommand expected{BattleCommand::PLACE_PRINCESS, city->GetID(), city->GetID(), 21, 0, 0};
    EXPECT_EQ(peer.sent[0], expected);
    ASSERT_EQ(placed.arguments.size(), 1u);
    // The event carries the address of the princess's setting as an integer. It is read after the
    // pop-up has closed, so it has to point to data that outlives the pop-up.
    EXPECT_EQ(reinterpret_cast<const PrincessSetting*>(placed.arguments[0])->id, 21);
    EXPECT_FALSE(IsOpen("SceneSelectPrincess"));
}

struct RefusedPrincessCase {
    const char* name = nullptr;
    // (the player, the player's city, the map, an enemy city)
    std::function<void(CUnitCountry&, CUnitArea&, CEntityMap&, const CUnitArea&)> prepare;
    const char* why = nullptr;
};

void PrintTo(const RefusedPrincessCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedPrincessTest : public PrincessScreenTest, public testing::WithParamInterface<RefusedPrincessCase> {};

TEST_P(RefusedPrincessTest, ARefusedPlacementSendsNothingAndTellsWhy)
{
    const RefusedPrincessCase& c = GetParam();
    // Found for every case and passed to each prepare function, though only the enemy_city case
    // selects it.
    const CUnitArea* enemyCity = CityOf(Enemy());
    ASSERT_NE(enemyCity, nullptr);
    c.prepare(*player, *city, world->map, *enemyCity);
    CSceneSelectPrincess* screen = OpenPrincesses();
    ASSERT_NE(screen, nullptr);
    // Row 0 is princess 11, so the placed_already case marks number 1.
    ASSERT_EQ(screen->GetSelected(), 0);
    EXPECT_FALSE(Enabled(screen, "btn_ok"));
    EXPECT_EQ(Refusal(screen), Says(c.why));
    Click("btn_ok");
    Frame();
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_TRUE(IsOpen("SceneSelectPrincess"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPrincessTest,
    testing::Values(RefusedPrincessCase{"placed_already",
                                        [](CUnitCountry& p, CUnitArea&, CEntityMap&, const CUnitArea&) {
                                            p.AddPlacedPrincess(1);
                                        },
                                        "refused_princess_placed"},
                    RefusedPrincessCase{"no_palace",
                                        [](CUnitCountry&, CUnitArea& city, CEntityMap&, const CUnitArea&) {
                                            // Takes back the palace level that SetUp gave the
                                            // city; the city stays selected and the player's own.
                                            city.GetBuilding()->SetFacilityLevel(kPrincessPalace, 0);
                                        },
                                        "refused_no_palace"},
                    RefusedPrincessCase{"enemy_city",
                                        [](CUnitCountry&, CUnitArea&, CEntityMap& map, const CUnitArea& enemy) {
                                            map.SelectAreaByID(enemy.GetID());
                                        },
                                        "refused_not_yours"},
                    RefusedPrincessCase{"nothing_selected",
                                        [](CUnitCountry&, CUnitArea&, CEntityMap& map, const CUnitArea&) {
                                            map.SelectArea(nullptr);
                                        },
                                        "refused_select_city"}),
    [](const testing::TestParamInfo<RefusedPrincessCase>& info) { return std::string(info.param.name); });

TEST_F(PrincessScreenTest, APlacedPrincessIsMarkedAndOnlyTheOthersCanBePlaced)
{
    // Number 3 is princess 31 in the last row, so the row selected on opening can still be placed.
    player->AddPlacedPrincess(3);
    CSceneSelectPrincess* screen = OpenPrincesses();
    ASSERT_NE(screen, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(Control(screen, "rpt_princess"));
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(rows->GetItem(0)->FindChild("img_assigned")->IsVisible());
    EXPECT_TRUE(rows->GetItem(2)->FindChild("img_assigned")->IsVisible());
    EXPECT_TRUE(Enabled(screen, "btn_ok"));
    // Selecting another row must refresh both the button and the selection marks; the frame of row
    // 0 has to go out.
    screen->Select(2);
    EXPECT_FALSE(Enabled(screen, "btn_ok"));
    EXPECT_TRUE(rows->GetItem(2)->FindChild("img_selected")->IsVisible());
    EXPECT_FALSE(rows->GetItem(0)->FindChild("img_selected")->IsVisible());
}

TEST_F(PrincessScreenTest, WithoutAPlayersCorpsTheListIsEmptyAndNothingIsPlaced)
{
    // The corps is still in the context and holds three princesses, but without a player's country
    // none is offered and the selection is -1.
    player->SetAIControlled(true);
    CSceneSelectPrincess* screen = OpenPrincesses();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GetCandidates().empty());
    EXPECT_EQ(screen->GetSelected(), -1);
    EXPECT_EQ(Refusal(screen), Says("refused_no_player"));
    Click("btn_ok");
    Frame();
    EXPECT_TRUE(peer.sent.empty());
}

// --- The outcome pop-ups.

TEST_F(WonderScreenTest, TheRewardWaitsForItsStarAndListsWhatWasPaidOnce)
{
    auto* screen = OpenWith<CSceneReward>("SceneReward", CVarSet());
    ASSERT_NE(screen, nullptr);
    CRewardInfo reward;
    reward.gold = 500;
    reward.medals = 5;
    // Gold, medals and one kind of item make three rows; two pieces of the item still take one
    // row. A list that added up both hand-overs would have six.
    reward.AddItem(601, 2);
    screen->SetReward(reward);
    screen->SetReward(reward);
    auto* list = dynamic_cast<CRepeater*>(Control(screen, "rpt_asset"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 3) << "a second hand-over replaces the list";

    // Before the star has struck, nothing closes it.
    Click("btn_ok");
    // Clicking OK, going back and touching outside are all tried before the star has struck. The
    // touch is still reported as handled, so it does not pass to what lies below.
    screen->OnBack(m_kernel.get());
    EXPECT_TRUE(screen->OnTouchOutsideForm(m_kernel.get()));
    Frame();
    ASSERT_TRUE(IsOpen("SceneReward"));
    ASSERT_FALSE(screen->IsStarFinished());

    // Four seconds leave ample time for the star; the assertion after it proves that it has
    // finished before OK is tried again.
    Run(4.0f, 1.0f / 60);
    ASSERT_TRUE(screen->IsStarFinished());
    Click("btn_ok");
    Frame();
    EXPECT_FALSE(IsOpen("SceneReward"));
}

struct HintCase {
    int type = 0;
    // Null marks a type that is no resource, for which the whole resource group must stay hidden.
    const char* icon = nullptr;
};

TEST_F(WonderScreenTest, TheResourceHintShowsTheKindCollectedAndPaysNothing)
{
    const HintCase cases[] = {{11, "icon_res_mat.png"}, {12, "icon_res_ind.png"}, {13, "icon_res_knw.png"},
                              {14, nullptr},           {0, nullptr}};
    Resources(100);
    for (const HintCase& c : cases) {
        CVarSet args;
        args.AddInt(c.type);
        // The second argument is the amount to show. It is only displayed: five hints leave the
        // player's 100 unchanged.
        args.AddInt(150);
        auto* screen = OpenWith<CSceneHintResource>("SceneHintResource", args);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Visible(screen, "gbox_res"), c.icon != nullptr) << c.type;
        if (c.icon) {
            EXPECT_EQ(Text(screen, "lbl_asset_value"), "150");
        }
        Click("btn_ok");
        Frame();
        EXPECT_FALSE(IsOpen("SceneHintResource")) << c.type;
    }
    EXPECT_EQ(player->GetMaterial(), 100);
    EXPECT_EQ(player->GetIndustry(), 100);
}

TEST_F(WonderScreenTest, TheResourceHintDismissesItselfOnlyWhileTheBattleRunsByItself)
{
    // In mode 0 the hint must still be open after 2.5 seconds, while in mode 2 it has to be gone
    // by then.
    for (const int playMode : {0, 2}) {
        m_kernel->SetInt("PlayMode", playMode);
        CVarSet args;
        args.AddInt(12);
        args.AddInt(40);
        ASSERT_NE(OpenWith<CSceneHintResource>("SceneHintResource", args), nullptr);
        Run(2.5f, 1.0f / 60);
        EXPECT_EQ(IsOpen("SceneHintResource"), playMode == 0) << "play mode " << playMode;
        // In mode 2 the scene has closed itself and none is found. In mode 0 it is closed by hand,
        // so that the next round opens a new one.
        if (CSceneBase* open = m_kernel->FindScene("SceneHintResource"))
            m_kernel->CloseSceneInstance(open);
        Frame();
    }
    // Puts the kernel's mode back after the last round, which left it at 2.
    m_kernel->SetInt("PlayMode", 0);
}

} // namespace
