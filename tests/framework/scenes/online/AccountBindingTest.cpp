// The user system's account binding, the reply receiver "SceneData" and the account warning, on
// the game's own kernel with the network standing in: the test answers what was sent.
#include "framework/game/UserSystem.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/RecordFile.h"
#include "gui/elements/Element.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/online/AccountGameKernel.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace Protocol = Varnel::Protobuf;
using testing::ElementsAre;

// The identity each test machine starts with. A reply naming it means the account belongs here;
// one naming kOtherDevice below stands for an account of another device.
constexpr const char* kThisDevice = "7B1C2D3E-0000-4000-8000-00000000AAAA";
constexpr const char* kOtherDevice = "7B1C2D3E-0000-4000-8000-00000000BBBB";
constexpr const char* kAccount = "L:0001";

// An empty string leaves its field unset, which is how a reply that names no device or no open id
// is made.
std::string BindReply(int code, const std::string& masterUuid, const std::string& openId)
{
    Protocol::BindAccountRtArgs reply;
    reply.set_code(static_cast<Protocol::ResultCode>(code));
    if (!masterUuid.empty())
        reply.set_masteruuid(masterUuid);
    if (!openId.empty())
        reply.set_masteropenid(openId);
    return reply.SerializeAsString();
}

// A failed parse is reported with EXPECT because gtest's ASSERT needs a function that returns
// void.
std::string RelatedAccountOf(const RecordingNetwork::Sent& sent)
{
    Protocol::BindAccountArgs args;
    EXPECT_TRUE(args.ParseFromArray(sent.body.data(), static_cast<int>(sent.body.size())));
    return args.relatedaccount();
}

// The placeholder makes a comparison fail with a readable text when no warning is open.
std::string WarningText(AccountMachine& machine)
{
    const CElement* info = AccountMachine::Control(machine.Kernel().FindScene("SceneAccountWarning"), "lbl_info");
    return info ? info->GetText() : std::string("(no warning)");
}

// The machine on its main menu, with a binding for the account sent and answered by the reply.
void BindAnswered(AccountMachine& machine, const std::string& reply)
{
    machine.Open("SceneMain");
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(machine.Users().OnGameCenterAccount(kAccount, "Ann"));
    ASSERT_EQ(machine.Network()->sent.size(), 1u);
    const RecordingNetwork::Sent& sent = machine.Network()->sent[0];
    EXPECT_EQ(sent.commandId, Protocol::BindAccount);
    EXPECT_EQ(RelatedAccountOf(sent), kAccount);
    EXPECT_TRUE(sent.silent);
    EXPECT_EQ(sent.receiver, nullptr) << "the reply goes to SceneData";
    // The null receiver matches the request's, so the reply takes the route through "SceneData".
    machine.Answer(reply, nullptr, Protocol::BindAccount);
}

