/*
 * Sells catalogue products without charging for them, with one database row per transaction and
 * receipts signed by a private key. Opening prepares the table before a store object is handed
 * out. A payment adds an unfinished row and returns its receipt; restoring and listing sign
 * receipts afresh from the rows, as the receipt text itself is not stored; finishing takes the
 * transaction id out of a receipt and marks that row. These operations share one connection and
 * hold the same mutex while they use it.
 */
#include "server/SandboxStore.h"

#include "server/StoreCatalogue.h"
#include "server/StoreReceipt.h"
#include "utility/Log.h"

#include <openssl/rand.h>

#include <optional>

namespace {

// Runs at each opening. IF NOT EXISTS leaves an older table as it is, old columns included, so
// AddMissingColumns has to follow.
const char* const kStoreSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=FULL;
CREATE TABLE IF NOT EXISTS transactions(
    transaction_id TEXT PRIMARY KEY, account TEXT NOT NULL, product_id TEXT NOT NULL,
    price_cents INTEGER NOT NULL, purchased_at INTEGER NOT NULL, order_no TEXT NOT NULL DEFAULT '',
    finished INTEGER NOT NULL DEFAULT 1);
CREATE INDEX IF NOT EXISTS transactions_by_account ON transactions(account);
)";

// A store made before transactions were kept unfinished: its transactions were finished by the
// game's own file, so they count as finished.
bool AddMissingColumns(CSqliteDatabase& database)
{
    bool hasFinished = false;
    {
        // The inner block finalises this select before the table is altered. A table just created
        // by kStoreSchema already has the column, so nothing is added to it.
        CSqliteStatement columns(database, "SELECT name FROM pragma_table_info('transactions')");
        while (columns.Step())
            hasFinished = hasFinished || columns.Text(0) == "finished";
        if (columns.Failed())
            return false;
    }
    return hasFinished || database.Execute("ALTER TABLE transactions ADD COLUMN order_no TEXT NOT NULL DEFAULT '';"
                                           "ALTER TABLE transactions ADD COLUMN finished INTEGER NOT NULL DEFAULT 1;");
}

std::optional<std::string> NewTransactionId()
{
    // Twelve random bytes become 24 hex digits, high half first: 0xa7 gives "a7". With its prefix
    // an id has 32 characters.
    unsigned char bytes[12] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::nullopt;
    static const char kDigits[] = "0123456789abcdef";
    std::string id = "sandbox-";
    for (unsigned char b : bytes) {
        id += kDigits[b >> 4];
        id += kDigits[b & 15];
    }
    return id;
}

} // namespace

std::unique_ptr<CSandboxStore> CSandboxStore::Open(const std::string& path, const CStoreCatalogue& catalogue,
                                                   const CStoreKey& privateKey)
{
    std::unique_ptr<CSandboxStore> store(new CSandboxStore(catalogue, privateKey));
    // The order matters: the columns can only be checked once the table exists. On failure the
    // unique_ptr destroys the store, which closes its connection.
    if (!store->m_database.Open(path) || !store->m_database.Execute(kStoreSchema) ||
        !AddMissingColumns(store->m_database)) {
        LogError("server: the sandbox store cannot open its database %s", path.c_str());
        return nullptr;
    }
    return store;
}

std::string CSandboxStore::Pay(const std::string& account, const std::string& productId, int64_t now,
                               const std::string& orderNo)
{
    const std::optional<StoreProduct> product = m_catalogue.FindProduct(productId);
    const std::optional<std::string> transactionId = NewTransactionId();
    // The order number comes back in a line of tab-separated fields.
    if (account.empty() || !product || !transactionId || orderNo.find_first_of("\t\r\n") != std::string::npos)
        return std::string();
    // Signing comes before the insert, so a failed signature leaves no row behind. It needs no
    // database and so stays outside the lock.
    const std::string receipt = m_key.Sign({*transactionId, productId, product->priceCents, now});
    if (receipt.empty())
        return std::string();
    std::lock_guard lock(m_mutex);
    // The literal 0 overrides the column's default of 1, so ListUnfinished reports the row until
    // Finish marks it.
    CSqliteStatement insert(m_database, "INSERT INTO transactions(transaction_id, account, product_id, price_cents, "
                                        "purchased_at, order_no, finished) VALUES(?, ?, ?, ?, ?, ?, 0)");
    insert.Bind(1, *transactionId)
        .Bind(2, account)
        .Bind(3, productId)
        .Bind(4, product->priceCents)
        .Bind(5, now)
        .Bind(6, orderNo);
    // A receipt leaves only once its transaction is on the disk, so a restore always finds it.
    if (!insert.Run())
        return std::string();
    return receipt;
}

std::string CSandboxStore::ReceiptOf(const CSqliteStatement& row) const
{
    // The price comes from the row, not the catalogue, so a later price change does not alter old
    // receipts. Ed25519 signatures are deterministic: the same row and key give the text Pay
    // returned.
    return m_key.Sign({row.Text(0), row.Text(1), row.Integer(2), row.Integer(3)});
}

bool CSandboxStore::Restore(const std::string& account, Restored& receipts)
{
    std::lock_guard lock(m_mutex);
    // Purchases made in the same second fall back on rowid to keep a stable order.
    CSqliteStatement select(m_database, "SELECT transaction_id, product_id, price_cents, purchased_at FROM transactions "
                                        "WHERE account = ? ORDER BY purchased_at, rowid");
    select.Bind(1, account);
    receipts.clear();
    while (select.Step()) {
        // A product that has left the catalogue is skipped too, since only its entry there tells
        // whether it is consumable.
        const std::optional<StoreProduct> product = m_catalogue.FindProduct(select.Text(1));
        if (!product || product->Consumable())
            continue;
        const std::string receipt = ReceiptOf(select);
        if (receipt.empty())
            return false;
        receipts.emplace_back(select.Text(1), receipt);
    }
    return !select.Failed();
}

bool CSandboxStore::ListUnfinished(const std::string& account, std::vector<Unfinished>& transactions)
{
    std::lock_guard lock(m_mutex);
    // Unlike Restore, this does not consult the catalogue, so medals are listed too. The first
    // four columns must keep the order ReceiptOf reads.
    CSqliteStatement select(m_database, "SELECT transaction_id, product_id, price_cents, purchased_at, order_no FROM "
                                        "transactions WHERE account = ? AND finished = 0 ORDER BY purchased_at, rowid");
    select.Bind(1, account);
    transactions.clear();
    while (select.Step()) {
        const std::string receipt = ReceiptOf(select);
        if (receipt.empty())
            return false;
        transactions.push_back({select.Text(1), select.Text(4), receipt});
    }
    return !select.Failed();
}

CSandboxStore::FinishResult CSandboxStore::Finish(const std::string& account, const std::string& receipt)
{
    // The signature shows only that the store's key signed the receipt; whether it belongs to this
    // account is settled by the update's condition.
    const std::optional<StoreReceipt> read = m_key.Verify(receipt);
    if (!read)
        return FinishResult::Unknown;
    std::lock_guard lock(m_mutex);
    // The condition ignores the finished state, so a second call matches the row again and also
    // returns Finished.
    CSqliteStatement update(m_database,
                            "UPDATE transactions SET finished = 1 WHERE transaction_id = ? AND account = ?");
    update.Bind(1, read->transactionId).Bind(2, account);
    if (!update.Run())
        return FinishResult::Failed;
    // The count belongs to the shared connection, so it must be read under the same lock as the
    // update; otherwise another thread's change could replace it.
    if (m_database.ChangedRows() > 0)
        return FinishResult::Finished;
    return FinishResult::Unknown;
}
