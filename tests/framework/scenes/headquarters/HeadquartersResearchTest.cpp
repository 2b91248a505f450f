/*
 * Sets up a new corps through the shared fixture, opens the technology or princess screen in a
 * test kernel and compares what the controls show with what the corps holds. A typical test puts
 * gold, campaigns, roses or princesses in place first, opens the screen, runs a frame and then
 * reads controls by name. Actions such as Research and GiveRoses are called on the screen itself,
 * and their effect is checked in the live banks, on the screen and, for some, in the save file on
 * disk. The princess tests build on the technology tests' fixture and add helpers for roses and
 * cards.
 */
#include "framework/battle/objects/Technology.h"
#include "framework/kernel/SceneEventRegistry.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/progress/RecordFile.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/headquarters/ScenePrincess.h"
#include "framework/scenes/headquarters/SceneTechnique.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "tests/framework/scenes/headquarters/HeadquartersFixture.h"
#include "utility/Var.h"

#include <string>
#include <vector>

namespace {

// The technology screen and the princess screen over a new corps.
class HeadquartersResearchTest : public ScreenTest {
protected:
    // The kernel's entities hold references into m_hq, which is destroyed right after this body,
    // so they are released while it still exists.
    ~HeadquartersResearchTest() override { m_kernel->ReleaseAllEntities(); }

    // Returns null when the scene did not open or is of another type, so callers assert on the
    // result before using it.
    template <class Screen> Screen* OpenScreen(const char* name)
    {
        auto* screen = dynamic_cast<Screen*>(m_kernel->OpenScene(name, CVarSet()));
        // One frame lets the new scene update before the test reads its controls.
        Frame();
        return screen;
    }
    static std::string TextOf(CElement* element)
    {
        const auto* label = dynamic_cast<const CLabel*>(element);
        return label ? label->GetString() : "<none>";
    }
    // A missing control counts as not visible, so a false result does not tell the two cases
    // apart.
    static bool Visible(CElement* element) { return element && element->IsVisible(); }
    CElement* Detail(CSceneTechnique* screen, const char* id) const
    {
        return FindIn(screen->GetControl<CElement>("right_panel"), id);
    }
    // AddGold takes a change, not a total: with 1234 held, a target of 400 adds -834.
    void SetGold(int gold) { m_hq.Corps().AddGold(gold - m_hq.Corps().GetGold()); }
    CTechnology& Technology() { return *m_hq.Corps().GetTechnology(); }
    // Reads the file on disk, not the corps in memory. The check is an EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value.
    Game::ProtoBuf::CorpsArgs SavedCorps()
    {
        Game::ProtoBuf::HeadquarterArgs record;
        EXPECT_EQ(RecordFile::Read(m_documents.File(CEntityHeadquarters::SAVE_FILE), record),
                  RecordFile::ReadResult::Ok);
        return record.corps();
    }

