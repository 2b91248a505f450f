// The general's page: what each of its five modes shows and which of its buttons act, the
// arguments it checks, the purchase of the shop's offer and the dismissal of an owned general.
#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/SceneManager.h"
#include "framework/progress/GeneralBank.h"
#include "gui/actions/GUIActionManager.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/headquarters/SceneGeneralInfo.h"
#include "framework/scenes/headquarters/SceneGeneralShop.h"
#include "tests/framework/scenes/headquarters/GeneralScreensFixture.h"
#include "protobuf/Game.pb.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace general_info {

// Opens the general's page in its different modes against real settings data and a corps held by
// the fixture, then reads the controls and the corps back. A test first sets medals, roses or
// seats, hires generals where it needs them, and then opens the page with a mode and a subject: an
// owned general or a settings row. Clicks go through the form or straight to a control, and Frame
// lets the kernel carry out what they asked for. Purchases and dismissals are checked in the live
// corps and again in a second corps loaded from the save.
constexpr int kFootGeneral = 1;     // rank 0, title 1, two skills; the campaign gives him
constexpr int kShopGeneral = 2;     // 60 medals in the shop
constexpr int kRoseGeneral = 7;     // 30 roses, no medals
constexpr int kLeaderTwoGeneral = 8; // a princess may lead to him
constexpr int kStoreGeneral = 9;    // a store product gives him
constexpr int kPrincessToGeneral = 33; // adds two nobility levels

// Adds to the shared fixture the ways into this page: opening it by mode, filling the bank's
// seats, and finding a row, slot or cell by its index. The finders are built on Part and Row, so a
// missing control fails the test by name and gives null instead of crashing.
class GeneralInfoScreenTest : public GeneralScreensTest {
protected:
    // The tables belong to the kernel's data system, the same ones the fixture's context was built
    // on, so expected values are read from the data the page itself uses.
    const CSettingsTables& Settings() const { return *CDataSystem::FromKernel(*m_kernel); }
    const GeneralSetting* Setting(int id) const { return Settings().GetGeneralSetting(id); }

    // The order matters: the mode comes first, then the subject. The pointer travels untyped, so
    // the caller must match it to the mode: a CGeneral for MODE_VIEW, MODE_MANAGE and
    // MODE_PRINCESS, a GeneralSetting for MODE_PREVIEW and MODE_SHOP.
    CSceneGeneralInfo* OpenMode(int mode, void* subject)
    {
        CVarSet args;
        args.AddInt(mode);
        args.AddPointer(subject);
        return OpenWith<CSceneGeneralInfo>("SceneGeneralInfo", args);
    }
    // Five seats stay locked and the seven others are taken by generals other than the shop's.
    void FillSeats()
    {
        Game::ProtoBuf::CorpsArgs record;
        record.set_compensatestate(1);
        // Seats are numbered from 1 here, so the loop locks seats 1 to 5.
        for (int seat = 1; seat <= 5; ++seat)
            record.add_lockseats(seat);
        CGeneralBank& bank = *m_corps.GetGeneralBank();
        bank.Load(record);
        // Goes through the settings in their own order and stops unlocking once the bank reports
        // full. The shop's general is left out because the tests go on to buy him, and generals
        // marked noSeat are passed over because they would not help to fill the bank.
        for (const GeneralSetting* setting : Settings().GetGeneralList()) {
            if (!bank.IsSeatFull() && setting->id != kShopGeneral && !setting->noSeat) {
                ASSERT_NE(bank.UnlockGeneral(setting->id), nullptr);
            }
        }
        // A failed ASSERT returns from the enclosing function, which therefore has to return void.
        // This one confirms that the settings held enough generals to take the open seats.
        ASSERT_TRUE(bank.IsSeatFull());
    }
    CElement* Page(CSceneGeneralInfo* screen) { return Part(screen->GetForm(), "tpl_general_info"); }
    // Row 0 prints the battle ability, row 2 carries the military rank's upgrade button, and row 3
    // has its own upgrade button and the nobility tips.
    CElement* ValueRow(CSceneGeneralInfo* screen, int index)
    {
        return Row(Part(Page(screen), "bg_fight_prop"), "rpt_fight_prop", index);
    }
    // Slots count from 0 up to CGeneral::EQUIPMENT_SLOTS - 1, the same numbers that
    // IsEquipSlotUnlocked takes.
    CElement* EquipSlot(CSceneGeneralInfo* screen, int slot)
    {
        return Row(Part(Page(screen), "bg_equip"), "rpt_equip", slot);
    }
    CElement* SkillCell(CSceneGeneralInfo* screen, int index)
    {
        return Row(Part(Page(screen), "bg_skill"), "rpt_skill", index);
    }
    // Shown and present in the form: a control the mode's form lacks counts as not shown.
    static bool ShownInForm(CSceneGeneralInfo* screen, const std::string& id)
    {
        // Looks the control up directly instead of through Part, because Part records a failure
        // for a missing control and here its absence is a valid answer.
        CElement* found = screen->GetForm()->FindChild(id);
        return found && found->IsVisible();
    }
};

