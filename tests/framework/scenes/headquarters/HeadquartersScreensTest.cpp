/*
 * Checks the new-item pop-up, the achievement list with its prizes, the item bank and the
 * equipment shop against a corps whose stock the test sets. Each test fills the banks or the
 * shop's record, opens a scene with integer arguments, runs a frame and reads the controls. It
 * then clicks or calls the scene and compares the corps, the screen and often the save file. Time
 * in the shop comes from two sources that the tests drive separately: the fixture's clock and the
 * length of the frames. The shop tests inherit the helpers of the general ones and add their own
 * for wares.
 */
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/RecordFile.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/headquarters/SceneEquipShop.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "framework/scenes/headquarters/SceneItemBank.h"
#include "framework/scenes/strategic/SceneScenarioAchievement.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "tests/framework/scenes/headquarters/HeadquartersFixture.h"
#include "utility/Var.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Gives the tests a kernel with a headquarters in it, and helpers that open scenes, read controls
// and look into the save file.
class HeadquartersScreensTest : public ScreenTest {
protected:
    // Runs before m_hq is destroyed, while the context and corps the entities refer to are still
    // there.
    ~HeadquartersScreensTest() override { m_kernel->ReleaseAllEntities(); }

    // The integers become the scene's arguments in the order given, so their position carries the
    // meaning; an empty list opens the scene without arguments. The result is null when the scene
    // is not a Screen.
    template <class Screen> Screen* OpenWith(const char* name, std::initializer_list<int> ints)
    {
        CVarSet args;
        for (int value : ints)
            args.AddInt(value);
        auto* screen = dynamic_cast<Screen*>(m_kernel->OpenScene(name, args));
        Frame();
        return screen;
    }
    static std::string ImageOf(const CSceneBase* screen, CElement* element)
    {
        (void)screen;
        const auto* image = dynamic_cast<const CImage*>(element);
        if (!image)
            return "<none>";
        // A whole texture has a sprite of its own too: the texture names it.
        if (image->GetTexture())
            return image->GetTexture()->GetName();
        return image->GetSprite() ? image->GetSprite()->GetName() : "";
    }
    static std::string TextOf(CElement* element)
    {
        const auto* label = dynamic_cast<const CLabel*>(element);
        return label ? label->GetString() : "<none>";
    }
    // Null gives false, so asking whether a control is hidden also holds when it does not exist.
    static bool Visible(CElement* element) { return element && element->IsVisible(); }
    // The corps as the last save on disk holds it.
    Game::ProtoBuf::CorpsArgs SavedCorps()
    {
        // A failed read marks the test as failed but does not stop it, as an ASSERT cannot return
        // from a function with a result.
        Game::ProtoBuf::HeadquarterArgs record;
        EXPECT_EQ(RecordFile::Read(m_documents.File(CEntityHeadquarters::SAVE_FILE), record),
                  RecordFile::ReadResult::Ok);
        return record.corps();
    }
    // An id that is not in the record counts as 0. The first matching entry decides, so this
    // relies on one entry for each item id.
    static int SavedCount(const Game::ProtoBuf::CorpsArgs& corps, int itemId)
    {
        for (const auto& item : corps.items()) {
            if (item.id() == itemId)
                return item.count();
        }
        return 0;
    }
    CItemBank& Items() { return *m_hq.Corps().GetItemBank(); }
    CEquipmentBank& Equipment() { return *m_hq.Corps().GetEquipmentBank(); }
    // Empties both banks, so a test sees only what it puts in.
    void EmptyStock()
    {
        // Index 0 is removed until the count reaches 0. The ASSERT leaves the function when a
        // removal fails, which keeps the loop from running forever.
        while (Equipment().GetNumEquipments() > 0)
            ASSERT_TRUE(Equipment().RemoveEquipmentByIndex(0));
        // Walks the slots by index and skips empty ones. This relies on the other slots keeping
        // their index when one is emptied.
        for (int i = 0; i < Items().GetNumSlots(); ++i) {
            if (Items().GetItemCountByIndex(i) > 0) {
                ASSERT_TRUE(Items().RemoveItemByIndex(i, Items().GetItemCountByIndex(i)));
            }
        }
    }

