/*
 * Builds the row of offers and carries a purchase from the button press to the delivery. Each
 * offer's buttons hold their pay setting as user data, so a click leads straight to BuyProduct or
 * QueryAccount. Both note the item in m_selectedItem before sending a request, and the order reply
 * uses it to know what to start or deliver. An account reply retrieves medals, applies gifts,
 * restores the store's purchases and then asks for open orders. "EventUnlockIAPSucc" finally
 * disables the offer and announces what was gained.
 */
#include "framework/scenes/online/ScenePurchase.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/RequestSenders.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <cmath>

namespace Protocol = Varnel::Protobuf;

namespace {

// The cast is unchecked, so this may be used only with the scene that CScenePurchase registered
// its handlers for.
CScenePurchase& Shop(CSceneBase* scene)
{
    return static_cast<CScenePurchase&>(*scene);
}

// Valid for buttons to which InitShopUI gave a pay setting. "btn_item" carries its buy button
// instead and must not be read this way.
const PaySetting* CarriedProduct(const CElement* sender)
{
    return sender ? static_cast<const PaySetting*>(sender->GetUserData()) : nullptr;
}

// Daily medals alone are enough to make a pack. InitShopUI asks this first, so a product with both
// a general and daily medals is shown as a pack.
bool IsPack(const PaySetting& product)
{
    return !product.prizeItems.empty() || product.dailyMedals > 0;
}

} // namespace

bool CScenePurchase::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterEvent("EventUnlockIAPSucc", Event_OnUnlocked);
    RegisterEvent("EventBuyPack", Event_OnBuyPack);
    RegisterReplyHandler(Protocol::BeginRecharge, OnBeginRechargeReply);
    RegisterReplyHandler(Protocol::GetAccountInfo, OnAccountInfoReply);
    RegisterReplyHandler(Protocol::GetIncompleteOrderNos, OnIncompleteOrdersReply);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_buy", GuiEvent_OnBtnBuy);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_generalinfo", GuiEvent_OnBtnGeneralInfo);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_packinfo", GuiEvent_OnBtnPackInfo);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_item", GuiEvent_OnBtnItem);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_restore", GuiEvent_OnBtnRestore);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_redeem", GuiEvent_OnBtnRedeem);
    m_corps = CGame(*kernel).GetPlayerCorps();
    m_bank = m_corps ? m_corps->GetGeneralBank() : nullptr;
    return true;
}

bool CScenePurchase::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_purchase", true))
        return true;
    CKernel* kernel = GetKernel();
    m_corps = CGame(*kernel).GetPlayerCorps();
    m_purchases = CIAPSystem::FromKernel(*kernel);
    m_pRptBuy = GetControl<CRepeater>("rpt_buy");
    RK_ASSERT(m_pRptBuy && "OnEntry");
    InitShopUI();
    ShowElement(GetControl<CElement>("btn_purchase"), false);
    ShowElement(GetControl<CElement>("btn_purchase_l"), false);
    LogInfo("ScenePurchase: the shop shows %d offers", m_pRptBuy ? m_pRptBuy->GetItemCount() : 0);
    return true;
}

// A missing purchase entity gives 0, the same as never bought, so packs are then offered.
int CScenePurchase::PurchaseCount(int itemId) const
{
    const auto* store = dynamic_cast<const CEntityPurchase*>(GetKernel()->GetEntity("Purchase"));
    return store ? store->GetProductCount(itemId) : 0;
}

