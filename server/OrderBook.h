#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CRecordStore;

// One order of a store product, opened by BeginRecharge and accomplished once by the receipt that
// paid it.
struct StoredOrder {
    std::string orderNo;
    std::string uuid;
    int32_t itemId = 0;
    std::string productId;
    int64_t priceCents = 0;
    int64_t createdAt = 0;
    // Empty until accomplished.
    std::string transactionId;
    int64_t accomplishedAt = 0;

    bool Accomplished() const { return !transactionId.empty(); }
};

// The orders in the server's store, read and changed inside the running CStoreTransaction. A
// transaction id accomplishes at most one order (the table's unique key says so too).
class COrderBook {
public:
    explicit COrderBook(CRecordStore& store) : m_store(store) {}

    // Creates the table once; false when the database refuses.
    [[nodiscard]] bool Prepare();

    [[nodiscard]] bool Add(const StoredOrder& order);
    std::optional<StoredOrder> Find(const std::string& orderNo);
    std::optional<StoredOrder> FindByTransaction(const std::string& transactionId);
    // The device's oldest order of that item not yet accomplished.
    std::optional<StoredOrder> OldestOpen(const std::string& uuid, int32_t itemId);
    [[nodiscard]] bool Accomplish(const std::string& orderNo, const std::string& transactionId, int64_t time);
    // The device's orders, oldest first: accomplished ones or open ones.
    std::vector<StoredOrder> List(const std::string& uuid, bool accomplished);

private:
    CRecordStore& m_store;
};