    // Built after the base class, whose kernel it takes, and destroyed before it.
    CHeadquartersFixture m_hq{*m_kernel};
};

// ---- The new-item pop-up ----

TEST_F(HeadquartersScreensTest, TheNewItemPopupShowsTheKindItIsOpenedFor)
{
    // The first argument selects the kind: 0 a general, 1 a princess, 2 equipment. An id that is 0
    // or unknown still shows the group of its kind, only without a picture.
    struct {
        const char* what = nullptr;
        int kind = 0, id = 0;
        bool general = false, princess = false, equipment = false;
        const char* picture = nullptr; // the picture of the kind's image, "" for none
    } const cases[] = {
        {"a general", 0, 1, true, false, false, "image/generalphoto/"},
        {"a general the settings lack", 0, 999, true, false, false, ""},
        {"a princess", 1, 1, false, true, false, "image/princess/Princess_1.png"},
        {"a princess without an id", 1, 0, false, true, false, ""},
        {"a piece of equipment", 2, 1, false, false, true, "Equipment_1.png"},
        {"equipment without an id", 2, 0, false, false, true, ""},
    };
    for (const auto& c : cases) {
        auto* hint = OpenWith<CSceneHintNewHead>("SceneHintNewHead", {c.kind, c.id});
        ASSERT_NE(hint, nullptr) << c.what;
        ASSERT_NE(hint->GetForm(), nullptr) << c.what;
        EXPECT_EQ(Visible(hint->GetControl<CElement>("group_bg_general")), c.general) << c.what;
        EXPECT_EQ(Visible(hint->GetControl<CElement>("img_bg_princess")), c.princess) << c.what;
        EXPECT_EQ(Visible(hint->GetControl<CElement>("img_bg_equipment")), c.equipment) << c.what;
        // The picture is looked for in the image that belongs to the kind under test.
        const char* image = c.general ? "img_general" : c.princess ? "img_princess" : "img_equipment";
        const std::string shown = ImageOf(hint, hint->GetControl<CElement>(image));
        // An empty picture needs its own comparison: searching for an empty string succeeds in any
        // text, so the find below would prove nothing.
        if (*c.picture == '\0')
            EXPECT_EQ(shown, "") << c.what;
        else
            EXPECT_NE(shown.find(c.picture), std::string::npos) << c.what << ": " << shown;
        // Equipment plays no flourish, so it can be closed at once.
        EXPECT_EQ(hint->IsClosable(), c.equipment) << c.what;
        // Closes the pop-up directly, because most kinds would still refuse the button at this
        // point.
        m_kernel->CloseSceneInstance(hint);
        Frame();
    }
}

TEST_F(HeadquartersScreensTest, TheNewItemPopupClosesOnlyOnceItsFlourishHasEnded)
{
    // Kind 1 with id 2 is a princess, which is why the general's id below is 0.
    auto* hint = OpenWith<CSceneHintNewHead>("SceneHintNewHead", {1, 2});
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetGeneralId(), 0);
    // Both ways out are tried while the animation runs. OnBack returns true although the pop-up
    // stays open, so the key counts as handled.
    Click("btn_ok");
    ASSERT_TRUE(hint->OnBack(m_kernel.get()));
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneHintNewHead"), hint) << "the flourish still plays";

    // The end of the animation is reported by hand, so the test does not depend on how long it
    // plays.
    hint->GetControl<CElement>("anim_obtain")->Notify(GUI_NOTIFY_ANIMATION_END, 0);
    EXPECT_TRUE(hint->IsClosable());
    Click("btn_ok");
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneHintNewHead"), nullptr);

    // The scene object is still created with one argument, but it builds no form.
    auto* bare = OpenWith<CSceneHintNewHead>("SceneHintNewHead", {1});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetForm(), nullptr) << "one argument is not enough to show anything";
}

