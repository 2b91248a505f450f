#pragma once

#include "framework/online/purchase/IAPProtocol.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CIAPSystem;
class IHttpTransport;

// The store of the desktop: the game server's sandbox store, which charges nothing. A purchase
// waits for the player to confirm the sandbox payment (ConfirmPayment or CancelPayment); the
// store's answer is reported to the purchase system. A paid transaction stays unfinished at the
// store, and in this client's file, until the purchase system finishes it; at the next start both
// are reported again with the order number they were paid for, as a platform store does. The
// store's own list brings back a payment whose answer a crash kept from reaching the file.
class CSandboxStoreProvider : public CIAPProtocol {
public:
    // storeUrl: the server's address ending with "/"; account: the player's store account;
    // transactionsPath: the file of unfinished transactions.
    CSandboxStoreProvider(IHttpTransport& transport, std::string storeUrl, std::string account, std::string transactionsPath);

    // Registers the store product ids with the purchase system, reports the transactions this
    // client kept unfinished and asks the store for its own unfinished ones. After SetProvider.
    void Start(CIAPSystem& system);

    void RequestProducts(int itemId) override;
    bool Purchase(int itemId, const std::string& orderNo) override;
    bool Restore() override;
    void FinishTransaction(int itemId) override;
    bool KeepsPendingOrders() const override { return false; }
    bool NeedsLogin() const override { return false; }

    // Called when a purchase waits for the player's confirmation, with its item id: the game opens
    // its payment dialog there.
    void SetPaymentPrompt(std::function<void(int itemId)> prompt) { m_paymentPrompt = std::move(prompt); }
    // The pending purchase the payment dialog asks about; -1 when none.
    int GetPendingItem() const { return m_pendingItem; }
    void ConfirmPayment();
    void CancelPayment();

    struct Transaction {
        int32_t itemId = 0;
        std::string productId;
        std::string receipt;
        // The order the payment was made for; empty when it was not known.
        std::string orderNo;
    };
    const std::vector<Transaction>& GetTransactions() const { return m_transactions; }

private:
    void Report(int itemId, const std::string& orderNo, int status, const std::string& receipt);
    void OnPaid(int itemId, const std::string& orderNo, bool succeeded, const std::string& receipt);
    void OnRestored(bool succeeded, const std::string& receipts);
    void OnUnfinished(bool succeeded, const std::string& lines);
    bool IsKept(const std::string& receipt) const;
    void LoadTransactions();
    [[nodiscard]] bool SaveTransactions() const;
    void Post(const std::string& path, const std::string& body, std::function<void(bool, std::string)> done);

    IHttpTransport& m_transport;
    std::string m_storeUrl;
    std::string m_account;
    std::string m_transactionsPath;
    CIAPSystem* m_system = nullptr;
    std::vector<Transaction> m_transactions;
    int m_pendingItem = -1;
    std::string m_pendingOrderNo;
    // The receipt of the transaction being reported: a finish of its product while it is reported
    // is its own, not the oldest of that product.
    std::string m_reporting;
    // A payment is on its way to the store: the pending purchase can no longer be cancelled.
    bool m_paying = false;
    std::function<void(int itemId)> m_paymentPrompt;
};
