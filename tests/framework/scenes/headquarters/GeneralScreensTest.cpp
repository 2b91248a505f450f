/*
 * Drives the general bank, the general selection and the general shop as a player would, and
 * checks both what the controls show and what the corps holds afterwards. A test first fills the
 * corps from a record with LoadCorps, then opens a screen, clicks or calls its handlers and runs a
 * frame so that queued scene changes take effect. The fixture's one corps is shared by the kernel
 * context, the headquarters and the screens, so a purchase made on a screen is read back straight
 * from it. Purchases in the platform store go to a recording provider, with the server's reply and
 * the delivery fed in by hand.
 */
#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/data/SettingsReport.h"
#include "framework/game/KernelGameContext.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/kernel/SceneEventRegistry.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/headquarters/SceneGeneralBank.h"
#include "framework/scenes/headquarters/SceneGeneralShop.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <rapidjson/document.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

// Named: in a unity build this file meets the shared fixture of the same name, which its own hides.
namespace general_screens {

// The screen test's kernel with the player's headquarters: a corps whose generals and seats each
// test sets from a record.
class GeneralScreensTest : public ScreenTest {
protected:
    // The context is built over the base fixture's kernel and its data system, so both must exist
    // before this constructor runs; the base class sees to that.
    GeneralScreensTest()
        : m_context(std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel)))
    {
        // The context has to know the corps before Init, which is handed that same context.
        m_context->SetCorps(&m_corps);
        m_corps.Init(m_context.get(), true);
        // The kernel takes ownership of the headquarters, while the headquarters is built on a
        // context that the fixture owns. The name is the key by which a test fetches it again with
        // GetEntity.
        m_kernel->AddEntity("Headquarters",
                            std::make_unique<CEntityHeadquarters>(*m_context, [] { return std::string("device"); }));
    }
    // Members die before the base class and its kernel, so without this release the kernel would
    // still hold a headquarters built on a context and a corps that are already gone.
    ~GeneralScreensTest() override { m_kernel->ReleaseAllEntities(); }

    // The bundle sells its seats through the platform store only; the tests add seat 3 for gold.
    void AddGoldSeat(int price)
    {
        // A price of 300 gives [{"Id": 90, "CostGold": 300, "Seat": 3}], one product that opens
        // seat 3 for gold.
        const std::string rows = "[{\"Id\": 90, \"CostGold\": " + std::to_string(price) + ", \"Seat\": 3}]";
        rapidjson::Document document;
        document.Parse(rows.c_str());
        CSettingsReport report;
        CDataSystem::FromKernel(*m_kernel)->LoadPaySettings(document, *CDataSystem::FromKernel(*m_kernel), report);
    }
    // The corps holds these generals, these seats are locked, and this much gold.
    void LoadCorps(const std::vector<int>& generals, const std::vector<int>& lockedSeats, int gold)
    {
        // Loops call this once per case on the same corps, so each case starts from its own
        // record: a seat bought in one case is expected to be locked again in the next.
        Game::ProtoBuf::CorpsArgs record;
        record.set_money(gold);
        record.set_medal(100);
        for (int id : generals) {
            Game::ProtoBuf::GeneralArgs* entry = record.add_generals();
            entry->set_id(id);
            // Every general gets the same lowest-effort ranks, since these tests look at who is
            // listed and not at how far he has risen.
            entry->set_militaryrank(0);
            entry->set_nobilityrank(1);
        }
        // Seats are named by number, and a seat left out of the list counts as open.
        for (int seat : lockedSeats)
            record.add_lockseats(seat);
        m_corps.Load(record);
    }
    template <class Screen> Screen* OpenScreen(const char* name)
    {
        // The cast gives null when the scene did not open or is of another class, which is why
        // callers assert on the result before using it.
        auto* screen = dynamic_cast<Screen*>(m_kernel->OpenScene(name, CVarSet()));
        Frame();
        return screen;
    }
    static bool Shown(CElement* parent, const char* id)
    {
        // A missing parent or child counts as not shown, so a false result does not tell a hidden
        // element from an absent one.
        CElement* element = parent ? parent->FindChild(id) : nullptr;
        return element && element->IsVisible();
    }
    void Answer(int boxId)
    {
        // The answer travels in two parts: the box's id in a kernel variable, then a notification
        // to the top scene. The message box must therefore be closed, and a frame run, before this
        // is called, or the box and not the bank would receive it.
        m_kernel->SetInt("MsgBoxId", boxId);
        m_kernel->GetTopScene()->OnGuiEvent(CGuiEvent::Notify(nullptr, GUI_NOTIFY_CODE, 10000));
    }

    std::unique_ptr<CKernelGameContext> m_context;
    CCorps m_corps;
};

