// The battle's pop-ups about other countries over the first conquest, with its first country
// played by the player: the diplomacy list shows what may be done with whom, each pop-up carries
// out exactly its action through the player's country, a refused action tells why and changes
// nothing, and the war-entry notices follow each other. Without a player's country, or for a
// country the battle does not hold, nothing opens.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/city/SceneCountryAgreement.h"
#include "framework/scenes/city/SceneCountryAssistance.h"
#include "framework/scenes/city/SceneCountryDeclareWar.h"
#include "framework/scenes/city/SceneCountryNotices.h"
#include "framework/scenes/city/SceneDiplomacy.h"
#include "gui/controls/Label.h"
#include "tests/framework/scenes/battle/BattleScreenTest.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The conquest's countries by setting: 1 and 5 on side 1 (the player's camp), 2 and 4 on side 2,
// 3 and 6 neutral and joining the player's camp in rounds 6 and 10.
constexpr int kPlayer = 1;
constexpr int kEnemy = 2;
constexpr int kNeutral = 3;
constexpr int kAlly = 5;
constexpr int kLateNeutral = 6;

// Each test gets its own battle from SetUp and reaches its countries by setting id. The Open
// helpers pack the arguments in the order their scene reads them, while the static helpers read
// rows and labels and tolerate a missing control, so a wrong layout fails an expectation instead
// of crashing the run.
class DiplomacyTest : public BattlePopupTest {
protected:
    // The asserts pin down what the tests take from the sample conquest. A fatal failure in SetUp
    // keeps the test body from running, so changed sample data shows up here and not as a puzzling
    // failure further on.
    void SetUp() override
    {
        CEntityBattle& battle = Battle(CEntityBattle::MODE_CONQUEST, 1);
        countries = &battle.GetWorld().countries;
        // The player's country is found by its not being computer-controlled; with the flag set,
        // GetPlayerCountry returns null, as a later test relies on. It must therefore be cleared
        // before the lookup below.
        countries->FindCountry(kPlayer)->SetAIControlled(false);
        player = countries->GetPlayerCountry();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->GetSettingId(), kPlayer);
        ASSERT_EQ(Country(kNeutral).GetSide(), CUnitCountry::SIDE_NEUTRAL);
        ASSERT_EQ(Country(kAlly).GetSide(), player->GetSide());
        // The neutral has to be still waiting for its entry, or the tests that announce or hasten
        // it would start from a country already in the war.
        ASSERT_GT(Country(kNeutral).GetWarEntryRound(), m_kernel->QueryInt("GameRound"));
    }

    // The id must be one the conquest holds, since the result of the lookup is dereferenced at
    // once.
    CUnitCountry& Country(int settingId) const { return *countries->FindCountry(settingId); }
    // Enough of both stocks that a refusal in a test cannot come from the price. The agreement
    // test also counts its payment down from exactly 5000.
    void Rich() const
    {
        player->SetMaterial(5000);
        player->SetIndustry(5000);
    }
    // The country comes first and the conquest's id second. The country may be null: that is how
    // the test without a player's country tries to open the list.
    CSceneDiplomacy* OpenDiplomacy(CUnitCountry* who)
    {
        CVarSet args;
        args.AddPointer(who);
        args.AddInt(m_kernel->QueryInt("BattleIdent"));
        return OpenWith<CSceneDiplomacy>("SceneDiplomacy", args);
    }
    // For the pop-ups whose single argument is the country. T may be the pop-up's own class or
    // just CSceneBase where a test needs nothing particular of it.
    template <class T> T* OpenOn(const char* name, CUnitCountry* country)
    {
        CVarSet args;
        args.AddPointer(country);
        return OpenWith<T>(name, args);
    }
    // With offered at 0 the player asks for the envoys himself and gets a single button; with 1
    // the agreement is put to him and he can also refuse it.
    CSceneCountryAgreement* OpenAgreement(CUnitCountry& country, int offered)
    {
        CVarSet args;
        args.AddPointer(&country);
        args.AddInt(offered);
        return OpenWith<CSceneCountryAgreement>("SceneCountryAgreement", args);
    }
    // A missing row, a missing control and a hidden control all give false. Tests that expect
    // false therefore assert first that the row itself exists.
    static bool Shown(CElement* row, const char* id)
    {
        const CElement* control = row ? row->FindChild(id) : nullptr;
        return control && control->IsVisible();
    }
    static std::string AssetOf(CElement* group)
    {
        const auto* label = dynamic_cast<const CLabel*>(group ? group->FindChild("lbl_asset_value") : nullptr);
        return label ? label->GetString() : "<none>";
    }
    // The reason shown, as its text; empty while none shows.
    std::string Refusal(const CSceneBase* scene) const
    {
        return Visible(scene, "lbl_refused") ? Key(scene, "lbl_refused") : "";
    }
    // Expected texts go through the same text table as the screens, so the tests name keys and do
    // not depend on the wording.
    std::string Says(const char* key) const { return m_kernel->GetText(key); }
    // The country was influenced once more, in an earlier round.
    void InfluenceEarlier(CUnitCountry& country) const
    {
        // Refilled on each call, so that several influences in a row do not fail over their cost.
        Rich();
        ASSERT_TRUE(player->UseDiplomacy(country));
        // The influenced country's own turn start lifts the once-a-round limit, while its count of
        // influences stays. The battle's round does not move on, so entry rounds keep their
        // distance.
        country.BeginTurn();
    }

    // Both pointers lead into the battle made in SetUp and own nothing; they hold only as long as
    // that battle does.
    CEntityCountry* countries = nullptr;
    CUnitCountry* player = nullptr;
};

