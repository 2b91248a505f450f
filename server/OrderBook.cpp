/*
 * Keeps orders as rows of an SQLite table, which Prepare has to create before the other methods
 * can work. An order goes in open, and Accomplish later fills in its transaction id and time. A
 * NULL transaction_id is what marks an order as open: the queries test for it, and ReadOrder hands
 * it on as an empty string. Statement outcomes go through the store's Check, in lookups too.
 */
#include "server/OrderBook.h"

#include "server/RecordStore.h"

namespace {

// UNIQUE still allows many open orders, because SQLite counts NULLs as distinct from one another.
const char* const kOrderSchema = R"(
CREATE TABLE IF NOT EXISTS orders(
    order_no TEXT PRIMARY KEY, uuid TEXT NOT NULL, item_id INTEGER NOT NULL, product_id TEXT NOT NULL,
    price_cents INTEGER NOT NULL, created_at INTEGER NOT NULL, transaction_id TEXT UNIQUE,
    accomplished_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS orders_by_device ON orders(uuid, item_id);
)";

// ReadOrder picks these columns by position, from 0 to 7, so the list and that function must
// change together.
const char* const kColumns =
    "SELECT order_no, uuid, item_id, product_id, price_cents, created_at, COALESCE(transaction_id, ''), accomplished_at "
    "FROM orders ";

StoredOrder ReadOrder(const CSqliteStatement& row)
{
    return StoredOrder{row.Text(0),    row.Text(1), int32_t(row.Integer(2)), row.Text(3), row.Integer(4),
                       row.Integer(5), row.Text(6), row.Integer(7)};
}

} // namespace

bool COrderBook::Prepare()
{
    return m_store.m_database.Execute(kOrderSchema);
}

bool COrderBook::Add(const StoredOrder& order)
{
    // transaction_id is left out and so starts as NULL, and accomplished_at takes its default of
    // 0; the order's own values for both are not stored.
    CSqliteStatement insert(m_store.m_database,
                            "INSERT INTO orders(order_no, uuid, item_id, product_id, price_cents, created_at) "
                            "VALUES(?, ?, ?, ?, ?, ?)");
    insert.Bind(1, order.orderNo).Bind(2, order.uuid).Bind(3, int64_t(order.itemId)).Bind(4, order.productId);
    insert.Bind(5, order.priceCents).Bind(6, order.createdAt);
    return m_store.Check(insert.Run());
}

std::optional<StoredOrder> COrderBook::Find(const std::string& orderNo)
{
    CSqliteStatement select(m_store.m_database, (std::string(kColumns) + "WHERE order_no = ?").c_str());
    select.Bind(1, orderNo);
    // Step gives false both for no row and for an error; Failed tells them apart for Check, while
    // the caller gets nullopt either way.
    if (!select.Step()) {
        m_store.Check(!select.Failed());
        return std::nullopt;
    }
    return ReadOrder(select);
}

std::optional<StoredOrder> COrderBook::FindByTransaction(const std::string& transactionId)
{
    CSqliteStatement select(m_store.m_database, (std::string(kColumns) + "WHERE transaction_id = ?").c_str());
    select.Bind(1, transactionId);
    if (!select.Step()) {
        m_store.Check(!select.Failed());
        return std::nullopt;
    }
    return ReadOrder(select);
}

std::optional<StoredOrder> COrderBook::OldestOpen(const std::string& uuid, int32_t itemId)
{
    // rowid settles the order between rows with equal created_at, so the choice doesn't vary from
    // call to call.
    CSqliteStatement select(m_store.m_database,
                            (std::string(kColumns) +
                             "WHERE uuid = ? AND item_id = ? AND transaction_id IS NULL ORDER BY created_at, rowid LIMIT 1")
                                .c_str());
    select.Bind(1, uuid).Bind(2, int64_t(itemId));
    if (!select.Step()) {
        m_store.Check(!select.Failed());
        return std::nullopt;
    }
    return ReadOrder(select);
}

bool COrderBook::Accomplish(const std::string& orderNo, const std::string& transactionId, int64_t time)
{
    // An order already accomplished matches no row here, so its first transaction id and time are
    // kept.
    CSqliteStatement update(m_store.m_database,
                            "UPDATE orders SET transaction_id = ?, accomplished_at = ? WHERE order_no = ? AND "
                            "transaction_id IS NULL");
    update.Bind(1, transactionId).Bind(2, time).Bind(3, orderNo);
    return m_store.Check(update.Run());
}

std::vector<StoredOrder> COrderBook::List(const std::string& uuid, bool accomplished)
{
    // IS NOT NULL yields 1 or 0 in SQLite, so comparing it with the bound 1 or 0 lets one query
    // serve both lists.
    CSqliteStatement select(m_store.m_database,
                            (std::string(kColumns) + "WHERE uuid = ? AND (transaction_id IS NOT NULL) = ? "
                                                     "ORDER BY created_at, rowid")
                                .c_str());
    select.Bind(1, uuid).Bind(2, int64_t(accomplished ? 1 : 0));
    std::vector<StoredOrder> orders;
    while (select.Step())
        orders.push_back(ReadOrder(select));
    // The loop also ends on an error, so this is where a failure partway through the rows reaches
    // the store.
    m_store.Check(!select.Failed());
    return orders;
}