// A store that keeps the purchases it was asked for.
class RecordingStore : public CIAPProtocol {
public:
    void RequestProducts(int) override {}
    bool Purchase(int itemId, const std::string& orderNo) override
    {
        // Only the request is noted. Returning true reports it as accepted, but nothing is
        // delivered until the test calls DeliverProduct itself.
        purchases.emplace_back(itemId, orderNo);
        return true;
    }
    bool Restore() override { return false; }
    void FinishTransaction(int) override {}
    bool KeepsPendingOrders() const override { return false; }
    bool NeedsLogin() const override { return false; }

    std::vector<std::pair<int, std::string>> purchases;
};

// What a seat shows, for every kind of seat.
enum class Seat { General, Free, LockedForGold, LockedForStore, Hidden };

// Reads the kind from the visible controls alone, so the tests check what a player sees. The order
// matters: each test below relies on the earlier ones having ruled out their kinds, and the card's
// own visibility comes first because the rest is meaningless on a hidden card.
Seat SeatOf(CElement* item)
{
    CElement* card = item->FindChild("btn_general");
    if (!card || !card->IsVisible())
        return Seat::Hidden;
    // A card with a general carries user data; an empty or locked one is expected to carry none.
    if (card->GetUserData())
        return Seat::General;
    CElement* avatar = card->FindChild("img_avartar");
    if (avatar->FindChild("btn_buy_general")->IsVisible())
        return Seat::Free;
    // Two looks count as a store seat: no purchase box at all, or a purchase box without the gold
    // icon.
    if (!avatar->FindChild("gb_purchase")->IsVisible())
        return Seat::LockedForStore;
    return avatar->FindChild("icon_cost")->IsVisible() ? Seat::LockedForGold : Seat::LockedForStore;
}