TEST_F(HeadquartersScreensTest, ClaimingAnAchievementThatPaysEquipmentAnnouncesIt)
{
    auto& achievements = *dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement"));
    // Achievement 3 pays equipment 22.
    ASSERT_TRUE(achievements.HandleAchievement(3, 9));
    auto* list = OpenWith<CSceneScenarioAchievement>("SceneScenarioAchievement", {1});
    ASSERT_NE(list, nullptr);
    // Claim takes a position in the list and not an achievement id, so the row is searched for
    // first.
    const auto& rows = list->GetRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto* record) { return record->id == 3; });
    ASSERT_NE(row, rows.end());
    // Counted beforehand, so the check below holds whatever pieces the corps already has.
    const int pieces = Equipment().GetEquipmentCount(22);
    ASSERT_TRUE(list->Claim(int(row - rows.begin())));
    Frame();
    EXPECT_EQ(Equipment().GetEquipmentCount(22), pieces + 1);
    // The announcement opens over the list, so it is the top scene after one frame.
    auto* hint = dynamic_cast<CSceneHintNewHead*>(m_kernel->GetTopScene());
    ASSERT_NE(hint, nullptr) << "the prize is announced, not paid silently";
    EXPECT_NE(ImageOf(hint, hint->GetControl<CElement>("img_equipment")).find("Equipment_22.png"), std::string::npos);
}

// The row of the achievement in the list; fails the test when it is not listed.
CElement* AchievementRow(CSceneScenarioAchievement& list, int achievementId)
{
    // The list's records and the repeater's items share one order, so the position of the record
    // is also the index of its row.
    const auto& rows = list.GetRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [achievementId](const auto* record) {
        return record->id == achievementId;
    });
    EXPECT_NE(found, rows.end()) << "achievement " << achievementId << " is not listed";
    return found == rows.end() ? nullptr : list.GetControl<CRepeater>("rpt_rewards")->GetItem(int(found - rows.begin()));
}

std::string ButtonImage(CElement* element)
{
    const auto* button = dynamic_cast<const CButton*>(element);
    return button && button->GetSprite(GUI_BUTTON_NORMAL) ? button->GetSprite(GUI_BUTTON_NORMAL)->GetName() : "<none>";
}

