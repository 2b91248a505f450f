#pragma once

#include "server/Sqlite.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A device's cloud record as the server keeps it.
struct StoredRecord {
    std::string player;
    std::string progress;
    std::string extra;
    int64_t savedAt = 0;
    int64_t loadedAt = 0;
};

// A bound account: the device that first bound it owns its records.
struct StoredAccount {
    std::string masterUuid;
    std::string openId;
};

// The server's lasting state in one SQLite file (WAL, full sync): records, coupon uses, accounts,
// shared records and the replies already given, so a repeated request is answered, not redone.
// Every change happens inside a CStoreTransaction, which also serialises the request threads.
class CRecordStore {
public:
    // Null, with the failure logged, when the file cannot be opened or set up.
    static std::unique_ptr<CRecordStore> Open(const std::string& path);

    std::optional<StoredRecord> FindRecord(const std::string& uuid);
    [[nodiscard]] bool SaveRecord(const std::string& uuid, const StoredRecord& record);
    [[nodiscard]] bool SetLoadedAt(const std::string& uuid, int64_t time);

    // With an empty uuid, whether anyone used the code.
    [[nodiscard]] bool IsCouponUsed(const std::string& code, const std::string& uuid, bool& used);
    [[nodiscard]] bool MarkCouponUsed(const std::string& code, const std::string& uuid, int64_t time);

    std::optional<StoredAccount> FindAccount(const std::string& account);
    [[nodiscard]] bool OwnsAnAccount(const std::string& uuid, bool& owns);
    [[nodiscard]] bool AddAccount(const std::string& account, const StoredAccount& stored);

    std::optional<std::string> ShareTarget(const std::string& fromUuid);
    [[nodiscard]] bool AddShare(const std::string& fromUuid, const std::string& toUuid);

    // The reply body given to this device's request of that sequence number, when the request's
    // digest is the same (a new run may reuse a sequence number for another request).
    std::optional<std::string> RememberedReply(const std::string& uuid, int32_t sequenceNo, const std::string& digest);
    [[nodiscard]] bool RememberReply(const std::string& uuid, int32_t sequenceNo, const std::string& digest,
                                     const std::string& body, int64_t time);

    // False once a statement failed inside the running transaction: it must not be committed.
    bool Healthy() const { return m_healthy; }

private:
    friend class CStoreTransaction;
    friend class COrderBook;
    CRecordStore() = default;
    bool Check(bool ok);

    CSqliteDatabase m_database;
    std::mutex m_mutex;
    bool m_healthy = true;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless committed; holds the store's
// lock throughout.
class CStoreTransaction {
public:
    explicit CStoreTransaction(CRecordStore& store);
    CStoreTransaction(const CStoreTransaction&) = delete;
    CStoreTransaction& operator=(const CStoreTransaction&) = delete;
    ~CStoreTransaction();

    bool Began() const { return m_began; }
    [[nodiscard]] bool Commit();

private:
    CRecordStore& m_store;
    std::lock_guard<std::mutex> m_lock;
    bool m_began = false;
    bool m_done = false;
};