TEST_F(GeneralScreensTest, TheBankShowsGeneralsFreeSeatsAndLockedSeatsInPagedOrder)
{
    // The gold product has to be in the settings before the bank opens and builds its seats.
    AddGoldSeat(300);
    // Seats 1 and 2 are the store's, seat 3 sells for gold; general 9 comes with a store product
    // and needs no seat.
    LoadCorps({1, 2, 9}, {1, 2, 3}, 1000);
    auto* bank = OpenScreen<CSceneGeneralBank>("SceneGeneralBank");
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->GetGenerals().size(), 3u);
    EXPECT_EQ(bank->GetGenerals()[0]->GetId(), 9) << "the generals without a seat come first";
    // One no-seat general: 13 places, of which 10 open (12 - 3 locked + 1).
    const struct {
        int position = 0;
        Seat seat = Seat::Hidden;
    } cases[] = {{0, Seat::General},         {2, Seat::General},         {3, Seat::Free},
                 {9, Seat::Free},            {10, Seat::LockedForStore}, {11, Seat::LockedForStore},
                 {12, Seat::LockedForGold},  {13, Seat::Hidden},         {15, Seat::Hidden}};
    for (const auto& c : cases) {
        CElement* item = bank->GetSeatItem(c.position);
        ASSERT_NE(item, nullptr) << c.position;
        EXPECT_EQ(SeatOf(item), c.seat) << "position " << c.position;
    }
    auto* seats = dynamic_cast<CRepeater*>(bank->GetForm()->FindChild("rpt_generals"));
    ASSERT_NE(seats, nullptr);
    // Positions count page by page, but the repeater's items run along a row across both pages,
    // four to a page. Position 4 opens the second row of page one, after the eight items of the
    // first row, so it is item 8; position 8 opens page two and is item 4.
    EXPECT_EQ(bank->GetSeatItem(4), seats->GetItem(8)) << "the second row of the first page";
    EXPECT_EQ(bank->GetSeatItem(8), seats->GetItem(4)) << "the first row of the second page";
    CElement* goldSeat = bank->GetSeatItem(12);
    auto* price = dynamic_cast<CLabel*>(goldSeat->FindChild("lbl_price"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetString(), "300");
    EXPECT_TRUE(Shown(goldSeat, "icon_cost"));
    // The store's seats show the store's price and are bought at the click.
    for (const auto& [position, text] : {std::pair<int, const char*>{10, "$0.99"}, {11, "$1.99"}}) {
        CElement* storeSeat = bank->GetSeatItem(position);
        EXPECT_EQ(dynamic_cast<CLabel*>(storeSeat->FindChild("lbl_price"))->GetString(), text) << position;
        EXPECT_TRUE(storeSeat->FindChild("btn_general")->IsEnabled()) << position;
    }
    // Index and general must be inverse to each other. An id the corps does not hold gives -1, and
    // a position past the generals or below zero gives null, even where position 3 is a real, free
    // seat.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bank->GetGeneralIndex(bank->GetGeneralAt(i)->GetId()), i);
    EXPECT_EQ(bank->GetGeneralIndex(5), -1);
    EXPECT_EQ(bank->GetGeneralAt(3), nullptr);
    EXPECT_EQ(bank->GetGeneralAt(-1), nullptr);
}

TEST_F(GeneralScreensTest, AGoldSeatIsPaidOnceAndOnlyWhileTheGoldIsStillThere)
{
    AddGoldSeat(300);
    // The cases cover exactly enough gold, plenty, one too little to be asked at all, and gold
    // that drops from 1000 to 100 while the question is open.
    const struct {
        int gold = 0;
        int goldAtAnswer = 0;
        bool bought = false;
    } cases[] = {{300, 300, true}, {1000, 1000, true}, {299, 299, false}, {1000, 100, false}};
    for (const auto& c : cases) {
        LoadCorps({1}, {1, 2, 3}, c.gold);
        auto* bank = OpenScreen<CSceneGeneralBank>("SceneGeneralBank");
        ASSERT_NE(bank, nullptr);
        // One general and three locked seats make 12 places, with 0 to 8 open and seats 1, 2 and 3
        // at 9, 10 and 11. Position 11 is thus the gold seat.
        CElement* card = bank->GetSeatItem(11)->FindChild("btn_general");
        EXPECT_EQ(card->IsEnabled(), c.gold >= 300) << c.gold;
        // The handler is called directly, past the button's disabled state, so with 299 gold the
        // handler itself has to refuse to ask.
        bank->OnSeatClicked(card);
        Frame();
        const bool asked = m_kernel->FindScene("SceneMessageBox") != nullptr;
        EXPECT_EQ(asked, c.gold >= 300) << c.gold;
        if (asked) {
            // Changing the gold between question and answer shows that the price is checked again
            // when it is paid, not just when it is asked.
            m_corps.SetGold(c.goldAtAnswer);
            m_kernel->CloseScene("SceneMessageBox");
            Frame();
            Answer(CSceneGeneralBank::BOX_UNLOCK_SEAT);
            // A second answer to the same question pays nothing more.
            Answer(CSceneGeneralBank::BOX_UNLOCK_SEAT);
        }
        EXPECT_EQ(m_corps.GetGeneralBank()->IsSeatUnlocked(3), c.bought) << c.gold << " then " << c.goldAtAnswer;
        // From 1000 gold a purchase leaves 700; a second payment for the same question would leave
        // 400. Where nothing is bought, the gold stays at the amount held when the answer came.
        EXPECT_EQ(m_corps.GetGold(), c.bought ? c.goldAtAnswer - 300 : c.goldAtAnswer) << c.gold;
        // Buying seat 3 leaves two locked seats, which move to positions 10 and 11, so position 9
        // turns free. Without the purchase position 9 still holds seat 1, which the store sells.
        EXPECT_EQ(SeatOf(bank->GetSeatItem(9)), c.bought ? Seat::Free : Seat::LockedForStore) << c.gold;
        m_kernel->CloseSceneInstance(bank);
        Frame();
    }
}

