// Mounting, swapping and taking off a general's equipment: what the window offers for a slot and
// what its one button does to the general and the corps' equipment bank.
#include "framework/battle/objects/General.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/headquarters/SceneGeneralInfo.h"
#include "framework/scenes/headquarters/SceneMountEquip.h"
#include "tests/framework/scenes/headquarters/GeneralScreensFixture.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace mount_equip {

// The ids passed to Hire; the save test also finds its general by this id in the corps it reloads.
constexpr int kFootGeneral = 1;
constexpr int kCavalryGeneral = 2;
constexpr int kSabre = 1;       // a main piece: slot 0
constexpr int kSword = 2;       // a main piece: slot 0
constexpr int kBreastplate = 11; // slots 1 and 2
constexpr int kLuckyCoin = 22;  // slots 1 and 2
constexpr int kAllSlotsRank = 4;

// Opens the equipment window for one slot and finds its parts. Each test hires generals and fills
// the bank first, because the window's list is compared with what the corps holds when it opens.
class MountEquipScreenTest : public GeneralScreensTest {
protected:
    CEquipmentBank& Bank() { return *m_corps.GetEquipmentBank(); }
    // The general goes in before the slot, and as an address rather than a copy, so it has to stay
    // in the corps while the window is open.
    CSceneMountEquip* OpenSlot(CGeneral& general, int slot)
    {
        CVarSet args;
        args.AddPointer(&general);
        args.AddInt(slot);
        return OpenWith<CSceneMountEquip>("SceneMountEquip", args);
    }
    // The piece's label and the button both sit inside "bg_item_desc", so lookups for either start
    // from this element.
    CElement* Description(CSceneMountEquip* screen) { return Part(screen->GetForm(), "bg_item_desc"); }
    std::string UseCaption(CSceneMountEquip* screen) { return Part(Description(screen), "btn_use")->GetText(); }
};

// bank holds the spares added besides the mounted piece, and offered the ids in the order the
// window lists them. caption is compared only when something is offered.
struct OfferCase {
    const char* what = nullptr;
    int slot = 0;
    std::vector<int> bank;
    int mounted = 0; // 0: the slot is empty
    std::vector<int> offered;
    const char* caption = nullptr;
};

TEST_F(MountEquipScreenTest, ASlotOffersItsMountedPieceFirstThenTheBanksPiecesOfItsKind)
{
    // In the third case the sabre (1) is worn and the bank holds 2 and 11: slot 0 lists {1, 2},
    // and 11 stays out because it belongs to slots 1 and 2. In the last case two coins in the bank
    // give two rows, so equal ids are not merged.
    const OfferCase cases[] = {
        {"an empty slot, nothing fits", 0, {kBreastplate}, 0, {}, "equip"},
        {"the mounted piece alone", 0, {}, kSabre, {kSabre}, "unequip"},
        {"the mounted piece and a spare", 0, {kSword, kBreastplate}, kSabre, {kSabre, kSword}, "unequip"},
        {"the other slots take every other kind", 1, {kSabre, kBreastplate, kLuckyCoin, kLuckyCoin}, 0,
         {kBreastplate, kLuckyCoin, kLuckyCoin}, "equip"},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one corps. Without the reset, pieces left by the previous case would
        // turn up in this one's list.
        m_corps.Reset();
        CGeneral& general = Hire(kFootGeneral, kAllSlotsRank, 1);
        if (c.mounted > 0) {
            // Mounting takes the piece out of the bank, so it is added first and mounted before
            // the spares go in. From then on the bank holds c.bank alone.
            ASSERT_GE(Bank().AddEquipment(c.mounted), 0);
            ASSERT_TRUE(general.MountEquipment(c.mounted));
        }
        for (int id : c.bank)
            ASSERT_GE(Bank().AddEquipment(id), 0);
        CSceneMountEquip* screen = OpenSlot(general, c.slot);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetEquipmentList(), c.offered);
        // The first row is selected on opening, and -1 stands for an empty list. With a piece
        // mounted, row 0 is that piece, which is why the caption then reads "unequip".
        EXPECT_EQ(screen->GetSelected(), c.offered.empty() ? -1 : 0);
        EXPECT_EQ(Part(Description(screen), "btn_use")->IsEnabled(), !c.offered.empty());
        EXPECT_EQ(Shown(Description(screen), "lbl_item"), !c.offered.empty());
        if (!c.offered.empty()) {
            EXPECT_EQ(UseCaption(screen), c.caption);
        }
        // The window was given this general's address, so it is closed before the next case resets
        // the corps.
        m_kernel->CloseScene("SceneMountEquip");
        Frame();
    }
}

// select is a row of the window's list, not an index into the bank. wornAfter is 0 for a slot left
// empty.
struct UseCase {
    const char* what = nullptr;
    int mounted = 0;
    std::vector<int> bank;
    int select = 0;
    int wornAfter = 0;
    std::vector<int> bankAfter;
};