void CScenePurchase::InitShopUI()
{
    if (!m_pRptBuy)
        return;
    // Emptying the row first lets the method run again without doubling the offers. It also leaves
    // an empty row when there is no data system.
    m_pRptBuy->SetItemCount(0);
    CKernel* kernel = GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (!data)
        return;
    for (const PaySetting* product : data->GetPayList()) {
        // Seats are sold in the general bank.
        if (product->seat > 0)
            continue;
        const GeneralSetting* general = nullptr;
        const char* shownBox = nullptr;
        if (!IsPack(*product)) {
            // A general takes precedence over medals: a product with a general and 60 medals uses
            // the general's box, with 60 as its medal number. A product with neither is left out.
            if (product->prizeGeneralId != 0) {
                // A general already in the bank is not offered again. Without a bank this cannot
                // be checked and the general is shown.
                if (m_bank && m_bank->GetGeneral(product->prizeGeneralId))
                    continue;
                general = data->GetGeneralSetting(product->prizeGeneralId);
                if (!general) {
                    LogError("ScenePurchase: product %d names the unknown general %d", product->id,
                             product->prizeGeneralId);
                    continue;
                }
                shownBox = "gbox_general";
            } else if (product->medals != 0) {
                shownBox = "gbox_medal";
            } else {
                continue;
            }
        } else {
            if (PurchaseCount(product->id) > 0)
                continue;
            shownBox = "gbox_pack";
        }
        // The item is added after the last skip above, so a skipped product leaves no blank place
        // in the row.
        CRepeaterItem* item = m_pRptBuy->AddItems(1);
        auto* carried = const_cast<PaySetting*>(product);
        ShowElement(FindIn(item, shownBox), true);
        if (general) {
            UpdateGeneralPhoto(kernel, FindIn(item, "img_general"), general);
            SetGeneralNameCard(kernel, FindIn(item, "img_name"), general);
            if (CElement* info = FindIn(item, "btn_generalinfo"))
                info->SetUserData(carried);
            // The label is looked up inside its box because "gbox_medal" has one of the same name;
            // a search from the whole item could find the wrong one.
            SetLabelOf(FindIn(FindIn(item, "gbox_general"), "lbl_medal_num"), std::to_string(product->medals));
        } else if (!IsPack(*product)) {
            SetTextureOf(FindIn(item, "img_medal"), "image/purchase/" + std::to_string(product->id) + ".png");
            SetLabelOf(FindIn(FindIn(item, "gbox_medal"), "lbl_medal_num"), std::to_string(product->medals));
        } else {
            // One daily medal is enough for the daily texts. A pack without any is labelled as a
            // single purchase.
            const bool daily = product->dailyMedals >= 1;
            SetTextureOf(FindIn(item, "img_pack"), "image/purchase/" + std::to_string(product->id) + ".png");
            ShowTextKeyOn(FindIn(item, "lbl_feature"), daily ? "daily_reward" : "only_once");
            CElement* name = FindIn(item, "lbl_packname");
            ShowTextKeyOn(name, daily ? "vip_pack" : "beginner_pack");
            if (name && (kernel->IsLanguage("en") || kernel->IsLanguage("tr")))
                name->SetFont("font_text_2");
            if (CElement* info = FindIn(item, "btn_packinfo"))
                info->SetUserData(carried);
        }
        CElement* buy = FindIn(item, "btn_buy");
        if (buy)
            buy->SetUserData(carried);
        if (CElement* itemButton = FindIn(item, "btn_item"))
            itemButton->SetUserData(buy);
        CElement* price = FindIn(item, "lbl_price");
        RK_ASSERT(price && "pLblPrice");
        const char* priceText = m_purchases ? m_purchases->GetPrice(product->id) : nullptr;
        SetLabelOf(price, priceText ? priceText : "");
    }
    SpreadOffers();
}

// Widens the gaps so that a short row fills the screen. With 4 offers 290 wide on a screen of
// 1360, the row takes 290 * 3 + 290 = 1160; the gap is (1360 - 1160) / 5 = 40, the item width
// becomes 330 and the left margin 40. The last offer then ends at 1320, leaving 40 on the right
// too.
void CScenePurchase::SpreadOffers()
{
    const int count = m_pRptBuy->GetItemCount();
    const float width = m_pRptBuy->GetItemWidth();
    const int screenWidth = GetKernel()->GetResourceSize().width;
    // A row that already fills the screen keeps its layout. NaN needs its own test because
    // comparing with it gives false, which would let the width through.
    if (count < 1 || std::isnan(width) || width * float(count - 1) + kOfferWidth >= float(screenWidth))
        return;
    // floor matters below zero: one offer on a screen of 1159 gives -1 / 2 = -0.5, which becomes
    // -1 and is refused below, while a plain cast would make it 0.
    const int gap = int(std::floor(float(screenWidth - kRowWidth) / float(count + 1)));
    // A screen narrower than the row keeps the layout's own places.
    if (gap < 0)
        return;
    // Width and margin are set to computed values rather than increased, so rebuilding the row
    // does not make the gaps grow.
    m_pRptBuy->SetItemWidth(float(gap + kOfferWidth));
    GuiThickness margin = m_pRptBuy->GetMargin();
    margin.left = float(gap);
    m_pRptBuy->SetMargin(margin);
}

