/*
 * Carries a purchase from its order through the store and the game server to the delivered goods.
 * StartPurchase makes the current order and asks the store; OnTransaction records the receipt and
 * sends or queues the order; Update works off the queue, and OnEndRecharge settles the reply.
 * m_orders owns the orders, while the queues, m_currentOrder, m_awaited and m_finishAfterTotal
 * only point into it, so freeing an order means clearing those pointers too. Products must be
 * loaded first, as purchases and reports for an item without one are ignored.
 */
#include "framework/online/purchase/IAPSystem.h"

#include "framework/data/CampaignRecords.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/protocol/StoreProducts.h"
#include "framework/online/purchase/IPurchaseHost.h"
#include "framework/online/purchase/PurchaseRecordFile.h"
#include "utility/Log.h"

#include <algorithm>
#include <cstdio>

namespace {

// Reply codes of EndRecharge (the protocol's ResultCode).
constexpr int kCodeOk = 1;
constexpr int kCodeOrderAccomplished = 21;
constexpr int kCodeRequestFailed = 99;
constexpr size_t kLongestPriceText = 31;
// The one-time pack of medals, gold and items; the other pack brings gold and a general.
constexpr int kMedalPack = 15;

void Drop(std::deque<CIAPOrder*>& queue, const CIAPOrder* order)
{
    // Only the pointer goes, the order itself stays alive; an order that is not in the queue
    // changes nothing.
    queue.erase(std::remove(queue.begin(), queue.end(), order), queue.end());
}

} // namespace

int CIAPSystem::EndRechargeResultOf(int resultCode)
{
    switch (resultCode) {
    case kCodeOk: return END_OK;
    case kCodeOrderAccomplished: return END_ACCOMPLISHED;
    case kCodeRequestFailed: return END_REQUEST_FAILED;
    default: return END_REJECTED;
    }
}

CIAPSystem* CIAPSystem::FromKernel(const CKernel& kernel)
{
    // The cast gives null both for a null system and for one of another type under this name.
    return dynamic_cast<CIAPSystem*>(kernel.GetSystem(NAME));
}

CIAPSystem::CIAPSystem(IPurchaseHost& host)
    : m_host(host)
{
}

// m_ownedHost is declared before m_host and so is initialized first, which lets the reference bind
// to the host it holds. The pointer must not be null.
CIAPSystem::CIAPSystem(std::unique_ptr<IPurchaseHost> host)
    : m_ownedHost(std::move(host))
    , m_host(*m_ownedHost)
{
}

CIAPSystem::~CIAPSystem() = default;

void CIAPSystem::SetRecordFile(std::unique_ptr<CPurchaseRecordFile> file)
{
    m_recordFile = std::move(file);
}

void CIAPSystem::LoadOrders()
{
    if (!m_recordFile)
        return;
    const CPurchaseRecordFile::LoadResult result = m_recordFile->Load(m_orders);
    // The flag stays set until SendQueries has got the query out, so a refused record is not
    // forgotten while the network is away.
    if (result == CPurchaseRecordFile::LoadResult::Refused)
        m_needsServerOrders = true;
    if (result != CPurchaseRecordFile::LoadResult::Loaded)
        return;
    // The old orders are gone: nothing may point at them.
    m_sendQueue.clear();
    m_sentQueue.clear();
    m_finishAfterTotal.clear();
    m_currentOrder = nullptr;
    m_awaited = nullptr;
}

bool CIAPSystem::SaveOrders() const
{
    // Without a store yet, nothing is known to be safe to drop: keep every order.
    return !m_recordFile || m_recordFile->Save(m_orders, !m_provider || m_provider->KeepsPendingOrders());
}

bool CIAPSystem::Init(CKernel* kernel)
{
    // The host is attached before LoadProducts asks it for the pay list.
    if (kernel)
        m_host.Attach(*kernel);
    LoadProducts();
    // The headquarters were loaded before this system started: their orders follow them now.
    LoadOrders();
    return true;
}