// The reply's code and device decide together. OK binds for this device, leaves the account
// waiting for another one, and is dropped when no device is named. AlreadyBind binds here even
// with another device named. RequestFailed and ArgumentsError end the binding although they name
// this device.
TEST(AccountBindingTest, EachBindingAnswerBindsWaitsForTheWarningOrEndsTheBinding)
{
    const struct {
        const char* what = nullptr;
        std::string reply;
        // An empty boundId means that the headquarters must stay unbound.
        const char* boundId = nullptr;
        const char* openId = nullptr;
        bool stillPending = false;
        // The warning's text key, when one opens.
        const char* warning = nullptr;
    } cases[] = {
        {"bound to this device", BindReply(Protocol::OK, kThisDevice, "open-1"), kAccount, "open-1", false, nullptr},
        {"bound here before", BindReply(Protocol::AlreadyBind, kOtherDevice, "open-1"), kAccount, "open-1", false,
         nullptr},
        {"bound without a device named", BindReply(Protocol::OK, "", "open-1"), "", "", false, nullptr},
        {"bound to another device", BindReply(Protocol::OK, kOtherDevice, "open-2"), "", "", true,
         "gamecenter_warning_desc"},
        {"no account", BindReply(Protocol::NoAccount, kOtherDevice, "open-2"), "", "", true, "gamecenter_warning_1"},
        {"given up", BindReply(Protocol::RequestFailed, kThisDevice, "open-1"), "", "", false, nullptr},
        {"refused", BindReply(Protocol::ArgumentsError, kThisDevice, "open-1"), "", "", false, nullptr},
        {"unreadable", "\xff\xff\xff", "", "", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the machine, so it captures from the machine's construction to its
        // destruction.
        LogCapture logs;
        AccountMachine machine(kThisDevice);
        BindAnswered(machine, c.reply);
        // The message has to appear in that one case and in none of the others.
        EXPECT_EQ(logs.Reported("without naming its device"), std::string(c.what) == "bound without a device named");
        EXPECT_EQ(machine.Headquarters().GetAccount().userId, c.boundId);
        EXPECT_EQ(machine.Headquarters().GetAccount().openId, c.openId);
        // Only the two cases with a warning keep the account waiting, because the player's choice
        // still needs it.
        EXPECT_EQ(machine.Users().GetPendingAccountId(), c.stillPending ? kAccount : "");
        // The machine's log must hold "bound" once for a binding and not at all without one.
        EXPECT_EQ(std::ranges::count(machine.log, "bound"), *c.boundId ? 1 : 0);
        // The warning is opened by a later frame, not by the reply itself, so frames run before it
        // is looked for.
        machine.Frames(2, 1000);
        if (c.warning)
            EXPECT_EQ(WarningText(machine), machine.Kernel().GetText(c.warning));
        else
            EXPECT_EQ(machine.Kernel().FindScene("SceneAccountWarning"), nullptr);
        EXPECT_EQ(machine.device, kThisDevice) << "only the player's choice changes the identity";
    }
}

// The reply names no account: one that finds its account no longer waiting changes nothing.
TEST(AccountBindingTest, AnAnswerForAnAccountNoLongerWaitingIsIgnored)
{
    LogCapture logs;
    AccountMachine machine(kThisDevice);
    machine.Open("SceneMain");
    ASSERT_TRUE(machine.Users().OnGameCenterAccount(kAccount, "Ann"));
    // The request is already out, so clearing the account leaves its reply with nothing to bind.
    machine.Users().ClearPendingAccount();
    machine.Answer(BindReply(Protocol::OK, kThisDevice, "open-1"), nullptr, Protocol::BindAccount);
    EXPECT_EQ(machine.Headquarters().GetAccount().openId, "");
    EXPECT_TRUE(logs.Reported("no longer waiting"));

    ASSERT_TRUE(machine.Users().OnGameCenterAccount("L:0002", "Bea"));
    // The reply carries no account id: "L:0002" in the next check comes from the account that was
    // waiting.
    machine.Answer(BindReply(Protocol::OK, kThisDevice, "open-2"), nullptr, Protocol::BindAccount);
    ASSERT_EQ(machine.Headquarters().GetAccount().userId, "L:0002");
    // The first answer used up the waiting account, so "open-9" finds none and "open-2" stays.
    machine.Answer(BindReply(Protocol::OK, kThisDevice, "open-9"), nullptr, Protocol::BindAccount);
    EXPECT_EQ(machine.Headquarters().GetAccount().userId, "L:0002") << "a second answer to one request";
    EXPECT_EQ(machine.Headquarters().GetAccount().openId, "open-2");
    EXPECT_EQ(machine.Users().GetPendingAccountId(), "");
}

// A binding goes out when the save is accepted, an account is reported and it differs from the
// bound one. The first case would otherwise be a first binding; "CheckPassed" 0 alone holds it
// back.
TEST(AccountBindingTest, AGameCentreReportSendsABindingOnlyWhenOneIsDue)
{
    const struct {
        const char* what = nullptr;
        int checkPassed = 0;
        const char* boundId = nullptr;
        const char* reported = nullptr;
        bool sent = false;
    } cases[] = {
        {"the save not accepted yet", 0, "", kAccount, false},
        {"the account already bound", 1, kAccount, kAccount, false},
        {"no account", 1, "", "", false},
        {"another account than the bound one", 1, "L:0002", kAccount, true},
        {"the first binding", 1, "", kAccount, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccountMachine machine(kThisDevice);
        // Only the user id is filled in, as the report is compared with that.
        machine.Headquarters().SetAccount({c.boundId, "", ""});
        machine.Kernel().SetInt("CheckPassed", c.checkPassed);
        EXPECT_EQ(machine.Users().OnGameCenterAccount(c.reported, "Ann"), c.sent);
        EXPECT_EQ(machine.Network()->sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The first request is still unanswered, so even a different account is refused and
            // the count stays at one.
            EXPECT_FALSE(machine.Users().OnGameCenterAccount("L:0003", "Cy")) << "one binding at a time";
            EXPECT_EQ(machine.Network()->sent.size(), 1u);
        }
    }
}

// Another device's save bound to an account waits ("CheckPassed" 0) for that account's sign-in.
TEST(AccountBindingTest, AForeignSaveIsAcceptedOnlyForItsOwnAccount)
{
    // The whole id has to match: "L:000" is the start of "L:0001" and is refused. Two empty ids
    // are equal but are no match either, so a save without an account cannot be taken over by
    // someone not signed in.
    const struct {
        const char* what = nullptr;
        const char* savedAccount = nullptr;
        int checkPassed = 0;
        const char* signedIn = nullptr;
        bool accepted = false;
    } cases[] = {
        {"its account", kAccount, 0, kAccount, true},
        {"already accepted", kAccount, 1, kAccount, false},
        {"another account", kAccount, 0, "L:0002", false},
        {"an account that starts like it", kAccount, 0, "L:000", false},
        {"no account signed in", kAccount, 0, "", false},
        {"no account on either side", "", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccountMachine machine(kThisDevice);
        // The save names the other device and its account, so loading it reports LOAD_OTHER_DEVICE
        // rather than an ordinary load.
        Game::ProtoBuf::HeadquarterArgs save;
        save.set_deviceid(kOtherDevice);
        save.set_userid(c.savedAccount);
        save.mutable_corps()->set_money(4321);
        ASSERT_TRUE(RecordFile::Write(machine.documents.File(CEntityHeadquarters::SAVE_FILE), save));
        machine.Kernel().SetInt("CheckPassed", 0);
        ASSERT_EQ(machine.Headquarters().LoadFile(CEntityHeadquarters::SAVE_FILE),
                  CEntityHeadquarters::LOAD_OTHER_DEVICE);
        // Set again after loading, so that VerifyAccount starts from the case's value whatever the
        // load left there.
        machine.Kernel().SetInt("CheckPassed", c.checkPassed);

        EXPECT_EQ(machine.Users().VerifyAccount(c.signedIn, "Ann"), c.accepted);
        // A refusal leaves the flag as it was: 1 for the save already accepted, 0 for the others.
        EXPECT_EQ(machine.Kernel().QueryInt("CheckPassed"), c.accepted ? 1 : c.checkPassed);
        EXPECT_EQ(machine.device, c.accepted ? kOtherDevice : kThisDevice)
            << "an accepted save brings the identity it was written under";
        // The name is stored only with an acceptance; a save accepted earlier does not get it from
        // this call.
        EXPECT_EQ(machine.Headquarters().GetAccount().userName, c.accepted ? "Ann" : "");
    }
}

// Each obstacle is tried alone, first another screen and then a request under way. The account
// keeps waiting through both, and the warning opens once they are gone.
TEST(AccountBindingTest, TheWarningWaitsForTheMainMenuWithNothingUnderWay)
{
    AccountMachine machine(kThisDevice);
    BindAnswered(machine, BindReply(Protocol::NoAccount, "", ""));
    machine.Open("TestOther");
    machine.Frames(3, 1000);
    EXPECT_EQ(machine.Kernel().FindScene("SceneAccountWarning"), nullptr) << "another screen on top";
    // Closed before the network is marked as sending, so that the next check rests on the request
    // alone.
    machine.Kernel().CloseScene("TestOther");
    machine.Network()->sending = true;
    machine.Frames(3, 1000);
    EXPECT_EQ(machine.Kernel().FindScene("SceneAccountWarning"), nullptr) << "a request under way";
    machine.Network()->sending = false;
    machine.Frames(2, 1000);
    // The names run from the bottom screen to the top one: the warning lies over the main menu.
    ASSERT_THAT(machine.OpenNames(), ElementsAre("SceneMain", "SceneAccountWarning"));
    EXPECT_EQ(WarningText(machine), machine.Kernel().GetText("gamecenter_warning_1"));

    // Cancelling forgets the waiting account, so the warning stays away although the main menu is
    // on top again and nothing is being sent.
    machine.Click("btn_cancel");
    machine.Frames(3, 1000);
    EXPECT_THAT(machine.OpenNames(), ElementsAre("SceneMain")) << "shown once";
}

TEST(AccountBindingTest, NoWarningOnceTheDeviceCarriesTheAccountsIdentity)
{
    AccountMachine machine(kThisDevice);
    BindAnswered(machine, BindReply(Protocol::OK, kOtherDevice, "open-2"));
    // The identity changes after the reply has left the account waiting but before a frame has
    // opened the warning. So the device is compared again at the moment of opening, not only when
    // the reply comes in.
    machine.device = kOtherDevice;
    machine.Frames(3, 1000);
    EXPECT_EQ(machine.Kernel().FindScene("SceneAccountWarning"), nullptr);
}

// Gives its tests one machine with the warning already open. Tests that need a new machine for
// each case use the AccountWarningChoiceTest suite instead, since gtest does not let TEST and
// TEST_F share a suite name.
class AccountWarningTest : public testing::Test {
protected:
    // The warning over the main menu for an account bound to another device (or, with noAccount,
    // to none), with the corps' gold raised so a reset shows.
    void WarnFor(bool noAccount)
    {
        machine.Corps().AddGold(500);
        BindAnswered(machine, noAccount ? BindReply(Protocol::NoAccount, "", "")
                                        : BindReply(Protocol::OK, kOtherDevice, "open-2"));
        // The reply only leaves the account waiting; these frames open the warning.
        machine.Frames(2, 1000);
        ASSERT_NE(machine.Kernel().FindScene("SceneAccountWarning"), nullptr);
    }
    // Needs at least one request, which WarnFor provides with its binding. The reference points
    // into the network's list, so it should not be kept across another send.
    const RecordingNetwork::Sent& LastSent() const { return machine.Network()->sent.back(); }

    // Comes before the machine so that it is still capturing while the machine is destroyed.
    LogCapture logs;
    AccountMachine machine{kThisDevice};
};

TEST(AccountWarningChoiceTest, CancelAndBackForgetTheAccountAndTouchNothing)
{
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back" : "cancel");
        // A choice uses up the waiting account, so the second way of leaving needs a machine of
        // its own.
        AccountMachine other(kThisDevice);
        other.Corps().AddGold(500);
        BindAnswered(other, BindReply(Protocol::OK, kOtherDevice, "open-2"));
        other.Frames(2, 1000);
        CSceneBase* warning = other.Kernel().FindScene("SceneAccountWarning");
        ASSERT_NE(warning, nullptr);
        if (back)
            warning->OnBack(&other.Kernel());
        else
            other.Click("btn_cancel");
        other.Frames(1);
        EXPECT_THAT(other.OpenNames(), ElementsAre("SceneMain"));
        // Both the account and the other device's identity are dropped; nothing is left for a
        // later frame to open a warning from.
        EXPECT_EQ(other.Users().GetPendingAccountId(), "");
        EXPECT_EQ(other.Users().GetChangedUUID(), "");
        EXPECT_EQ(other.Corps().GetGold(), CCorps::START_GOLD + 500);
        EXPECT_EQ(other.device, kThisDevice);
        // The one request is the binding sent before the warning: leaving tells the server
        // nothing.
        EXPECT_EQ(other.Network()->sent.size(), 1u);
    }
}

TEST_F(AccountWarningTest, ConfirmingNoAccountStartsAfreshUnderANewIdentityAndBindsAgain)
{
    WarnFor(true);
    machine.Click("btn_confirm");
    // A third identity, neither this device's nor the other one's.
    EXPECT_EQ(machine.device, "5E000000-0000-4000-8000-000000000001");
    // The 500 added by WarnFor are gone, which shows that the corps was really started afresh.
    EXPECT_EQ(machine.Corps().GetGold(), CCorps::START_GOLD);
    EXPECT_TRUE(std::filesystem::exists(machine.documents.File(CEntityHeadquarters::OTHER_FILE)))
        << "the headquarters set aside is kept";
    // The first request was the binding that found no account; the second binds the same account
    // under the new identity.
    ASSERT_EQ(machine.Network()->sent.size(), 2u);
    EXPECT_EQ(RelatedAccountOf(LastSent()), kAccount);
    machine.FinishLoading();
    EXPECT_THAT(machine.OpenNames(), ElementsAre("SceneLogo"));

    // The reply names the new identity, because that is what now counts as this device. With
    // kThisDevice it would be taken for another device and open the warning again.
    machine.Answer(BindReply(Protocol::OK, machine.device, "open-3"), nullptr, Protocol::BindAccount);
    EXPECT_EQ(machine.Headquarters().GetAccount().userId, kAccount);
}

TEST_F(AccountWarningTest, ANewIdentityThatCannotBeKeptChangesNothing)
{
    WarnFor(true);
    // Set only after the warning is open, so confirming is the step that meets the failure.
    machine.keepFails = true;
    machine.Click("btn_confirm");
    EXPECT_EQ(machine.device, kThisDevice);
    // The identity has to be kept before anything is reset or sent. As that failed, the gold is
    // untouched, no second binding goes out and the warning stays open for another try.
    EXPECT_EQ(machine.Corps().GetGold(), CCorps::START_GOLD + 500);
    EXPECT_EQ(machine.Network()->sent.size(), 1u);
    EXPECT_THAT(machine.OpenNames(), ElementsAre("SceneMain", "SceneAccountWarning"));
}

// Confirming takes over the other device's identity and binds the account at once, then asks for
// the account's record. The corps is replaced only by a record that can be read.
TEST(AccountWarningChoiceTest, ConfirmingAChangedAccountTakesItsRecordOnlyWhenOneArrives)
{
    Game::ProtoBuf::CorpsArgs corps;
    corps.set_money(7777);
    corps.set_level(3);
    Protocol::LoadRecordRtArgs record;
    record.set_code(Protocol::OK);
    record.set_player(corps.SerializeAsString());
    record.set_progress(Game::ProtoBuf::ProgressArgs().SerializeAsString());
    // A copy of the good record with only the player's bytes spoilt: the code still says OK, so
    // the contents themselves have to be checked before the corps is replaced.
    Protocol::LoadRecordRtArgs unreadable = record;
    unreadable.set_player("\xff\xff\xff");
    Protocol::LoadRecordRtArgs none;
    none.set_code(Protocol::NoRecord);
    Protocol::LoadRecordRtArgs failed;
    failed.set_code(Protocol::RequestFailed);

    // A request given up leaves the warning open, so the player can confirm again. No record, or
    // one that cannot be read, closes it and keeps the corps; a good record leads on to
    // "SceneLogo".
    const struct {
        const char* what = nullptr;
        std::string reply;
        int gold = 0;
        std::vector<std::string> open;
    } cases[] = {
        {"the record", record.SerializeAsString(), 7777, {"SceneLogo"}},
        {"given up", failed.SerializeAsString(), CCorps::START_GOLD + 500, {"SceneMain", "SceneAccountWarning"}},
        {"no record", none.SerializeAsString(), CCorps::START_GOLD + 500, {"SceneMain"}},
        {"a record that does not read", unreadable.SerializeAsString(), CCorps::START_GOLD + 500, {"SceneMain"}},
        {"an answer that does not read", "\xff\xff", CCorps::START_GOLD + 500, {"SceneMain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccountMachine other(kThisDevice);
        // Makes the corps' gold differ from a new one's, so a reset without a record would show in
        // the checks below.
        other.Corps().AddGold(500);
        BindAnswered(other, BindReply(Protocol::OK, kOtherDevice, "open-2"));
        other.Frames(2, 1000);
        other.Click("btn_confirm");
        EXPECT_EQ(other.device, kOtherDevice) << "the account's identity is the device's from now on";
        EXPECT_EQ(other.Headquarters().GetAccount().userId, kAccount);
        EXPECT_EQ(other.Headquarters().GetAccount().openId, "open-2");
        // The binding comes first and the record's request second; the account is bound here
        // without asking the server again.
        ASSERT_EQ(other.Network()->sent.size(), 2u);
        const RecordingNetwork::Sent& load = other.Network()->sent.back();
        EXPECT_EQ(load.commandId, Protocol::LoadRecord);
        // Unlike the binding, this request is not silent: the player has just confirmed and waits
        // for it.
        EXPECT_FALSE(load.silent);
        Protocol::LoadRecordArgs args;
        ASSERT_TRUE(args.ParseFromArray(load.body.data(), static_cast<int>(load.body.size())));
        EXPECT_TRUE(args.forcible());
        EXPECT_EQ(other.Corps().GetGold(), CCorps::START_GOLD + 500) << "nothing replaced before the record is here";

        // The reply goes to the receiver that the request named, not to a fixed null as for a
        // binding.
        other.Answer(c.reply, load.receiver, Protocol::LoadRecord);
        other.FinishLoading();
        EXPECT_EQ(other.Corps().GetGold(), c.gold);
        EXPECT_EQ(other.OpenNames(), c.open);
    }
}

// The first confirmation has already changed the identity. A second one must still ask for the
// record instead of taking the matter as settled.
TEST_F(AccountWarningTest, ConfirmingAgainAfterAGiveUpAsksAgain)
{
    WarnFor(false);
    machine.Click("btn_confirm");
    Protocol::LoadRecordRtArgs failed;
    failed.set_code(Protocol::RequestFailed);
    machine.Answer(failed.SerializeAsString(), machine.Network()->sent.back().receiver, Protocol::LoadRecord);
    machine.Click("btn_confirm");
    // The binding and two requests for the record.
    ASSERT_EQ(machine.Network()->sent.size(), 3u);
    EXPECT_EQ(LastSent().commandId, Protocol::LoadRecord);
    EXPECT_EQ(machine.device, kOtherDevice);
}

} // namespace

// A store purchase's EndRecharge goes out without a screen; its reply reaches the purchase system
// through "SceneData", which settles the order in flight by the reply's code.
TEST(ReplyReceiverTest, AnEndRechargeReplySettlesThePurchaseInFlight)
{
    // OrderAccomplished finishes the order just as OK does, since the server has already settled
    // it. RequestFailed marks it as failed.
    const struct {
        int code = 0;
        int32_t state = 0;
    } cases[] = {
        {Protocol::OK, CIAPOrder::FINISHED},
        {Protocol::OrderAccomplished, CIAPOrder::FINISHED},
        {Protocol::RequestFailed, CIAPOrder::FAILED},
    };
    for (const auto& c : cases) {
        AccountMachine machine(kThisDevice);
        machine.Open("SceneMain");
        CIAPSystem* purchases = CIAPSystem::FromKernel(machine.Kernel());
        ASSERT_NE(purchases, nullptr);
        purchases->OnTransaction(nullptr, 1, "ORDER-1", CIAPProtocol::STATUS_PURCHASED, "receipt");
        // The purchase system sends EndRecharge for the purchased order from its frame update, so
        // one frame runs before the request is looked for.
        machine.Frames(1);
        ASSERT_FALSE(machine.Network()->sent.empty());
        const RecordingNetwork::Sent& sent = machine.Network()->sent.back();
        ASSERT_EQ(sent.commandId, Protocol::EndRecharge);
        EXPECT_EQ(sent.receiver, nullptr) << "the reply goes to SceneData";

        Protocol::EndRechargeRtArgs reply;
        reply.set_code(static_cast<Protocol::ResultCode>(c.code));
        machine.Answer(reply.SerializeAsString(), nullptr, Protocol::EndRecharge);
        // A settled order can still be found by its number, so its state can be read whether it
        // finished or failed.
        const CIAPOrder* order = purchases->FindOrder("ORDER-1");
        ASSERT_NE(order, nullptr) << c.code;
        EXPECT_EQ(order->state, c.state) << c.code;
    }
}

// An order the server accomplished before its medals reached the medal log: the purchase system
// asks the account's total without a screen, and "SceneData" logs what is missing, once.
TEST(ReplyReceiverTest, TheAccountTotalAfterAnAccomplishedOrderBringsItsMedalsOnce)
{
    AccountMachine machine(kThisDevice);
    machine.Open("SceneMain");
    CIAPSystem* purchases = CIAPSystem::FromKernel(machine.Kernel());
    ASSERT_NE(purchases, nullptr);
    // Taken before the purchase, so the checks below measure only what the order brings.
    const int medals = machine.Corps().GetMedal();
    purchases->OnTransaction(nullptr, 4, "ORDER-1", CIAPProtocol::STATUS_PURCHASED, "receipt");
    machine.Frames(1);
    Protocol::EndRechargeRtArgs accomplished;
    accomplished.set_code(Protocol::OrderAccomplished);
    machine.Answer(accomplished.SerializeAsString(), nullptr, Protocol::EndRecharge);
    EXPECT_EQ(machine.Corps().GetMedal(), medals) << "no medals from the reply itself";
    // The accomplished reply only marks the total as needed; the query goes out in the next frame.
    machine.Frames(1);
    ASSERT_FALSE(machine.Network()->sent.empty());
    const RecordingNetwork::Sent& query = machine.Network()->sent.back();
    ASSERT_EQ(query.commandId, Protocol::GetAccountInfo);
    EXPECT_EQ(query.receiver, nullptr) << "the reply goes to SceneData";
    EXPECT_TRUE(query.silent);

    Protocol::GetAccountInfoRtArgs account;
    account.set_code(Protocol::OK);
    // The total covers the whole account, not this order. Nothing has been logged yet, so all 60
    // are missing.
    account.set_totalmedal(60);
    // The first answer logs the missing 60. The second finds 60 already logged and adds 60 - 60 =
    // 0, so a repeated answer cannot pay twice.
    for (int answer = 0; answer < 2; ++answer)
        machine.Answer(account.SerializeAsString(), nullptr, Protocol::GetAccountInfo);
    EXPECT_EQ(machine.Corps().GetMedal(), medals + 60);
    EXPECT_FALSE(purchases->NeedsAccountTotal());
    // Read back from the file, because the medals must be on disk and not only in the running
    // corps.
    Game::ProtoBuf::HeadquarterArgs saved;
    ASSERT_EQ(RecordFile::Read(machine.documents.File(CEntityHeadquarters::SAVE_FILE), saved),
              RecordFile::ReadResult::Ok);
    EXPECT_EQ(saved.corps().medal(), medals + 60) << "saved before the store's transaction is finished";
}

TEST(ReplyReceiverTest, TheServersOpenOrdersJoinThePurchaseSystemWithoutAScreen)
{
    AccountMachine machine(kThisDevice);
    machine.Open("SceneMain");
    CIAPSystem* purchases = CIAPSystem::FromKernel(machine.Kernel());
    ASSERT_NE(purchases, nullptr);
    Protocol::GetIncompleteOrderNosRtArgs reply;
    reply.set_code(Protocol::OK);
    Protocol::OrderArgs* open = reply.add_orders();
    // The order belongs to the reply, so it is filled in through this pointer and never freed
    // here.
    open->set_itemid(4);
    open->set_orderno("OPEN-1");
    machine.Answer(reply.SerializeAsString(), nullptr, Protocol::GetIncompleteOrderNos);
    // The order's number is the key it is found by, and the item id comes along from the server's
    // reply.
    ASSERT_NE(purchases->FindOrder("OPEN-1"), nullptr);
    EXPECT_EQ(purchases->FindOrder("OPEN-1")->itemId, 4);
    // These frames give the purchase system the chance to send what it holds, as it does for a
    // purchase with a receipt. Without them the loop below would prove nothing.
    machine.Frames(2);
    for (const RecordingNetwork::Sent& sent : machine.Network()->sent)
        EXPECT_NE(sent.commandId, Protocol::EndRecharge) << "an order without a receipt is not sent";
}