// --- The list.

struct RowCase {
    // A setting id, as Country() takes it. The four flags that follow tell which controls of that
    // country's row must be visible.
    int country = 0;
    bool declareWar = false;
    bool assistance = false;
    bool agreement = false;
    bool assets = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type. Without it the trace would print the raw bytes of the case.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << "country " << c.country;
}

TEST_F(DiplomacyTest, ListsTheNeutralsAndAlliesWithWhatMayBeDoneWithEach)
{
    auto* screen = OpenDiplomacy(player);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetRowCount(), 3) << "the two neutrals and the ally; enemies are not listed";
    EXPECT_EQ(screen->RowOf(Country(kEnemy)), nullptr);
    EXPECT_EQ(AssetOf(Control(screen, "mine_gold")), std::to_string(player->GetMaterial()));
    EXPECT_EQ(AssetOf(Control(screen, "mine_industry")), std::to_string(player->GetIndustry()));
    EXPECT_TRUE(Visible(screen, "img_title_camp"));

    // The values follow the order of the struct: war, assistance, agreement, assets. War may be
    // declared on an ally too, while assistance and a view of the stocks are for allies and envoys
    // for neutrals.
    const RowCase cases[] = {{kNeutral, true, false, true, false},
                             {kAlly, true, true, false, true},
                             {kLateNeutral, true, false, true, false}};
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        CElement* row = screen->RowOf(Country(c.country));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Shown(row, "btn_declarewar"), c.declareWar);
        EXPECT_EQ(Shown(row, "btn_assistance"), c.assistance);
        EXPECT_EQ(Shown(row, "btn_agreement"), c.agreement);
        EXPECT_EQ(Shown(row, "lbl_gold"), c.assets);
        // The amount is compared only where the row shows it, which in these cases is the ally's.
        if (c.assets) {
            EXPECT_EQ(AssetOf(row->FindChild("lbl_gold")), std::to_string(Country(c.country).GetMaterial()));
        }
    }
}

TEST_F(DiplomacyTest, EnvoysAreOfferedUpToThreeTimesAndOnceARound)
{
    CUnitCountry& often = Country(kLateNeutral);
    // Each influence brings the entry two rounds closer. From 30, three of them leave 24, which is
    // still far ahead of the current round, so the country stays neutral and keeps its row.
    often.SetWarEntryRound(30);
    InfluenceEarlier(often);
    InfluenceEarlier(often);
    InfluenceEarlier(often);
    CUnitCountry& now = Country(kNeutral);
    // No turn start follows this influence, so it still counts for the running round when the list
    // opens.
    ASSERT_TRUE(player->UseDiplomacy(now));
    auto* screen = OpenDiplomacy(player);
    ASSERT_NE(screen, nullptr);
    // The two limits look different: the third influence hides the button for good, while one in
    // this round leaves it visible but disabled.
    EXPECT_FALSE(screen->RowOf(often)->FindChild("btn_agreement")->IsVisible()) << "influenced three times";
    CElement* agreement = screen->RowOf(now)->FindChild("btn_agreement");
    EXPECT_TRUE(agreement->IsVisible());
    EXPECT_FALSE(agreement->IsEnabled()) << "influenced this round";
}