// One row of the mode table: how to open the page and which groups of buttons must then be
// visible. A flag left false is checked as well, as a button that must not show.
struct ModeCase {
    int mode = 0;
    bool ownedGeneral = false; // the argument is a general, not a settings row
    const char* form = nullptr;
    bool managed = false;      // rank and skill upgrades, equipment, dismissal
    bool nobilityTips = false;
    bool skillTips = false;
    bool purchase = false;
};

TEST_F(GeneralInfoScreenTest, EachModeShowsItsPageAndOnlyItsButtonsAct)
{
    // The columns follow the fields of ModeCase. The MODE_SHOP row, for example, passes a settings
    // row, expects form_generalinfo_tmpform, no management buttons, both kinds of tips and the buy
    // button.
    const ModeCase cases[] = {
        {CSceneGeneralInfo::MODE_VIEW, true, "form_generalinfo_tmpwindow", false, false, true, false},
        {CSceneGeneralInfo::MODE_PREVIEW, false, "form_generalinfo_tmpwindow", false, true, true, false},
        {CSceneGeneralInfo::MODE_SHOP, false, "form_generalinfo_tmpform", false, true, true, true},
        {CSceneGeneralInfo::MODE_MANAGE, true, "form_generalinfo_tmpform", true, true, false, false},
        {CSceneGeneralInfo::MODE_PRINCESS, true, "form_generalinfo_tmpform", false, true, true, false},
    };
    CGeneral& owned = Hire(kFootGeneral, 1, 1);
    ASSERT_TRUE(m_corps.SetMedal(500));
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both branches must end up as void*, and a settings row is const, so it needs the
        // const_cast before it can travel as a plain pointer.
        void* subject = c.ownedGeneral ? static_cast<void*>(&owned) : const_cast<GeneralSetting*>(Setting(kShopGeneral));
        CSceneGeneralInfo* screen = OpenMode(c.mode, subject);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GetForm(), nullptr);
        EXPECT_EQ(screen->GetForm()->GetId(), c.form);
        EXPECT_EQ(screen->GetShownGeneral()->GetId(), c.ownedGeneral ? kFootGeneral : kShopGeneral);
        // An offered general is the screen's own, never the bank's.
        EXPECT_EQ(screen->GetShownGeneral() == &owned, c.ownedGeneral);
        // Rows 2 and 3 have the upgrade button in each mode and differ only in whether it is
        // visible. Shown is used here rather than ShownInForm, so a button missing from the row
        // would fail the test.
        EXPECT_EQ(Shown(ValueRow(screen, 2), "btn_upgrade"), c.managed);
        EXPECT_EQ(Shown(ValueRow(screen, 3), "btn_upgrade"), c.managed);
        EXPECT_EQ(Shown(ValueRow(screen, 3), "btn_nobility_tips"), c.nobilityTips);
        EXPECT_EQ(Shown(EquipSlot(screen, 0), "btn_mount_equip"), c.managed);
        EXPECT_EQ(Shown(SkillCell(screen, 0), "btn_upgrade_skill"), c.managed);
        EXPECT_EQ(Shown(SkillCell(screen, 0), "btn_skill_tips"), c.skillTips);
        EXPECT_EQ(ShownInForm(screen, "btn_fire"), c.managed);
        EXPECT_EQ(ShownInForm(screen, "btn_buy"), c.purchase);

        // The rank's upgrade opens the rank screen only where it is shown.
        Part(ValueRow(screen, 2), "btn_upgrade")->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
        if (c.managed) {
            EXPECT_EQ(m_kernel->GetTopScene()->GetName(), "SceneUpgradeRank");
            // The rank screen lies on top of the page, so it is closed first and given a frame to
            // go.
            m_kernel->CloseScene("SceneUpgradeRank");
            Frame();
        }
        m_kernel->CloseScene("SceneGeneralInfo");
        Frame();
        // The page must be gone before the next case, or the next mode would open over the
        // previous one.
        EXPECT_EQ(m_kernel->FindScene("SceneGeneralInfo"), nullptr);
    }
}

