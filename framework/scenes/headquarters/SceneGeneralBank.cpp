/*
 * Shows the corps' generals and seats on swipeable pages and sells locked seats. UpdateGenerals
 * rebuilds the cards from the bank: generals first, then free seats, then locked ones, each
 * position mapped to its repeater item. A card is clicked through a GUI event or through
 * OnTouchEnded, and both reach OnSeatClicked, which opens the general, the shop or a purchase. A
 * seat sold for gold waits in m_pendingSeat for the message box, one sold by the store in
 * m_pendingStoreItem for the order number. Controls carry plain pointers to generals and pay
 * settings as user data, set anew by each rebuild.
 */
#include "framework/scenes/headquarters/SceneGeneralBank.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/RequestSenders.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "gui/controls/ImageSprites.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <algorithm>
#include <set>
#include <string>

namespace {


// The GUI callbacks are static and get their scene as the base class. The cast is unchecked, so it
// holds only for callbacks that are handed a CSceneGeneralBank.
CSceneGeneralBank& Bank(CSceneBase* scene)
{
    return static_cast<CSceneGeneralBank&>(*scene);
}

// The card a control belongs to: the seat's "btn_general".
CElement* SeatCardOf(CElement* control)
{
    // The search starts at the control itself and climbs, so a click on the card or on something
    // inside it finds the same card. It gives null when no parent is a card.
    for (CElement* part = control; part; part = part->GetParent()) {
        if (part->GetId() == "btn_general")
            return part;
    }
    return nullptr;
}

} // namespace

bool CSceneGeneralBank::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_general", GuiEvent_OnBtnGeneral);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_general_shop", GuiEvent_OnBtnGeneralShop);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_buy_general", GuiEvent_OnBtnGeneralShop);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_buy_seat", GuiEvent_OnBtnBuySeat);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_prev", GuiEvent_OnBtnPrev);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_next", GuiEvent_OnBtnNext);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterEvent("EventUnlockIAPSucc", Event_OnSeatUnlocked);
    RegisterReplyHandler(Varnel::Protobuf::BeginRecharge, OnBeginRechargeReply);
    m_purchases = CIAPSystem::FromKernel(*kernel);
    m_corps = CGame(*kernel).GetPlayerCorps();
    // Without a corps the bank is null and the scene still opens: UpdateGenerals then leaves the
    // list empty, and PageCount falls back to the base seats.
    m_bank = m_corps ? m_corps->GetGeneralBank() : nullptr;
    if (!m_bank)
        LogError("SceneGeneralBank: no corps, so no generals to show");
    m_pager.SetPixelRatio(kernel->GetPixelRatio());
    return true;
}

bool CSceneGeneralBank::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_generalbank", true))
        return true;
    m_seats = GetControl<CRepeater>("rpt_generals");
    m_dots = GetControl<CRepeater>("rpt_point");
    m_viewer = GetControl<CScrollViewer>("sclv_generals");
    if (m_corps) {
        SetLabelOf(GetControl<CElement>("lbl_gold_num"), std::to_string(m_corps->GetGold()));
        SetLabelOf(GetControl<CElement>("lbl_medal_num"), std::to_string(m_corps->GetMedal()));
    }
    // The order matters. Bind sets the pager to page 0, UpdateGenerals gives the repeater its
    // dots, and only then can ShowPage(0) light the first one, because it refuses a page without a
    // dot.
    m_pager.Bind(m_viewer, m_dots, GetControl<CElement>("btn_prev"), GetControl<CElement>("btn_next"));
    UpdateGenerals();
    ShowPage(0);
    return true;
}

void CSceneGeneralBank::OnReturn(const std::string&)
{
    // The scene opened from here may have changed the generals, and the cards hold plain pointers
    // to them, so everything is read from the bank again.
    UpdateGenerals();
}

int CSceneGeneralBank::PageCount() const
{
    // Two pages hold the twelve seats and up to four generals without one; a corps with more
    // (a record written elsewhere) gets the pages it needs rather than losing generals.
    const int noSeat = m_bank ? m_bank->GetNoSeatGeneralCount() : 0;
    // With 3 generals without a seat, 12 + 3 = 15 entries fit on 2 pages; 17 entries need 3. The
    // size of the list counts as well, so the pages hold it even when it is longer than that sum.
    const int entries = std::max(noSeat + CGeneralBank::BASE_SEATS, int(m_generals.size()));
    return std::max(2, PagesFor(entries));
}