TEST_F(MountEquipScreenTest, TheButtonMountsSwapsOrTakesOffAndTheHeadquartersKeepsIt)
{
    // In the swap the list is {1, 2}. Row 1 is the sword, so the button mounts 2 and the sabre, 1,
    // goes back to the bank. Row 0 of the second case is the worn sabre itself, so the same button
    // takes it off.
    const UseCase cases[] = {
        {"mount into an empty slot", 0, {kSword}, 0, kSword, {}},
        {"take off the mounted piece", kSabre, {}, 0, 0, {kSabre}},
        {"swap for a spare", kSabre, {kSword}, 1, kSword, {kSabre}},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_corps.Reset();
        CGeneral& general = Hire(kFootGeneral, kAllSlotsRank, 1);
        if (c.mounted > 0) {
            ASSERT_GE(Bank().AddEquipment(c.mounted), 0);
            ASSERT_TRUE(general.MountEquipment(c.mounted));
        }
        for (int id : c.bank)
            ASSERT_GE(Bank().AddEquipment(id), 0);
        CSceneMountEquip* screen = OpenSlot(general, 0);
        ASSERT_NE(screen, nullptr);
        // Every row has its own "btn_item", so the click is sent to the one inside the chosen row.
        Part(Row(screen->GetForm(), "rpt_items", c.select), "btn_item")->Notify(GUI_NOTIFY_CLICK, 0);
        EXPECT_EQ(screen->GetSelected(), c.select);
        Click("btn_use");
        Frame();
        // Using the button also closes the window; nothing here closes it explicitly.
        EXPECT_EQ(m_kernel->FindScene("SceneMountEquip"), nullptr);
        EXPECT_EQ(general.GetEquipmentId(0), c.wornAfter);
        // Read in the bank's own order, so the comparison also catches a piece left behind or held
        // twice.
        std::vector<int> held;
        for (int i = 0; i < Bank().GetNumEquipments(); ++i)
            held.push_back(Bank().GetEquipmentId(i));
        EXPECT_EQ(held, c.bankAfter);
        // A second corps is built from the save, which shows that the change was written and not
        // merely made in memory.
        auto restarted = CorpsFromSave();
        const CGeneral* saved = restarted->GetGeneralBank()->GetGeneral(kFootGeneral);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->GetEquipmentId(0), c.wornAfter);
        EXPECT_EQ(restarted->GetEquipmentBank()->GetNumEquipments(), int(c.bankAfter.size()));
    }
}

// The breastplate fits slot 1 too, but wearing it has taken it out of the bank, and the list adds
// only the bank's pieces to what this general wears.
TEST_F(MountEquipScreenTest, APieceAnotherGeneralWearsIsNotOffered)
{
    CGeneral& wearer = Hire(kCavalryGeneral, kAllSlotsRank, 1);
    CGeneral& general = Hire(kFootGeneral, kAllSlotsRank, 1);
    ASSERT_GE(Bank().AddEquipment(kBreastplate), 0);
    ASSERT_TRUE(wearer.MountEquipment(kBreastplate));
    ASSERT_GE(Bank().AddEquipment(kLuckyCoin), 0);
    CSceneMountEquip* screen = OpenSlot(general, 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetEquipmentList(), std::vector<int>{kLuckyCoin});
}

// From the general's page: the mounted piece shows in its slot when the window closes.
TEST_F(MountEquipScreenTest, TheGeneralsPageShowsThePieceMountedThroughIt)
{
    CGeneral& general = Hire(kFootGeneral, kAllSlotsRank, 1);
    ASSERT_GE(Bank().AddEquipment(kBreastplate), 0);
    CVarSet args;
    // The page takes its mode first and the general second.
    args.AddInt(CSceneGeneralInfo::MODE_MANAGE);
    args.AddPointer(&general);
    auto* page = OpenWith<CSceneGeneralInfo>("SceneGeneralInfo", args);
    ASSERT_NE(page, nullptr);
    // Row 1 stands for slot 1, one of the two the breastplate fits.
    CElement* slot = Row(Part(Part(page->GetForm(), "tpl_general_info"), "bg_equip"), "rpt_equip", 1);
    EXPECT_FALSE(Shown(slot, "img_icon"));
    Part(slot, "btn_mount_equip")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMountEquip");
    // No row is clicked first: the window opens with row 0 selected, and the breastplate is the
    // only piece there.
    Click("btn_use");
    Frame();
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene(), page);
    // The row is looked up again, so the check does not rely on the page keeping the element it
    // had before the window opened.
    slot = Row(Part(Part(page->GetForm(), "tpl_general_info"), "bg_equip"), "rpt_equip", 1);
    EXPECT_TRUE(Shown(slot, "img_icon"));
    // The picture's name carries the piece's id, 11 for the breastplate.
    EXPECT_EQ(PictureOf(slot, "img_icon"), "Equipment_11.png");
}

// Slots run from 0 to 2, so -1 and 3 are the nearest values outside on either side. The window has
// to close by itself, as the test never closes it.
TEST_F(MountEquipScreenTest, AWindowOpenedWithoutItsGeneralOrSlotCloses)
{
    CGeneral& general = Hire(kFootGeneral, kAllSlotsRank, 1);
    for (const int slot : {-1, 3}) {
        SCOPED_TRACE(slot);
        OpenSlot(general, slot);
        Frame();
        EXPECT_EQ(m_kernel->FindScene("SceneMountEquip"), nullptr);
    }
    // An empty argument set has neither a general nor a slot to read.
    m_kernel->OpenScene("SceneMountEquip", CVarSet());
    Frame();
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneMountEquip"), nullptr);
}

} // namespace mount_equip