TEST_F(GeneralInfoScreenTest, ThePageShowsTheGeneralsValuesRanksSlotsAndSkills)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    // Sets experience after Hire, because Hire initialises the general again.
    general.SetExp(40);
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, &general);
    ASSERT_NE(screen, nullptr);
    CElement* page = Page(screen);
    // The general stands at nobility 1, so the figure after the slash is the experience asked for
    // level 2.
    EXPECT_EQ(TextOf(page, "lbl_exp"), "40/" + std::to_string(Settings().GetNobilityRankSetting(2)->exp));
    // The first property is a quarter of the battle ability written as a percentage, while value
    // row 0 below prints the ability itself.
    EXPECT_EQ(TextOf(Row(page, "rpt_prop", 0), "lbl_prop"), "+" + std::to_string(general.GetBattleAbility() / 4) + "%");
    EXPECT_EQ(TextOf(ValueRow(screen, 0), "lbl_prop_value"), std::to_string(general.GetBattleAbility()));
    EXPECT_EQ(PictureOf(Part(page, "gb_rank"), "icon_rank"), "mil_rank_1.png");
    // Below the highest rank the button carries the upgrade picture; the next test covers its
    // other picture.
    EXPECT_EQ(PictureOf(ValueRow(screen, 2), "btn_upgrade"), "btn_upgrade.png");
    // Slot 0 opens at rank 1, the others later: an empty slot 0 shows the medal's place.
    EXPECT_FALSE(Shown(EquipSlot(screen, 0), "btn_lock"));
    EXPECT_EQ(PictureOf(EquipSlot(screen, 0), "img_icon"), "bg_general_medal.png");
    EXPECT_TRUE(Shown(EquipSlot(screen, 1), "btn_lock"));
    EXPECT_FALSE(Shown(EquipSlot(screen, 1), "img_icon"));
    EXPECT_EQ(PictureOf(SkillCell(screen, 0), "img_skill"), "Skill_10.png");
    EXPECT_EQ(TextOf(SkillCell(screen, 0), "lbl_lv"), "LV 1");
}

TEST_F(GeneralInfoScreenTest, AtTheHighestRankTheButtonReadsInfoAndStillOpensTheRankScreen)
{
    // The highest rank is read from the settings, so the test still holds when ranks are added to
    // the data.
    CGeneral& general = Hire(kFootGeneral, Settings().GetMaxMilitaryRank(), 1);
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, &general);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(PictureOf(ValueRow(screen, 2), "btn_upgrade"), "btn_info_2.png");
    // Every slot is open at the highest rank; empty slots 1 and 2 offer to mount with the plus.
    for (int slot = 0; slot < CGeneral::EQUIPMENT_SLOTS; ++slot)
        EXPECT_TRUE(screen->IsEquipSlotUnlocked(slot)) << slot;
    // The same slot 1 is locked at rank 1 in the test before; here its button carries the plus.
    EXPECT_EQ(PictureOf(EquipSlot(screen, 1), "btn_mount_equip"), "btn_purchase.png");
    Part(ValueRow(screen, 2), "btn_upgrade")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene()->GetName(), "SceneUpgradeRank");
}

TEST_F(GeneralInfoScreenTest, ALockedSlotNeitherMountsNorOpensTheMountingScreen)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, &general);
    ASSERT_NE(screen, nullptr);
    // Slot 2 has to be locked at rank 1 for the click below to prove anything.
    ASSERT_FALSE(screen->IsEquipSlotUnlocked(2));
    Part(EquipSlot(screen, 2), "btn_mount_equip")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene(), screen);
    // The same kind of click on the open slot 0 does lead on, which shows that the first click was
    // stopped by the lock and not lost on its way.
    Part(EquipSlot(screen, 0), "btn_mount_equip")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMountEquip");
}