CElement* CSceneGeneralBank::GetSeatItem(int position) const
{
    if (!m_seats || position < 0)
        return nullptr;
    // The item number depends on the page count: position 4 is item 8 with two pages but item 12
    // with three. UpdateGenerals therefore fills m_generals before it sizes the repeater, so that
    // both use the same count.
    const int item = PagedItemIndex(position, PageCount());
    return item < m_seats->GetItemCount() ? m_seats->GetItem(item) : nullptr;
}

void CSceneGeneralBank::UpdateGenerals()
{
    // Cleared before the early return, so that no pointers to earlier generals stay behind when
    // there is no bank or no repeater.
    m_generals.clear();
    if (!m_bank || !m_seats)
        return;
    m_bank->GetSortedGenerals(m_generals);
    if (m_generals.size() > size_t(ALL_SEAT_COUNT))
        LogWarning("SceneGeneralBank: the corps holds %d generals, more than the %d seats of the settings",
                   int(m_generals.size()), ALL_SEAT_COUNT);
    const int pages = PageCount();
    const int positions = std::max(m_bank->GetNoSeatGeneralCount() + CGeneralBank::BASE_SEATS, int(m_generals.size()));
    m_seats->SetWidth(float(pages) * kPageWidth);
    m_seats->SetItemCount(pages * 8);
    // Bind also goes back to page 0 and drops a running slide or touch, so it is repeated only
    // when the number of dots changes. On other rebuilds the player stays on the same page.
    if (m_dots && m_dots->GetItemCount() != pages) {
        m_dots->SetItemCount(pages);
        m_pager.Bind(m_viewer, m_dots, GetControl<CElement>("btn_prev"), GetControl<CElement>("btn_next"));
    }
    const int seatCount = m_bank->GetSeatCount();
    // A copy the loop uses up: each locked card takes the lowest seat number left and erases it,
    // so no seat is shown twice.
    std::set<int> locked = m_bank->GetLockedSeats();
    LogInfo("general bank: %d generals, %d seats open, %d locked", int(m_generals.size()), seatCount,
            int(locked.size()));
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // Every item is blanked first, even those past the last position, because items are reused
    // between rebuilds. One may still have a card ShowLockedSeat disabled, or a pointer to a
    // general who is no longer there.
    for (int position = 0; position < pages * 8; ++position) {
        CElement* item = GetSeatItem(position);
        ShowElement(FindIn(item, "img_general"), false);
        ShowElement(FindIn(item, "img_avartar"), false);
        ShowElement(FindIn(item, "img_name"), false);
        if (CElement* card = FindIn(item, "btn_general")) {
            card->SetUserData(nullptr);
            card->SetEnabled(true);
            card->SetVisible(position < positions);
        }
        if (position >= positions)
            continue;
        // The order of the tests decides what a card shows. With 5 generals, 8 open seats and 4
        // locked ones, positions 0 to 4 show generals, 5 to 7 free seats and 8 to 11 locked seats.
        // More generals than open seats push the locked seats further back.
        if (position < int(m_generals.size())) {
            ShowGeneral(item, *m_generals[size_t(position)]);
        } else if (position < seatCount) {
            ShowFreeSeat(item);
        } else if (!locked.empty()) {
            const int seat = *locked.begin();
            locked.erase(locked.begin());
            const PaySetting* pay = data ? data->GetPaySettingBySeat(seat) : nullptr;
            if (!pay)
                LogError("SceneGeneralBank: the locked seat %d has no product in the pay settings", seat);
            ShowLockedSeat(item, pay);
        }
    }
}