TEST_F(HeadquartersScreensTest, AchievementRowsShowTheirPrizesAndTheirClaimAsRunningFinishedOrClaimed)
{
    auto& achievements = *dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement"));
    // Three stars: achievement 1 (roses) is finished, 3 (equipment 22) still runs.
    ASSERT_TRUE(achievements.HandleAchievement(1, 3));
    auto* list = OpenWith<CSceneScenarioAchievement>("SceneScenarioAchievement", {1});
    ASSERT_NE(list, nullptr);
    CElement* roses = AchievementRow(*list, 1);
    CElement* equipment = AchievementRow(*list, 3);
    // Both rows are dereferenced from here on, so the test stops if either was not found.
    ASSERT_TRUE(roses && equipment);

    EXPECT_TRUE(Visible(roses->FindChild("lbl_award")));
    EXPECT_EQ(TextOf(roses->FindChild("lbl_award")->FindChild("lbl_asset_value")), "2");
    EXPECT_EQ(ImageOf(list, roses->FindChild("lbl_award")->FindChild("img_asset_type")), "icon_flower.png");
    EXPECT_FALSE(Visible(roses->FindChild("bg_equip")));
    EXPECT_FALSE(Visible(equipment->FindChild("lbl_award")));
    EXPECT_TRUE(Visible(equipment->FindChild("bg_equip")));
    EXPECT_EQ(ImageOf(list, equipment->FindChild("img_equip")), "Equipment_22.png");
    EXPECT_EQ(TextOf(equipment->FindChild("lbl_equip")), "Lucky Coin");
    EXPECT_FALSE(Visible(equipment->FindChild("bg_princess")));

    // What a row is expected to show in one state. The mark's brightness counts only when the mark
    // is visible, and cup means that the button carries the claimed picture.
    struct RowState {
        const char* state = nullptr;
        CElement* row = nullptr;
        bool enabled = false, lock = false, mark = false;
        float brightness = 1, markBrightness = 1;
        bool cup = false;
    };
    // A running row shows the lock and the mark together, both its button and its mark at the
    // running brightness; a finished one has no lock and full brightness.
    const RowState before[] = {
        {"finished", roses, true, false, true, 1.0f, 1.0f, false},
        {"running", equipment, false, true, true, CSceneScenarioAchievement::kRunningBrightness,
         CSceneScenarioAchievement::kRunningMarkBrightness, false},
    };
    // One check serves all three states, so the claimed row is held to the same list of controls
    // as the other two.
    const auto check = [](const RowState& c) {
        CElement* claim = c.row->FindChild("btn_get");
        EXPECT_TRUE(Visible(claim)) << c.state;
        EXPECT_EQ(claim->IsEnabled(), c.enabled) << c.state;
        EXPECT_FLOAT_EQ(claim->GetBrightness(), c.brightness) << c.state;
        EXPECT_EQ(Visible(c.row->FindChild("img_lock")), c.lock) << c.state;
        EXPECT_EQ(Visible(c.row->FindChild("img_ok")), c.mark) << c.state;
        if (c.mark) {
            EXPECT_FLOAT_EQ(c.row->FindChild("img_ok")->GetBrightness(), c.markBrightness) << c.state;
        }
        EXPECT_EQ(ButtonImage(claim) == CSceneScenarioAchievement::CLAIMED_IMAGE, c.cup) << c.state;
    };
    for (const auto& c : before)
        check(c);

    // The rows hold the same record pointers that the entity hands out, so the index can be found
    // by comparing pointers.
    ASSERT_TRUE(list->Claim(int(std::find(list->GetRows().begin(), list->GetRows().end(),
                                          achievements.GetAchievement(1)) - list->GetRows().begin())));
    Frame();
    // Uses the row pointer taken before the claim, which relies on the list updating its rows in
    // place. A claimed button is disabled yet not dimmed, unlike a running one.
    check(RowState{"claimed", roses, false, false, false, 1.0f, 1.0f, true});
}

TEST_F(HeadquartersScreensTest, APrizesTipTellsWhatItDoesOverItsRowAndATouchTakesItAway)
{
    auto& achievements = *dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement"));
    ASSERT_NE(achievements.GetAchievement(8), nullptr);
    // One prize of each sort that has a tip: achievement 3 in the list of type 1 pays equipment,
    // and achievement 8 in the list of type 5 a princess.
    struct {
        int type = 0, achievement = 0;
        const char* prize = nullptr;
        const char* button = nullptr;
        const char* name = nullptr;
    } const cases[] = {
        {1, 3, "bg_equip", "btn_equip_tips", "Lucky Coin"},
        {5, 8, "bg_princess", "btn_princess_tips", "Elodie"},
    };
    for (const auto& c : cases) {
        auto* list = OpenWith<CSceneScenarioAchievement>("SceneScenarioAchievement", {c.type});
        ASSERT_NE(list, nullptr) << c.name;
        CElement* row = AchievementRow(*list, c.achievement);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_TRUE(Visible(row->FindChild(c.prize))) << c.name;
        // The tip belongs to the list, not to a row, and is hidden through its alpha, so the test
        // reads that and not its visibility.
        CElement* tip = list->GetControl<CElement>("img_list_tips");
        ASSERT_NE(tip, nullptr);
        EXPECT_FLOAT_EQ(tip->GetAlpha(), 0) << c.name;
        row->FindChild(c.button)->Notify(GUI_NOTIFY_CLICK, 0);
        // The tip fades in over several frames. Only more than half is asked for, so the exact
        // speed of the fade may change.
        for (int frame = 0; frame < 10; ++frame)
            Frame();
        EXPECT_GT(tip->GetAlpha(), 0.5f) << c.name;
        EXPECT_EQ(TextOf(tip->FindChild("lbl_list_name")), c.name);
        EXPECT_NE(TextOf(tip->FindChild("lbl_list_desc")), "") << c.name;
        // No frame runs between the touch and the check: the tip has to vanish at once, not fade
        // out.
        list->OnTouchEnded(m_kernel.get(), 1, 0, 0);
        EXPECT_FLOAT_EQ(tip->GetAlpha(), 0) << c.name;
        m_kernel->CloseSceneInstance(list);
        Frame();
    }
}