// The screen reads only the arguments it was given: a wrong or short set is logged and the screen
// closes instead of reading what is not there.
TEST_F(GeneralInfoScreenTest, ArgumentsThatDoNotFitTheModeCloseTheScreen)
{
    struct Case {
        const char* what = nullptr;
        int count = 0; // 0: nothing, 1: the mode alone, 2: the mode and an int instead of the general
        int mode = 0;
    };
    // The count decides how much of a case is passed. With count 1 and mode 3 the set is just 3;
    // with count 2 and mode 9 it is 9 and then 7, where 7 stands in the general's place as an int.
    const Case cases[] = {{"no arguments", 0, 0}, {"the mode alone", 1, 3}, {"a mode past 4", 2, 9},
                          {"an int for the general", 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVarSet args;
        if (c.count > 0)
            args.AddInt(c.mode);
        if (c.count > 1)
            args.AddInt(7);
        // Opens through the kernel rather than OpenMode, which would put a pointer in the set and
        // so could not produce these cases.
        m_kernel->OpenScene("SceneGeneralInfo", args);
        Frame();
        Frame();
        // Checked by name, since a page that has closed leaves no pointer worth keeping.
        EXPECT_EQ(m_kernel->FindScene("SceneGeneralInfo"), nullptr);
    }
    EXPECT_TRUE(m_logCapture.Reported("SceneGeneralInfo: mode 9 is none of the screen's; nothing is shown"));
    EXPECT_TRUE(m_logCapture.Reported("SceneGeneralInfo: mode 3 was opened without its general"));
}

// The general shop opens a princess's general with two arguments, the princess screen with three:
// without the princess he shows his own first title, with her the levels she adds.
TEST_F(GeneralInfoScreenTest, AShopOfferLedToByAPrincessReadsHerOnlyWhenGiven)
{
    const GeneralSetting& setting = *Setting(kLeaderTwoGeneral);
    // Guards the sample data: the general must be one a princess leads to, and she must add at
    // least one level. With nothing added, both halves of the test would expect the same level and
    // could not tell the two ways of opening apart.
    ASSERT_EQ(setting.leader, 2);
    const PrincessSetting& princess = *Settings().GetPrincessSetting(kPrincessToGeneral);
    ASSERT_GT(princess.addInitTitleLv, 0);

    CSceneGeneralInfo* shop = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(&setting));
    ASSERT_NE(shop, nullptr);
    // With two arguments the level is the setting's own, with nothing added for a princess.
    EXPECT_EQ(shop->GetShownGeneral()->GetNobilityRank()->level, setting.initTitleLv);
    m_kernel->CloseScene("SceneGeneralInfo");
    Frame();

    // Built by hand because OpenMode passes only a mode and a subject, and here the princess has
    // to follow as the third argument.
    CVarSet args;
    args.AddInt(CSceneGeneralInfo::MODE_SHOP);
    args.AddPointer(const_cast<GeneralSetting*>(&setting));
    args.AddPointer(const_cast<PrincessSetting*>(&princess));
    auto* led = OpenWith<CSceneGeneralInfo>("SceneGeneralInfo", args);
    ASSERT_NE(led, nullptr);
    // With her two added levels, a first title of 1 would show as 3.
    EXPECT_EQ(led->GetShownGeneral()->GetNobilityRank()->level, setting.initTitleLv + princess.addInitTitleLv);
}

TEST_F(GeneralInfoScreenTest, BuyingTheOfferSpendsItsMedalsOnceAndSavesTheNewGeneral)
{
    ASSERT_TRUE(m_corps.SetMedal(100));
    // The price is taken from the settings; at 60 medals the purchase leaves 100 - 60 = 40.
    const int price = Setting(kShopGeneral)->costMedals;
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(Setting(kShopGeneral)));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetPrice(), price);
    EXPECT_TRUE(ShownInForm(screen, "btn_buy"));
    Click("btn_buy");
    Frame();
    const CGeneral* bought = m_corps.GetGeneralBank()->GetGeneral(kShopGeneral);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(m_corps.GetMedal(), 100 - price);
    // The general remembers the medals spent on him. The dismissal test below sets this same
    // amount and gets its refund from it.
    EXPECT_EQ(bought->GetConsumeMedal(), price);
    // A completed purchase closes the page by itself; the test does not close it.
    EXPECT_EQ(m_kernel->FindScene("SceneGeneralInfo"), nullptr);
    // A second corps read from the save file shows that the purchase was written out and does not
    // live only in memory.
    auto restarted = CorpsFromSave();
    EXPECT_NE(restarted->GetGeneralBank()->GetGeneral(kShopGeneral), nullptr);
    EXPECT_EQ(restarted->GetMedal(), 100 - price);
}