// Empties the products, the orders and the pointers to them. The provider and the record file stay
// set, so a later Init reads the record again.
bool CIAPSystem::Exit(CKernel* /*kernel*/)
{
    m_products.clear();
    m_sendQueue.clear();
    m_sentQueue.clear();
    m_currentOrder = nullptr;
    m_awaited = nullptr;
    m_orders.clear();
    m_finishAfterTotal.clear();
    return true;
}

// Rebuilds the products from the pay list. Store product ids and prices set through SetProductId
// and SetPrice go with the old products and must be set again afterwards.
void CIAPSystem::LoadProducts()
{
    m_products.clear();
    for (const PaySetting* pay : m_host.GetPayList()) {
        auto product = std::make_unique<CIAPProduct>();
        product->itemId = pay->id;
        product->gold = pay->gold;
        product->medals = pay->medals;
        product->generalId = pay->prizeGeneralId;
        // A seat counts only on a product with neither medals nor a general: seat 3 with 50 medals
        // becomes seat 0, seat 3 alone stays 3.
        product->seatId = pay->medals > 0 || pay->prizeGeneralId > 0 ? 0 : pay->seat;
        product->goldPrice = pay->costGold;
        // A placeholder until SetPrice brings the store's own text; the limit of 31 characters
        // includes the dollar sign.
        product->priceText = ("$" + pay->dollars).substr(0, kLongestPriceText);
        m_products.push_back(std::move(product));
    }
}

CIAPProduct* CIAPSystem::FindProduct(int itemId) const
{
    for (const std::unique_ptr<CIAPProduct>& product : m_products) {
        if (product->itemId == itemId)
            return product.get();
    }
    return nullptr;
}

CIAPProduct* CIAPSystem::FindProductByProductId(const std::string& storeProductId) const
{
    // Products start with an empty store id, so an empty search would match the first one not yet
    // registered.
    if (storeProductId.empty())
        return nullptr;
    for (const std::unique_ptr<CIAPProduct>& product : m_products) {
        if (product->storeProductId == storeProductId)
            return product.get();
    }
    return nullptr;
}

CIAPProduct* CIAPSystem::GetProductByIndex(int index) const
{
    return index >= 0 && index < GetProductCount() ? m_products[size_t(index)].get() : nullptr;
}

void CIAPSystem::SetProductId(int itemId, const std::string& storeProductId)
{
    if (CIAPProduct* product = FindProduct(itemId))
        product->storeProductId = storeProductId;
}

void CIAPSystem::SetPrice(int itemId, const std::string& price)
{
    if (CIAPProduct* product = FindProduct(itemId))
        product->priceText = price;
}

// The pointer leads into the product's own string: SetPrice or LoadProducts can invalidate it, so
// it should not be kept.
const char* CIAPSystem::GetPrice(int itemId) const
{
    const CIAPProduct* product = FindProduct(itemId);
    return product ? product->priceText.c_str() : nullptr;
}

const PaySetting* CIAPSystem::FindPaySetting(int itemId) const
{
    for (const PaySetting* pay : m_host.GetPayList()) {
        if (pay->id == itemId)
            return pay;
    }
    return nullptr;
}

// Updates the order with this number in place or appends a new one. An empty number finds nothing
// and so makes a new order each time. The paid and transaction flags of a known order are left for
// the caller to set.
CIAPOrder* CIAPSystem::AddOrder(const std::string& orderNo, int itemId, const std::string& receipt, int32_t state)
{
    CIAPOrder* order = FindOrder(orderNo);
    if (!order) {
        m_orders.push_back(std::make_unique<CIAPOrder>());
        order = m_orders.back().get();
        order->orderNo = orderNo;
    }
    order->itemId = itemId;
    order->receipt = receipt;
    order->state = state;
    return order;
}

CIAPOrder* CIAPSystem::FindOrder(const std::string& orderNo) const
{
    if (orderNo.empty())
        return nullptr;
    for (const std::unique_ptr<CIAPOrder>& order : m_orders) {
        if (order->orderNo == orderNo)
            return order.get();
    }
    return nullptr;
}