TEST_F(GeneralScreensTest, AStoreSeatIsOrderedFromTheServerAndOpensWhenItIsDelivered)
{
    LoadCorps({1}, {1, 2}, 0);
    auto* bank = OpenScreen<CSceneGeneralBank>("SceneGeneralBank");
    ASSERT_NE(bank, nullptr);
    // With two seats locked out of 12, positions 0 to 9 are open and position 10 is seat 1.
    CElement* card = bank->GetSeatItem(10)->FindChild("btn_general");
    // Without a store the player is told, and nothing is asked of the server.
    bank->OnSeatClicked(card);
    Frame();
    EXPECT_NE(m_kernel->FindScene("SceneMessageBox"), nullptr);
    EXPECT_FALSE(m_logCapture.Reported("a server request was made"));
    m_kernel->CloseScene("SceneMessageBox");
    Frame();

    CIAPSystem* purchases = CIAPSystem::FromKernel(*m_kernel);
    RecordingStore store;
    // The provider is a local object, so it is taken out again at the end of the test, before it
    // goes out of scope.
    purchases->SetProvider(&store);
    // The seats were shown anew when the box closed.
    card = bank->GetSeatItem(10)->FindChild("btn_general");
    bank->OnSeatClicked(card);
    Frame();
    // The click only asks for an order. The purchase reaches the store once the server's reply
    // brings the order number, so the reply is built here and handed to the bank as raw bytes.
    Varnel::Protobuf::BeginRechargeRtArgs reply;
    reply.set_code(Varnel::Protobuf::OK);
    reply.set_orderno("seat-order");
    const std::string body = reply.SerializeAsString();
    bank->DispatchNetReply(Varnel::Protobuf::BeginRecharge, reinterpret_cast<const uint8_t*>(body.data()),
                           int(body.size()));
    // Comparing the whole list also proves that the earlier click, made without a store, left no
    // purchase behind.
    EXPECT_EQ(store.purchases, (std::vector<std::pair<int, std::string>>{{8, "seat-order"}}));
    // The store's delivery opens the seat, and the bank shows it free.
    purchases->DeliverProduct(8, true);
    Frame();
    EXPECT_TRUE(m_corps.GetGeneralBank()->IsSeatUnlocked(1));
    // One locked seat remains and moves to position 11, so position 10 is now an open seat.
    EXPECT_EQ(SeatOf(bank->GetSeatItem(10)), Seat::Free);
    purchases->SetProvider(nullptr);
}