// ---- The item bank ----

TEST_F(HeadquartersScreensTest, AnEmptyStockShowsEmptySlotsAndNothingToSell)
{
    EmptyStock();
    auto* bank = OpenWith<CSceneItemBank>("SceneItemBank", {});
    ASSERT_NE(bank, nullptr);
    auto* slots = bank->GetControl<CRepeater>("rpt_items");
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->GetItemCount(), CSceneItemBank::FIRST_SLOTS);
    EXPECT_EQ(bank->GetFilledCount(), 0);
    EXPECT_FALSE(Visible(bank->GetControl<CElement>("btn_sell")));
    EXPECT_EQ(TextOf(bank->GetControl<CElement>("lbl_item_info")), "");
    // Called directly because the button is hidden; the call has to cope with an empty selection
    // by itself.
    bank->Sell();
    EXPECT_EQ(m_kernel->GetTopScene(), bank) << "nothing to sell, no box";
}

TEST_F(HeadquartersScreensTest, TheGridGrowsByARowAndTheItemsFollowTheEquipment)
{
    EmptyStock();
    // Pieces alternate by index, even ones 1 and odd ones 11, so slot 0 must show 1 and slot 39
    // must show 11.
    for (int i = 0; i < 40; ++i)
        ASSERT_GE(Equipment().AddEquipment(i % 2 == 0 ? 1 : 11), 0);
    ASSERT_GE(Items().AddItem(201, 7), 0);
    auto* bank = OpenWith<CSceneItemBank>("SceneItemBank", {});
    ASSERT_NE(bank, nullptr);
    auto* slots = bank->GetControl<CRepeater>("rpt_items");
    // The 41 entries no longer fit the first slots, so exactly one growth step is expected.
    // Changing either constant may call for another number of pieces here.
    EXPECT_EQ(slots->GetItemCount(), CSceneItemBank::FIRST_SLOTS + CSceneItemBank::SLOT_GROWTH);
    // Each of the 40 pieces takes a slot of its own, while the seven items of one id share a
    // single slot: 40 + 1 = 41.
    EXPECT_EQ(bank->GetFilledCount(), 41);
    EXPECT_EQ(bank->GetSlotId(0), 1);
    EXPECT_EQ(bank->GetSlotId(39), 11);
    EXPECT_EQ(bank->GetSlotId(40), 201);
    EXPECT_EQ(TextOf(FindIn(slots->GetItem(40), "lbl_item_num")), "7");
    EXPECT_FALSE(Visible(FindIn(slots->GetItem(0), "img_bg_num"))) << "a piece has no count";
    EXPECT_TRUE(Visible(FindIn(slots->GetItem(0), "img_medal_slot"))) << "a type 1 piece is a medal";
    EXPECT_FALSE(Visible(FindIn(slots->GetItem(39), "img_medal_slot")));
}

TEST_F(HeadquartersScreensTest, ASaleIsAskedWithItsPriceAndPaidOnceWhenConfirmed)
{
    EmptyStock();
    ASSERT_GE(Equipment().AddEquipment(1), 0); // buy-back 500
    auto* bank = OpenWith<CSceneItemBank>("SceneItemBank", {});
    ASSERT_NE(bank, nullptr);
    // Taken before the click, so the same value serves to show that asking costs nothing and that
    // the answer pays once.
    const int gold = m_hq.Corps().GetGold();
    Click("btn_sell");
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    EXPECT_EQ(m_hq.Corps().GetGold(), gold) << "nothing is sold before the answer";
    // This button belongs to the message box, which is now the top scene.
    Click("btn_confirm");
    Frame();
    EXPECT_EQ(m_hq.Corps().GetGold(), gold + 500);
    EXPECT_EQ(Equipment().GetNumEquipments(), 0);
    EXPECT_EQ(bank->GetFilledCount(), 0);
    EXPECT_EQ(SavedCorps().money(), gold + 500) << "saved at once";
    EXPECT_EQ(SavedCorps().equipments_size(), 0);

    // Confirms again without a box, when the stock is already empty.
    bank->ConfirmSale();
    EXPECT_EQ(m_hq.Corps().GetGold(), gold + 500) << "a second answer sells nothing";
}

