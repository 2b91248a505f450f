// The coupon screen against the game's own server, and the checks on what a coupon gives.
#include "framework/battle/objects/General.h"
#include "framework/online/net/NetworkSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/online/CouponGrant.h"
#include "framework/scenes/online/SceneKey.h"
#include "gui/controls/EditBox.h"
#include "tests/framework/scenes/online/OnlineMachine.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These ids are written a second time in the GIFT line of kCoupons, so a change here needs the
// same change there. The item part packs id and count into one number: 601 * 1000 + 2 = 601002.
constexpr int kGiftGeneral = 4;
constexpr int kGiftItem = 601;
// GIFT: general 4, 30 medals, 700 gold and two of item 601, once per device.
constexpr char kCoupons[] = "GIFT,device,4,30,0,700,601002,0\nGOLD,device,0,0,0,250,0,0\n";

// Start must run first in every test, since m_machine is null until then. The members are
// destroyed in reverse order: the machine goes before the documents folder it works in and the
// server it talks to.
class CouponScreen : public testing::Test {
protected:
    // The options go to the server's start, which is how a test asks for a faulty or late answer.
    // The server is started before the machine is built, because the machine's setup takes its
    // address and certificate file from it.
    void Start(const std::vector<std::string>& options = {})
    {
        ASSERT_TRUE(m_server.Start(options)) << m_server.Log();
        m_machine = std::make_unique<COnlineMachine>(m_documents.Path(), COnlineMachine::For(m_server));
        m_machine->Open("SceneMain");
    }

    // Opens the screen, types the code and applies it.
    void Redeem(const std::string& code)
    {
        m_machine->Open("SceneKey");
        auto* edit = dynamic_cast<CEditBox*>(m_machine->Control("edit_key"));
        ASSERT_NE(edit, nullptr);
        edit->SetText(code);
        m_machine->Click("btn_apply");
    }

    // Frames until the request has ended and its answer has been handled.
    void UntilAnswered()
    {
        // FramesUntil tests the condition before its first frame, so this returns at once when
        // nothing is being sent. It therefore has to follow Redeem, whose click has already run a
        // frame.
        ASSERT_TRUE(m_machine->FramesUntil([&] { return !m_machine->Network().IsSending(); }));
        m_machine->Frame();
    }

    int Items() { return Corps().GetItemBank()->GetItemCount(kGiftItem); }
    CCorps& Corps() { return m_machine->Corps(); }

    CServerProcess m_server{kCoupons};
    TempDirectory m_documents;
    std::unique_ptr<COnlineMachine> m_machine;
};

// Gold and medals are compared with their values before the code, since a corps need not start at
// zero. The item count is compared outright, which relies on a new corps holding none of item 601.
TEST_F(CouponScreen, AnAcceptedCodeGivesEverythingItGrantsAndClosesTheScreen)
{
    Start();
    const int gold = Corps().GetGold();
    const int medals = Corps().GetMedal();
    Redeem("GIFT");
    UntilAnswered();
    EXPECT_EQ(m_machine->Kernel().FindScene("SceneKey"), nullptr);
    EXPECT_EQ(Corps().GetGold(), gold + 700);
    EXPECT_EQ(Corps().GetMedal(), medals + 30);
    EXPECT_EQ(Items(), 2);
    EXPECT_NE(Corps().GetGeneralBank()->GetGeneral(kGiftGeneral), nullptr);
    // General 4 is new to this corps, so the hint about him is what lies on top once the coupon
    // screen has gone.
    EXPECT_EQ(m_machine->TopName(), "SceneHintNewHead");
    EXPECT_EQ(m_machine->MessageShown(), "") << "success shows no box";
}