TEST_F(GeneralInfoScreenTest, AnOfferThePlayerCannotPayForIsRefusedWithItsPriceInRed)
{
    struct Case {
        const char* what = nullptr;
        int general = 0;
        int medals = 0;
        int roses = 0;
        const char* shortLabel = nullptr;
    };
    // Each case lies one below its limit: 59 medals against a price of 60, and 29 roses against
    // 30. The rose case has 500 medals, so roses are the one thing it can lack.
    const Case cases[] = {{"medals short by one", kShopGeneral, 59, 0, "lbl_price"},
                          {"roses short by one", kRoseGeneral, 500, 29, "lbl_rose"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_corps.SetMedal(c.medals));
        if (c.roses > 0)
            m_corps.GetItemBank()->AddItem(ITEM_ROSE, c.roses);
        // AddItem adds to what the bank already holds, so the count is read back here and compared
        // after the refused purchase.
        const int roses = m_corps.GetItemBank()->GetItemCount(ITEM_ROSE);
        CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(Setting(c.general)));
        ASSERT_NE(screen, nullptr);
        // The button stays visible when the player cannot pay; it is disabled and dimmed, and the
        // label of what is short changes colour.
        CElement* buy = screen->GetForm()->FindChild("btn_buy");
        EXPECT_FALSE(buy->IsEnabled());
        EXPECT_FLOAT_EQ(buy->GetBrightness(), 0.7f);
        EXPECT_EQ(ColourOf(buy, c.shortLabel), 0xc00000ffu);
        // Even a click that reaches the screen buys nothing.
        screen->Buy();
        Frame();
        EXPECT_EQ(m_corps.GetGeneralBank()->GetGeneral(c.general), nullptr);
        EXPECT_EQ(m_corps.GetMedal(), c.medals);
        EXPECT_EQ(m_corps.GetItemBank()->GetItemCount(ITEM_ROSE), roses);
        m_kernel->CloseScene("SceneGeneralInfo");
        Frame();
    }
}

TEST_F(GeneralInfoScreenTest, ARoseOfferTakesItsRosesOnce)
{
    ASSERT_TRUE(m_corps.SetMedal(10));
    m_corps.GetItemBank()->AddItem(ITEM_ROSE, 45);
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(Setting(kRoseGeneral)));
    ASSERT_NE(screen, nullptr);
    // The rose offer is expected to show this image in the form; the medal tests do not look for
    // it.
    EXPECT_TRUE(ShownInForm(screen, "img_btn_general"));
    screen->Buy();
    Frame();
    EXPECT_NE(m_corps.GetGeneralBank()->GetGeneral(kRoseGeneral), nullptr);
    // With 45 roses and a price of 30, 15 are left. A price taken twice would need 60, more than
    // the player has. The 10 medals must stay, since this general costs none.
    EXPECT_EQ(m_corps.GetItemBank()->GetItemCount(ITEM_ROSE), 45 - Setting(kRoseGeneral)->costRose);
    EXPECT_EQ(m_corps.GetMedal(), 10);
}

TEST_F(GeneralInfoScreenTest, WithEverySeatTakenTheNoticeRisesOnceAndNothingIsBought)
{
    // 900 medals pay for the offer many times over, so the full bank is what stops the purchase.
    ASSERT_TRUE(m_corps.SetMedal(900));
    FillSeats();
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(Setting(kShopGeneral)));
    ASSERT_NE(screen, nullptr);
    CElement* notice = screen->GetForm()->FindChild("img_slot_full");
    screen->Buy();
    ASSERT_TRUE(notice->IsVisible());
    // A frame of zero length lets the screen update without moving the notice, so its starting
    // height can be read.
    Frame(0);
    const float startY = notice->GetY();
    Frame(0.25f);
    // A second click while it floats does not start it again.
    screen->Buy();
    // The y coordinate gets smaller as the notice rises. After a quarter of a second it has
    // covered a quarter of the rise per second; a notice started again by the second click would
    // be back at its start.
    EXPECT_FLOAT_EQ(notice->GetY(), startY - CSceneGeneralInfo::kNoticeRisePerSecond * 0.25f);
    EXPECT_EQ(m_corps.GetGeneralBank()->GetGeneral(kShopGeneral), nullptr);
    EXPECT_EQ(m_corps.GetMedal(), 900);
}

// The notice moves by the time that passed, not by the frames that drew it.
TEST_F(GeneralInfoScreenTest, TheSeatsNoticeFloatsAwayAtTheSamePaceAtAnyFrameRate)
{
    ASSERT_TRUE(m_corps.SetMedal(900));
    FillSeats();
    // The two rates cut the same half second into different steps: 15 frames of 1/30 s and 72
    // frames of 1/144 s. Movement counted in frames would give two different heights.
    for (const int framesPerSecond : {30, 144}) {
        SCOPED_TRACE(framesPerSecond);
        CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(Setting(kShopGeneral)));
        ASSERT_NE(screen, nullptr);
        CElement* notice = screen->GetForm()->FindChild("img_slot_full");
        screen->Buy();
        Frame(0);
        const float startY = notice->GetY();
        for (int frame = 0; frame < framesPerSecond / 2; ++frame)
            Frame(1.0f / float(framesPerSecond));
        // The tolerances leave room for the rounding that adds up over many small steps.
        EXPECT_NEAR(notice->GetY(), startY - CSceneGeneralInfo::kNoticeRisePerSecond / 2, 0.5f);
        EXPECT_NEAR(notice->GetAlpha(), 1 - CSceneGeneralInfo::kNoticeFadePerSecond / 2, 0.01f);
        // Two more seconds, 60 or 288 frames, bring the notice to its end, where it must be hidden
        // and not just transparent.
        for (int frame = 0; frame < framesPerSecond * 2; ++frame)
            Frame(1.0f / float(framesPerSecond));
        EXPECT_FALSE(notice->IsVisible());
        m_kernel->CloseScene("SceneGeneralInfo");
        Frame();
    }
}