// m_currentOrder is not touched here: a caller that may be removing the current order clears it as
// well, as Forget does.
void CIAPSystem::RemoveOrder(CIAPOrder* order)
{
    // The queues only point into the list: an order leaves them with it.
    Drop(m_sendQueue, order);
    Drop(m_sentQueue, order);
    if (m_awaited == order)
        m_awaited = nullptr;
    m_finishAfterTotal.erase(std::remove(m_finishAfterTotal.begin(), m_finishAfterTotal.end(), order),
                             m_finishAfterTotal.end());
    m_orders.remove_if([order](const std::unique_ptr<CIAPOrder>& held) { return held.get() == order; });
}

void CIAPSystem::Forget(CIAPOrder* order)
{
    if (order == m_currentOrder)
        m_currentOrder = nullptr;
    RemoveOrder(order);
}

void CIAPSystem::SetProvider(CIAPProtocol* provider)
{
    // Read before m_provider changes, because only the first store set puts the saved paid orders
    // into the queue; replacing one store by another must not queue them twice.
    const bool keepsPending = provider && !m_provider && provider->KeepsPendingOrders();
    m_provider = provider;
    if (!provider)
        return;
    provider->SetListener(this);
    if (!keepsPending)
        return;
    for (const std::unique_ptr<CIAPOrder>& order : m_orders) {
        if (order->state == CIAPOrder::PAID)
            m_sendQueue.push_back(order.get());
    }
}

void CIAPSystem::RequestProducts(int itemId)
{
    if (m_provider)
        m_provider->RequestProducts(itemId);
}

void CIAPSystem::StartPurchase(int itemId, const std::string& orderNo)
{
    // One purchase at a time, and none during a restore, whose reports could otherwise be taken
    // for the new order's.
    if (m_currentOrder || m_restoring || !FindProduct(itemId) || !m_provider)
        return;
    m_currentOrder = AddOrder(orderNo, itemId, std::string(), CIAPOrder::CREATED);
    m_currentOrder->paid = false;
    m_currentOrder->transaction = false;
    // The order stays CREATED while the player logs in; ResumePurchase then takes it to the store.
    if (m_provider->NeedsLogin() && !m_host.IsLoggedIn()) {
        m_host.Login();
        return;
    }
    ResumePurchase();
}

void CIAPSystem::ResumePurchase()
{
    // The state test makes a repeated call harmless: once the store has accepted the purchase, the
    // order is PURCHASING and is not submitted again.
    if (!m_currentOrder || m_currentOrder->state != CIAPOrder::CREATED || !m_provider)
        return;
    if (m_provider->Purchase(m_currentOrder->itemId, m_currentOrder->orderNo))
        m_currentOrder->state = CIAPOrder::PURCHASING;
    else
        Forget(m_currentOrder);
}

// An order the store has not seen is deleted. One already PURCHASING only stops being current and
// stays in the list, so a late report can still find it by its number.
void CIAPSystem::CancelPendingPurchase()
{
    if (m_currentOrder && m_currentOrder->state == CIAPOrder::CREATED)
        RemoveOrder(m_currentOrder);
    m_currentOrder = nullptr;
}

void CIAPSystem::Restore()
{
    if (m_currentOrder || m_restoring || !m_provider)
        return;
    // Set before the call, so that reports or the end of the restore arriving from inside Restore
    // already meet the right state.
    m_restoring = true;
    // A store that cannot restore says so at once; waiting for its end would refuse every purchase.
    if (!m_provider->Restore())
        m_restoring = false;
}

void CIAPSystem::OnRestoreFinished(bool /*failed*/)
{
    m_restoring = false;
}