    // The base class is constructed first, so the kernel exists when this initializer dereferences
    // it.
    CHeadquartersFixture m_hq{*m_kernel};
};

// ---- Technologies ----

TEST_F(HeadquartersResearchTest, TheCategoriesSplitTheTypesAndShortOnesLeaveSlotsEmpty)
{
    m_hq.UnlockCampaigns({1});
    auto* screen = OpenScreen<CSceneTechnique>("SceneHQTechnique");
    ASSERT_NE(screen, nullptr);
    // First and last type of each category, both included: category 1 runs from 9 to 14.
    const std::pair<int, int> ranges[] = {{0, 8}, {9, 14}, {15, 22}, {23, 29}, {30, 38}};
    for (int category = 0; category < CSceneTechnique::CATEGORY_COUNT; ++category)
        EXPECT_EQ(screen->GetCategoryRange(category), ranges[category]) << category;
    EXPECT_EQ(screen->GetCurrentCategory(), 0);
    EXPECT_EQ(screen->GetSelectedSlot(), 0);

    screen->SelectCategory(1);
    auto* slots = screen->GetControl<CRepeater>("rpt_tech_lvl");
    for (int slot = 0; slot < CSceneTechnique::SLOT_COUNT; ++slot) {
        // 14 - 9 + 1 = 6 types, so slots 0 to 5 are filled and the rest have neither a setting nor
        // a visible button.
        const bool filled = slot < 6;
        EXPECT_EQ(screen->GetSlotSetting(slot) != nullptr, filled) << slot;
        EXPECT_EQ(Visible(FindIn(slots->GetItem(slot), "btn_tech_subItem")), filled) << slot;
    }
    // Slot 0 holds the first type of the category's range.
    EXPECT_EQ(screen->GetSlotSetting(0)->type, 9);
    EXPECT_EQ(screen->GetSlotSetting(0)->level, 1) << "not researched: its first level is shown";
}

TEST_F(HeadquartersResearchTest, TheResearchButtonFollowsTheGoldAndTheCampaign)
{
    // The first two cases stand on either side of the 400 price. The third has gold to spare, so
    // only the campaign can hold the button back, and its cost keeps the colour of a price that
    // can be paid.
    struct {
        const char* what = nullptr;
        std::vector<int> campaigns;
        int gold = 0;
        bool shown = false, enabled = false, hint = false;
        uint32_t costColour = 0;
    } const cases[] = {
        {"gold exactly the cost", {1}, 400, true, true, false, 0xffffffffu},
        {"a coin short", {1}, 399, true, false, false, 0xff0000ffu},
        {"the campaign not yet reached", {}, 5000, false, false, true, 0xffffffffu},
    };
    for (const auto& c : cases) {
        // The last case passes an empty list and depends on the load replacing the record, so that
        // campaign 1 from the cases before it is locked again.
        m_hq.UnlockCampaigns(c.campaigns);
        SetGold(c.gold);
        auto* screen = OpenScreen<CSceneTechnique>("SceneHQTechnique");
        ASSERT_NE(screen, nullptr) << c.what;
        CElement* upgrade = Detail(screen, "btn_upgrade");
        EXPECT_EQ(Visible(upgrade), c.shown) << c.what;
        EXPECT_EQ(upgrade->IsEnabled(), c.enabled) << c.what;
        EXPECT_EQ(Visible(Detail(screen, "gb_unlock_tips")), c.hint) << c.what;
        if (c.hint) {
            EXPECT_EQ(TextOf(Detail(screen, "lbl_asset_value")), "The Western Marches") << c.what;
        }
        EXPECT_EQ(TextOf(Detail(screen, "lbl_cost")), "400") << c.what;
        EXPECT_EQ(Detail(screen, "lbl_cost")->GetColor(), c.costColour) << c.what;
        // Each case needs a newly opened screen, so this one is closed and a frame is run before
        // the next opens.
        m_kernel->CloseSceneInstance(screen);
        Frame();
    }
}

TEST_F(HeadquartersResearchTest, ResearchPaysOnceRaisesTheLevelAndIsSaved)
{
    m_hq.UnlockCampaigns({1});
    SetGold(400);
    bool blinkClosed = false;
    // The address of the flag is both the handler's argument and the key that Unregister takes
    // below. The registry outlives the test, so the entry has to go before the flag leaves scope.
    CSceneEventRegistry::Instance().Register(
        kEventCloseBlink, [](CKernel*, const char*, intptr_t, void* flag) { *static_cast<bool*>(flag) = true; },
        &blinkClosed);
    auto* screen = OpenScreen<CSceneTechnique>("SceneHQTechnique");
    ASSERT_NE(screen, nullptr);
    // True before the purchase, which shows that the closed reminder further down results from
    // spending the gold.
    EXPECT_TRUE(HasUpgradableTech(m_kernel.get()));
    ASSERT_TRUE(screen->Research());
    EXPECT_EQ(m_hq.Corps().GetGold(), 0);
    EXPECT_EQ(Technology().GetLevel(0), 1);
    EXPECT_EQ(screen->GetSelectedSlot(), 0) << "the same technology stays selected";
    EXPECT_EQ(TextOf(Detail(screen, "lbl_current_level")), "Lv1");
    EXPECT_EQ(TextOf(Detail(screen, "lbl_cost")), "1200") << "the next level's price";
    EXPECT_TRUE(blinkClosed) << "nothing else can be paid for: the reminder stops";
    // The next level costs 1200 and the gold is 0, so the call is refused and the level stays at
    // 1.
    EXPECT_FALSE(screen->Research()) << "no gold left";
    EXPECT_EQ(Technology().GetLevel(0), 1);
    CSceneEventRegistry::Instance().Unregister(kEventCloseBlink, &blinkClosed);

    // The test never asks for a save, so a record with the new values shows that Research wrote
    // it.
    const Game::ProtoBuf::CorpsArgs saved = SavedCorps();
    EXPECT_EQ(saved.money(), 0);
    // The live technology is cleared and the record is loaded into a second object, so the level 1
    // below can only come from the file.
    Technology().Reset();
    CTechnology reloaded;
    reloaded.Init(&m_hq.Context(), &m_hq.Corps());
    reloaded.Load(saved);
    EXPECT_EQ(reloaded.GetLevel(0), 1) << "the research survives a restart";
}

TEST_F(HeadquartersResearchTest, ATechnologyAtItsLastLevelOffersNothingMore)
{
    m_hq.UnlockCampaigns({1});
    // Plenty of gold, so a hidden button cannot be put down to the price.
    SetGold(99999);
    Technology().SetTech(1003);
    auto* screen = OpenScreen<CSceneTechnique>("SceneHQTechnique");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSlotSetting(0)->level, 3);
    EXPECT_FALSE(Visible(Detail(screen, "group_level")));
    EXPECT_FALSE(Visible(Detail(screen, "btn_upgrade")));
    EXPECT_EQ(TextOf(Detail(screen, "lbl_cost")), "");
    EXPECT_EQ(TextOf(Detail(screen, "tech_descripte_up_effect")), "Attack of infantry +12");
}