TEST_F(GeneralScreensTest, ABoughtSeatIsInTheHeadquartersSaveAtOnce)
{
    AddGoldSeat(300);
    auto* headquarters = dynamic_cast<CEntityHeadquarters*>(m_kernel->GetEntity("Headquarters"));
    ASSERT_NE(headquarters, nullptr);
    headquarters->Load();
    // The record is loaded after the headquarters, so that the corps that buys the seat is this
    // one and not whatever Load left.
    LoadCorps({1}, {1, 2, 3}, 500);
    auto* bank = OpenScreen<CSceneGeneralBank>("SceneGeneralBank");
    ASSERT_NE(bank, nullptr);
    bank->OnSeatClicked(bank->GetSeatItem(11)->FindChild("btn_general"));
    Frame();
    m_kernel->CloseScene("SceneMessageBox");
    Frame();
    Answer(CSceneGeneralBank::BOX_UNLOCK_SEAT);

    // What a restart reads back.
    CKernelGameContext context(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
    // A second corps with its own context keeps the reread apart from the live one: whatever it
    // holds can only have come from the file.
    CCorps restarted;
    context.SetCorps(&restarted);
    restarted.Init(&context, false);
    CEntityHeadquarters reread(context, [] { return std::string("device"); });
    ASSERT_EQ(reread.LoadFile(CEntityHeadquarters::SAVE_FILE), CEntityHeadquarters::LOAD_APPLIED);
    // Seat 3 is open, seat 1 still locked and 500 - 300 = 200 gold left, so the file holds the
    // state after the payment and not before it.
    EXPECT_TRUE(restarted.GetGeneralBank()->IsSeatUnlocked(3));
    EXPECT_FALSE(restarted.GetGeneralBank()->IsSeatUnlocked(1));
    EXPECT_EQ(restarted.GetGold(), 200);
    EXPECT_NE(restarted.GetGeneralBank()->GetGeneral(1), nullptr);
}

TEST_F(GeneralScreensTest, ACorpsWithMoreGeneralsThanSeatsShowsThemAllOnAThirdPage)
{
    // Five generals without a seat (a record written elsewhere) and twelve with one.
    std::vector<int> generals;
    // Taking every general of the settings keeps the test independent of how many the bundle has,
    // as long as there are at least twelve.
    for (const GeneralSetting* general : CDataSystem::FromKernel(*m_kernel)->GetGeneralList())
        generals.push_back(general->id);
    ASSERT_GE(generals.size(), 12u);
    LoadCorps(generals, {}, 0);
    auto* bank = OpenScreen<CSceneGeneralBank>("SceneGeneralBank");
    ASSERT_NE(bank, nullptr);
    const size_t count = bank->GetGenerals().size();
    EXPECT_EQ(count, generals.size());
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(SeatOf(bank->GetSeatItem(int(i))), Seat::General) << i;
    CRepeater* dots = dynamic_cast<CRepeater*>(bank->GetForm()->FindChild("rpt_point"));
    ASSERT_NE(dots, nullptr);
    // The dots follow the generals once they need more pages than the seats do, but never fall
    // below the two pages of the 12 seats.
    EXPECT_EQ(dots->GetItemCount(), std::max(2, PagesFor(int(count))));
}

TEST_F(GeneralScreensTest, ACardOpensTheGeneralAndAFreeSeatTheShop)
{
    LoadCorps({1}, {1, 2}, 0);
    auto* bank = OpenScreen<CSceneGeneralBank>("SceneGeneralBank");
    ASSERT_NE(bank, nullptr);
    // With one general, position 1 is the first free seat. The click goes through the button's
    // notification, so its wiring is tested as well.
    bank->GetSeatItem(1)->FindChild("btn_buy_general")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    auto* shop = dynamic_cast<CSceneGeneralShop*>(m_kernel->GetTopScene());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetTab(), 1);
    for (const GeneralSetting* general : shop->GetSortedGenerals())
        EXPECT_NE(general->id, 1) << "an owned general is not offered";
    m_kernel->CloseSceneInstance(shop);
    Frame();
    // The general's details are built elsewhere: until then the open is logged and nothing opens.
    bank->GetSeatItem(0)->FindChild("btn_general")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    EXPECT_TRUE(m_logCapture.Noted("SceneGeneralInfo") || m_kernel->FindScene("SceneGeneralInfo"));
}

TEST_F(GeneralScreensTest, TheBanksPagesTurnByButtonsAndSwipes)
{
    // No locked seats and one general still make 12 places, which is two pages, so one turn
    // forward reaches the end.
    LoadCorps({1}, {}, 0);
    auto* bank = OpenScreen<CSceneGeneralBank>("SceneGeneralBank");
    ASSERT_NE(bank, nullptr);
    EXPECT_FALSE(Shown(bank->GetForm(), "btn_prev"));
    EXPECT_TRUE(Shown(bank->GetForm(), "btn_next"));
    Click("btn_next");
    EXPECT_EQ(bank->GetPager().GetPage(), 1);
    Click("btn_next");
    EXPECT_EQ(bank->GetPager().GetPage(), 1) << "the last page";
    // The page number changes at once while the scroll runs on, so frames are run until nothing is
    // pending before the buttons are checked.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(bank->GetPager().GetPendingScroll(), 0);
    EXPECT_TRUE(Shown(bank->GetForm(), "btn_prev"));
    EXPECT_FALSE(Shown(bank->GetForm(), "btn_next"));
    // A swipe to the right, starting at the screen's left edge, turns back a page.
    const float ratio = m_kernel->GetPixelRatio();
    // Touch points are scaled by the pixel ratio so that the swipe covers the same distance on the
    // layout at any ratio: at 2 it runs from 0 to 160.
    bank->OnTouchBegan(m_kernel.get(), 1, 0, 300 * ratio);
    bank->OnTouchMoved(m_kernel.get(), 1, 80 * ratio, 300 * ratio);
    bank->OnTouchEnded(m_kernel.get(), 1, 80 * ratio, 300 * ratio);
    EXPECT_EQ(bank->GetPager().GetPage(), 0);
}