TEST_F(GeneralInfoScreenTest, ADismissalConfirmedRefundsAndClosesOneRefusedKeepsTheGeneral)
{
    CGeneral& general = Hire(kShopGeneral, 2, 1);
    // Sets the spent medals by hand, because Hire does not go through a purchase.
    general.SetConsumeMedal(100);
    ASSERT_TRUE(m_corps.SetMedal(10));
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, &general);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShownInForm(screen, "btn_fire"));

    Click("btn_fire");
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
    // The box publishes its id in the kernel, and the dismissal is recognised by kDismissBoxId.
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), CSceneGeneralInfo::kDismissBoxId);
    Click("btn_cancel");
    // The answer needs frames to take effect: the box has to go and the page has to be on top
    // again before the state is checked.
    Frame();
    Frame();
    EXPECT_NE(m_corps.GetGeneralBank()->GetGeneral(kShopGeneral), nullptr);
    EXPECT_EQ(m_kernel->GetTopScene(), screen);
    EXPECT_EQ(m_corps.GetMedal(), 10);

    // The second round starts from the same page, so a refusal must leave it able to ask again.
    Click("btn_fire");
    Frame();
    Click("btn_confirm");
    Frame();
    Frame();
    EXPECT_EQ(m_corps.GetGeneralBank()->GetGeneral(kShopGeneral), nullptr);
    // The refund is 80 of the 100 medals spent, four fifths, on top of the 10 already held.
    EXPECT_EQ(m_corps.GetMedal(), 10 + 80);
    EXPECT_EQ(m_kernel->FindScene("SceneGeneralInfo"), nullptr);
    EXPECT_EQ(CorpsFromSave()->GetGeneralBank()->GetGeneral(kShopGeneral), nullptr);
}

TEST_F(GeneralInfoScreenTest, AGeneralTheStoreGaveCannotBeDismissed)
{
    // Unlocked straight from the bank, without Hire, so he keeps the rank and nobility the bank
    // gives him.
    CGeneral* general = m_corps.GetGeneralBank()->UnlockGeneral(kStoreGeneral);
    ASSERT_NE(general, nullptr);
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, general);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(ShownInForm(screen, "btn_fire"));
    // Calls the dismissal directly, past the hidden button: the method must refuse by itself.
    screen->Dismiss();
    EXPECT_NE(m_corps.GetGeneralBank()->GetGeneral(kStoreGeneral), nullptr);
}

TEST_F(GeneralInfoScreenTest, AStoreGeneralsOfferLeadsToTheShopInsteadOfBuying)
{
    // The first pair spells out its type so that the element type of the list can be deduced; the
    // bare braces of the second then convert to it.
    for (const auto& [general, toShop] : {std::pair<int, bool>{kStoreGeneral, true}, {kShopGeneral, false}}) {
        CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(Setting(general)));
        ASSERT_NE(screen, nullptr);
        // The two buttons exclude each other: an offer shows either the way to the store or the
        // purchase button.
        EXPECT_EQ(ShownInForm(screen, "btn_enter_purchase"), toShop) << general;
        EXPECT_EQ(ShownInForm(screen, "btn_buy"), !toShop) << general;
        if (toShop) {
            Click("btn_enter_purchase");
            Frame();
            EXPECT_NE(m_kernel->FindScene("ScenePurchase"), nullptr);
            m_kernel->CloseScene("ScenePurchase");
            Frame();
        }
        m_kernel->CloseScene("SceneGeneralInfo");
        Frame();
    }
}