void CSceneGeneralBank::ShowGeneral(CElement* item, CGeneral& general)
{
    // OnSeatClicked reads this pointer back to know whom to open. The card does not own the
    // general, so the pointer is good only while the general lives.
    if (CElement* card = FindIn(item, "btn_general"))
        card->SetUserData(&general);
    CElement* photo = FindIn(item, "img_general");
    ShowElement(photo, true);
    UpdateGeneralPhoto(photo, general);
    // A locked seat uses the same photo element and hides its rank group, so it has to be shown
    // again here.
    ShowElement(FindIn(photo, "gb_rank"), true);
    CElement* name = FindIn(item, "img_name");
    ShowElement(name, true);
    SetGeneralNameCard(GetKernel(), name, general.GetSetting());
}

void CSceneGeneralBank::ShowFreeSeat(CElement* item)
{
    // Free and locked seats share this panel. Both methods set the same four parts, so nothing is
    // left over from what the item showed before.
    CElement* seat = FindIn(item, "img_avartar");
    ShowElement(seat, true);
    ShowElement(FindIn(seat, "gb_purchase"), false);
    ShowElement(FindIn(seat, "img_lock"), false);
    ShowElement(FindIn(seat, "img_free_seat"), true);
    ShowElement(FindIn(seat, "btn_buy_general"), true);
}

void CSceneGeneralBank::ShowLockedSeat(CElement* item, const PaySetting* seat)
{
    CElement* avatar = FindIn(item, "img_avartar");
    ShowElement(avatar, true);
    ShowElement(FindIn(avatar, "btn_buy_general"), false);
    ShowElement(FindIn(avatar, "img_free_seat"), false);
    CElement* photo = FindIn(item, "img_general");
    ShowElement(photo, true);
    ShowElement(FindIn(photo, "gb_rank"), false);
    SetTextureOf(photo, "image/generalphoto/general_avatar.png");
    CElement* purchase = FindIn(avatar, "gb_purchase");
    CElement* card = FindIn(item, "btn_general");
    ShowElement(purchase, seat != nullptr);
    ShowElement(FindIn(avatar, "img_lock"), seat == nullptr);
    // Without a product the seat cannot be sold: it shows the lock, and the disabled card is
    // passed over by OnTouchEnded.
    if (!seat) {
        if (card)
            card->SetEnabled(false);
        return;
    }
    CElement* buy = FindIn(purchase, "btn_buy_seat");
    // The const is cast away only to fit the user data. The two places that read it back treat the
    // setting as const again.
    if (buy)
        buy->SetUserData(const_cast<PaySetting*>(seat));
    CElement* price = FindIn(purchase, "lbl_price");
    ShowElement(FindIn(purchase, "icon_cost"), seat->costGold != 0);
    if (seat->costGold < 1) {
        // Sold through the store: its price text, and the order starts at the click.
        const char* storePrice = m_purchases ? m_purchases->GetPrice(seat->id) : nullptr;
        SetLabelOf(price, storePrice ? storePrice : "");
        if (card)
            card->SetEnabled(true);
        if (buy)
            buy->SetEnabled(true);
        return;
    }
    SetLabelOf(price, std::to_string(seat->costGold));
    const bool affordable = m_corps && m_corps->GetGold() >= seat->costGold;
    if (price)
        price->SetColor(affordable ? PackGuiColor(52, 36, 8, 255) : PackGuiColor(255, 0, 0, 255));
    // A disabled card ignores taps in OnTouchEnded, so a seat that costs too much gold never gets
    // as far as the question.
    if (card)
        card->SetEnabled(affordable);
    if (buy)
        buy->SetEnabled(affordable);
}

int CSceneGeneralBank::GetGeneralIndex(int generalId) const
{
    // The index is also the general's position among the cards, since UpdateGenerals shows
    // m_generals in this order. It is -1 for a general not in the list.
    for (size_t i = 0; i < m_generals.size(); ++i) {
        if (m_generals[i]->GetId() == generalId)
            return int(i);
    }
    return -1;
}

CGeneral* CSceneGeneralBank::GetGeneralAt(int index) const
{
    return index >= 0 && index < int(m_generals.size()) ? m_generals[size_t(index)] : nullptr;
}

void CSceneGeneralBank::ShowPage(int page)
{
    m_pager.ShowPage(GetKernel(), page);
}

void CSceneGeneralBank::Update(CKernel*, float dt)
{
    m_pager.Update(dt);
}