TEST_F(HeadquartersResearchTest, ThePopupsTitleBandShowsTheCorpsGoldAndMedalsFromTheStart)
{
    // Gold and medals get different numbers so that swapped labels would be noticed.
    SetGold(1234);
    ASSERT_TRUE(m_hq.Corps().SetMedal(56));
    for (const char* name : {"SceneHQTechnique", "ScenePrincess", "SceneItemBank"}) {
        auto* screen = OpenScreen<CSceneFormBase>(name);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(TextOf(screen->GetControl<CElement>("lbl_gold_num")), "1234") << name;
        EXPECT_EQ(TextOf(screen->GetControl<CElement>("lbl_medal_num")), "56") << name;
        m_kernel->CloseSceneInstance(screen);
        Frame();
    }
}

TEST_F(HeadquartersResearchTest, EveryMapsTechnologyButtonBlinksWhileAResearchCanBePaid)
{
    m_hq.UnlockCampaigns({1});
    for (const char* map : {"SceneScenarioMap", "SceneSelectConquest", "SceneMultiplayer"}) {
        // Set again for each map, because every pass ends with the gold at 0.
        SetGold(400);
        auto* screen = OpenScreen<CSceneFormBase>(map);
        ASSERT_NE(screen, nullptr) << map;
        for (const char* button : {"btn_generals", "btn_princesses", "btn_tech", "btn_equipments"})
            EXPECT_TRUE(screen->GetControl<CElement>(button)->IsEnabled()) << map << " " << button;
        CElement* reminder = screen->GetControl<CElement>("img_tech");
        EXPECT_TRUE(Visible(reminder)) << map;

        // The gold changes without any research, so the test fires the event itself. The gold goes
        // first, so that a check made on the event finds nothing that can be paid for.
        SetGold(0);
        m_kernel->FireEvent(kEventCloseBlink, 0);
        Frame();
        EXPECT_FALSE(Visible(reminder)) << map << ": nothing left to pay for";
        m_kernel->CloseSceneInstance(screen);
        Frame();
    }
}

// ---- Princesses ----

class PrincessCardsTest : public HeadquartersResearchTest {
protected:
    CItemBank& Items() { return *m_hq.Corps().GetItemBank(); }
    CPrincessBank& Princesses() { return *m_hq.Corps().GetPrincessBank(); }
    // Removes whatever is held, then adds the wanted number, so the result does not depend on the
    // corps' starting stock. Neither bank call is made with a count of 0.
    void SetRoses(int roses)
    {
        const int held = Items().GetItemCount(CScenePrincess::ITEM_ROSE);
        if (held > 0) {
            ASSERT_TRUE(Items().RemoveItem(CScenePrincess::ITEM_ROSE, held));
        }
        if (roses > 0) {
            ASSERT_GE(Items().AddItem(CScenePrincess::ITEM_ROSE, roses), 0);
        }
    }
    // The item is a position in the list, not a princess id.
    static CElement* Card(CScenePrincess* screen, int item)
    {
        return screen->GetControl<CRepeater>("rpt_princess")->GetItem(item);
    }
};

TEST_F(PrincessCardsTest, AGiftTakesFiveRosesOnlyWhenFiveAreThere)
{
    ASSERT_TRUE(Princesses().AddPrincess(11));
    // One short of the five a gift takes.
    SetRoses(4);
    auto* screen = OpenScreen<CScenePrincess>("ScenePrincess");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Visible(FindIn(Card(screen, 0), "gb_gift")));
    EXPECT_FALSE(FindIn(Card(screen, 0), "btn_gift")->IsEnabled());
    EXPECT_EQ(TextOf(screen->GetControl<CElement>("lbl_rose")), "4");
    EXPECT_FALSE(Visible(screen->GetControl<CElement>("btn_add_rose"))) << "nothing sells roses here: no dead button";
    EXPECT_FALSE(screen->GiveRoses(0));
    EXPECT_EQ(Items().GetItemCount(CScenePrincess::ITEM_ROSE), 4) << "the roses are checked before any is taken";
    EXPECT_EQ(Princesses().FindPrincessByGroup(1)->exp, 0);

    // The bank is refilled behind the open screen, so GiveRoses has to count the roses when called
    // and not rely on the state drawn with four.
    SetRoses(5);
    ASSERT_TRUE(screen->GiveRoses(0));
    EXPECT_EQ(Items().GetItemCount(CScenePrincess::ITEM_ROSE), 0);
    // Five roses bring 50 experience, ten for each.
    EXPECT_EQ(Princesses().FindPrincessByGroup(1)->exp, 50);
    EXPECT_EQ(TextOf(FindIn(Card(screen, 0), "lbl_exp")), "50/100");
    EXPECT_EQ(screen->GetBarTarget(), 50);
    EXPECT_FALSE(FindIn(Card(screen, 0), "btn_gift")->IsEnabled());
    const Game::ProtoBuf::CorpsArgs saved = SavedCorps();
    ASSERT_EQ(saved.princesses_size(), 1);
    EXPECT_EQ(saved.princesses(0).exp(), 50) << "the gift is saved at once";
    // The record must hold no entry for roses at all; one with a count of 0 would fail too.
    for (const auto& item : saved.items())
        EXPECT_NE(item.id(), CScenePrincess::ITEM_ROSE) << "the five roses are gone from the save too";
}

