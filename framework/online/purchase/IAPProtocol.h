#pragma once

#include <string>

class CIAPProtocol;

// Hears the store's results. Status: 0 purchased or restored (with its receipt), 1 failed,
// 2 cancelled; 3 and 4 are other stores' unconfirmed states, which are never paid goods.
class IAPActionListener {
public:
    virtual void OnTransaction(CIAPProtocol* provider, int itemId, const std::string& orderNo, int status,
                               const std::string& receipt) = 0;
    virtual void OnRestoreFinished(bool failed) = 0;

protected:
    ~IAPActionListener() = default;
};

// The store a purchase goes through. Its reports reach the listener on the main thread.
class CIAPProtocol {
public:
    enum Status {
        STATUS_PURCHASED = 0,
        STATUS_FAILED = 1,
        STATUS_CANCELLED = 2,
    };

    // Ask for product data (prices) of one item, or of every product for a negative id.
    virtual void RequestProducts(int itemId) = 0;
    // False when the purchase cannot start.
    virtual bool Purchase(int itemId, const std::string& orderNo) = 0;
    // False when no restore was started: no OnRestoreFinished will follow.
    virtual bool Restore() = 0;
    // The transaction of this product is settled: the store stops reporting it.
    virtual void FinishTransaction(int itemId) = 0;
    // Whether paid orders not yet accepted by the server must be kept in the purchase record.
    virtual bool KeepsPendingOrders() const = 0;
    // Whether the player must be logged in before a purchase.
    virtual bool NeedsLogin() const = 0;

    void SetListener(IAPActionListener* listener) { m_listener = listener; }
    IAPActionListener* GetListener() const { return m_listener; }

protected:
    ~CIAPProtocol() = default;

private:
    IAPActionListener* m_listener = nullptr;
};