void CSceneGeneralBank::OnTouchBegan(CKernel* kernel, int, float x, float y)
{
    const float ratio = PixelRatioOf(*kernel);
    m_pager.TouchBegan(x / ratio, y / ratio);
}

void CSceneGeneralBank::OnTouchMoved(CKernel* kernel, int, float x, float y)
{
    const float ratio = PixelRatioOf(*kernel);
    // The pager reports a swipe once for each touch. The target page needs no check: a swipe back
    // from page 0 asks for page -1, which the pager refuses.
    if (const int turn = m_pager.TouchMoved(x / ratio, y / ratio))
        ShowPage(m_pager.GetPage() + turn);
}

void CSceneGeneralBank::OnTouchEnded(CKernel* kernel, int, float x, float y)
{
    const float ratio = PixelRatioOf(*kernel);
    // TouchEnded has to be called first, whatever the other tests say, because it also forgets the
    // touch. The pager works in divided units, while HitTest is given the raw coordinates. The tap
    // must also lie inside the viewer, so one outside it cannot reach a card of the wider
    // repeater.
    if (!m_pager.TouchEnded(x / ratio, y / ratio) || !m_seats || !m_viewer || !m_viewer->HitTest(x, y))
        return;
    for (int i = 0; i < m_seats->GetItemCount(); ++i) {
        CElement* card = FindIn(m_seats->GetItem(i), "btn_general");
        if (card && card->IsVisible() && card->IsEnabled() && card->HitTest(x, y)) {
            OnSeatClicked(card);
            return;
        }
    }
}

void CSceneGeneralBank::OnSeatClicked(CElement* card)
{
    CElement* avatar = FindIn(card, "img_avartar");
    // What UpdateGenerals made visible tells the kinds of seat apart: a visible avatar panel means
    // no general sits here, its purchase group a seat for sale, its recruit button a free one.
    if (avatar && avatar->IsVisible()) {
        CElement* purchase = FindIn(avatar, "gb_purchase");
        if (purchase && purchase->IsVisible()) {
            CElement* buy = FindIn(purchase, "btn_buy_seat");
            BuySeat(buy ? static_cast<const PaySetting*>(buy->GetUserData()) : nullptr);
        } else if (CElement* recruit = FindIn(avatar, "btn_buy_general"); recruit && recruit->IsVisible()) {
            OpenShop();
        }
        return;
    }
    auto* general = static_cast<CGeneral*>(card->GetUserData());
    if (!general)
        return;
    GetKernel()->PlaySound("sfx_click.wav");
    CVarSet args;
    args.AddInt(3);
    args.AddPointer(general);
    OpenSceneAnimated(GetKernel(), "SceneGeneralInfo", this, args);
}

void CSceneGeneralBank::OpenShop()
{
    GetKernel()->PlaySound("sfx_click.wav");
    OpenSceneAnimated(GetKernel(), "SceneGeneralShop", this, CVarSet());
}

void CSceneGeneralBank::BuySeat(const PaySetting* seat)
{
    RK_ASSERT(seat != nullptr);
    if (!seat)
        return;
    // A gold price below 1 marks a seat sold by the store, the same test ShowLockedSeat uses when
    // it picks the price text.
    if (seat->costGold < 1) {
        BuyStoreSeat(*seat);
        return;
    }
    if (!m_corps || m_corps->GetGold() < seat->costGold)
        return;
    // Nothing is paid yet. The seat is only remembered until the player's answer brings
    // ConfirmSeatPurchase.
    m_pendingSeat = seat;
    ShowMessageBoxString(BOX_UNLOCK_SEAT, "remind", GetKernel()->FormatText("unlockslot", seat->costGold), false);
}

void CSceneGeneralBank::BuyStoreSeat(const PaySetting& seat)
{
    const CIAPProduct* product = m_purchases ? m_purchases->FindProduct(seat.id) : nullptr;
    RK_ASSERT(product && "pThisScene->m_pIAPProduct");
    if (!product)
        return;
    if (!m_purchases->GetProvider()) {
        LogInfo("SceneGeneralBank: no store is connected, so seat %d cannot be bought", seat.seat);
        ShowMessageBox(BOX_STORE_UNAVAILABLE, "information", "purchase_unavailable", true);
        return;
    }
    // Stored before the request goes out, because the reply handler takes the product from here
    // and only the order number from the reply.
    m_pendingStoreItem = seat.id;
    if (!SendBeginRecharge(*GetKernel(), seat.id, product->storeProductId, this))
        LogInfo("SceneGeneralBank: the order for seat %d could not be asked for", seat.seat);
}