// The window is laid out for four rows; fewer shrink it by theirs and the padding.
TEST_F(DiplomacyTest, TheWindowShrinksToItsRows)
{
    // Countries in unlisted are announced as defeated and so drop out of the list; those in
    // neutralised leave side 2 and so come into it. The shrink is measured against the height of
    // the first case.
    struct Case {
        const char* name = nullptr;
        std::vector<int> unlisted;
        std::vector<int> neutralised;
        float shrink = 0;
    };
    // The sample lists three countries. Below five rows the shrink is 17 plus 107 for each row
    // short of four: four rows give 17, three give 17 + 107 = 124, none gives 17 + 4 * 107 = 445.
    // The case of five rows must come first, because its window has the full height the others are
    // compared with.
    const Case cases[] = {{"five", {}, {kEnemy, 4}, 0.0f},
                          {"none", {kNeutral, kAlly, kLateNeutral}, {}, 445.0f},
                          {"three", {}, {}, 124.0f},
                          {"four", {}, {kEnemy}, 17.0f}};
    float laidOut = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : c.unlisted)
            Country(id).SetAnnouncedDefeated(true);
        for (int id : c.neutralised)
            Country(id).SetSide(CUnitCountry::SIDE_NEUTRAL);
        auto* screen = OpenDiplomacy(player);
        ASSERT_NE(screen, nullptr);
        // Zero stands for "not measured yet", so only the first case sets the reference height.
        if (laidOut == 0.0f)
            laidOut = screen->GetForm()->GetHeight();
        EXPECT_FLOAT_EQ(screen->GetForm()->GetHeight(), laidOut - c.shrink);
        // The list has to be gone before the next case opens it again, since each case measures a
        // freshly filled window.
        m_kernel->CloseSceneInstance(screen);
        Frame();
        // Both changes are taken back, or the cases would add up. Side two is right for the
        // neutralised ones because only 2 and 4 are used there, and both started on it.
        for (int id : c.unlisted)
            Country(id).SetAnnouncedDefeated(false);
        for (int id : c.neutralised)
            Country(id).SetSide(CUnitCountry::SIDE_TWO);
    }
}

TEST_F(DiplomacyTest, EachRowButtonOpensItsPopUpForThatRowsCountry)
{
    struct Case {
        int country = 0;
        const char* button = nullptr;
        const char* popup = nullptr;
    };
    const Case cases[] = {{kAlly, "btn_assistance", "SceneCountryAssistance"},
                          {kLateNeutral, "btn_declarewar", "SceneCountryDeclareWar"},
                          {kLateNeutral, "btn_agreement", "SceneCountryAgreement"}};
    auto* screen = OpenDiplomacy(player);
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The same button ids occur in each row, so the button is looked up inside its row and
        // notified directly.
        screen->RowOf(Country(c.country))->FindChild(c.button)->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
        CSceneBase* popup = m_kernel->FindScene(c.popup);
        ASSERT_NE(popup, nullptr);
        // The names are compared because a pop-up opened for another row's country would have the
        // right scene name all the same.
        const auto* rowName = dynamic_cast<const CLabel*>(screen->RowOf(Country(c.country))->FindChild("lbl_country_name"));
        EXPECT_EQ(Text(popup, "lbl_country_name"), rowName->GetString()) << "the row's country";
        // The list stays open for the whole loop; only the pop-up goes, so that the next button is
        // pressed on the same rows.
        m_kernel->CloseSceneInstance(popup);
        Frame();
    }
}

// --- The declaration of war.

