#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection, closed with the object. Failures are reported by result and logged with
// SQLite's own message.
class CSqliteDatabase {
public:
    CSqliteDatabase() = default;
    CSqliteDatabase(const CSqliteDatabase&) = delete;
    CSqliteDatabase& operator=(const CSqliteDatabase&) = delete;
    ~CSqliteDatabase();

    [[nodiscard]] bool Open(const std::string& path);
    // Runs statements without parameters or results.
    [[nodiscard]] bool Execute(const char* sql);
    sqlite3* Handle() const { return m_handle; }
    const char* LastError() const;
    // The rows the last statement run changed (or matched, for an update to the same value).
    int ChangedRows() const;

private:
    sqlite3* m_handle = nullptr;
};

// One prepared statement, bound, stepped and read column by column; finalised with the object.
class CSqliteStatement {
public:
    CSqliteStatement(CSqliteDatabase& database, const char* sql);
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;
    ~CSqliteStatement();

    bool IsPrepared() const { return m_statement != nullptr; }
    CSqliteStatement& Bind(int index, std::string_view text);
    CSqliteStatement& BindBlob(int index, std::string_view bytes);
    CSqliteStatement& Bind(int index, int64_t value);
    // True with a row to read; false when done or failed (Failed tells which).
    [[nodiscard]] bool Step();
    // Steps a statement that returns no row.
    [[nodiscard]] bool Run();
    bool Failed() const { return m_failed; }
    std::string Text(int column) const;
    int64_t Integer(int column) const;

private:
    CSqliteDatabase& m_database;
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
};
