#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/online/purchase/IAPOrder.h"
#include "framework/online/purchase/IAPProtocol.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CPurchaseRecordFile;
class IPurchaseHost;
struct PaySetting;

// One purchasable product, from its pay setting.
struct CIAPProduct {
    int32_t itemId = 0;
    int32_t gold = 0;
    int32_t medals = 0;
    int32_t generalId = 0;
    // 0 on products with medals or a general.
    int32_t seatId = 0;
    // 0 or less: sold for money through the store.
    int32_t goldPrice = 0;
    std::string storeProductId;
    std::string priceText;
};

// "IAPSystem": the products, the orders and the road of a store purchase: the store's paid
// transaction goes to the server (EndRecharge), and the goods are delivered once the server
// accepted its receipt, then the store's transaction is finished. Main thread only.
//
// Goods are delivered once per order: an order is finished (and saved so) with its delivery, and
// the record's finished order numbers are never delivered again. A server that says the order was
// accomplished before gets the order's lasting goods (a general, a seat, a pack not yet counted):
// with their medals when the order number came with the store's transaction (those goods and
// their medals are saved together, so goods still missing mean medals still missing), without them
// for a restored receipt. Medals alone are never delivered again: the server's account total is
// asked for, and brings back what a crash kept from the medal log. A reply settles the order whose
// request is in flight, never merely the oldest one sent.
class CIAPSystem : public IEntity, public IAPActionListener {
public:
    static constexpr const char* NAME = "IAPSystem";

    // The server's answer to EndRecharge, as the reply receiver passes it.
    enum EndRechargeResult {
        END_OK = 1,
        END_ACCOMPLISHED = 2,
        END_REJECTED = 3,
        END_REQUEST_FAILED = 4,
    };
    // The result for a reply code: OK, OrderAccomplished, RequestFailed, anything else a rejection.
    static int EndRechargeResultOf(int resultCode);
    // The kernel's purchase system; null in a kernel without one.
    static CIAPSystem* FromKernel(const CKernel& kernel);

    explicit CIAPSystem(IPurchaseHost& host);
    // The system keeps the host for its life.
    explicit CIAPSystem(std::unique_ptr<IPurchaseHost> host);
    ~CIAPSystem() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;

    void OnTransaction(CIAPProtocol* provider, int itemId, const std::string& orderNo, int status,
                       const std::string& receipt) override;
    void OnRestoreFinished(bool failed) override;

    void LoadProducts();
    void SetProvider(CIAPProtocol* provider);
    CIAPProtocol* GetProvider() const { return m_provider; }
    void RequestProducts(int itemId);
    void StartPurchase(int itemId, const std::string& orderNo);
    void ResumePurchase();
    void CancelPendingPurchase();
    void Restore();
    void OnEndRecharge(int result);
    // Delivers the product's goods; withMedals false gives only what lasts (a general, a seat, a
    // pack not yet delivered) and no medals.
    void DeliverProduct(int itemId, bool save, bool withMedals = true);
    // The account's medal total is in the medal log and saved: the orders that waited for it are
    // finished, and so are their store transactions.
    void OnAccountTotalTaken();
    // An order the server holds open: it waits for the store's transaction to bring its receipt.
    bool AddIncompleteOrder(int itemId, const std::string& orderNo);
    bool IsOwned(int itemId) const;

    CIAPProduct* FindProduct(int itemId) const;
    CIAPProduct* FindProductByProductId(const std::string& storeProductId) const;
    int GetProductCount() const { return int(m_products.size()); }
    CIAPProduct* GetProductByIndex(int index) const;
    void SetProductId(int itemId, const std::string& storeProductId);
    void SetPrice(int itemId, const std::string& price);
    // Null for an id without a product.
    const char* GetPrice(int itemId) const;

    CIAPOrder* AddOrder(const std::string& orderNo, int itemId, const std::string& receipt, int32_t state);
    CIAPOrder* FindOrder(const std::string& orderNo) const;
    void RemoveOrder(CIAPOrder* order);

    // The purchase record the orders are kept in across runs.
    void SetRecordFile(std::unique_ptr<CPurchaseRecordFile> file);
    // At the headquarters' load, before the store is set. A refused record leaves the orders as
    // they are and asks for the server's open orders (NeedsServerOrders).
    void LoadOrders();
    // With the headquarters' save; false (logged) when the record was not written.
    [[nodiscard]] bool SaveOrders() const;
    bool NeedsServerOrders() const { return m_needsServerOrders; }
    bool NeedsAccountTotal() const { return m_needsAccountTotal; }

    const IAPOrderList& GetOrders() const { return m_orders; }
    CIAPOrder* GetCurrentOrder() const { return m_currentOrder; }
    bool IsRestoring() const { return m_restoring; }
    size_t GetSendQueueSize() const { return m_sendQueue.size(); }

private:
    const PaySetting* FindPaySetting(int itemId) const;
    void Send(CIAPOrder* order);
    bool SendQueries();
    bool HasLastingGoods(int itemId) const;
    void Forget(CIAPOrder* order);

    std::unique_ptr<IPurchaseHost> m_ownedHost;
    IPurchaseHost& m_host;
    std::vector<std::unique_ptr<CIAPProduct>> m_products;
    CIAPProtocol* m_provider = nullptr;
    std::deque<CIAPOrder*> m_sendQueue;
    std::deque<CIAPOrder*> m_sentQueue;
    CIAPOrder* m_currentOrder = nullptr;
    bool m_restoring = false;
    IAPOrderList m_orders;
    // The order whose EndRecharge is in flight; its reply settles it and no other.
    CIAPOrder* m_awaited = nullptr;
    std::unique_ptr<CPurchaseRecordFile> m_recordFile;
    bool m_needsServerOrders = false;
    // An accomplished order's medals may be missing from the medal log.
    bool m_needsAccountTotal = false;
    // Accomplished medal orders that wait for the account's total to be finished.
    std::vector<CIAPOrder*> m_finishAfterTotal;
};