// Sorts a store report into one of three ends. A failure, or a purchase without a receipt,
// discards the open order; goods the player already has are settled without the server; anything
// else is matched to the current order, a known number, an open order of a restore or a new order,
// in that sequence, and then sent or queued.
void CIAPSystem::OnTransaction(CIAPProtocol* /*provider*/, int itemId, const std::string& orderNo, int status,
                               const std::string& receipt)
{
    if (!FindProduct(itemId))
        return;
    const bool currentMatches =
        m_currentOrder && m_currentOrder->itemId == itemId && m_currentOrder->orderNo == orderNo;
    // Only a purchase the store reports as paid goes to the server with its receipt.
    if (status != CIAPProtocol::STATUS_PURCHASED || receipt.empty()) {
        // A failure without a number is taken to mean the current order, as the store may not know
        // the number.
        if (m_currentOrder && (orderNo.empty() || orderNo == m_currentOrder->orderNo)) {
            Forget(m_currentOrder);
            return;
        }
        CIAPOrder* order = FindOrder(orderNo);
        // SENT and FINISHED orders survive a late failure report: the first still awaits its
        // reply, the second records a delivery.
        if (order && order->state != CIAPOrder::FINISHED && order->state != CIAPOrder::SENT)
            RemoveOrder(order);
        return;
    }

    // A delivered order keeps its number out of a restore: the restored receipt goes as an order
    // of its own, which brings back lasting goods and never medals.
    auto restoredOrder = [this, itemId]() -> CIAPOrder* {
        if (!m_restoring)
            return nullptr;
        // Takes the oldest unfinished order of the item, and only during a restore; outside one, a
        // report with an unknown number becomes a new order.
        for (const std::unique_ptr<CIAPOrder>& order : m_orders) {
            if (order->itemId == itemId && order->state != CIAPOrder::FINISHED)
                return order.get();
        }
        return nullptr;
    };

    // Only a general or a seat can be owned, so medals pass on to the server. Finishing the
    // transaction here keeps the store from reporting goods that need no delivery.
    if (IsOwned(itemId)) {
        CIAPOrder* order = currentMatches ? m_currentOrder : restoredOrder();
        if (order)
            order->state = CIAPOrder::FINISHED;
        if (currentMatches)
            m_currentOrder = nullptr;
        if (m_provider)
            m_provider->FinishTransaction(itemId);
        return;
    }

    CIAPOrder* order = nullptr;
    if (currentMatches) {
        order = m_currentOrder;
        order->receipt = receipt;
        order->state = CIAPOrder::PAID;
    } else if (CIAPOrder* known = FindOrder(orderNo)) {
        // A report of an order already settled (the store reports unfinished ones again).
        order = known;
        // Already delivered: the store is told once more to stop reporting it, and nothing goes to
        // the server.
        if (order->state == CIAPOrder::FINISHED) {
            if (m_provider)
                m_provider->FinishTransaction(itemId);
            return;
        }
        order->receipt = receipt;
        order->state = CIAPOrder::PAID;
    } else if (CIAPOrder* restored = restoredOrder()) {
        order = restored;
        order->receipt = receipt;
    } else {
        order = AddOrder(orderNo, itemId, receipt, CIAPOrder::PAID);
    }
    order->paid = true;
    order->transaction = true;
    // A repeated report must not queue the same order twice. If it is still waiting, the newer
    // receipt stored above is the one that will be sent.
    if (std::find(m_sendQueue.begin(), m_sendQueue.end(), order) != m_sendQueue.end() ||
        std::find(m_sentQueue.begin(), m_sentQueue.end(), order) != m_sentQueue.end())
        return;
    if (m_host.IsSending())
        m_sendQueue.push_back(order);
    else
        Send(order);
}

// Callers first make sure no request is in flight: m_awaited holds a single order, and a second
// send would let the first reply settle the wrong one.
void CIAPSystem::Send(CIAPOrder* order)
{
    if (!m_host.SendEndRecharge(order->orderNo, order->receipt)) {
        // No network: it waits for the next frame that can send.
        m_sendQueue.push_back(order);
        return;
    }
    order->state = CIAPOrder::SENT;
    m_sentQueue.push_back(order);
    m_awaited = order;
}