TEST_F(GeneralScreensTest, TheSelectionNeverAnnouncesAnExcludedGeneral)
{
    LoadCorps({1, 2, 3}, {}, 0);
    auto* selection = OpenScreen<CSceneSelectGeneral>("SceneSelectGeneral");
    ASSERT_NE(selection, nullptr);
    selection->SetExcludedGenerals({2});
    int announced = 0;
    // The handler cannot capture, as it is passed with a separate user pointer, so the chosen id
    // comes back through that pointer. The registry is a singleton that outlives the test, which
    // is why the handler is unregistered by the same name and pointer.
    CSceneEventRegistry::Instance().Register(
        "EventSelectGeneral",
        [](CKernel*, const char*, intptr_t argument, void* userData) {
            *static_cast<int*>(userData) = reinterpret_cast<const CGeneral*>(argument)->GetId();
        },
        &announced);
    // Cards are found by id because the list's order is the screen's own affair. The cast at the
    // end gives both returns one type, as the lambda's return type is deduced.
    const auto cardOf = [selection](int id) {
        for (size_t i = 0; i < selection->GetGenerals().size(); ++i) {
            if (selection->GetGenerals()[i]->GetId() == id)
                return selection->GetCard(int(i));
        }
        return static_cast<CElement*>(nullptr);
    };
    ASSERT_NE(cardOf(2), nullptr);
    EXPECT_TRUE(Shown(cardOf(2), "img_selected")) << "kept back";
    EXPECT_FLOAT_EQ(cardOf(2)->GetBrightness(), CSceneSelectGeneral::kDimmed);
    EXPECT_FLOAT_EQ(cardOf(1)->GetBrightness(), 1.0f);

    selection->Select(1);
    EXPECT_TRUE(Shown(cardOf(1), "btn_select_general"));
    // Select takes a general's id. Picking an excluded one still drops the previous choice, so
    // Choose then has nobody to announce and the screen stays open.
    selection->Select(2);
    EXPECT_FALSE(Shown(cardOf(1), "btn_select_general")) << "the previous choice loses its button";
    EXPECT_FALSE(Shown(cardOf(2), "btn_select_general"));
    selection->Choose();
    Frame();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(m_kernel->GetTopScene(), selection);

    selection->Select(3);
    cardOf(3)->FindChild("btn_select_general")->Notify(GUI_NOTIFY_CLICK, 0);
    Frame();
    CSceneEventRegistry::Instance().Unregister("EventSelectGeneral", &announced);
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(m_kernel->FindScene("SceneSelectGeneral"), nullptr);
}

TEST_F(GeneralScreensTest, AnEmptyCorpsSelectionSaysWhereGeneralsComeFrom)
{
    const struct {
        std::vector<int> generals;
        bool told = false;
    } cases[] = {{{}, true}, {{1}, false}};
    for (const auto& c : cases) {
        LoadCorps(c.generals, {}, 0);
        auto* selection = OpenScreen<CSceneSelectGeneral>("SceneSelectGeneral");
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(Shown(selection->GetForm(), "lbl_no_general"), c.told) << c.generals.size();
        EXPECT_EQ(selection->GetCard(0)->IsVisible(), !c.told) << c.generals.size();
        m_kernel->CloseSceneInstance(selection);
        Frame();
    }
    // A result equal to the key is taken to mean that the bundle has no such text.
    EXPECT_NE(std::string(m_kernel->GetText("selectgeneral_none")), "selectgeneral_none") << "a text of the bundle";
}