TEST_F(PrincessCardsTest, TheExperienceBarGrowsByElapsedTime)
{
    ASSERT_TRUE(Princesses().AddPrincess(11));
    SetRoses(5);
    auto* screen = OpenScreen<CScenePrincess>("ScenePrincess");
    ASSERT_NE(screen, nullptr);
    auto* bar = dynamic_cast<CProgressBar*>(FindIn(Card(screen, 0), "prog_exp"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(screen->GiveRoses(0));
    // Read after the gift but before any frame, so it is the value the growth starts from.
    const float start = bar->GetValue();
    // A tenth of a second, in one long frame or four short ones: the same growth.
    Frame(0.1f);
    const float afterLongFrame = bar->GetValue();
    EXPECT_NEAR(afterLongFrame - start, CScenePrincess::BAR_SPEED * 0.1f, 0.01f);
    for (int i = 0; i < 4; ++i)
        Frame(0.025f);
    // Both measurements must end before the bar reaches 50, where it stops: the start value plus
    // BAR_SPEED * 0.2 has to stay below that.
    EXPECT_NEAR(bar->GetValue() - afterLongFrame, CScenePrincess::BAR_SPEED * 0.1f, 0.01f);
    // One more second in all, which has to be enough to reach the target from wherever the bar
    // stands.
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 50) << "it stops at the experience held";
    EXPECT_FALSE(Visible(FindIn(Card(screen, 0), "anim_exp")));
}

TEST_F(PrincessCardsTest, EachCardShowsWhetherThePrincessIsHeldRaisedOrComplete)
{
    ASSERT_TRUE(Princesses().AddPrincess(13)); // Elodie at her last level
    ASSERT_TRUE(Princesses().AddPrincess(21)); // Sabine, whose general 5 serves the corps
    ASSERT_NE(m_hq.Corps().GetGeneralBank()->UnlockGeneral(5), nullptr);
    // Enough roses for four gifts, so a refused gift has another reason than the stock.
    SetRoses(20);
    auto* screen = OpenScreen<CScenePrincess>("ScenePrincess");
    ASSERT_NE(screen, nullptr);
    // Only two princesses were added; the third card belongs to one not held.
    ASSERT_EQ(screen->GetControl<CRepeater>("rpt_princess")->GetItemCount(), 3);

    CElement* last = Card(screen, 0);
    EXPECT_EQ(TextOf(FindIn(last, "lbl_exp")), "MAX");
    EXPECT_FALSE(Visible(FindIn(last, "gb_gift")));
    EXPECT_FALSE(screen->GiveRoses(0));
    EXPECT_EQ(Items().GetItemCount(CScenePrincess::ITEM_ROSE), 20) << "nothing to give at the last level";

    // With her general in service the card shows the general's part in place of the gift, at full
    // brightness.
    CElement* withGeneral = Card(screen, 1);
    EXPECT_TRUE(Visible(FindIn(withGeneral, "img_general_stat")));
    EXPECT_FALSE(Visible(FindIn(withGeneral, "gb_gift")));
    EXPECT_FLOAT_EQ(FindIn(withGeneral, "img_bg_princess")->GetBrightness(), 1.0f);

    // A princess not held keeps her card, but dimmed, without gift or info button and with the
    // experience at zero.
    CElement* notHeld = Card(screen, 2);
    EXPECT_FLOAT_EQ(FindIn(notHeld, "img_bg_princess")->GetBrightness(), 0.4f);
    EXPECT_FALSE(Visible(FindIn(notHeld, "gb_gift")));
    EXPECT_FALSE(Visible(FindIn(notHeld, "btn_info")));
    EXPECT_EQ(TextOf(FindIn(notHeld, "lbl_exp")), "0/100");
}

} // namespace