TEST_F(DiplomacyTest, DeclaringWarOnANeutralTurnsItAgainstThePlayerAndAnnouncesItsEntry)
{
    CUnitCountry& neutral = Country(kNeutral);
    // Opened beneath the pop-up, so that the test can see the list bring its row up to date after
    // the declaration.
    auto* diplomacy = OpenDiplomacy(player);
    ASSERT_NE(diplomacy, nullptr);
    auto* screen = OpenOn<CSceneCountryDeclareWar>("SceneCountryDeclareWar", &neutral);
    ASSERT_NE(screen, nullptr);
    Click("btn_agree");
    Frame();
    EXPECT_TRUE(player->IsEnemy(&neutral));
    // Zero means that no entry is pending any more: the declaration itself has brought the country
    // into the war.
    EXPECT_EQ(neutral.GetWarEntryRound(), 0);
    EXPECT_FALSE(IsOpen("SceneCountryDeclareWar"));
    EXPECT_TRUE(IsOpen("SceneCountryEnterWar")) << "it was still to enter the war";
    // Its row stays, without the declaration, the assistance or its assets.
    CElement* row = diplomacy->RowOf(neutral);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(Shown(row, "btn_declarewar"));
    EXPECT_FALSE(Shown(row, "btn_assistance"));
    EXPECT_FALSE(Shown(row, "lbl_gold"));
}

TEST_F(DiplomacyTest, DeclaringWarOnACountryWithoutAnEntryRoundAnnouncesNothing)
{
    CUnitCountry& neutral = Country(kNeutral);
    // With no entry pending, the declaration still changes the relation, but there is no entry
    // left to announce.
    neutral.SetWarEntryRound(0);
    OpenOn<CSceneCountryDeclareWar>("SceneCountryDeclareWar", &neutral);
    Click("btn_agree");
    Frame();
    EXPECT_TRUE(player->IsEnemy(&neutral));
    EXPECT_FALSE(IsOpen("SceneCountryDeclareWar"));
    EXPECT_FALSE(IsOpen("SceneCountryEnterWar"));
}

TEST_F(DiplomacyTest, ACountryAtWarAlreadyIsRefusedAndNothingChanges)
{
    CUnitCountry& enemy = Country(kEnemy);
    const int side = enemy.GetSide();
    // The pop-up does open for an enemy. The refusal comes only on agreeing, and it leaves the
    // pop-up open with its reason.
    auto* screen = OpenOn<CSceneCountryDeclareWar>("SceneCountryDeclareWar", &enemy);
    ASSERT_NE(screen, nullptr);
    Click("btn_agree");
    Frame();
    EXPECT_EQ(enemy.GetSide(), side);
    EXPECT_EQ(Refusal(screen), Says("refused_at_war"));
    EXPECT_TRUE(IsOpen("SceneCountryDeclareWar"));
    EXPECT_FALSE(IsOpen("SceneCountryEnterWar"));
}

// --- The assistance.

TEST(AssistanceStepTest, StepsByAHundredWithinTheStock)
{
    // The first two numbers go in, the last two are expected. StepDown takes no stock, since a
    // smaller amount cannot exceed it.
    struct Case {
        int amount = 0;
        int stock = 0;
        int up = 0;
        int down = 0;
    };
    // The steps are clipped at both ends: 200 of 250 goes up to 250, not 300, and 50 goes down to
    // 0, not -50. Stepping down from a clipped 250 gives 150, so amounts do not snap back to whole
    // hundreds.
    const Case cases[] = {{200, 250, 250, 100}, {0, 50, 50, 0}, {50, 50, 50, 0},
                          {250, 250, 250, 150}, {0, 0, 0, 0},   {100, 1000, 200, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CSceneCountryAssistance::StepUp(c.amount, c.stock), c.up) << c.amount << " of " << c.stock;
        EXPECT_EQ(CSceneCountryAssistance::StepDown(c.amount), c.down) << c.amount;
    }
}