// A general may have more skills than the row's five tip places: the sixth has a place of its own.
TEST_F(GeneralInfoScreenTest, ASixthSkillShowsItsTipPastTheFifth)
{
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    for (int id : {101, 1201, 1401, 2501})
        general.AddSkill(id, -1);
    ASSERT_EQ(general.GetSkillCount(), CGeneral::MAX_SKILLS);
    // The settings row is shared by the whole kernel, so the test changes it in place and keeps a
    // copy of its skills to put back.
    auto& setting = const_cast<GeneralSetting&>(*general.GetSetting());
    const std::vector<const SkillSetting*> before = setting.skills;
    setting.skills = {general.GetSkillByIndex(0, false), general.GetSkillByIndex(1, false),
                      general.GetSkillByIndex(2, false), general.GetSkillByIndex(3, false),
                      general.GetSkillByIndex(4, false), Settings().GetSkillSetting(2601)};
    // This general lives on the test's stack and not in the bank. Init builds his skills from the
    // altered row, which is how he comes to have six.
    CGeneral six(*m_context);
    // The result is kept and asserted only after the row is restored, because an ASSERT here would
    // leave the test with the altered skills still in the settings.
    const bool made = six.Init(kFootGeneral, 1, 1);
    setting.skills = before;
    ASSERT_TRUE(made);
    ASSERT_EQ(six.GetSkillCount(), 6);
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_VIEW, &six);
    ASSERT_NE(screen, nullptr);
    // Cells count from 0, so index 5 is the sixth skill.
    CElement* sixth = SkillCell(screen, 5);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(PictureOf(sixth, "img_skill"), "Skill_26.png");
    Part(sixth, "btn_skill_tips")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    CElement* tip = Part(Page(screen), "img_skill_tips");
    EXPECT_GT(tip->GetX(), 690);
    EXPECT_EQ(Part(tip, "lbl_skill_name")->GetText(), m_kernel->GetText("skill_26"));
}

// The walk from the bank's general: his page, the rank screen, one rank up and back, the page
// showing the new rank, then back out.
TEST_F(GeneralInfoScreenTest, FromTheGeneralsPageUpARankAndBack)
{
    // A scene at the bottom gives the last step back somewhere to land, and the final check sees
    // that it alone is left.
    OpenAll({"TestMenu"});
    CGeneral& general = Hire(kFootGeneral, 1, 1);
    ASSERT_TRUE(m_corps.SetMedal(100));
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, &general);
    ASSERT_NE(screen, nullptr);
    Part(ValueRow(screen, 2), "btn_upgrade")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneUpgradeRank");
    Click("btn_upgrade");
    // Checked without a frame in between: the rank goes from 1 to 2 within the click itself.
    EXPECT_EQ(general.GetMilitaryRank()->level, 2);
    Click("btn_back");
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene(), screen);
    // The page was not opened again, so it must have refreshed its picture when the rank screen
    // closed.
    EXPECT_EQ(PictureOf(Part(Page(screen), "gb_rank"), "icon_rank"), "mil_rank_2.png");
    Click("btn_back");
    Frame();
    EXPECT_THAT(OpenNames(), testing::ElementsAre("TestMenu"));
}

// Paging goes through the bank's generals in the bank's order, sliding the pages; the bank's
// first and last generals have no page before and after them.
TEST_F(GeneralInfoScreenTest, PagingThroughTheBankSlidesToTheNeighbours)
{
    // The bank itself is another screen; a stand-in holds its place below the page.
    auto* scenes = dynamic_cast<CSceneManager*>(m_kernel->GetSystem("SceneManager"));
    ASSERT_NE(scenes, nullptr);
    // Paging depends on a scene of this name being open below the page. The factory runs when the
    // scene is opened, and it captures the fixture to reach its log.
    scenes->RegisterScene("SceneGeneralBank",
                          [this] { return std::make_unique<CRecordingScreen>("SceneGeneralBank", "frm_test_popup", m_log); });
    OpenAll({"SceneGeneralBank"});
    for (int id : {kFootGeneral, kShopGeneral, kLeaderTwoGeneral})
        Hire(id, 1, 1);
    std::vector<CGeneral*> order;
    // The expected neighbours come from the bank's own sorting, which need not be the order of
    // hiring.
    m_corps.GetGeneralBank()->GetSortedGenerals(order);
    ASSERT_EQ(order.size(), 3u);

    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, order[0]);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(ShownInForm(screen, "btn_prev1"));
    EXPECT_TRUE(ShownInForm(screen, "btn_next1"));

    Click("btn_next1");
    // The shown general changes at once within the click; the slide that follows is only the
    // picture catching up.
    EXPECT_EQ(screen->GetShownGeneral(), order[1]);
    CGUIActionManager* actions = m_kernel->GetActionManager();
    EXPECT_TRUE(actions->IsTargetActive(Page(screen)));
    Frame();
    // The second page template takes part in the slide: it is visible while the pages move and
    // must be hidden again once they have come to rest.
    EXPECT_TRUE(Part(screen->GetForm(), "tpl_general_info_tmp")->IsVisible());
    // A click while the pages slide is ignored.
    screen->ShowNeighbour(true);
    EXPECT_EQ(screen->GetShownGeneral(), order[1]);
    // Thirty frames let the slide finish. Until then paging is refused, so the next step would
    // otherwise be lost.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_FALSE(Part(screen->GetForm(), "tpl_general_info_tmp")->IsVisible());
    EXPECT_TRUE(ShownInForm(screen, "btn_prev1"));

    screen->ShowNeighbour(true);
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(screen->GetShownGeneral(), order[2]);
    EXPECT_FALSE(ShownInForm(screen, "btn_next1"));
    // From the last general the way back must work too, and lead to the middle one.
    Click("btn_prev1");
    EXPECT_EQ(screen->GetShownGeneral(), order[1]);
}