TEST_F(GeneralScreensTest, TheSelectionShowsItsPageDotsOnlyForMoreThanEightGenerals)
{
    std::vector<int> all;
    for (const GeneralSetting* general : CDataSystem::FromKernel(*m_kernel)->GetGeneralList())
        all.push_back(general->id);
    // Eight generals fill one page exactly, so asking for page 1 leaves the screen on page 0; the
    // ninth makes a second page.
    for (const size_t count : {size_t(8), size_t(9)}) {
        LoadCorps(std::vector<int>(all.begin(), all.begin() + std::ptrdiff_t(count)), {}, 0);
        auto* selection = OpenScreen<CSceneSelectGeneral>("SceneSelectGeneral");
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(Shown(selection->GetForm(), "rpt_point"), count > 8) << count;
        selection->ShowPage(1);
        EXPECT_EQ(selection->GetPager().GetPage(), count > 8 ? 1 : 0) << count;
        m_kernel->CloseSceneInstance(selection);
        Frame();
    }
}

TEST_F(GeneralScreensTest, TheShopsTabsEachShowTheirArmyTypeAndABoughtGeneralShowsOwned)
{
    LoadCorps({1}, {1, 2}, 0);
    auto* shop = OpenScreen<CSceneGeneralShop>("SceneGeneralShop");
    ASSERT_NE(shop, nullptr);
    auto* tabs = dynamic_cast<CRepeater*>(shop->GetForm()->FindChild("rpt_tab"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), 4);
    for (int tab = 1; tab <= 4; ++tab) {
        CElement* button = tabs->GetItem(tab - 1)->FindChild("btn_tab");
        // The current tab's button is disabled, so it is not clicked; the checks still apply to
        // it.
        if (tab != shop->GetTab())
            button->Notify(GUI_NOTIFY_CLICK, 0);
        Frame();
        EXPECT_EQ(shop->GetTab(), tab);
        EXPECT_FALSE(button->IsEnabled()) << "the current tab " << tab;
        EXPECT_TRUE(Shown(button, "img_selected")) << tab;
        for (const GeneralSetting* general : shop->GetSortedGenerals()) {
            EXPECT_EQ(general->armyType, tab) << general->id;
            EXPECT_NE(general->id, 1) << "owned already";
        }
        // The shown list is filled up to whole pages of eight: 11 generals, for example, would
        // give 16 entries.
        EXPECT_EQ(shop->GetShown().size(), size_t(PagesFor(int(shop->GetSortedGenerals().size())) * 8)) << tab;
    }
    // The loop above ends on tab 4, which may have nobody to sell, so tabs are tried until one has
    // a general.
    for (int tab = 1; tab <= 4 && shop->GetSortedGenerals().empty(); ++tab)
        shop->SelectTab(tab);
    ASSERT_FALSE(shop->GetSortedGenerals().empty()) << "the shop offers someone";
    const GeneralSetting* offered = shop->GetSortedGenerals().front();
    CGeneral* bought = m_corps.GetGeneralBank()->UnlockGeneral(offered->id);
    ASSERT_NE(bought, nullptr);
    // The general is unlocked in the bank directly, so the open shop learns of it only through
    // this event, which carries him as an integer-sized pointer.
    m_kernel->FireEvent("SceneEvent_AddGeneral", reinterpret_cast<intptr_t>(bought));
    auto* cards = dynamic_cast<CRepeater*>(shop->GetForm()->FindChild("rpt_generals"));
    ASSERT_NE(cards, nullptr);
    EXPECT_TRUE(Shown(cards->GetItem(0), "img_owned")) << "bought while the shop is open: kept, marked owned";
    EXPECT_FALSE(Shown(cards->GetItem(1), "img_owned"));
}

} // namespace general_screens
