/*
 * Keeps the server's data in one SQLite database and guards it with transactions. Each query
 * method prepares a statement, binds its values and passes the outcome through Check, which lowers
 * m_healthy on failure. That flag is how a lookup's "not found" is told from "could not read", and
 * it makes Commit refuse. CStoreTransaction takes the mutex, raises the flag again and begins; the
 * query methods take no lock themselves, so they are to be called while a transaction object
 * lives.
 */
#include "server/RecordStore.h"

#include "utility/Log.h"

namespace {

// Full sync: a record is on the disk before its OK leaves, so neither a killed server nor a
// machine that loses power forgets an acknowledged save.
const char* const kSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=FULL;
CREATE TABLE IF NOT EXISTS records(
    uuid TEXT PRIMARY KEY, player BLOB NOT NULL, progress BLOB NOT NULL, extra TEXT NOT NULL,
    saved_at INTEGER NOT NULL, loaded_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS coupon_uses(
    code TEXT NOT NULL, uuid TEXT NOT NULL, used_at INTEGER NOT NULL, PRIMARY KEY(code, uuid));
CREATE TABLE IF NOT EXISTS accounts(account TEXT PRIMARY KEY, master_uuid TEXT NOT NULL, open_id TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS accounts_by_master ON accounts(master_uuid);
CREATE TABLE IF NOT EXISTS shares(from_uuid TEXT PRIMARY KEY, to_uuid TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS replies(
    uuid TEXT NOT NULL, sequence_no INTEGER NOT NULL, request_digest BLOB NOT NULL, body BLOB NOT NULL,
    answered_at INTEGER NOT NULL, PRIMARY KEY(uuid, sequence_no));
)";

// A retry comes within minutes; a day of replies per device is plenty.
constexpr int64_t kReplyLifetimeSeconds = 24 * 60 * 60;

} // namespace

std::unique_ptr<CRecordStore> CRecordStore::Open(const std::string& path)
{
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<CRecordStore> store(new CRecordStore);
    // The schema runs at every start; IF NOT EXISTS leaves existing tables and their rows as they
    // are.
    if (!store->m_database.Open(path) || !store->m_database.Execute(kSchema))
        return nullptr;
    // SQLite may keep another journal mode without reporting an error, as it does for an in-memory
    // database, so the mode in force is read back.
    CSqliteStatement mode(store->m_database, "PRAGMA journal_mode");
    if (!mode.Step() || mode.Text(0) != "wal") {
        LogError("server: the database %s does not take write-ahead logging", path.c_str());
        return nullptr;
    }
    return store;
}

// Only ever lowers the flag: a later success does not hide an earlier failure. The next
// CStoreTransaction raises it again.
bool CRecordStore::Check(bool ok)
{
    if (!ok)
        m_healthy = false;
    return ok;
}

std::optional<StoredRecord> CRecordStore::FindRecord(const std::string& uuid)
{
    CSqliteStatement select(m_database, "SELECT player, progress, extra, saved_at, loaded_at FROM records WHERE uuid = ?");
    select.Bind(1, uuid);
    // Step is false both when there is no row and when the read failed. Only the second lowers the
    // flag, so a caller that gets nullopt must ask Healthy() to tell them apart.
    if (!select.Step()) {
        Check(!select.Failed());
        return std::nullopt;
    }
    return StoredRecord{select.Text(0), select.Text(1), select.Text(2), select.Integer(3), select.Integer(4)};
}

bool CRecordStore::SaveRecord(const std::string& uuid, const StoredRecord& record)
{
    // An update leaves loaded_at alone, so saving does not end a running load cooldown;
    // record.loadedAt counts only when the row is new.
    CSqliteStatement upsert(m_database,
                            "INSERT INTO records(uuid, player, progress, extra, saved_at, loaded_at) VALUES(?, ?, ?, ?, ?, ?) "
                            "ON CONFLICT(uuid) DO UPDATE SET player = excluded.player, progress = excluded.progress, "
                            "extra = excluded.extra, saved_at = excluded.saved_at");
    upsert.Bind(1, uuid).BindBlob(2, record.player).BindBlob(3, record.progress).Bind(4, record.extra);
    upsert.Bind(5, record.savedAt).Bind(6, record.loadedAt);
    return Check(upsert.Run());
}

bool CRecordStore::SetLoadedAt(const std::string& uuid, int64_t time)
{
    CSqliteStatement update(m_database, "UPDATE records SET loaded_at = ? WHERE uuid = ?");
    update.Bind(1, time).Bind(2, uuid);
    return Check(update.Run());
}

// The result says whether the query worked and used holds the answer, so used means something only
// when true is returned.
bool CRecordStore::IsCouponUsed(const std::string& code, const std::string& uuid, bool& used)
{
    CSqliteStatement select(m_database, uuid.empty() ? "SELECT 1 FROM coupon_uses WHERE code = ? LIMIT 1"
                                                     : "SELECT 1 FROM coupon_uses WHERE code = ? AND uuid = ?");
    select.Bind(1, code);
    // The query chosen for an empty uuid has a single placeholder, so there is nothing to bind at
    // 2.
    if (!uuid.empty())
        select.Bind(2, uuid);
    used = select.Step();
    return Check(!select.Failed());
}

// The primary key (code, uuid) rejects a second use by the same device, which counts as a failure
// and spoils the transaction. Callers therefore ask IsCouponUsed first.
bool CRecordStore::MarkCouponUsed(const std::string& code, const std::string& uuid, int64_t time)
{
    CSqliteStatement insert(m_database, "INSERT INTO coupon_uses(code, uuid, used_at) VALUES(?, ?, ?)");
    insert.Bind(1, code).Bind(2, uuid).Bind(3, time);
    return Check(insert.Run());
}

std::optional<StoredAccount> CRecordStore::FindAccount(const std::string& account)
{
    CSqliteStatement select(m_database, "SELECT master_uuid, open_id FROM accounts WHERE account = ?");
    select.Bind(1, account);
    if (!select.Step()) {
        Check(!select.Failed());
        return std::nullopt;
    }
    return StoredAccount{select.Text(0), select.Text(1)};
}

bool CRecordStore::OwnsAnAccount(const std::string& uuid, bool& owns)
{
    CSqliteStatement select(m_database, "SELECT 1 FROM accounts WHERE master_uuid = ? LIMIT 1");
    select.Bind(1, uuid);
    owns = select.Step();
    return Check(!select.Failed());
}

// A plain INSERT: an account that is already bound makes it fail instead of changing owner.
bool CRecordStore::AddAccount(const std::string& account, const StoredAccount& stored)
{
    CSqliteStatement insert(m_database, "INSERT INTO accounts(account, master_uuid, open_id) VALUES(?, ?, ?)");
    insert.Bind(1, account).Bind(2, stored.masterUuid).Bind(3, stored.openId);
    return Check(insert.Run());
}

std::optional<std::string> CRecordStore::ShareTarget(const std::string& fromUuid)
{
    CSqliteStatement select(m_database, "SELECT to_uuid FROM shares WHERE from_uuid = ?");
    select.Bind(1, fromUuid);
    if (!select.Step()) {
        Check(!select.Failed());
        return std::nullopt;
    }
    return select.Text(0);
}

// from_uuid is the primary key, so a device's record can be given away only once.
bool CRecordStore::AddShare(const std::string& fromUuid, const std::string& toUuid)
{
    CSqliteStatement insert(m_database, "INSERT INTO shares(from_uuid, to_uuid) VALUES(?, ?)");
    insert.Bind(1, fromUuid).Bind(2, toUuid);
    return Check(insert.Run());
}

std::optional<std::string> CRecordStore::RememberedReply(const std::string& uuid, int32_t sequenceNo,
                                                         const std::string& digest)
{
    CSqliteStatement select(m_database,
                            "SELECT body FROM replies WHERE uuid = ? AND sequence_no = ? AND request_digest = ?");
    // The digest is bound as a blob here and in RememberReply, since SQLite never finds a text
    // value equal to a blob.
    select.Bind(1, uuid).Bind(2, int64_t(sequenceNo)).BindBlob(3, digest);
    if (!select.Step()) {
        Check(!select.Failed());
        return std::nullopt;
    }
    return select.Text(0);
}

bool CRecordStore::RememberReply(const std::string& uuid, int32_t sequenceNo, const std::string& digest,
                                 const std::string& body, int64_t time)
{
    // Old replies go whenever the same device stores a new one: at time 200000, those answered
    // before 113600 are deleted. Other devices' rows are not touched.
    CSqliteStatement prune(m_database, "DELETE FROM replies WHERE uuid = ? AND answered_at < ?");
    prune.Bind(1, uuid).Bind(2, time - kReplyLifetimeSeconds);
    // REPLACE lets a new run of the game reuse a sequence number: the newer request's reply takes
    // the row.
    CSqliteStatement insert(m_database,
                            "INSERT OR REPLACE INTO replies(uuid, sequence_no, request_digest, body, answered_at) "
                            "VALUES(?, ?, ?, ?, ?)");
    insert.Bind(1, uuid).Bind(2, int64_t(sequenceNo)).BindBlob(3, digest).BindBlob(4, body).Bind(5, time);
    return Check(prune.Run()) && Check(insert.Run());
}

// The lock is taken in the initialiser list, before the body touches the flag or the database, so
// a second request thread waits here until the first transaction object is gone.
CStoreTransaction::CStoreTransaction(CRecordStore& store)
    : m_store(store)
    , m_lock(store.m_mutex)
{
    m_store.m_healthy = true;
    // IMMEDIATE takes SQLite's write lock at once, so a transaction that starts by reading cannot
    // be refused the lock at its first write.
    m_began = m_store.m_database.Execute("BEGIN IMMEDIATE");
}

// The body runs before m_lock is destroyed, so the rollback is finished before another thread can
// begin.
CStoreTransaction::~CStoreTransaction()
{
    if (m_began && !m_done && !m_store.m_database.Execute("ROLLBACK"))
        LogError("server: a failed request's changes could not be rolled back");
}

// On false, m_done stays false, so the destructor rolls back, also after a COMMIT that failed.
bool CStoreTransaction::Commit()
{
    if (!m_began || !m_store.m_healthy)
        return false;
    m_done = m_store.m_database.Execute("COMMIT");
    return m_done;
}
