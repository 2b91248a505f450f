/*
 * Wraps an SQLite connection and its prepared statements so that errors become a logged message
 * and a result. A statement is prepared on construction, bound, stepped, and read while a row is
 * current. Its failure flag is never cleared, so a chain of binds needs just one check at the end,
 * through Run or Failed.
 */
#include "server/Sqlite.h"

#include "utility/Log.h"

#include <sqlite3.h>

CSqliteDatabase::~CSqliteDatabase()
{
    // Statements must be finalised before this: sqlite3_close refuses to close a connection that
    // still has some.
    sqlite3_close(m_handle);
}

bool CSqliteDatabase::Open(const std::string& path)
{
    // SQLite usually sets the handle even when opening fails, which lets LastError give the
    // reason; the destructor then closes it.
    if (sqlite3_open_v2(path.c_str(), &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        LogError("server: cannot open the database %s: %s", path.c_str(), LastError());
        return false;
    }
    // Waits up to five seconds for a lock held by another connection before giving up as busy.
    sqlite3_busy_timeout(m_handle, 5000);
    return true;
}

bool CSqliteDatabase::Execute(const char* sql)
{
    char* message = nullptr;
    // Stops at the first statement that fails; earlier ones in the same text keep their effect
    // unless a transaction encloses them.
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        LogError("server: database statement failed: %s", message ? message : LastError());
        sqlite3_free(message);
        return false;
    }
    return true;
}

int CSqliteDatabase::ChangedRows() const
{
    return m_handle ? sqlite3_changes(m_handle) : 0;
}

const char* CSqliteDatabase::LastError() const
{
    return m_handle ? sqlite3_errmsg(m_handle) : "no connection";
}

CSqliteStatement::CSqliteStatement(CSqliteDatabase& database, const char* sql)
    : m_database(database)
{
    if (sqlite3_prepare_v2(database.Handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        LogError("server: cannot prepare a database statement: %s", database.LastError());
        m_statement = nullptr;
        m_failed = true;
    }
}

CSqliteStatement::~CSqliteStatement()
{
    sqlite3_finalize(m_statement);
}

CSqliteStatement& CSqliteStatement::Bind(int index, std::string_view text)
{
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text
    // may go away before the step.
    if (m_statement && sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

CSqliteStatement& CSqliteStatement::BindBlob(int index, std::string_view bytes)
{
    // A zero-length blob with a null pointer would bind NULL; the empty string keeps it a blob.
    if (m_statement && sqlite3_bind_blob(m_statement, index, bytes.empty() ? "" : bytes.data(), int(bytes.size()),
                                         SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

CSqliteStatement& CSqliteStatement::Bind(int index, int64_t value)
{
    if (m_statement && sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        m_failed = true;
    return *this;
}

bool CSqliteStatement::Step()
{
    // A statement that failed to prepare or bind is not run, so no row is written with a parameter
    // missing.
    if (!m_statement || m_failed)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE) {
        LogError("server: database step failed: %s", m_database.LastError());
        m_failed = true;
    }
    return false;
}

bool CSqliteStatement::Run()
{
    while (Step()) {
    }
    return !m_failed;
}

std::string CSqliteStatement::Text(int column) const
{
    // Read as a blob, so the size decides the length and embedded zero bytes survive. Columns
    // count from 0, unlike parameters; NULL and empty values both give an empty string.
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return data ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
}

int64_t CSqliteStatement::Integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}