TEST_F(HeadquartersScreensTest, AConfirmedSaleThatNoLongerMatchesTheSelectionSellsNothing)
{
    EmptyStock();
    ASSERT_GE(Equipment().AddEquipment(1), 0);  // 500
    ASSERT_GE(Equipment().AddEquipment(11), 0); // 300
    auto* bank = OpenWith<CSceneItemBank>("SceneItemBank", {});
    ASSERT_NE(bank, nullptr);
    Click("btn_sell");
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    // While the box asks about piece 1 for 500, that piece goes elsewhere and the slot now holds 11.
    ASSERT_TRUE(Equipment().RemoveEquipment(1));
    // Called by hand so that the bank reads its stock again while the box is still open.
    bank->OnReturn("");
    // Without this the test could pass for the wrong reason: the selection must really have moved
    // on to a piece that can be sold for another price.
    ASSERT_EQ(bank->GetSlotId(bank->GetSelectedIndex()), 11);
    const int gold = m_hq.Corps().GetGold();
    Click("btn_confirm");
    Frame();
    EXPECT_EQ(m_hq.Corps().GetGold(), gold);
    EXPECT_EQ(Equipment().GetEquipmentCount(11), 1) << "the piece the player did not agree to sell is kept";
}

TEST_F(HeadquartersScreensTest, AnItemWorthGoldIsUsedAtOnceAndTheSelectionFollowsTheLastSlot)
{
    EmptyStock();
    ASSERT_GE(Items().AddItem(201, 3), 0);
    ASSERT_GE(Items().AddItem(501, 1), 0); // a chest: 800 gold and 800 back
    auto* bank = OpenWith<CSceneItemBank>("SceneItemBank", {});
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->GetFilledCount(), 2);
    // The chest comes second, after the roses, so it has to be selected before the button applies
    // to it.
    bank->SelectSlot(1);
    ASSERT_EQ(bank->GetSlotId(1), 501);
    auto* sell = bank->GetControl<CElement>("btn_sell");
    EXPECT_TRUE(Visible(sell));
    EXPECT_EQ(sell->GetText(), "sell") << "a chest has a buy-back price";
    const int gold = m_hq.Corps().GetGold();
    Click("btn_sell");
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene(), bank) << "used at once, no box";
    // Both amounts are paid in one click: 800 from the contents and 800 for the buy-back make
    // 1600.
    EXPECT_EQ(m_hq.Corps().GetGold(), gold + 1600);
    EXPECT_EQ(bank->GetFilledCount(), 1);
    // Slot 1 was selected and only one filled slot remains, so the selection moves back to 0.
    EXPECT_EQ(bank->GetSelectedIndex(), 0) << "the last filled slot";
    EXPECT_EQ(SavedCount(SavedCorps(), 501), 0);

    bank->SelectSlot(0);
    EXPECT_FALSE(Visible(sell)) << "a rose has no price";
}

// ---- The equipment shop ----

class EquipShopTest : public HeadquartersScreensTest {
protected:
    // A rotation drawn now, as the shop's record holds it.
    void SetWares(const std::vector<int>& ids)
    {
        Game::ProtoBuf::CorpsArgs record;
        // With the refresh time set to the fixture's present, the rotation starts with its whole
        // period ahead and is not replaced when the shop opens.
        record.mutable_equipmentshop()->set_refreshtime(m_hq.Context().now);
        for (int id : ids)
            record.mutable_equipmentshop()->add_ids(id);
        Shop().Load(record);
    }
    CEquipmentShop& Shop() { return *m_hq.Corps().GetEquipmentShop(); }
    // Finds the button only; buying itself goes through the shop's own Buy.
    CElement* Buy(CSceneEquipShop* shop) { return FindIn(shop->GetControl<CElement>("img_item_buy"), "btn_buy"); }
    std::string Cost(CSceneEquipShop* shop)
    {
        return TextOf(FindIn(shop->GetControl<CElement>("img_item_buy"), "lbl_cost_num"));
    }
};