TEST_F(DiplomacyTest, AssistanceGivesTheChosenAmountsAndTheListCountsToThem)
{
    CUnitCountry& ally = Country(kAlly);
    // The stocks are chosen so that the money runs into its limit while the industry does not.
    player->SetMaterial(250);
    player->SetIndustry(400);
    // The ally's stocks are read beforehand, since the test checks what was added and not what the
    // sample gives it.
    const int allyMaterial = ally.GetMaterial();
    const int allyIndustry = ally.GetIndustry();
    auto* diplomacy = OpenDiplomacy(player);
    auto* screen = OpenOn<CSceneCountryAssistance>("SceneCountryAssistance", &ally);
    ASSERT_NE(screen, nullptr);
    // Money goes 100, 200 and then 250, because the third step is held at the stock. Industry goes
    // 100, 200 and back to 100.
    for (const char* click : {"btn_money_add", "btn_money_add", "btn_money_add", "btn_gear_add", "btn_gear_add",
                              "btn_gear_sub"})
        Click(click);
    EXPECT_EQ(screen->GetMaterial(), 250);
    EXPECT_EQ(screen->GetIndustry(), 100);
    EXPECT_EQ(AssetOf(Control(screen, "lbl_res_money")), "250");
    Click("btn_ok");
    Frame();
    EXPECT_EQ(player->GetMaterial(), 0);
    EXPECT_EQ(player->GetIndustry(), 300);
    EXPECT_EQ(ally.GetMaterial(), allyMaterial + 250);
    EXPECT_EQ(ally.GetIndustry(), allyIndustry + 100);
    EXPECT_FALSE(IsOpen("SceneCountryAssistance"));
    // The list counts its numbers over to the new stocks, so some frames must pass before the
    // final values can be read.
    Run(0.6f, 1.0f / 30);
    EXPECT_EQ(AssetOf(Control(diplomacy, "mine_gold")), "0");
    EXPECT_EQ(AssetOf(Control(diplomacy, "mine_industry")), "300");
    EXPECT_EQ(AssetOf(diplomacy->RowOf(ally)->FindChild("lbl_gold")), std::to_string(allyMaterial + 250));
}

TEST_F(DiplomacyTest, AssistanceOfNothingGivesNothingAndCloses)
{
    CUnitCountry& ally = Country(kAlly);
    const int material = player->GetMaterial();
    // Both amounts start at zero, so confirming at once is a gift of nothing. That is no error:
    // the pop-up closes as after a real gift.
    OpenOn<CSceneCountryAssistance>("SceneCountryAssistance", &ally);
    Click("btn_ok");
    Frame();
    EXPECT_EQ(player->GetMaterial(), material);
    EXPECT_FALSE(IsOpen("SceneCountryAssistance"));
}

// One gift that must be refused. The name is printed and also becomes part of the test's name, so
// it has to be unique and made of letters, digits and underscores; why is the key of the reason's
// text.
struct RefusedGiftCase {
    const char* name = nullptr;
    int receiver = 0;
    bool spentMeanwhile = false;
    const char* why = nullptr;
};

void PrintTo(const RefusedGiftCase& c, std::ostream* os)
{
    *os << c.name;
}

// DiplomacyTest is already a test fixture, so only the parameter interface is added here.
class RefusedGiftTest : public DiplomacyTest, public testing::WithParamInterface<RefusedGiftCase> {};

TEST_P(RefusedGiftTest, ARefusedGiftTellsWhyAndChangesNothing)
{
    const RefusedGiftCase& c = GetParam();
    CUnitCountry& receiver = Country(c.receiver);
    // With both stocks full, the neutral and the enemy can be refused only for what they are, not
    // for lack of resources.
    Rich();
    auto* screen = OpenOn<CSceneCountryAssistance>("SceneCountryAssistance", &receiver);
    ASSERT_NE(screen, nullptr);
    Click("btn_money_add");
    Click("btn_gear_add");
    // The amount of 100 was allowed when it was chosen; the stock falls to 50 afterwards. The
    // check must therefore be made again on confirming. The money would still suffice, yet nothing
    // of it may be given either.
    if (c.spentMeanwhile)
        player->SetIndustry(50);
    // Read after the stock was cut, so that the cut itself does not count as a change made by the
    // gift.
    const int material = player->GetMaterial();
    const int industry = player->GetIndustry();
    const int theirs = receiver.GetMaterial();
    Click("btn_ok");
    Frame();
    EXPECT_EQ(Refusal(screen), Says(c.why));
    EXPECT_EQ(player->GetMaterial(), material);
    EXPECT_EQ(player->GetIndustry(), industry);
    EXPECT_EQ(receiver.GetMaterial(), theirs);
    EXPECT_TRUE(IsOpen("SceneCountryAssistance"));
}