// The server queries the orders need, one a frame like the orders themselves.
bool CIAPSystem::SendQueries()
{
    // The flag is cleared only once the query has gone out, so a failed attempt is repeated in a
    // later frame.
    if (m_needsServerOrders && m_host.SendIncompleteOrdersQuery()) {
        m_needsServerOrders = false;
        return true;
    }
    // Waits for an empty send queue, so that one query can serve all the medal orders accomplished
    // in the meantime.
    if (m_needsAccountTotal && m_sendQueue.empty() && m_host.SendAccountQuery()) {
        m_needsAccountTotal = false;
        return true;
    }
    return false;
}

void CIAPSystem::Update(CKernel* /*kernel*/, float /*dt*/)
{
    // The order of the tests matters: SendQueries acts as well as answers, so it runs only when
    // sending is possible, and a query it sends takes this frame's turn.
    if (!m_host.CanSendQueued() || m_host.IsSending() || SendQueries() || m_sendQueue.empty())
        return;
    CIAPOrder* order = m_sendQueue.front();
    // Taken out before sending, because Send appends it again when there is no network: a queue of
    // A, B becomes B, A, and one order that cannot go does not block the rest.
    m_sendQueue.pop_front();
    // The goods may have arrived while the order waited, for instance through another order of the
    // same item.
    if (IsOwned(order->itemId)) {
        order->state = CIAPOrder::FINISHED;
        if (order == m_currentOrder)
            m_currentOrder = nullptr;
        return;
    }
    Send(order);
}

// Settles the awaited order. OK delivers and finishes it; accomplished delivers lasting goods or
// waits for the account total; a rejection or a failed request leaves it FAILED or removes it. A
// reply with nothing awaited is ignored.
void CIAPSystem::OnEndRecharge(int result)
{
    // The reply answers the one request in flight: its order, whatever else waits.
    CIAPOrder* order = m_awaited;
    m_awaited = nullptr;
    if (!order)
        return;
    Drop(m_sentQueue, order);
    if (result == END_ACCOMPLISHED && !HasLastingGoods(order->itemId)) {
        // Medals alone, accomplished before this record delivered them: the account's total
        // brings whatever the medal log lacks. Until it is saved the order stays unfinished, so
        // that a crash reports its transaction again and asks once more.
        m_needsAccountTotal = true;
        if (std::find(m_finishAfterTotal.begin(), m_finishAfterTotal.end(), order) == m_finishAfterTotal.end())
            m_finishAfterTotal.push_back(order);
    } else if (result == END_OK || result == END_ACCOMPLISHED) {
        // Set before the delivery, whose save is to record the order as finished together with its
        // goods.
        order->state = CIAPOrder::FINISHED;
        // An order the store paid under its number, accomplished before this record delivered it:
        // the lasting goods guard their own medals, saved with them.
        const bool paidUnderItsNumber = !order->orderNo.empty() && HasLastingGoods(order->itemId);
        // For the medal pack, item 15, an accomplished order with a number brings its medals if
        // the pack is not yet counted; one with an empty number brings the pack without them.
        DeliverProduct(order->itemId, true, result == END_OK || paidUnderItsNumber);
        if (m_provider)
            m_provider->FinishTransaction(order->itemId);
    }
    // Cleared before the rejection below can delete the order, which would leave the pointer
    // dangling.
    if (order == m_currentOrder)
        m_currentOrder = nullptr;
    if (result == END_REJECTED) {
        // An order the store reported, or the server listed as open, stands for a payment and is
        // kept as FAILED; a new report can send it again.
        if (!order->paid && !order->transaction)
            RemoveOrder(order);
        else
            order->state = CIAPOrder::FAILED;
    } else if (result == END_REQUEST_FAILED) {
        // The store's transaction is left unfinished, so its next report can send the order again.
        order->state = CIAPOrder::FAILED;
    }
}