void CSceneGeneralBank::OnBeginRechargeReply(CKernel*, int, const uint8_t* body, int length, CSceneBase* scene)
{
    Varnel::Protobuf::BeginRechargeRtArgs reply;
    CSceneGeneralBank& bank = Bank(scene);
    // The tests run from left to right, so the code is read only from a body that could be parsed.
    // In each of these cases no purchase is started.
    if (!reply.ParseFromArray(body, length) || reply.code() != Varnel::Protobuf::OK || !bank.m_purchases)
        return;
    bank.m_purchases->StartPurchase(bank.m_pendingStoreItem, reply.orderno());
}

void CSceneGeneralBank::ConfirmSeatPurchase()
{
    // Taken and cleared before any check, so that a second confirmation finds null and cannot pay
    // again, and a refused one leaves no seat waiting.
    const PaySetting* seat = m_pendingSeat;
    m_pendingSeat = nullptr;
    if (!seat || !m_corps || !m_bank)
        return;
    // The answer may come long after the question: the gold is counted again, and a seat opened
    // meanwhile is not paid for twice.
    if (m_bank->IsSeatUnlocked(seat->seat) || m_corps->GetGold() < seat->costGold) {
        LogInfo("SceneGeneralBank: seat %d is no longer for sale at %d gold", seat->seat, seat->costGold);
        UpdateGenerals();
        return;
    }
    // Paying is adding a negative amount: a seat for 500 gold adds -500. Payment and unlocking
    // both happen before the single save, so the saved state has both.
    m_corps->AddGold(-seat->costGold);
    m_bank->UnlockSeat(seat->seat);
    if (CEntityHeadquarters* headquarters = CGame(*GetKernel()).GetHeadquarters(); headquarters && !headquarters->Save())
        LogError("SceneGeneralBank: seat %d is open but the headquarters could not be saved", seat->seat);
    UpdateGenerals();
}

void CSceneGeneralBank::GuiEvent_OnBtnGeneral(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (CElement* card = SeatCardOf(sender))
        Bank(scene).OnSeatClicked(card);
}

void CSceneGeneralBank::GuiEvent_OnBtnGeneralShop(CKernel*, CElement*, CSceneBase* scene)
{
    Bank(scene).OpenShop();
}

void CSceneGeneralBank::GuiEvent_OnBtnBuySeat(CKernel*, CElement* sender, CSceneBase* scene)
{
    // The sender is the buy button itself, whose user data ShowLockedSeat filled with the seat's
    // pay setting.
    if (sender)
        Bank(scene).BuySeat(static_cast<const PaySetting*>(sender->GetUserData()));
}

void CSceneGeneralBank::GuiEvent_OnBtnPrev(CKernel*, CElement*, CSceneBase* scene)
{
    Bank(scene).ShowPage(Bank(scene).GetPager().GetPage() - 1);
}

void CSceneGeneralBank::GuiEvent_OnBtnNext(CKernel*, CElement*, CSceneBase* scene)
{
    Bank(scene).ShowPage(Bank(scene).GetPager().GetPage() + 1);
}

void CSceneGeneralBank::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // MsgBoxId tells which box was answered. Only the unlock question may lead to spending gold.
    if (kernel->QueryInt("MsgBoxId") == BOX_UNLOCK_SEAT)
        Bank(scene).ConfirmSeatPurchase();
}

void CSceneGeneralBank::Event_OnSeatUnlocked(CKernel*, const char*, intptr_t, void* userData)
{
    // This only redraws the cards from the bank; neither gold nor seats are changed here. The user
    // data must be the scene, passed as a CSceneBase pointer, because a void pointer has to be
    // cast back to the type it came from.
    Bank(static_cast<CSceneBase*>(userData)).UpdateGenerals();
}