bool CScenePurchase::StoreAvailable()
{
    if (m_purchases && m_purchases->GetProvider())
        return true;
    LogInfo("ScenePurchase: no store is connected, so nothing can be bought for money");
    ShowMessageBox(BOX_UNAVAILABLE, "information", "purchase_unavailable", true);
    return false;
}

// Handles both ways of paying. A store offer only asks for an order here and continues in
// OnBeginRecharge; a gold offer is finished before the method returns.
bool CScenePurchase::BuyProduct(int itemId)
{
    CKernel* kernel = GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const PaySetting* product = data ? data->GetPaySetting(itemId) : nullptr;
    if (!product)
        return false;
    // Checked again although InitShopUI leaves owned generals out: the general may have arrived
    // since the row was built, and "EventBuyPack" also leads here.
    if (product->prizeGeneralId > 0 && m_bank && m_bank->GetGeneral(product->prizeGeneralId))
        return false;
    // Gold offers need this record too. A record that was found also proves that m_purchases is
    // not null, which the gold branch below relies on.
    const CIAPProduct* record = m_purchases ? m_purchases->FindProduct(itemId) : nullptr;
    if (!record)
        return false;
    // A gold cost of 0 means the store is asked. With a cost of 500, a corps holding 499 gold is
    // refused and one holding 500 is left with 0.
    if (product->costGold < 1) {
        if (!StoreAvailable())
            return false;
        // Set before sending, because the reply handler takes the product from here and not from
        // the reply.
        m_selectedItem = itemId;
        if (!SendBeginRecharge(*kernel, itemId, record->storeProductId, this))
            LogInfo("ScenePurchase: the order for product %d could not be asked for", itemId);
        return true;
    }
    if (!m_corps || m_corps->GetGold() < product->costGold)
        return false;
    // Gold is taken after the last check that can refuse, so a refused purchase costs nothing.
    m_corps->AddGold(-product->costGold);
    m_purchases->DeliverProduct(itemId, true);
    return true;
}

// The request is the same for either id; the id is merely noted as the selected item. The work
// goes on in OnAccountInfo.
void CScenePurchase::QueryAccount(int itemId)
{
    if (!StoreAvailable())
        return;
    m_selectedItem = itemId;
    if (!SendGetAccountInfo(*GetKernel(), this))
        LogInfo("ScenePurchase: the account could not be asked for");
}

void CScenePurchase::GuiEvent_OnBtnBuy(CKernel*, CElement* sender, CSceneBase* scene)
{
    const PaySetting* product = CarriedProduct(sender);
    if (!product)
        return;
    // These two ids bring no order of their own: they start the account query, the same road the
    // restore button takes.
    if (product->id == kRestoreItem || product->id == kAccountItem)
        Shop(scene).QueryAccount(product->id);
    else
        (void)Shop(scene).BuyProduct(product->id);
}

void CScenePurchase::GuiEvent_OnBtnGeneralInfo(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    const PaySetting* product = CarriedProduct(sender);
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const GeneralSetting* general = product && data ? data->GetGeneralSetting(product->prizeGeneralId) : nullptr;
    RK_ASSERT(general && "pGeneralSet");
    if (!general)
        return;
    CVarSet args;
    args.AddInt(1);
    args.AddPointer(const_cast<GeneralSetting*>(general));
    OpenSceneAnimated(kernel, "SceneGeneralInfo", scene, args);
}