TEST_F(EquipShopTest, EveryKindOfPriceIsShownAndCheckedAgainstTheCorps)
{
    auto* log = dynamic_cast<CEntityMedalLog*>(m_kernel->GetEntity("MedalLog"));
    ASSERT_NE(log, nullptr);
    // The total of medals bought is taken from this log and not from what the corps holds: the
    // label further down reads 250 although the corps has 100 medals.
    log->AddLog(CEntityMedalLog::REASON_RETRIEVE, 250);
    // 3: 40 medals; 1: 1500 gold; 22: free from 300 medals bought; 202: five roses, 20 medals each.
    SetWares({3, 1, 22, 202});
    m_hq.Corps().AddGold(2000 - m_hq.Corps().GetGold());
    m_hq.Corps().AddMedal(100 - m_hq.Corps().GetMedal(), 1);
    auto* shop = OpenWith<CSceneEquipShop>("SceneEquipShop", {});
    ASSERT_NE(shop, nullptr);
    // The shop keeps the order of the record, so the ware numbers in the cases below match the
    // positions in that list.
    ASSERT_EQ(shop->GetWares(), (std::vector<int>{3, 1, 22, 202}));
    // The last case is the exact limit: five roses at 20 medals make 100, and the corps has 100.
    // Ware 2 shows a word in place of a price and stays disabled, since 250 is below 300.
    struct {
        int ware = 0;
        const char* cost = nullptr;
        bool enabled = false;
    } const cases[] = {
        {0, "40", true},
        {1, "1500", true},
        {2, "Exchange", false},
        {3, "100", true},
    };
    for (const auto& c : cases) {
        shop->SelectWare(c.ware);
        EXPECT_EQ(Cost(shop), c.cost) << c.ware;
        EXPECT_EQ(Buy(shop)->IsEnabled(), c.enabled) << c.ware;
    }
    shop->SelectWare(2);
    EXPECT_EQ(TextOf(shop->GetControl<CElement>("lbl_recharge")), "250/300");
    EXPECT_TRUE(Visible(shop->GetControl<CElement>("gb_recharge")));
    shop->SelectWare(3);
    EXPECT_EQ(TextOf(FindIn(shop->GetControl<CElement>("img_item_desc"), "lbl_item_num")), "5");
    EXPECT_NE(ImageOf(shop, FindIn(shop->GetControl<CElement>("img_item_desc"), "img_item")).find("Equipment_201.png"),
              std::string::npos)
        << "the bouquet is shown as roses";

    // 2000 - 1000 leaves 1000 gold. The ware is selected again so that the button is worked out
    // from the new amount.
    m_hq.Corps().AddGold(-1000);
    shop->SelectWare(1);
    EXPECT_FALSE(Buy(shop)->IsEnabled()) << "1000 gold for a 1500 piece";
}

