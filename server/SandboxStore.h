#pragma once

#include "server/Sqlite.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CStoreCatalogue;
class CStoreKey;

// The sandbox store: a store of the game's own that charges nothing. It sells the catalogue's
// products to a store account, keeps every transaction in its own database and signs receipts with
// its own private key. It shares nothing with the game server but the process: the server knows
// only its public key, as a game server knows a real store's.
class CSandboxStore {
public:
    // Null, with the failure logged, when its database cannot be opened.
    static std::unique_ptr<CSandboxStore> Open(const std::string& path, const CStoreCatalogue& catalogue,
                                               const CStoreKey& privateKey);

    // The receipt of a new paid transaction, kept unfinished with the game's order number (which may
    // be empty) until the game finishes it; empty for a product the store does not sell or a failure.
    std::string Pay(const std::string& account, const std::string& productId, int64_t now,
                    const std::string& orderNo = std::string());
    // The account's purchases that stay owned (every product but medals), oldest first: each
    // product id with its receipt. False when the database failed.
    using Restored = std::vector<std::pair<std::string, std::string>>;
    [[nodiscard]] bool Restore(const std::string& account, Restored& receipts);

    // The account's paid transactions the game has not finished, oldest first: a game that died
    // between the payment and its delivery gets them again, as from a platform store's queue.
    struct Unfinished {
        std::string productId;
        std::string orderNo;
        std::string receipt;
    };
    [[nodiscard]] bool ListUnfinished(const std::string& account, std::vector<Unfinished>& transactions);

    enum class FinishResult { Finished, Unknown, Failed };
    // Finishes the account's transaction of that receipt (again: Finished too); Unknown for a
    // receipt this store did not sign for that account.
    FinishResult Finish(const std::string& account, const std::string& receipt);

private:
    CSandboxStore(const CStoreCatalogue& catalogue, const CStoreKey& key) : m_catalogue(catalogue), m_key(key) {}
    // The signed receipt of a transaction row whose first columns are its id, product, price and
    // time of purchase.
    std::string ReceiptOf(const CSqliteStatement& row) const;

    const CStoreCatalogue& m_catalogue;
    const CStoreKey& m_key;
    CSqliteDatabase m_database;
    std::mutex m_mutex;
};