void CIAPSystem::OnAccountTotalTaken()
{
    // The list is moved out first, so the member is already empty while the store is being called.
    const std::vector<CIAPOrder*> waiting = std::move(m_finishAfterTotal);
    m_finishAfterTotal.clear();
    for (CIAPOrder* order : waiting) {
        order->state = CIAPOrder::FINISHED;
        if (m_provider)
            m_provider->FinishTransaction(order->itemId);
    }
}

// Returns false only when the order is already sent or finished. A known order keeps its item,
// receipt and state; the item id given here is used only for a new one.
bool CIAPSystem::AddIncompleteOrder(int itemId, const std::string& orderNo)
{
    CIAPOrder* order = FindOrder(orderNo);
    if (!order)
        order = AddOrder(orderNo, itemId, std::string(), CIAPOrder::PAID);
    else if (order->state == CIAPOrder::SENT || order->state == CIAPOrder::FINISHED)
        return false;
    order->paid = true;
    order->transaction = true;
    // Only a receipt the store gave is sent; an order without one waits for its transaction.
    if (!order->receipt.empty() && std::find(m_sendQueue.begin(), m_sendQueue.end(), order) == m_sendQueue.end())
        m_sendQueue.push_back(order);
    return true;
}

bool CIAPSystem::HasLastingGoods(int itemId) const
{
    const CIAPProduct* product = FindProduct(itemId);
    // One-time packs count even without a general or seat, since their purchase count guards
    // against a second delivery.
    return product && (product->generalId > 0 || product->seatId > 0 || OnlineProtocol::IsOneTimePack(itemId));
}

// Tells whether the player already has the product's general or, failing a general, its seat.
// Medals and gold are never owned, so such products can be bought again.
bool CIAPSystem::IsOwned(int itemId) const
{
    const CIAPProduct* product = FindProduct(itemId);
    if (!product)
        return false;
    if (product->generalId > 0)
        return m_host.HasGeneral(product->generalId);
    if (product->seatId > 0)
        return m_host.IsSeatUnlocked(product->seatId);
    return false;
}

// Hands out the goods through the host and then saves. An item lacking a product or a pay setting
// gets nothing and causes no save.
void CIAPSystem::DeliverProduct(int itemId, bool save, bool withMedals)
{
    const CIAPProduct* product = FindProduct(itemId);
    const PaySetting* pay = FindPaySetting(itemId);
    if (!product || !pay)
        return;
    if (OnlineProtocol::IsOneTimePack(itemId)) {
        // A pack is delivered once, whatever asks again.
        if (m_host.GetPurchaseCount(itemId) == 0) {
            const bool medalPack = itemId == kMedalPack;
            m_host.PlayDeliverySound();
            if (medalPack && withMedals && product->medals > 0)
                m_host.GrantPurchaseMedals(itemId);
            if (product->gold > 0)
                m_host.AddGold(product->gold);
            if (!medalPack && product->generalId > 0)
                (void)m_host.UnlockGeneral(product->generalId);
            if (medalPack)
                m_host.AddPrizeItems(*pay);
            // This count is what the test above reads: the second delivery of item 15 finds 1 and
            // grants nothing.
            m_host.AddPurchaseCount(itemId);
            m_host.FireUnlocked(*pay);
        }
    } else {
        bool added = false;
        if (product->generalId >= 1) {
            added = m_host.UnlockGeneral(product->generalId);
        } else if (product->seatId >= 1 && !m_host.IsSeatUnlocked(product->seatId)) {
            m_host.UnlockSeat(product->seatId);
            m_host.PlayDeliverySound();
            added = true;
        }
        // Medals that come with a general are given only when the general is new, so asking again
        // cannot multiply them. Without a general they are given on each call that allows medals.
        if (withMedals && product->medals >= 1 && (added || product->generalId < 1)) {
            m_host.GrantPurchaseMedals(itemId);
            m_host.PlayDeliverySound();
        }
        if (added)
            m_host.FireUnlocked(*pay);
    }
    // Saved even if nothing was added, because the order's new state has to reach the record too.
    if (save && !m_host.SaveHeadquarters())
        LogError("the headquarters could not be saved after the delivery of product %d", itemId);
}