// Two receivers who are no allies and one ally whose giver has run short, so that both reasons are
// covered.
INSTANTIATE_TEST_SUITE_P(Gifts, RefusedGiftTest,
                         testing::Values(RefusedGiftCase{"neutral", kNeutral, false, "refused_not_ally"},
                                         RefusedGiftCase{"enemy", kEnemy, false, "refused_not_ally"},
                                         RefusedGiftCase{"stock_spent", kAlly, true, "refused_resources"}),
                         [](const testing::TestParamInfo<RefusedGiftCase>& info) { return std::string(info.param.name); });

// --- The envoys.

TEST_F(DiplomacyTest, EnvoysAskedForByThePlayerHaveOneCentredButton)
{
    Rich();
    // Opened as the player's own request: the refusal is hidden, the remaining button asks for the
    // protocol and its left margin of 0 puts it in the middle.
    auto* asked = OpenAgreement(Country(kNeutral), 0);
    ASSERT_NE(asked, nullptr);
    EXPECT_FALSE(Visible(asked, "btn_refuse"));
    EXPECT_EQ(Key(asked, "btn_agree"), "request_protocol");
    EXPECT_EQ(Control(asked, "btn_agree")->GetMargin().left, 0.0f);
    EXPECT_TRUE(Control(asked, "btn_agree")->IsEnabled());
    m_kernel->CloseSceneInstance(asked);
    Frame();

    // The same country once more, now as an offer. The first pop-up was closed and a frame run, so
    // the controls read below belong to the new one.
    auto* offered = OpenAgreement(Country(kNeutral), 1);
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(Visible(offered, "btn_refuse"));
    EXPECT_EQ(Key(offered, "btn_agree"), "agree");
    const CUnitCountry::DiplomacyCost cost = player->GetDiplomacyCost(Country(kNeutral));
    EXPECT_EQ(AssetOf(Control(offered, "lbl_gold")), std::to_string(cost.material));
    EXPECT_EQ(AssetOf(Control(offered, "lbl_industry")), std::to_string(cost.industry));
    // The 2 filled into the text is the number of rounds by which an agreement brings the entry
    // closer.
    EXPECT_EQ(Text(offered, "lbl_agreement_content"), m_kernel->FormatText("conquest_agreement_1", 2));
}

TEST_F(DiplomacyTest, AgreeingPaysAndBringsTheEntryTwoRoundsCloser)
{
    // This neutral enters in round 10, so two rounds less still lie ahead and no entry notice may
    // open.
    CUnitCountry& neutral = Country(kLateNeutral);
    Rich();
    // The price and the entry round are taken before agreeing, because agreeing may change what
    // the next envoys would cost.
    const CUnitCountry::DiplomacyCost cost = player->GetDiplomacyCost(neutral);
    const int entry = neutral.GetWarEntryRound();
    OpenDiplomacy(player);
    OpenAgreement(neutral, 0);
    Click("btn_agree");
    Frame();
    EXPECT_EQ(player->GetMaterial(), 5000 - cost.material);
    EXPECT_EQ(player->GetIndustry(), 5000 - cost.industry);
    EXPECT_EQ(neutral.GetWarEntryRound(), entry - 2);
    EXPECT_EQ(neutral.GetInfluenceCount(), 1);
    EXPECT_FALSE(IsOpen("SceneCountryAgreement"));
    EXPECT_FALSE(IsOpen("SceneCountryEnterWar"));
    auto* diplomacy = dynamic_cast<CSceneDiplomacy*>(m_kernel->FindScene("SceneDiplomacy"));
    ASSERT_NE(diplomacy, nullptr);
    EXPECT_FALSE(diplomacy->RowOf(neutral)->FindChild("btn_agreement")->IsEnabled()) << "the row was filled again";
}

TEST_F(DiplomacyTest, EnvoysThatBringTheEntryToThisRoundMakeTheCountryEnterAtOnce)
{
    CUnitCountry& neutral = Country(kNeutral);
    // One round ahead, less two by the envoys, lies before the current round. The entry is thus
    // due at once: its round is cleared, the country takes the player's side and the notice opens.
    neutral.SetWarEntryRound(m_kernel->QueryInt("GameRound") + 1);
    Rich();
    OpenAgreement(neutral, 1);
    Click("btn_agree");
    Frame();
    EXPECT_EQ(neutral.GetWarEntryRound(), 0);
    EXPECT_EQ(neutral.GetSide(), player->GetSide());
    EXPECT_TRUE(IsOpen("SceneCountryEnterWar"));
}