void CScenePurchase::GuiEvent_OnBtnPackInfo(CKernel* kernel, CElement* sender, CSceneBase*)
{
    const PaySetting* product = CarriedProduct(sender);
    if (!product)
        return;
    CVarSet args;
    args.AddPointer(const_cast<PaySetting*>(product));
    kernel->OpenScene("SceneProductDetail", args);
}

void CScenePurchase::GuiEvent_OnBtnItem(CKernel*, CElement*, CSceneBase*) {}

void CScenePurchase::GuiEvent_OnBtnRestore(CKernel*, CElement*, CSceneBase* scene)
{
    Shop(scene).QueryAccount(kRestoreItem);
}

void CScenePurchase::GuiEvent_OnBtnRedeem(CKernel* kernel, CElement*, CSceneBase*)
{
    kernel->OpenScene("SceneKey", CVarSet());
}

void CScenePurchase::OnBeginRechargeReply(CKernel*, int, const uint8_t* body, int length, CSceneBase* scene)
{
    Protocol::BeginRechargeRtArgs reply;
    if (!reply.ParseFromArray(body, length)) {
        LogWarning("ScenePurchase: an order reply that does not read is dropped");
        return;
    }
    Shop(scene).OnBeginRecharge(reply.code(), reply.orderno());
}

// OK starts the store payment under the server's order number. OrderAccomplished means the order
// is already done on the server, so nothing is paid again and a missing pack is delivered
// directly. Other codes end the attempt with a log line.
void CScenePurchase::OnBeginRecharge(int code, const std::string& orderNo)
{
    if (!m_purchases)
        return;
    if (code == Protocol::OK) {
        m_purchases->StartPurchase(m_selectedItem, orderNo);
        return;
    }
    if (code != Protocol::OrderAccomplished) {
        LogInfo("ScenePurchase: the server gave no order for product %d (code %d)", m_selectedItem, code);
        return;
    }
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const PaySetting* product = data ? data->GetPaySetting(m_selectedItem) : nullptr;
    // Only a pack with a local count of 0 is delivered. The count keeps it from being given twice,
    // and generals and plain medals are not delivered on this path.
    if (product && IsPack(*product) && PurchaseCount(product->id) < 1)
        m_purchases->DeliverProduct(product->id, true);
}

void CScenePurchase::OnAccountInfoReply(CKernel*, int, const uint8_t* body, int length, CSceneBase* scene)
{
    Protocol::GetAccountInfoRtArgs reply;
    const bool read = reply.ParseFromArray(body, length);
    if (!read)
        LogWarning("ScenePurchase: an account reply that does not read counts as failed");
    Shop(scene).OnAccountInfo(read && reply.code() == Protocol::OK, reply.totalmedal(), reply.gift());
}

void CScenePurchase::OnAccountInfo(bool ok, int totalMedals, int gifts)
{
    auto* store = dynamic_cast<CEntityPurchase*>(GetKernel()->GetEntity("Purchase"));
    // The total is used only from a reply that was read and carries OK; a failed one leaves the
    // medals alone.
    if (ok && store)
        store->RetrieveMedals(totalMedals);
    // Whatever the account said, the store restores what it knows.
    if (store && m_purchases) {
        CIAPSystem* purchases = m_purchases;
        // Bit n stands for product n + 1. A gift value of 16385 has bits 0 and 14 set; the mask
        // leaves 16384, so product 15 is applied and product 1 is not.
        store->ApplyGifts(gifts & kGiftMask, [purchases](int productId) {
            // The medals of a bought pack are in the account's total, retrieved above.
            purchases->DeliverProduct(productId, false, false);
        });
    }
    if (m_purchases)
        m_purchases->Restore();
    // Orders the server still holds open join the purchase system and wait there for the
    // receipts the store restores.
    if (!SendGetIncompleteOrderNos(*GetKernel(), this))
        LogInfo("ScenePurchase: the server's open orders could not be asked for");
}

