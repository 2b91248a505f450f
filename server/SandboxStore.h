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

    // The receipt of a new paid transaction; empty for a product the store does not sell or a failure.
    std::string Pay(const std::string& account, const std::string& productId, int64_t now);
    // The account's purchases that stay owned (every product but medals), oldest first: each
    // product id with its receipt. False when the database failed.
    using Restored = std::vector<std::pair<std::string, std::string>>;
    [[nodiscard]] bool Restore(const std::string& account, Restored& receipts);

private:
    CSandboxStore(const CStoreCatalogue& catalogue, const CStoreKey& key) : m_catalogue(catalogue), m_key(key) {}

    const CStoreCatalogue& m_catalogue;
    const CStoreKey& m_key;
    CSqliteDatabase m_database;
    std::mutex m_mutex;
};