// GOLD is redeemed once with success before the loop, so its second use by the same device is the
// refused one.
TEST_F(CouponScreen, AUsedOrUnknownCodeIsToldAndTheScreenStays)
{
    Start();
    Redeem("GOLD");
    UntilAnswered();
    // Read after the first GOLD has paid its 250, so the comparison at the end shows that neither
    // refusal gave anything.
    const int gold = Corps().GetGold();

    struct Case {
        const char* code = nullptr;
        const char* text = nullptr;
    };
    for (const Case& test : {Case{"GOLD", "exchange_error_6"}, Case{"NOSUCH", "exchange_error_5"}}) {
        Redeem(test.code);
        UntilAnswered();
        EXPECT_EQ(m_machine->MessageShown(), COnlineMachine::Localised(test.text)) << test.code;
        m_machine->Confirm();
        EXPECT_EQ(m_machine->TopName(), "SceneKey") << test.code;
        // Click reaches only the top screen, so the message box has to be confirmed before this
        // button can be found. Closing here lets the next Redeem begin with a newly opened screen.
        m_machine->Click("inner_winbtn_close");
    }
    EXPECT_EQ(Corps().GetGold(), gold);
}

// The error status brings up the retry screen, and cancelling there gives the request up. The
// player must then see the general failure text, and the gold must stay as it was.
TEST_F(CouponScreen, ARequestGivenUpIsToldAsAFailureNotASuccess)
{
    Start({"--test-fault", "Coupon:status=500x1"});
    const int gold = Corps().GetGold();
    Redeem("GOLD");
    ASSERT_TRUE(m_machine->FramesUntil([&] { return m_machine->TopName() == "SceneRetryConn"; }));
    m_machine->Click("btn_cancel");
    ASSERT_TRUE(m_machine->FramesUntil([&] { return !m_machine->MessageShown().empty(); }));
    EXPECT_EQ(m_machine->MessageShown(), COnlineMachine::Localised("exchange_error_other"));
    EXPECT_EQ(Corps().GetGold(), gold);
}

// Game time and real time are separate here: one frame moves the game past its wait at once, while
// the server really holds its answer back for 2500 ms. The notice is therefore up well before the
// answer comes, and the late answer must still pay out and close both the notice and the screen.
TEST_F(CouponScreen, AnAcceptedCodeAnsweredAfterTheWaitIsStillGiven)
{
    Start({"--test-fault", "Coupon:delay=2500"});
    const int gold = Corps().GetGold();
    Redeem("GOLD");
    // Four seconds of the game's time pass before the answer.
    m_machine->Frame(CSceneKey::kWaitSeconds);
    EXPECT_EQ(m_machine->MessageShown(), COnlineMachine::Localised("connectingfail"));
    UntilAnswered();
    EXPECT_EQ(Corps().GetGold(), gold + 250) << "the server has spent the code";
    EXPECT_EQ(m_machine->Kernel().FindScene("SceneKey"), nullptr);
    EXPECT_EQ(m_machine->Kernel().FindScene("SceneMessageBox"), nullptr);
}

TEST_F(CouponScreen, AnAcceptedCodeAnsweredAfterThePlayerLeftIsStillGiven)
{
    // The delay is longer than in the test before, because two screens have to be closed in real
    // time while the request is still out.
    Start({"--test-fault", "Coupon:delay=5000"});
    const int gold = Corps().GetGold();
    Redeem("GOLD");
    m_machine->Frame(CSceneKey::kWaitSeconds);
    // Clicks are held back while the request is out, the back key is not: the player leaves the
    // notice and then the screen.
    for (const char* screen : {"SceneMessageBox", "SceneKey"}) {
        // Larger steps keep this short in real time. A second of game time takes 60 frames here,
        // but 1000 at the default step, and each frame is followed by a sleep of at least 2 ms.
        ASSERT_TRUE(m_machine->FramesUntil([&] { return m_machine->TopName() == screen; }, 1.0f / 60));
        m_machine->Kernel().GetTopScene()->OnBack(&m_machine->Kernel());
        m_machine->Frame();
    }
    ASSERT_EQ(m_machine->Kernel().FindScene("SceneKey"), nullptr);
    // If the answer had already come, the test would show nothing about a player who left before
    // it.
    ASSERT_TRUE(m_machine->Network().IsSending());
    UntilAnswered();
    EXPECT_EQ(Corps().GetGold(), gold + 250) << "the server has spent the code";
}