void CScenePurchase::OnIncompleteOrdersReply(CKernel*, int, const uint8_t* body, int length, CSceneBase* scene)
{
    Protocol::GetIncompleteOrderNosRtArgs reply;
    CIAPSystem* purchases = Shop(scene).m_purchases;
    // A reply that cannot be used is dropped silently, and no order is added.
    if (!reply.ParseFromArray(body, length) || reply.code() != Protocol::OK || !purchases)
        return;
    for (const Protocol::OrderArgs& order : reply.orders())
        (void)purchases->AddIncompleteOrder(order.itemid(), order.orderno());
}

// The argument is a pay setting pointer sent as an integer, and userData is the shop. Just the id
// is passed on, so BuyProduct looks the product up again and makes its own checks.
void CScenePurchase::Event_OnBuyPack(CKernel*, const char*, intptr_t argument, void* userData)
{
    const auto* product = reinterpret_cast<const PaySetting*>(argument);
    if (product && userData)
        (void)Shop(static_cast<CSceneBase*>(userData)).BuyProduct(product->id);
}

void CScenePurchase::Event_OnUnlocked(CKernel*, const char*, intptr_t argument, void* userData)
{
    const auto* product = reinterpret_cast<const PaySetting*>(argument);
    if (product && userData)
        Shop(static_cast<CSceneBase*>(userData)).OnUnlocked(*product);
}

void CScenePurchase::OnUnlocked(const PaySetting& product)
{
    // A product without a general or prize items, such as plain medals, stops here: its button
    // stays enabled and it can be bought again.
    if (product.prizeGeneralId == 0 && product.prizeItems.empty())
        return;
    SetPurchaseItemDisable(product);
    CKernel* kernel = GetKernel();
    CSceneBase* top = kernel->GetTopScene();
    // The shop also counts as on top when "SceneConnect" alone covers it. Under another scene the
    // offer is still disabled, but no announcement opens over what the player is doing.
    const bool onTop = top == this || (top && top->GetName() == "SceneConnect" && kernel->GetSceneBelow(top) == this);
    if (!onTop)
        return;
    if (product.prizeGeneralId >= 1) {
        CSceneHintNewHead::Announce(kernel, CSceneHintNewHead::KIND_GENERAL, product.prizeGeneralId);
        return;
    }
    CVarSet args;
    args.AddPointer(const_cast<PaySetting*>(&product));
    // True selects the claim form in CSceneProductDetail::OnEntry.
    args.AddBool(true);
    kernel->OpenScene("SceneProductDetail", args);
}

void CScenePurchase::SetPurchaseItemDisable(const PaySetting& product)
{
    if (!m_pRptBuy)
        return;
    for (int i = 0; i < m_pRptBuy->GetItemCount(); ++i) {
        CElement* buy = FindIn(m_pRptBuy->GetItem(i), "btn_buy");
        RK_ASSERT(buy && "pBtnBuy");
        // Pointers are compared, not ids. The event must carry the very pay setting that
        // InitShopUI stored on the button; a copy with the same id would not match.
        if (buy && buy->GetUserData() == &product)
            buy->SetEnabled(false);
    }
}

bool CSceneUnlockIAP::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unlock", GuiEvent_OnBtnUnlock);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_restore", GuiEvent_OnBtnRestore);
    return true;
}

bool CSceneUnlockIAP::OnEntry(const CVarSet& args)
{
    // The argument is kept uninterpreted and handed on by the unlock button. Without one, or when
    // the form does not load, m_argument keeps its value, which is null at first.
    if (LoadForm("form_unlockiap", true) && args.Count() >= 1)
        m_argument = args.GetPointer(0);
    return true;
}

void CSceneUnlockIAP::GuiEvent_OnBtnUnlock(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The event goes out before the scene is closed, while m_argument can still be read.
    kernel->FireEvent("EventUnlockIAP", reinterpret_cast<intptr_t>(static_cast<CSceneUnlockIAP*>(scene)->m_argument));
    kernel->CloseSceneInstance(scene);
}

void CSceneUnlockIAP::GuiEvent_OnBtnRestore(CKernel* kernel, CElement*, CSceneBase* scene)
{
    if (CIAPSystem* purchases = CIAPSystem::FromKernel(*kernel))
        purchases->Restore();
    kernel->CloseSceneInstance(scene);
}