// One way for envoys to be refused, either by empty stocks or by an influence earlier in the same
// round. The name also ends up in the test's name, and why is the key of the expected reason.
struct RefusedEnvoysCase {
    const char* name = nullptr;
    bool poor = false;
    bool influencedThisRound = false;
    const char* why = nullptr;
};

void PrintTo(const RefusedEnvoysCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedEnvoysTest : public DiplomacyTest, public testing::WithParamInterface<RefusedEnvoysCase> {};

TEST_P(RefusedEnvoysTest, RefusedEnvoysTellWhyAndChangeNothing)
{
    const RefusedEnvoysCase& c = GetParam();
    CUnitCountry& neutral = Country(kLateNeutral);
    Rich();
    // This has to come before the stocks are emptied, since the influence must be paid for to
    // count.
    if (c.influencedThisRound) {
        ASSERT_TRUE(player->UseDiplomacy(neutral));
    }
    if (c.poor) {
        player->SetMaterial(0);
        player->SetIndustry(0);
    }
    // Taken after the preparation, so that the influence made above is part of the starting state
    // and only the refused one is measured.
    const int material = player->GetMaterial();
    const int entry = neutral.GetWarEntryRound();
    const int influences = neutral.GetInfluenceCount();
    auto* screen = OpenAgreement(neutral, 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Control(screen, "btn_agree")->IsEnabled());
    // The click still reaches the action although the button is disabled, and so shows that the
    // action checks for itself and does not lean on the button.
    Click("btn_agree");
    Frame();
    EXPECT_EQ(Refusal(screen), Says(c.why));
    EXPECT_EQ(player->GetMaterial(), material);
    EXPECT_EQ(neutral.GetWarEntryRound(), entry);
    EXPECT_EQ(neutral.GetInfluenceCount(), influences);
    EXPECT_TRUE(IsOpen("SceneCountryAgreement"));
}

INSTANTIATE_TEST_SUITE_P(Envoys, RefusedEnvoysTest,
                         testing::Values(RefusedEnvoysCase{"poor", true, false, "refused_resources"},
                                         RefusedEnvoysCase{"influenced_this_round", false, true, "refused_envoys_sent"}),
                         [](const testing::TestParamInfo<RefusedEnvoysCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DiplomacyTest, ALeaderMissingFromTheSettingsIsShownAsNotAvailable)
{
    // Another conquest's rows: this battle's countries have none there.
    m_kernel->SetInt("BattleIdent", 99);
    // The agreement opens all the same: the name is replaced by a text, the portrait is hidden and
    // the log tells about it.
    auto* screen = OpenAgreement(Country(kNeutral), 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Key(screen, "general_name"), Says("unavailable"));
    EXPECT_FALSE(Visible(screen, "img_general"));
    EXPECT_TRUE(m_logCapture.Reported("leader is not available"));
}

// --- The notices.

TEST_F(DiplomacyTest, EntryNoticesAnnounceEveryDueCountryInTurn)
{
    const int round = m_kernel->QueryInt("GameRound");
    // Both neutrals fall due in the same round, which leaves two notices to show one after the
    // other.
    Country(kNeutral).SetWarEntryRound(round);
    Country(kLateNeutral).SetWarEntryRound(round);
    // The test does not assume which of the two comes first; it takes what the battle names and
    // checks both at the end.
    CUnitCountry* first = countries->GetCountryDueToEnterWar();
    ASSERT_NE(first, nullptr);
    // The first country is entered by hand before its notice opens. The second is entered by the
    // notice itself when it is confirmed.
    first->EnterWar();
    auto* notice = OpenOn<CSceneCountryEnterWar>("SceneCountryEnterWar", first);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Key(notice, "lbl_desc"), Says("enterwar_event_desc"));
    Click("btn_ok");
    Frame();
    auto* second = dynamic_cast<CSceneCountryEnterWar*>(m_kernel->FindScene("SceneCountryEnterWar"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, notice);
    EXPECT_EQ(countries->GetCountryDueToEnterWar(), nullptr) << "the second has entered as well";
    EXPECT_EQ(Country(kNeutral).GetSide(), player->GetSide());
    EXPECT_EQ(Country(kLateNeutral).GetSide(), player->GetSide());
}

TEST_F(DiplomacyTest, NoticesGoOnByThemselvesOnlyWhileTheComputerPlays)
{
    // In play mode 1 the computer plays on and a notice has to close by itself; in mode 0 it waits
    // for the player.
    struct Case {
        const char* scene = nullptr;
        int playMode = 0;
        bool closed = false;
    };
    const Case cases[] = {{"SceneCountryEnterWar", 0, false},
                          {"SceneCountryEnterWar", 1, true},
                          {"SceneCountryDefeated", 0, false},
                          {"SceneCountryDefeated", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " play mode " + std::to_string(c.playMode));
        m_kernel->SetInt("PlayMode", c.playMode);
        CSceneBase* notice = OpenOn<CSceneBase>(c.scene, &Country(kEnemy));
        ASSERT_NE(notice, nullptr);
        // After 1.5 seconds each notice must still be readable; after one more second, at 2.5, the
        // automatic ones must be gone. The exact moment in between is left open.
        Run(1.5f, 1.0f / 30);
        EXPECT_TRUE(IsOpen(c.scene));
        Run(1.0f, 1.0f / 30);
        EXPECT_EQ(!IsOpen(c.scene), c.closed);
        // A notice that waits for the player is closed here, so that the next case does not find
        // it still open.
        if (IsOpen(c.scene))
            m_kernel->CloseSceneInstance(notice);
        Frame();
    }
}

TEST_F(DiplomacyTest, TheDefeatNoticeNamesTheCountry)
{
    CUnitCountry& enemy = Country(kEnemy);
    auto* notice = OpenOn<CSceneCountryDefeated>("SceneCountryDefeated", &enemy);
    ASSERT_NE(notice, nullptr);
    const std::string name = Text(notice, "lbl_country_name");
    EXPECT_EQ(Text(notice, "lbl_desc"), m_kernel->FormatText("defeated_event_desc", name.c_str()));
    Click("btn_ok");
    Frame();
    EXPECT_FALSE(IsOpen("SceneCountryDefeated"));
    // Confirming one country's defeat must not lead on to the end of the battle.
    EXPECT_FALSE(IsOpen("SceneGameResult"));
}

// --- What opens nothing.

TEST_F(DiplomacyTest, WithoutAPlayersCountryNothingThatActsForThePlayerOpens)
{
    // Takes back what SetUp did, so the battle goes on with computer-controlled countries alone.
    player->SetAIControlled(true);
    ASSERT_EQ(countries->GetPlayerCountry(), nullptr);
    // There is no country to pass, so the list gets null and must stay closed.
    OpenDiplomacy(nullptr);
    OpenOn<CSceneBase>("SceneCountryDeclareWar", &Country(kNeutral));
    OpenOn<CSceneBase>("SceneCountryAssistance", &Country(kAlly));
    OpenAgreement(Country(kNeutral), 1);
    Frame();
    for (const char* name : {"SceneDiplomacy", "SceneCountryDeclareWar", "SceneCountryAssistance", "SceneCountryAgreement"})
        EXPECT_FALSE(IsOpen(name)) << name;
    EXPECT_EQ(Country(kNeutral).GetSide(), CUnitCountry::SIDE_NEUTRAL);
    // The notices need no player.
    OpenOn<CSceneBase>("SceneCountryDefeated", &Country(kEnemy));
    EXPECT_TRUE(IsOpen("SceneCountryDefeated"));
}

TEST_F(DiplomacyTest, ACountryTheBattleDoesNotHoldOpensNothing)
{
    // A valid country object with the battle's context that was never added to the battle. A
    // pop-up that tests only for null would accept it.
    CUnitCountry stranger(*m_context);
    for (const char* name : {"SceneCountryEnterWar", "SceneCountryDefeated", "SceneCountryDeclareWar",
                             "SceneCountryAssistance"}) {
        OpenOn<CSceneBase>(name, &stranger);
        Frame();
        EXPECT_FALSE(IsOpen(name)) << name;
    }
    OpenAgreement(stranger, 1);
    OpenDiplomacy(&stranger);
    Frame();
    EXPECT_FALSE(IsOpen("SceneCountryAgreement"));
    EXPECT_FALSE(IsOpen("SceneDiplomacy"));
    EXPECT_TRUE(m_logCapture.Reported("not in the running battle"));
}

} // namespace