TEST_F(EquipShopTest, BuyingPaysOnceAndChestsAndBouquetsAreUnpacked)
{
    SetWares({3, 501, 202});
    // The three purchases cost 40, 10 and 100 medals, so 200 leaves 50 at the end.
    m_hq.Corps().AddMedal(200 - m_hq.Corps().GetMedal(), 1);
    auto* shop = OpenWith<CSceneEquipShop>("SceneEquipShop", {});
    ASSERT_NE(shop, nullptr);
    const int gold = m_hq.Corps().GetGold();
    const int roses = Items().GetItemCount(201);

    // Index 0 is used for every purchase, because a bought ware drops out and the next one moves
    // up.
    shop->SelectWare(0);
    ASSERT_TRUE(shop->Buy());
    EXPECT_EQ(m_hq.Corps().GetMedal(), 160);
    EXPECT_EQ(Equipment().GetEquipmentCount(3), 1);
    EXPECT_EQ(shop->GetWares(), (std::vector<int>{501, 202})) << "a ware bought leaves the rotation";

    shop->SelectWare(0);
    ASSERT_TRUE(shop->Buy());
    // 160 - 10 = 150: the chest is paid for in medals, and what it holds is added as gold.
    EXPECT_EQ(m_hq.Corps().GetMedal(), 150);
    EXPECT_EQ(m_hq.Corps().GetGold(), gold + 1600) << "the chest is opened into gold";
    EXPECT_EQ(Items().GetItemCount(501), 0);

    shop->SelectWare(0);
    ASSERT_TRUE(shop->Buy());
    // 150 - 100 = 50, the price of the whole bouquet.
    EXPECT_EQ(m_hq.Corps().GetMedal(), 50);
    EXPECT_EQ(Items().GetItemCount(201), roses + 5) << "the bouquet is unbound into roses";
    EXPECT_EQ(Items().GetItemCount(202), 0);
    EXPECT_TRUE(shop->GetWares().empty());
    EXPECT_FALSE(Visible(Buy(shop))) << "nothing left to buy";
    // With no wares left the call is refused and the medals stay as they are.
    EXPECT_FALSE(shop->Buy());
    EXPECT_EQ(m_hq.Corps().GetMedal(), 50);

    const Game::ProtoBuf::CorpsArgs saved = SavedCorps();
    EXPECT_EQ(saved.medal(), 50) << "each purchase is saved at once";
    EXPECT_EQ(SavedCount(saved, 201), roses + 5);
    // Only the piece bought first is stored as equipment; the chest and the bouquet leave no piece
    // behind.
    EXPECT_EQ(saved.equipments_size(), 1);
}

TEST_F(EquipShopTest, APurchaseTheCorpsCannotPayChangesNothing)
{
    SetWares({3});
    // One medal short of the price of 40. No ware is selected by hand, so Buy works on the
    // selection the shop opens with.
    m_hq.Corps().AddMedal(39 - m_hq.Corps().GetMedal(), 1);
    auto* shop = OpenWith<CSceneEquipShop>("SceneEquipShop", {});
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->Buy());
    EXPECT_EQ(m_hq.Corps().GetMedal(), 39);
    EXPECT_EQ(Equipment().GetEquipmentCount(3), 0);
    EXPECT_EQ(shop->GetWares(), (std::vector<int>{3}));
}

TEST_F(EquipShopTest, TheClockCountsDownOnTheShopsTimeAndANewRotationFollowsAtZero)
{
    SetWares({3, 1});
    auto* shop = OpenWith<CSceneEquipShop>("SceneEquipShop", {});
    ASSERT_NE(shop, nullptr);
    // Selects the last ware, so that a shorter new rotation would leave the index out of range if
    // it were not adjusted.
    shop->SelectWare(1);
    CElement* clock = shop->GetControl<CElement>("lbl_clock");
    EXPECT_EQ(TextOf(clock), "00:05:00");
    // The time left follows the fixture's clock: 300 - 61 = 239 seconds, which is 00:03:59.
    m_hq.Context().now += 61;
    // Half a second of frame time is not enough for the label to be drawn again, even though the
    // clock has moved on by 61 seconds; the second half completes it.
    Frame(0.5f);
    EXPECT_EQ(TextOf(clock), "00:05:00") << "drawn once a second";
    Frame(0.5f);
    EXPECT_EQ(TextOf(clock), "00:03:59");

    // 61 + 240 = 301 seconds since the refresh, one past the period of 300.
    m_hq.Context().now += 240;
    Frame(1.0f);
    EXPECT_EQ(TextOf(clock), "00:05:00") << "a new rotation was drawn";
    // The new period counts from the present moment, not from the end of the old one, which is why
    // the label shows the full five minutes.
    EXPECT_EQ(Shop().GetRefreshTime(), m_hq.Context().now);
    EXPECT_FALSE(shop->GetWares().empty());
    EXPECT_LT(shop->GetSelectedIndex(), int(shop->GetWares().size()));
}

} // namespace