TEST_F(GeneralInfoScreenTest, TheShopsOffersPageInTheOrderOfItsTabAndEachCarriesItsOwnPrice)
{
    ASSERT_TRUE(m_corps.SetMedal(1000));
    // First the same offer without a shop open, where there is no list to take neighbours from.
    auto* lone = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(Setting(kShopGeneral)));
    ASSERT_NE(lone, nullptr);
    EXPECT_FALSE(ShownInForm(lone, "btn_next1")) << "no shop below: nothing to page through";
    m_kernel->CloseSceneInstance(lone);
    Frame();

    auto* shop = OpenWith<CSceneGeneralShop>("SceneGeneralShop", CVarSet());
    ASSERT_NE(shop, nullptr);
    // Taken from the open shop itself, so the expected order is the one of the tab the player
    // sees.
    const std::vector<const GeneralSetting*> offers = shop->GetSortedGenerals();
    ASSERT_GE(offers.size(), 2u) << "the first tab of the sample data offers several generals";
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_SHOP, const_cast<GeneralSetting*>(offers[0]));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(ShownInForm(screen, "btn_prev1"));
    // Starts at 1 because the page already shows offer 0. Each turn pages once, waits for the
    // slide and compares the general and his starting rank with the shop's list, so nothing may
    // carry over from the page before.
    for (size_t index = 1; index < offers.size(); ++index) {
        ASSERT_TRUE(ShownInForm(screen, "btn_next1")) << index;
        Click("btn_next1");
        for (int frame = 0; frame < 30; ++frame)
            Frame();
        ASSERT_EQ(screen->GetShownGeneral()->GetSetting(), offers[index]) << index;
        EXPECT_EQ(screen->GetShownGeneral()->GetMilitaryRank()->level, offers[index]->initMilitary) << index;
        EXPECT_TRUE(ShownInForm(screen, "btn_prev1")) << index;
    }
    EXPECT_FALSE(ShownInForm(screen, "btn_next1")) << "the tab's last offer";

    Click("btn_prev1");
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    // One step back from the last offer: with three offers this is index 1. The check for at least
    // two offers above keeps the subtraction from going below zero.
    const GeneralSetting& paged = *offers[offers.size() - 2];
    ASSERT_EQ(screen->GetShownGeneral()->GetSetting(), &paged);
    // The page was opened on another offer or has moved since, so a price kept from opening or
    // from the last page would show up here and in the medals below.
    EXPECT_EQ(screen->GetPrice(), paged.costMedals) << "the price follows the page";
    ASSERT_TRUE(ShownInForm(screen, "btn_buy"));
    Click("btn_buy");
    Frame();
    EXPECT_NE(m_corps.GetGeneralBank()->GetGeneral(paged.id), nullptr) << "the paged-to offer is the one bought";
    EXPECT_EQ(m_corps.GetMedal(), 1000 - paged.costMedals);
}

TEST_F(GeneralInfoScreenTest, WithoutTheBankBelowThereIsNoPaging)
{
    // A second general is in the bank, so it is the absent bank screen that rules out paging and
    // not the lack of a neighbour.
    Hire(kFootGeneral, 1, 1);
    CGeneral& second = Hire(kShopGeneral, 1, 1);
    CSceneGeneralInfo* screen = OpenMode(CSceneGeneralInfo::MODE_MANAGE, &second);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(ShownInForm(screen, "btn_prev1"));
    EXPECT_FALSE(ShownInForm(screen, "btn_next1"));
    // Calls the paging directly, past the hidden buttons; false asks for the previous general, and
    // the shown one must stay.
    screen->ShowNeighbour(false);
    EXPECT_EQ(screen->GetShownGeneral(), &second);
}

} // namespace general_info