// No text is set in the edit box, so the click applies an empty code.
TEST_F(CouponScreen, AnEmptyCodeClosesTheScreenWithoutARequestAndACodeIsAtMostEightCharacters)
{
    Start();
    m_machine->Open("SceneKey");
    auto* edit = dynamic_cast<CEditBox*>(m_machine->Control("edit_key"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMaxLength(), 8);
    m_machine->Click("btn_apply");
    m_machine->Frame();
    EXPECT_EQ(m_machine->Kernel().FindScene("SceneKey"), nullptr);
    EXPECT_FALSE(m_machine->Network().IsSending());
}

// What the server grants is checked part by part; the parts the game accepts are given.
TEST(CouponGrant, EachPartIsCheckedAndTheGoodPartsAreGiven)
{
    struct Case {
        const char* what = nullptr;
        // Filled in the order medals, general, gold, item code, which is not the order of a
        // kCoupons line. {7, 4, 40, 601002} is 7 medals, general 4, 40 gold and two of item 601.
        CouponGrant grant;
        // From here on the fields are what is expected: the gains in gold, medals and items, the
        // general that GiveCouponGrant returns (0 for none), and whether a refusal is logged.
        int gold = 0;
        int medals = 0;
        int items = 0;
        int general = 0;
        bool refused = false;
    };
    // Where a bad part stands beside a good one, the good one must still arrive: -5 medals with 40
    // gold gives 40 gold and leaves the medals alone. The negative item code has the digits of a
    // valid one, so dropping its sign would wrongly give two items.
    const Case cases[] = {
        {"everything", {7, kGiftGeneral, 40, kGiftItem * 1000 + 2}, 40, 7, 2, kGiftGeneral, false},
        {"negative medals", {-5, 0, 40, 0}, 40, 0, 0, 0, true},
        {"negative gold", {5, 0, -40, 0}, 0, 5, 0, 0, true},
        {"an unknown item", {0, 0, 0, 999 * 1000 + 3}, 0, 0, 0, 0, true},
        {"an item code below 0", {0, 0, 0, -(kGiftItem * 1000 + 2)}, 0, 0, 0, 0, true},
        {"an unknown general", {0, 98765, 10, 0}, 10, 0, 0, 0, true},
    };
    for (const Case& test : cases) {
        // A new folder and machine for each case keep gains from adding up. Both end with the loop
        // body, so two machines never exist at once.
        TempDirectory documents;
        COnlineMachine machine(documents.Path(), COnlineMachine::Setup{});
        CCorps& corps = machine.Corps();
        const int gold = corps.GetGold();
        const int medals = corps.GetMedal();
        EXPECT_EQ(GiveCouponGrant(machine.Kernel(), test.grant), test.general) << test.what;
        EXPECT_EQ(corps.GetGold(), gold + test.gold) << test.what;
        EXPECT_EQ(corps.GetMedal(), medals + test.medals) << test.what;
        EXPECT_EQ(corps.GetItemBank()->GetItemCount(kGiftItem), test.items) << test.what;
        // An equality, so a grant that is good throughout must also log no refusal.
        EXPECT_EQ(machine.log.Reported("coupon:"), test.refused) << test.what;
    }
}

// The general is unlocked beforehand, so the grant meets one already held. The result must be 0
// although the grant names him, and the unchanged count shows that no second copy was added, while
// the 90 gold still arrives.
TEST(CouponGrant, AGeneralAlreadyHeldIsNotGivenAgainButTheRestIs)
{
    TempDirectory documents;
    COnlineMachine machine(documents.Path(), COnlineMachine::Setup{});
    CCorps& corps = machine.Corps();
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(kGiftGeneral), nullptr);
    const int generals = corps.GetGeneralBank()->GetGeneralCount();
    const int gold = corps.GetGold();
    EXPECT_EQ(GiveCouponGrant(machine.Kernel(), {0, kGiftGeneral, 90, 0}), 0) << "no hint for him";
    EXPECT_EQ(corps.GetGeneralBank()->GetGeneralCount(), generals);
    EXPECT_EQ(corps.GetGold(), gold + 90);
}

} // namespace
